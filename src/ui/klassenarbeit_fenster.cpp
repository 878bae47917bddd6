/*
 * Builds and runs the window of one class sheet. Edits of the head and the table go into one
 * model; its geaendert signal marks the sheet as unsaved, starts the save timer and refreshes the
 * figures, and the commands for PDF, workbook, clipboard and gradebook read the sheet back from
 * that model. Showing another sheet goes through _zeige, which saves the old one, takes the new
 * file's lock and decides whether it may be edited. While the head is filled from the sheet,
 * m_zeigt_kopf must be set, or half-filled fields would flow back into it.
 */
#include "ui/klassenarbeit_fenster.h"

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "klassenarbeit/klassenliste.h"
#include "plattform/plattform.h"
#include "storage/papierkorb.h"
#include "ui/klassen_auswahl.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/schluessel_fenster.h"
#include "ui/stil.h"
#include "ui/vervollstaendigung.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>

namespace zw {

namespace {

// The open windows, one per mode.
std::map<Modus, QPointer<KlassenarbeitFenster>>& _offene() {
    // A QPointer turns null when its window is destroyed, so nobody has to remove an entry: one
    // that is present but null means that the mode has no registered window at the moment.
    static std::map<Modus, QPointer<KlassenarbeitFenster>> fenster;
    return fenster;
}

// The choices in the order the box shows them. A sheet may carry a text that is not among them;
// _zeige_kopf then adds it to the box.
const QStringList& _arten() {
    static const QStringList arten = {
        QStringLiteral("klassisches Diktat"), QStringLiteral("Umdrehdiktat"),
        QStringLiteral("Schleichdiktat"), QStringLiteral("Hördiktat"), QStringLiteral("anderes")};
    return arten;
}

// Checks a cell while it is typed: a wrong value gets a light red editor and
// the German reason as its tooltip; nothing opens a box.
class ZellenDelegat : public QStyledItemDelegate {
public:
    // The table is the delegate's parent as well, so it outlives the delegate. When `namen` is
    // null, name cells are treated like value cells.
    ZellenDelegat(KlassenTabelle* tabelle, Vervollstaendigung* namen)
        : QStyledItemDelegate(tabelle), m_tabelle(tabelle), m_namen(namen) {}

    // Chooses the editor's behaviour by column: 0 is the name and gets the completion, any other
    // column is checked by the model's pruefe. A wrong value is only marked here, not held back;
    // committing it goes the usual way.
    QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* feld = new QLineEdit(eltern);
        feld->setFrame(false);
        // As much as the sheet's file keeps (see klassenarbeit_grenzen_fehler).
        feld->setMaxLength(index.column() == 0 ? KLASSENARBEIT_HOECHSTENS_ZEICHEN
                                               : KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
        feld->setAccessibleName(
            m_tabelle->model()->headerData(index.column(), Qt::Horizontal).toString());
        if (index.column() == 0 && m_namen) {
            m_namen->verbinde(feld, Vervollstaendigung::Art::Namen);
        } else {
            feld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            verdecke_eingabe(feld);
            const int spalte = index.column();
            KlassenarbeitModell* modell = m_tabelle->modell();
            // The field itself is the context of the connection, so the check ends with the
            // editor. pruefe answers with an empty text for an acceptable value; tooltip and
            // colour are then both removed, so a value corrected while typing loses its mark at
            // once.
            connect(feld, &QLineEdit::textChanged, feld, [feld, modell, spalte](const QString& t) {
                const QString fehler = modell->pruefe(spalte, t);
                feld->setToolTip(fehler);
                feld->setStyleSheet(fehler.isEmpty()
                                        ? QString()
                                        : QStringLiteral("QLineEdit { background: #f8d7da; }"));
            });
        }
        Q_UNUSED(option);
        return feld;
    }

    // An open editor gets the keys before the table does, and the base class would read Tab as
    // "edit the next cell". Ctrl+Tab is therefore caught here too, as KlassenTabelle::event does
    // when no editor is open.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::KeyPress) {
            auto* taste = static_cast<QKeyEvent*>(ereignis);
            const bool tab = taste->key() == Qt::Key_Tab || taste->key() == Qt::Key_Backtab;
            if (tab && (taste->modifiers() & Qt::ControlModifier)) {
                auto* editor = qobject_cast<QWidget*>(objekt);
                // The commit comes first, since closing alone would drop the typed text. The hint
                // has to be NoHint: with SubmitModelCache, KlassenTabelle::closeEditor would also
                // move one row down.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Shift can show up as Key_Backtab or as Key_Tab with the Shift modifier; both
                // mean backwards, and only Key_Tab without Shift goes forwards.
                m_tabelle->verlassen(taste->key() == Qt::Key_Tab &&
                                     !(taste->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objekt, ereignis);
    }

private:
    KlassenTabelle* m_tabelle;
    Vervollstaendigung* m_namen;
};

// A date field that Tab leaves, as every other field: QDateEdit walks its
// day, month and year with Tab, so the keyboard could not get past it. The
// arrow keys still move between and change the parts.
class DatumFeld : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool vorwaerts) override {
        return QWidget::focusNextPrevChild(vorwaerts);
    }
};

// The Notenspiegel as six bars under its counts, the tallest filling the
// height; drawn in the view's accent blue.
class SpiegelBalken : public QWidget {
public:
    explicit SpiegelBalken(QWidget* eltern) : QWidget(eltern) {
        setMinimumHeight(48);
        setAccessibleName(QStringLiteral("Notenspiegel als Balken"));
    }
    // Index 0 holds the count of grade 1, index 5 that of grade 6. The bars are redrawn when Qt
    // next paints, not inside this call.
    void setze(const std::array<int, 6>& spiegel) {
        m_spiegel = spiegel;
        update();
    }

protected:
    // Each bar takes the middle half of its sixth of the width. At a height of 48 there are 46
    // pixels for the tallest bar: with the counts 1, 4, 2 the 4 gets 46 pixels and the 2 gets 46 *
    // 2 / 4 = 23, both standing on the base line in the last row of pixels.
    void paintEvent(QPaintEvent*) override {
        QPainter maler(this);
        // At least 1, so that a sheet without grades divides by 1 instead of 0; its bars then have
        // no height and just the base line remains.
        const int groesste = std::max(1, *std::max_element(m_spiegel.begin(), m_spiegel.end()));
        const qreal spalte = width() / 6.0;
        for (int n = 0; n < 6; ++n) {
            const qreal h = (height() - 2) * qreal(m_spiegel[std::size_t(n)]) / groesste;
            maler.fillRect(QRectF(spalte * n + spalte * 0.25, height() - 1 - h, spalte * 0.5, h),
                           QColor(0x3d, 0x6f, 0xa5));
        }
        maler.fillRect(QRectF(0, height() - 1, width(), 1), QColor(0xb8, 0xc4, 0xd0));
    }

private:
    std::array<int, 6> m_spiegel{};
};

QLabel* _label(const QString& text, QWidget* eltern) {
    auto* l = new QLabel(text, eltern);
    return l;
}

} // namespace

// ---- the table ----------------------------------------------------------

KlassenTabelle::KlassenTabelle(QWidget* eltern) : QTableView(eltern) {
    setObjectName(QStringLiteral("tbl_schueler"));
    setAccessibleName(QStringLiteral("Schülerinnen und Schüler"));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Columns as wide as their texts (the name at least 14 characters), so
    // no grade text is cut.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                              6);
    horizontalHeader()->setStretchLastSection(true);
}

// The cast is unchecked: it holds because _layout sets a KlassenarbeitModell on the table. A proxy
// model put in between would break each use of it.
KlassenarbeitModell* KlassenTabelle::modell() const {
    return static_cast<KlassenarbeitModell*>(model());
}

// The edit triggers stop just the cell editors. Pasting, Delete and the new row on Return write to
// the model without an editor, so they ask m_nur_lesen themselves.
void KlassenTabelle::setze_nur_lesen(bool nur_lesen) {
    m_nur_lesen = nur_lesen;
    setEditTriggers(nur_lesen
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
}

// Pastes a block of cells from the current cell on, or from the first cell when none is current.
// The whole block is checked before the model sees any of it, so a refused paste leaves the table
// as it was.
void KlassenTabelle::einfuegen() {
    if (m_nur_lesen)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringList> block = zerlege_einfuegen(text);
    if (block.isEmpty())
        return;
    const QModelIndex aktuell = currentIndex();
    // Refused before anything changes when the sheet could not keep it.
    const int erste = aktuell.isValid() ? aktuell.row() : 0;
    // The first field of a line is a name only when the block starts in column 0. Pasted further
    // to the right, all its fields are held to the limit for values.
    const bool mit_namen = !aktuell.isValid() || aktuell.column() == 0;
    QString zu_viel;
    // erste counts from 0, so the sum is the number of the last row touched, counted from 1: a
    // block of 5 lines pasted at index 20 reaches row 25.
    if (erste + block.size() > KLASSENARBEIT_HOECHSTENS_ZEILEN)
        zu_viel = QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen; der eingefügte "
                                 "Block reicht bis Zeile %2.")
                      .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN))
                      .arg(QLocale(QLocale::German).toString(erste + block.size()));
    for (const QStringList& zeile : block) {
        // The search ends with the first reason found, so the box names one problem; a block with
        // too many rows is not searched for long texts at all.
        for (qsizetype i = 0; i < zeile.size() && zu_viel.isEmpty(); ++i) {
            const bool name = mit_namen && i == 0;
            const int grenze =
                name ? KLASSENARBEIT_HOECHSTENS_ZEICHEN : KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT;
            if (zeile[i].size() > grenze)
                zu_viel = QStringLiteral("%1 hat höchstens %2 Zeichen: „%3…“.")
                              .arg(name ? QStringLiteral("Ein Name") : QStringLiteral("Ein Wert"))
                              .arg(grenze)
                              .arg(zeile[i].left(20));
        }
    }
    if (!zu_viel.isEmpty()) {
        zeige_fehler(this, zu_viel + QStringLiteral(" Es wurde nichts eingefügt."));
        return;
    }
    // From here the model does the work, with the same starting cell that the checks above
    // assumed.
    modell()->fuege_ein(aktuell.isValid() ? aktuell.row() : 0,
                        aktuell.isValid() ? aktuell.column() : 0, block);
}

// One step down in the same column, as Return does it. Below the last row a new one is added, so a
// class can be typed with Return alone. Without a current cell the step goes to the first cell,
// and an empty table gets a row first, so that this cell exists.
void KlassenTabelle::eine_zeile_runter() {
    const QModelIndex aktuell = currentIndex();
    if (!aktuell.isValid()) {
        if (modell()->rowCount() == 0)
            modell()->haenge_zeile_an();
        setCurrentIndex(modell()->index(0, 0));
        return;
    }
    int zeile = aktuell.row() + 1;
    if (zeile >= modell()->rowCount()) {
        // A sheet shown read-only must not grow, so Return stays on the last row.
        if (m_nur_lesen)
            return;
        // The limit is checked here because a row added by Return does not pass through the checks
        // of einfuegen.
        if (modell()->rowCount() >= KLASSENARBEIT_HOECHSTENS_ZEILEN) {
            zeige_fehler(
                this, QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen.")
                          .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN)));
            return;
        }
        zeile = modell()->haenge_zeile_an();
    }
    setCurrentIndex(modell()->index(zeile, aktuell.column()));
}

// The call names QWidget on purpose: the item view's own version would turn the step into a Tab
// between cells and keep the focus inside the table.
void KlassenTabelle::verlassen(bool vorwaerts) {
    // The focus chain of the window, as Tab walks it outside a table.
    QWidget::focusNextPrevChild(vorwaerts);
}

// Tab walks the cells, which makes Ctrl+Tab and Ctrl+Shift+Tab the keyboard's way out of the
// table. Returning true ends the handling, so the view does not move the current cell as well.
bool KlassenTabelle::event(QEvent* ereignis) {
    if (ereignis->type() == QEvent::KeyPress) {
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        const bool tab = taste->key() == Qt::Key_Tab || taste->key() == Qt::Key_Backtab;
        if (tab && (taste->modifiers() & Qt::ControlModifier)) {
            verlassen(taste->key() == Qt::Key_Tab && !(taste->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QTableView::event(ereignis);
}

// Keys of the table while no cell is being edited. Return, Copy and Delete test for EditingState
// because an open editor handles them itself.
void KlassenTabelle::keyPressEvent(QKeyEvent* ereignis) {
    if (ereignis->matches(QKeySequence::Paste)) {
        einfuegen();
        return;
    }
    // Ctrl+C copies the current cell as the view does, guarded as "Kopieren"
    // guards its cells, so a name can't become a formula where it is pasted.
    if (ereignis->matches(QKeySequence::Copy) && state() != QAbstractItemView::EditingState) {
        QGuiApplication::clipboard()->setText(
            als_text_kopiert(currentIndex().data(Qt::DisplayRole).toString()));
        return;
    }
    if ((ereignis->key() == Qt::Key_Return || ereignis->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        eine_zeile_runter();
        return;
    }
    // Empties the selected cells but keeps their rows. When the sheet is read-only the key is
    // swallowed.
    if (ereignis->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        if (m_nur_lesen)
            return;
        // A list of its own: the signals that setData sends during the loop can change the
        // selection without disturbing the walk.
        const QModelIndexList auswahl = selectionModel()->selectedIndexes();
        for (const QModelIndex& i : auswahl)
            model()->setData(i, QString());
        return;
    }
    QTableView::keyPressEvent(ereignis);
}

// The hint SubmitModelCache is what the delegate sends for Return. It is replaced by NoHint so
// that the editor is closed before the current cell moves; any other way of closing keeps the
// view's behaviour.
void KlassenTabelle::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) {
    // Return in a cell: committed, then one row down as in a spreadsheet.
    if (hinweis == QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        eine_zeile_runter();
        return;
    }
    QTableView::closeEditor(editor, hinweis);
}

// ---- the window ---------------------------------------------------------

KlassenarbeitFenster::KlassenarbeitFenster(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage)
    : QWidget(hauptfenster, Qt::Window), m_vorlage(vorlage) {
    setObjectName(QStringLiteral("klassenarbeit"));
    // Closing destroys the window, and the next opening builds a new one. The entry in _offene()
    // turns null by itself then.
    setAttribute(Qt::WA_DeleteOnClose);
    _style();
    // The order matters: _layout hands the model to the table, so the model must exist before it.
    // The projector callback is registered last, because it refreshes labels and boxes that
    // _layout creates.
    m_modell = new KlassenarbeitModell(this);
    m_speichern = new QTimer(this);
    m_speichern->setSingleShot(true);
    m_speichern->setInterval(1000);
    connect(m_speichern, &QTimer::timeout, this, [this] { speichere_jetzt(); });
    connect(m_modell, &KlassenarbeitModell::geaendert, this, &KlassenarbeitFenster::_geaendert);
    _layout();
    NotenAusblenden::folge(this, [this](bool aktiv) {
        m_modell->setze_verdeckt(aktiv);
        _zeige_kennzahlen();
    });
}

// Catches a window that is destroyed without a closeEvent, for example together with its parent.
// The model, the timer and the status label are children and go after this body, so
// speichere_jetzt can still use them. After a normal close m_ungespeichert is false and nothing is
// written.
KlassenarbeitFenster::~KlassenarbeitFenster() {
    speichere_jetzt();
}

// Switches the sheet's inputs between editable and display. The box for the Genehmigungsgrenze
// stays usable in both cases: its choice is saved as a setting of the program and not in the
// sheet.
void KlassenarbeitFenster::_setze_nur_lesen(bool nur_lesen) {
    m_nur_lesen = nur_lesen;
    m_tabelle->setze_nur_lesen(nur_lesen);
    // The list holds fields of both modes; those of the other mode do not exist and are skipped.
    for (QLineEdit* f : {e_titel, e_fach, e_thema, e_klasse, e_max})
        if (f)
            f->setReadOnly(nur_lesen);
    e_datum->setReadOnly(nur_lesen);
    // Boxes and buttons have no read-only state and are disabled instead. findChild gives null for
    // btn_aufgabe in a dictation's window, hence the test in the loop.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmb_art, cmb_form, chk_namensliste,
             findChild<QPushButton*>(QStringLiteral("btn_eintragen")),
             findChild<QPushButton*>(QStringLiteral("btn_klassenliste")),
             findChild<QPushButton*>(QStringLiteral("btn_aufgabe"))})
        if (w)
            w->setEnabled(!nur_lesen);
}

const Klassenarbeit& KlassenarbeitFenster::blatt() const {
    return m_modell->blatt();
}

// Builds the widgets once, for the mode of the vorlage. e_fach, e_max and btn_aufgabe belong to
// points, e_thema and cmb_art to dictations, and the other mode does without them, so later code
// tests these pointers. A sheet of the other mode would find no fields for its data in this
// window.
void KlassenarbeitFenster::_layout() {
    const bool punkte = m_vorlage.modus == Modus::Punkte;
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(12, 12, 12, 12);

    // Head.
    auto* kopf = new QGridLayout();
    // textEdited reports typing but not setText, so filling these fields from the sheet does not
    // run _uebernimm_kopf. The date and the Art box have no such signal here and rely on
    // m_zeigt_kopf.
    const auto feld = [this](const QString& name, int zeichen) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN);
        setze_breite_zeichen(f, zeichen);
        connect(f, &QLineEdit::textEdited, this, &KlassenarbeitFenster::_uebernimm_kopf);
        return f;
    };
    // A label and its widget take two neighbouring grid columns, so `spalte` goes up in twos. The
    // buddy makes the letter after "&" in the label jump to the widget.
    const auto beschriftet = [&](int zeile, int spalte, const QString& text, QWidget* w) {
        QLabel* l = _label(text, this);
        l->setBuddy(w);
        kopf->addWidget(l, zeile, spalte, Qt::AlignRight | Qt::AlignVCenter);
        kopf->addWidget(w, zeile, spalte + 1, Qt::AlignLeft | Qt::AlignVCenter);
    };
    e_titel = feld(QStringLiteral("e_titel"), 24);
    e_titel->setPlaceholderText(QStringLiteral("Klassenarbeit Nr. 1"));
    beschriftet(0, 0, QStringLiteral("&Titel:"), e_titel);
    if (punkte) {
        e_fach = feld(QStringLiteral("e_fach"), 16);
        beschriftet(0, 2, QStringLiteral("&Fach:"), e_fach);
    } else {
        e_thema = feld(QStringLiteral("e_thema"), 16);
        beschriftet(0, 2, QStringLiteral("T&hema:"), e_thema);
        cmb_art = new QComboBox(this);
        cmb_art->setObjectName(QStringLiteral("cmb_art"));
        cmb_art->addItems(_arten());
        // Connected after the items are added: the first item becomes the current one, and its
        // signal would run _uebernimm_kopf before e_klasse and e_datum exist.
        connect(cmb_art, &QComboBox::currentTextChanged, this,
                &KlassenarbeitFenster::_uebernimm_kopf);
        beschriftet(1, 2, QStringLiteral("&Art:"), cmb_art);
    }
    e_klasse = feld(QStringLiteral("e_klasse"), 6);
    beschriftet(0, 4, QStringLiteral("&Klasse:"), e_klasse);
    e_datum = new DatumFeld(this);
    e_datum->setObjectName(QStringLiteral("e_datum"));
    e_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e_datum->setCalendarPopup(true);
    connect(e_datum, &QDateEdit::dateChanged, this, &KlassenarbeitFenster::_uebernimm_kopf);
    beschriftet(0, 6, QStringLiteral("&Datum:"), e_datum);
    if (punkte) {
        e_max = feld(QStringLiteral("e_max"), 6);
        e_max->setAlignment(Qt::AlignRight);
        // Overrides the length set by feld(): the maximum falls under the limit for values, not
        // the one for texts.
        e_max->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
        beschriftet(1, 0, QStringLiteral("&Maximalpunkte:"), e_max);
    }
    // The empty last column takes the spare width, so the fields stay together on the left when
    // the window grows.
    kopf->setColumnStretch(8, 1);
    haupt->addLayout(kopf);

    auto* schluessel_zeile = new QHBoxLayout();
    lbl_schluessel = new QLabel(this);
    lbl_schluessel->setObjectName(QStringLiteral("lbl_schluessel"));
    setze_farbe(lbl_schluessel, QStringLiteral("#555"));
    schluessel_zeile->addWidget(lbl_schluessel);
    auto* btn_schluessel = new QPushButton(
        punkte ? QStringLiteral("Notenschlüssel…") : QStringLiteral("Fehlergrenzen…"), this);
    btn_schluessel->setObjectName(QStringLiteral("btn_schluessel"));
    connect(btn_schluessel, &QPushButton::clicked, this, &KlassenarbeitFenster::zeige_schluessel);
    schluessel_zeile->addWidget(btn_schluessel);
    schluessel_zeile->addStretch(1);
    haupt->addLayout(schluessel_zeile);

    auto* knoepfe_oben = new QHBoxLayout();
    // Takes a lambda as well as a member function as its command. The object name is more than a
    // label for tests: _setze_nur_lesen and the tab order below find the buttons by it.
    const auto knopf = [this](const QString& name, const QString& text, auto&& befehl) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        connect(k, &QPushButton::clicked, this, befehl);
        return k;
    };
    knoepfe_oben->addWidget(
        knopf(QStringLiteral("btn_klassenliste"), QStringLiteral("Klassenliste laden…"), [this] {
            const QString pfad =
                QFileDialog::getOpenFileName(this, QStringLiteral("Klassenliste laden"), QString(),
                                             QStringLiteral("Klassenlisten (*.csv *.txt *.xlsx "
                                                            "*.ods);;Alle Dateien (*)"));
            if (!pfad.isEmpty())
                klassenliste_laden(pfad);
        }));
    if (punkte) {
        knoepfe_oben->addWidget(
            knopf(QStringLiteral("btn_aufgabe"), QStringLiteral("+ Aufgabe"), [this] {
                // Checked before the question, so nobody types a maximum that could not be used
                // anyway.
                if (blatt().aufgaben.size() >= std::size_t(KLASSENARBEIT_HOECHSTENS_AUFGABEN)) {
                    zeige_fehler(this, QStringLiteral("Eine Klassenarbeit hat höchstens %1 "
                                                      "Aufgaben.")
                                           .arg(KLASSENARBEIT_HOECHSTENS_AUFGABEN));
                    return;
                }
                bool ok = false;
                const QString text =
                    QInputDialog::getText(this, QStringLiteral("Aufgabe hinzufügen"),
                                          QStringLiteral("Höchstpunktzahl der Aufgabe %1:")
                                              .arg(blatt().aufgaben.size() + 1),
                                          QLineEdit::Normal, QString(), &ok);
                if (!ok)
                    return;
                try {
                    const double max = lese_zahl_feld(QStringLiteral("Höchstpunktzahl"), text);
                    // Written as !(max > 0) so that a NaN, which fails every comparison, is
                    // refused together with 0 and negative numbers; isfinite then refuses
                    // infinity.
                    if (!(max > 0) || !std::isfinite(max))
                        throw Fehler(QStringLiteral("Die Höchstpunktzahl einer Aufgabe muss eine "
                                                    "Zahl über 0 sein."));
                    aufgabe_hinzufuegen(max);
                } catch (const Fehler& f) {
                    zeige_fehler(this, f.beschreibung());
                }
            }));
    }
    knoepfe_oben->addStretch(1);
    knoepfe_oben->addWidget(knopf(QStringLiteral("btn_neu"), QStringLiteral("Neue Klassenarbeit"),
                                  &KlassenarbeitFenster::neue_klassenarbeit));
    knoepfe_oben->addWidget(knopf(QStringLiteral("btn_frueher"),
                                  QStringLiteral("Frühere Klassenarbeiten…"),
                                  &KlassenarbeitFenster::fruehere_klassenarbeiten));
    haupt->addLayout(knoepfe_oben);

    // Table and figures side by side.
    auto* mitte = new QHBoxLayout();
    m_tabelle = new KlassenTabelle(this);
    m_tabelle->setModel(m_modell);
    // The name cells complete from the logged names as the views' name
    // fields do.
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_tabelle->setItemDelegate(new ZellenDelegat(m_tabelle, m_vervollstaendigung));
    mitte->addWidget(m_tabelle, 3);

    auto* zahlen = new QGroupBox(QStringLiteral("Auswertung"), this);
    zahlen->setObjectName(QStringLiteral("grp_auswertung"));
    auto* zl = new QVBoxLayout(zahlen);
    auto* spiegel_titel = new QLabel(QStringLiteral("Notenspiegel"), zahlen);
    setze_schrift(spiegel_titel, 10, true);
    zl->addWidget(spiegel_titel);
    auto* spiegel = new QGridLayout();
    // Column n stands for grade n + 1, with the digit above and its count below. The bars fill the
    // third row across all six columns.
    for (int n = 0; n < 6; ++n) {
        auto* note = new QLabel(QString::number(n + 1), zahlen);
        note->setAlignment(Qt::AlignCenter);
        spiegel->addWidget(note, 0, n);
        lbl_spiegel[std::size_t(n)] = new QLabel(QStringLiteral("0"), zahlen);
        lbl_spiegel[std::size_t(n)]->setObjectName(QStringLiteral("lbl_spiegel_%1").arg(n + 1));
        lbl_spiegel[std::size_t(n)]->setAlignment(Qt::AlignCenter);
        lbl_spiegel[std::size_t(n)]->setAccessibleName(
            QStringLiteral("Anzahl der Note %1").arg(n + 1));
        spiegel->addWidget(lbl_spiegel[std::size_t(n)], 1, n);
    }
    m_balken = new SpiegelBalken(zahlen);
    spiegel->addWidget(m_balken, 2, 0, 1, 6);
    zl->addLayout(spiegel);
    // The average's form stands under the average; the limit and its
    // warning under the share of 5 and 6.
    const auto form_wahl = [&] {
        cmb_form = new QComboBox(zahlen);
        cmb_form->setObjectName(QStringLiteral("cmb_form"));
        cmb_form->setAccessibleName(QStringLiteral("Form des Durchschnitts"));
        for (const FormZeile& f : durchschnitts_formen())
            cmb_form->addItem(f.text, int(f.form));
        // activated reports a choice made by the user, not a setCurrentIndex, so showing a sheet
        // in _zeige_kopf does not write the form back into it.
        connect(cmb_form, &QComboBox::activated, this, [this] {
            const auto form = DurchschnittsForm(cmb_form->currentData().toInt());
            m_modell->aendere_kopf([form](Klassenarbeit& b) { b.form = form; }, false);
        });
        zl->addWidget(cmb_form);
    };
    const auto grenz_wahl = [&] {
        auto* grenze_zeile = new QHBoxLayout();
        auto* lbl_grenze = new QLabel(QStringLiteral("&Genehmigungsgrenze:"), zahlen);
        cmb_grenze = new QComboBox(zahlen);
        cmb_grenze->setObjectName(QStringLiteral("cmb_grenze"));
        lbl_grenze->setBuddy(cmb_grenze);
        for (const GrenzZeile& g : genehmigungsgrenzen())
            cmb_grenze->addItem(g.text, int(g.grenze));
        // The selection comes from the program's saved setting, not from a sheet, so it stays the
        // same when another sheet is shown.
        cmb_grenze->setCurrentIndex(cmb_grenze->findData(int(lade_genehmigungsgrenze())));
        connect(cmb_grenze, &QComboBox::activated, this, [this] {
            // When saving the setting fails, the reason goes to the status line and the choice
            // still counts in this window: _zeige_kennzahlen reads the box, not the file.
            try {
                speichere_genehmigungsgrenze(Genehmigungsgrenze(cmb_grenze->currentData().toInt()));
            } catch (const Fehler& f) {
                lbl_status->setText(f.beschreibung());
            }
            _zeige_kennzahlen();
        });
        grenze_zeile->addWidget(lbl_grenze);
        grenze_zeile->addWidget(cmb_grenze);
        zl->addLayout(grenze_zeile);
        lbl_warnung = new QLabel(zahlen);
        lbl_warnung->setObjectName(QStringLiteral("lbl_warnung"));
        lbl_warnung->setWordWrap(true);
        lbl_warnung->setStyleSheet(QStringLiteral("QLabel { color: #8a1c1c; font-weight: bold; }"));
        zl->addWidget(lbl_warnung);
    };
    // The lines of figures as the figure list names them.
    m_kennzahl_layout = zl;
    // A blank sheet is enough here, since just the names and the order of the lines are needed.
    // Lines that turn up later for the real sheet are added by _kennzahl_zeile.
    for (const KennzahlZeilenText& z :
         kennzahl_zeilen(kennzahlen(Klassenarbeit{}, Kennzahlen{}, Genehmigungsgrenze::Keine),
                         &Kennzahl::fenster)) {
        // cmb_form and cmb_grenze are created only when their line comes by, lbl_durchschnitt and
        // lbl_anteil. Renaming one of these lines in the figure list without changing it here
        // would leave the box out, while _zeige_kopf and _zeige_kennzahlen use both without a
        // test.
        _kennzahl_zeile(z);
        if (z.zeile == QStringLiteral("lbl_durchschnitt"))
            form_wahl();
        else if (z.zeile == QStringLiteral("lbl_anteil"))
            grenz_wahl();
    }
    zl->addStretch(1);
    mitte->addWidget(zahlen, 2);
    haupt->addLayout(mitte, 1);

    lbl_status = new QLabel(this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setWordWrap(true);
    setze_farbe(lbl_status, QStringLiteral("#666"));
    haupt->addWidget(lbl_status);

    auto* unten = new QHBoxLayout();
    unten->addWidget(knopf(QStringLiteral("btn_eintragen"), QStringLiteral("Ergebnisse eintragen"),
                           &KlassenarbeitFenster::ergebnisse_eintragen));
    unten->addWidget(knopf(QStringLiteral("btn_pdf"), QStringLiteral("Als PDF öffnen"),
                           &KlassenarbeitFenster::als_pdf_oeffnen));
    chk_namensliste = new QCheckBox(QStringLiteral("mit &Namensliste"), this);
    chk_namensliste->setObjectName(QStringLiteral("chk_namensliste"));
    // toggled also fires for the setChecked in _zeige_kopf; the guard keeps the mere display of a
    // sheet from counting as a change.
    connect(chk_namensliste, &QCheckBox::toggled, this, [this](bool an) {
        if (m_zeigt_kopf || blatt().mit_namensliste == an)
            return;
        m_modell->aendere_text([an](Klassenarbeit& b) { b.mit_namensliste = an; });
    });
    unten->addWidget(chk_namensliste);
    unten->addWidget(knopf(QStringLiteral("btn_einleger"), QStringLiteral("Einleger"),
                           &KlassenarbeitFenster::einleger));
    unten->addWidget(knopf(QStringLiteral("btn_kopieren"), QStringLiteral("Kopieren"),
                           &KlassenarbeitFenster::kopieren));
    unten->addWidget(knopf(QStringLiteral("btn_excel"),
                           QStringLiteral("Als Excel-Datei speichern…"),
                           &KlassenarbeitFenster::als_excel_speichern));
    unten->addStretch(1);
    unten->addWidget(
        knopf(QStringLiteral("btn_schliessen"), QStringLiteral("Schließen"), &QWidget::close));
    haupt->addLayout(unten);

    // The keyboard walks the head, the commands above the table, the table,
    // the figures' choices and the commands below, in reading order.
    QList<QWidget*> folge{e_titel};
    folge << (punkte ? static_cast<QWidget*>(e_fach) : e_thema);
    if (!punkte)
        folge << cmb_art;
    folge << e_klasse << e_datum;
    if (punkte)
        folge << e_max;
    // The buttons are looked up by object name, so a name changed in a knopf() call has to be
    // changed here as well, or a null pointer enters the chain.
    folge << btn_schluessel << findChild<QPushButton*>(QStringLiteral("btn_klassenliste"));
    if (punkte)
        folge << findChild<QPushButton*>(QStringLiteral("btn_aufgabe"));
    folge << findChild<QPushButton*>(QStringLiteral("btn_neu"))
          << findChild<QPushButton*>(QStringLiteral("btn_frueher")) << m_tabelle << cmb_form
          << cmb_grenze << findChild<QPushButton*>(QStringLiteral("btn_eintragen"))
          << findChild<QPushButton*>(QStringLiteral("btn_pdf")) << chk_namensliste
          << findChild<QPushButton*>(QStringLiteral("btn_einleger"))
          << findChild<QPushButton*>(QStringLiteral("btn_kopieren"))
          << findChild<QPushButton*>(QStringLiteral("btn_excel"))
          << findChild<QPushButton*>(QStringLiteral("btn_schliessen"));
    // setTabOrder puts the second widget right behind the first, so the pairs A-B, B-C, C-D have
    // to be set from front to back. The loop stops one before the end because the last widget has
    // no successor in the list.
    for (qsizetype i = 0; i + 1 < folge.size(); ++i)
        QWidget::setTabOrder(folge[i], folge[i + 1]);

    resize(980, 620);
}

// The path follows from the sheet itself and nothing is read from the disk. The file comes into
// being with the first save.
void KlassenarbeitFenster::zeige_blatt(const Klassenarbeit& neu) {
    _zeige(neu, {klassenarbeit_pfad(neu), {}});
}

// Reading comes first and may throw; _zeige runs only with a sheet in hand, which is why a failure
// leaves the window and its current sheet untouched.
void KlassenarbeitFenster::zeige_datei(const QString& pfad) {
    KlassenarbeitDatei datei;
    Klassenarbeit b = oeffne_klassenarbeit_datei(pfad, datei);
    _zeige(b, datei);
}

// The one way by which a sheet gets into the window. The steps depend on their order: save the old
// sheet, change the lock, settle a pending entry, set the read-only state, then fill the model and
// the fields.
void KlassenarbeitFenster::_zeige(const Klassenarbeit& neu, const KlassenarbeitDatei& datei) {
    // Has to run while m_datei and the model still belong to the old sheet; later it would write
    // to the wrong path.
    speichere_jetzt();
    // One writer per file: the lock beside it is held while the sheet is
    // shown here; another window that holds it keeps it writable there.
    m_sperre.reset();
    auto sperre = std::make_unique<plattform::PfadSperre>();
    const plattform::Ergebnis genommen = sperre->nimm(datei.pfad, 0);
    // Only a lock held by someone else makes the sheet read-only. If the lock can't be taken for
    // another reason, such as a new sheet whose folder does not exist yet, the sheet stays
    // editable and _nimm_sperre tries again after a save.
    const bool anderswo = !genommen && genommen.art == plattform::Ergebnis::Art::Gesperrt;
    if (genommen)
        m_sperre = std::move(sperre);
    m_datei = datei;
    // A working copy, because gleiche_ab may change it. It is shown afterwards with whatever the
    // settling found.
    Klassenarbeit b = neu;
    QString abgleich_fehler;
    bool abgeglichen = false;
    if (!anderswo) {
        // Skipped for a sheet open elsewhere, as the window that holds the lock is the one to
        // settle it. A failure does not stop the sheet from being shown; it is kept for the status
        // line.
        try {
            abgeglichen = gleiche_ab(b);
        } catch (const Fehler& f) {
            abgleich_fehler = f.beschreibung();
        }
    }
    _setze_nur_lesen(anderswo);
    m_modell->setze_blatt(b);
    // Putting the sheet into the model can arrive in _geaendert like any edit. A sheet just shown
    // has no changes of the user's, so the mark is taken back.
    m_ungespeichert = false;
    _zeige_kopf();
    _zeige_kennzahlen();
    // Guarantees a cell to type into, and that index (0, 0) below exists.
    if (m_modell->rowCount() == 0)
        m_modell->haenge_zeile_an();
    m_ungespeichert = false; // an empty row alone is nothing to save
    m_speichern->stop();
    m_tabelle->setCurrentIndex(m_modell->index(0, 0));
    // Messages about this sheet have to be set after this line. At most one of the two below
    // applies: a sheet open elsewhere is not settled, so it has no settling error.
    lbl_status->clear();
    if (abgeglichen) {
        // What the settling found is kept at once.
        m_ungespeichert = true;
        speichere_jetzt();
    }
    if (!abgleich_fehler.isEmpty())
        lbl_status->setText(QStringLiteral("Das Eintragen vom letzten Mal ist noch nicht "
                                           "abgeglichen: ") +
                            abgleich_fehler);
    if (anderswo)
        lbl_status->setText(QStringLiteral("Diese Klassenarbeit ist anderswo geöffnet (in einem "
                                           "anderen Fenster dieses Programms). Sie wird hier nur "
                                           "angezeigt und kann hier nicht geändert werden."));
}

// Subject or topic, then the class, each left out when blank: "Mathe" and "7b" give "Klassenarbeit
// – Mathe 7b", and with both blank the title is the bare word.
void KlassenarbeitFenster::_setze_titel() {
    const Klassenarbeit& b = blatt();
    const QString was = b.modus == Modus::Punkte ? trimme(b.fach) : trimme(b.thema);
    QStringList teile;
    if (!was.isEmpty())
        teile << was;
    if (!trimme(b.klasse).isEmpty())
        teile << trimme(b.klasse);
    setWindowTitle(teile.isEmpty()
                       ? QStringLiteral("Klassenarbeit")
                       : QStringLiteral("Klassenarbeit – ") + teile.join(QLatin1Char(' ')));
}

// Writes the sheet's head into the fields. The flag blocks _uebernimm_kopf meanwhile: the Art box
// and the date report each change, and the first report would copy fields that still show the
// previous sheet, such as the class, into the new one.
void KlassenarbeitFenster::_zeige_kopf() {
    m_zeigt_kopf = true;
    const Klassenarbeit& b = blatt();
    e_titel->setText(b.titel);
    if (e_fach)
        e_fach->setText(b.fach);
    if (e_thema)
        e_thema->setText(b.thema);
    if (cmb_art) {
        // A box that is not editable ignores setCurrentText for a text it does not hold, and would
        // go on showing the previous sheet's choice. An unknown kind is therefore added first.
        if (cmb_art->findText(b.art) < 0)
            cmb_art->addItem(b.art);
        cmb_art->setCurrentText(b.art);
    }
    e_klasse->setText(b.klasse);
    e_datum->setDate(b.datum);
    if (e_max) {
        e_max->setText(b.maximalpunkte);
        // The total can be typed only on a sheet without tasks. Whoever adds or removes tasks has
        // to call _zeige_kopf so that the field follows.
        e_max->setEnabled(b.aufgaben.empty());
    }
    cmb_form->setCurrentIndex(cmb_form->findData(int(b.form)));
    chk_namensliste->setChecked(b.mit_namensliste);
    m_zeigt_kopf = false;
    _setze_titel();
}

// Copies all head fields into the sheet, whichever of them changed. This works only while the
// fields show this sheet, hence the early return during _zeige_kopf.
void KlassenarbeitFenster::_uebernimm_kopf() {
    if (m_zeigt_kopf)
        return;
    // Only the maximum changes grades; the other head fields are text.
    const bool werte = e_max && e_max->text() != blatt().maximalpunkte;
    const auto uebernimm = [this](Klassenarbeit& b) {
        b.titel = e_titel->text();
        if (e_fach)
            b.fach = e_fach->text();
        if (e_thema)
            b.thema = e_thema->text();
        if (cmb_art)
            b.art = cmb_art->currentText();
        b.klasse = e_klasse->text();
        b.datum = e_datum->date();
        if (e_max)
            b.maximalpunkte = e_max->text();
    };
    // werte was determined before the copy, since afterwards field and sheet would be equal. A new
    // title thus goes through aendere_text, a maximum changed from 30 to 40 through aendere_kopf.
    if (werte)
        m_modell->aendere_kopf(uebernimm);
    else
        m_modell->aendere_text(uebernimm);
    _setze_titel();
}

// Runs after each change the model reports. Changes at 0.0, 0.4 and 0.9 seconds are written
// together at 1.0; restarting the timer each time would put off the save for as long as someone
// keeps typing.
void KlassenarbeitFenster::_geaendert() {
    m_ungespeichert = true;
    // At most one second after the first unsaved change: the timer is not
    // restarted by further typing.
    if (!m_speichern->isActive())
        m_speichern->start();
    _zeige_kennzahlen();
}

// Finds the label of a line by its name or creates it, so a label is made once and its text
// replaced from then on. The names must be unique, because the first match wins.
QLabel* KlassenarbeitFenster::_kennzahl_zeile(const KennzahlZeilenText& zeile) {
    for (const auto& [name, lbl] : m_kennzahl_zeilen) {
        if (name == zeile.zeile)
            return lbl;
    }
    // A line the panel has not yet: below the others, above the stretch.
    auto* lbl = new QLabel(m_kennzahl_layout->parentWidget());
    lbl->setObjectName(zeile.zeile);
    if (zeile.nebenbei)
        setze_farbe(lbl, QStringLiteral("#555"));
    // In _layout the stretch is not there yet and a line is appended, which lets the boxes follow
    // directly below their line. Later the stretch is the last item: of 9 items it has index 8,
    // and the new line is inserted at 8, pushing the stretch to 9.
    const int ende = m_kennzahl_layout->count();
    const bool mit_dehnung = ende > 0 && m_kennzahl_layout->itemAt(ende - 1)->spacerItem();
    m_kennzahl_layout->insertWidget(mit_dehnung ? ende - 1 : ende, lbl);
    m_kennzahl_zeilen.emplace_back(zeile.zeile, lbl);
    return lbl;
}

// Recomputes everything beside and above the table from the sheet, the model's grades and the
// chosen limit. Nothing is carried over from the last call, so it can be called at any time once
// _layout is done.
void KlassenarbeitFenster::_zeige_kennzahlen() {
    const Klassenarbeit& b = blatt();
    const auto grenze = Genehmigungsgrenze(cmb_grenze->currentData().toInt());
    const Kennzahlen k = berechne_kennzahlen(b, m_modell->bewertungen(), grenze);
    for (std::size_t n = 0; n < 6; ++n)
        lbl_spiegel[n]->setText(QString::number(k.spiegel[n]));
    static_cast<SpiegelBalken*>(m_balken)->setze(k.spiegel);
    lbl_warnung->setText(warnung_text(k, grenze));
    lbl_warnung->setVisible(k.ueber_grenze);
    // Hidden for the projector: each line keeps its first words, its values go.
    const bool verdeckt = NotenAusblenden::instanz().aktiv();
    // Depends on the sheet's mode: lines missing from this list keep their label but are hidden
    // further down.
    const std::vector<KennzahlZeilenText> zeilen =
        kennzahl_zeilen(kennzahlen(b, k, grenze), &Kennzahl::fenster);
    for (const KennzahlZeilenText& z : zeilen)
        _kennzahl_zeile(z)->setText(verdeckt
                                        ? z.erste_beschriftung + QStringLiteral(": ") + VERDECKT
                                        : z.teile.join(QStringLiteral(" · ")));
    // A line the sheet's mode has not (the means of points) is hidden.
    for (const auto& [name, lbl] : m_kennzahl_zeilen)
        lbl->setVisible(std::any_of(zeilen.begin(), zeilen.end(),
                                    [&](const KennzahlZeilenText& z) { return z.zeile == name; }));
    // Must come after the normal display, which has just written the counts and may have shown the
    // warning. The bars get six zeros, since their heights would give away the counts.
    if (verdeckt) {
        for (QLabel* wert : lbl_spiegel)
            wert->setText(VERDECKT);
        lbl_warnung->hide();
        static_cast<SpiegelBalken*>(m_balken)->setze({});
    }

    if (b.modus == Modus::Punkte) {
        // When maximum() throws, its reason takes the place of the key's text. The user sees it
        // beside the key while typing and no box interrupts.
        try {
            const double max_p = maximum(b);
            QStringList grenzen;
            for (int n = 1; n <= 6; ++n)
                grenzen
                    << QStringLiteral("%1 ab %2 %").arg(n).arg(deutsche_zahl(b.schluessel.at(n)));
            lbl_schluessel->setText(
                QStringLiteral("Maximum %1 Punkte · Schlüssel: ").arg(deutsche_zahl(max_p)) +
                grenzen.join(QStringLiteral(" · ")));
        } catch (const Fehler& f) {
            lbl_schluessel->setText(f.beschreibung());
        }
    } else {
        lbl_schluessel->setText(QStringLiteral("Fehlergrenzen dieser Klassenarbeit: %1 Noten")
                                    .arg(b.grenzen.groesse()));
    }
    // Rewritten at each refresh once the sheet has been entered, so a message meant to stay
    // visible has to be set after the last change to the model. For a sheet not yet entered the
    // status line is left alone.
    if (b.eingetragen_am)
        lbl_status->setText(
            b.geaendert_nach_eintrag
                ? QStringLiteral("Eingetragen am %1. Seitdem geändert: Die Ergebnislisten "
                                 "behalten die früheren Werte.")
                      .arg(zeitstempel(*b.eingetragen_am))
                : QStringLiteral("Eingetragen am %1.").arg(zeitstempel(*b.eingetragen_am)));
}

// Called after each successful save and does nothing once the lock is held. A failure is silent:
// m_sperre stays empty and the next save tries again.
void KlassenarbeitFenster::_nimm_sperre() {
    // A new sheet's first save makes its folder: the lock beside the file
    // is taken then (no one else knows its fresh path before).
    if (m_sperre || m_nur_lesen)
        return;
    auto sperre = std::make_unique<plattform::PfadSperre>();
    if (sperre->nimm(m_datei.pfad, 0))
        m_sperre = std::move(sperre);
}

// Returns true also when there was nothing to write or the sheet is read-only; false means that
// changes exist which did not reach the file.
bool KlassenarbeitFenster::speichere_jetzt() {
    // This call does the timer's work, so a run still pending is cancelled. After a failure the
    // timer stays off until the next change starts it through _geaendert.
    m_speichern->stop();
    if (!m_ungespeichert || m_nur_lesen)
        return true;
    try {
        // m_datei is handed over along with the sheet because it names the file to write. If this
        // throws, m_ungespeichert stays true and the changes still count as unsaved.
        speichere_klassenarbeit(blatt(), m_datei);
        m_ungespeichert = false;
        _nimm_sperre();
        return true;
    } catch (const Fehler& f) {
        // No box while typing: the reason stays in view, the next change tries again.
        lbl_status->setText(QStringLiteral("Nicht gespeichert: ") + f.beschreibung());
        return false;
    }
}

void KlassenarbeitFenster::closeEvent(QCloseEvent* ereignis) {
    // What can't be saved is not thrown away without asking.
    if (!speichere_jetzt() &&
        !frage_ja_nein(this, QStringLiteral("Klassenarbeit"),
                       QStringLiteral("%1\n\nTrotzdem schließen? Die Änderungen seit dem letzten "
                                      "Speichern gehen dann verloren.")
                           .arg(lbl_status->text()))) {
        ereignis->ignore();
        return;
    }
    // After "close anyway" the mark would still be set, and the destructor would try the failed
    // save once more.
    m_ungespeichert = false;
    // Given back here and not with the object: the window is deleted some time after closing, and
    // until then another window would find the file locked.
    m_sperre.reset();
    ereignis->accept();
}

// An Escape that cancels a cell being edited does not get here, because the delegate's event
// filter uses it up. Combinations with a modifier are passed on.
void KlassenarbeitFenster::keyPressEvent(QKeyEvent* ereignis) {
    // Escape closes: the sheet is saved, nothing is lost.
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(ereignis);
}

// Starts an empty sheet that takes over what tends to stay the same from the one being left. Those
// values are read from blatt() before zeige_blatt replaces it.
void KlassenarbeitFenster::neue_klassenarbeit() {
    speichere_jetzt();
    // The prefix zw:: is needed: without it the name would mean this member function.
    Klassenarbeit neu = zw::neue_klassenarbeit(m_vorlage.modus, jetzt());
    // The tables in force now: a view's table is always the one in its file.
    if (m_vorlage.modus == Modus::Punkte) {
        neu.schluessel = lade_schluessel();
        // A sheet without tasks passes on the maximum typed into it. With tasks that field was
        // locked, so the maximum of the view is taken instead.
        neu.maximalpunkte =
            blatt().aufgaben.empty() ? blatt().maximalpunkte : m_vorlage.maximalpunkte;
        neu.fach = blatt().fach;
    } else {
        neu.grenzen = lade_diktat_schluessel();
        neu.art = blatt().art;
    }
    // The form of the average is carried over in both modes, the subject or the kind of dictation
    // only in its own.
    neu.form = blatt().form;
    zeige_blatt(neu);
    e_titel->setFocus();
}

// Takes names from a file into the sheet. All questions and refusals come before the first change
// to the model, so cancelling or a refused list leaves the sheet as it was.
void KlassenarbeitFenster::klassenliste_laden(const QString& pfad) {
    const QString datei = QFileInfo(pfad).fileName();
    Klassenliste liste;
    try {
        liste = lade_klassenliste_eintraege(pfad);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
        return;
    }

    // A list of one class names the sheet's class; of several, the teacher
    // chooses one and only its pupils come.
    const QStringList klassen = liste.klassen();
    // A list that names no class leaves `klasse` empty: all its entries are taken and the sheet's
    // class stays untouched.
    QString klasse = klassen.size() == 1 ? klassen.first() : QString();
    QList<KlassenlistenEintrag> eintraege = liste.eintraege;
    if (klassen.size() > 1) {
        // The class typed in the head is passed along to the choice. Leaving it without an answer
        // ends the loading.
        const std::optional<QString> gewaehlt = waehle_klasse(this, liste, datei, e_klasse->text());
        if (!gewaehlt)
            return;
        klasse = *gewaehlt;
        eintraege = liste.der_klasse(klasse);
    }
    QStringList namen;
    for (const KlassenlistenEintrag& e : eintraege)
        namen << e.name;
    // Names as long as the sheet keeps them, checked before anything is asked.
    for (const QString& name : namen) {
        if (name.size() > KLASSENARBEIT_HOECHSTENS_ZEICHEN) {
            zeige_fehler(this,
                         QStringLiteral("Ein Name hat höchstens %1 Zeichen: „%2…“ in „%3“. Es "
                                        "wurde nichts übernommen.")
                             .arg(KLASSENARBEIT_HOECHSTENS_ZEICHEN)
                             .arg(name.left(20), datei));
            return;
        }
    }

    // Names already on the sheet: replace them or add the list below.
    int namen_da = 0;
    // Set when any row holds a value or a filled task cell; the question then warns that replacing
    // loses them.
    bool eingaben_da = false;
    for (const Schueler& s : blatt().zeilen) {
        if (!trimme(s.name).isEmpty())
            ++namen_da;
        if (!trimme(s.wert).isEmpty() ||
            std::any_of(s.aufgaben.begin(), s.aufgaben.end(),
                        [](const QString& a) { return !trimme(a).isEmpty(); }))
            eingaben_da = true;
    }
    bool ersetzen = namen_da == 0;
    // Without names there is nothing to ask, and the list replaces the rows.
    if (namen_da > 0) {
        QString text = QStringLiteral("Die Klassenarbeit hat schon %1 Namen. Sollen die %2 "
                                      "Namen aus „%3“ die bisherigen Zeilen ersetzen oder "
                                      "unter ihnen angehängt werden?")
                           .arg(namen_da)
                           .arg(namen.size())
                           .arg(datei);
        if (eingaben_da)
            text += QStringLiteral(" Beim Ersetzen gehen die eingegebenen Punkte und Fehler der "
                                   "bisherigen Zeilen verloren.");
        // The answer is the position of the button in the list: 0 replaces, 1 appends, 2 cancels.
        // Changing the order of the buttons changes the meaning of the tests below.
        const int antwort = frage_mit_knoepfen(
            this, QStringLiteral("Klassenliste laden"), text,
            {QStringLiteral("Ersetzen"), QStringLiteral("Anhängen"), QStringLiteral("Abbrechen")});
        if (antwort == 2)
            return;
        ersetzen = antwort == 0;
    }

    // Only as many rows as the sheet keeps: refused before anything changes.
    // Appended, the names go into the empty name cells, the rest as new rows.
    qsizetype zeilen = namen.size();
    // A sheet of 25 rows, 3 of them without a name, gets 10 names: 3 fill the gaps, 7 need new
    // rows, 25 + 7 = 32. With 2 names nothing is added, which is why the difference is held at 0.
    if (!ersetzen) {
        qsizetype leer = 0;
        for (const Schueler& s : blatt().zeilen)
            leer += trimme(s.name).isEmpty() ? 1 : 0;
        zeilen = qsizetype(blatt().zeilen.size()) + std::max<qsizetype>(0, namen.size() - leer);
    }
    if (zeilen > KLASSENARBEIT_HOECHSTENS_ZEILEN) {
        zeige_fehler(this,
                     QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen; mit den %2 "
                                    "Namen aus „%3“ wären es %4. Es wurde nichts übernommen.")
                         .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN))
                         .arg(namen.size())
                         .arg(datei)
                         .arg(zeilen));
        return;
    }

    // uebernimm_namen fills gaps and appends, so replacing means removing the old rows first. The
    // head and the tasks stay, since only the rows of the copy are cleared.
    if (ersetzen && !blatt().zeilen.empty()) {
        Klassenarbeit leer = blatt();
        leer.zeilen.clear();
        m_modell->setze_blatt(leer);
    }
    m_modell->uebernimm_namen(namen);
    if (ersetzen)
        m_tabelle->setCurrentIndex(m_modell->index(0, 0));
    // Appended to another class's names, the sheet keeps the class it has.
    if (!klasse.isEmpty() && (ersetzen || trimme(blatt().klasse).isEmpty())) {
        m_modell->aendere_text([&klasse](Klassenarbeit& b) { b.klasse = klasse; });
        // The field has to show the new class at once: the next edit in the head copies all
        // fields, and an old text in e_klasse would overwrite the class just set.
        _zeige_kopf();
    }
    // Set after the last change to the model, because refreshing an entered sheet rewrites this
    // line. Class and file name go in with one arg() call, so a "%1" inside the class name is not
    // taken for a place to fill.
    lbl_status->setText(
        klasse.isEmpty()
            ? QStringLiteral("%1 Namen aus „%2“ übernommen.").arg(namen.size()).arg(datei)
            : QStringLiteral("%1 Namen der Klasse %2 aus „%3“ übernommen.")
                  .arg(namen.size())
                  .arg(klasse, datei));
    // Names that lost letters are worth a box: the teacher would copy them on.
    if (!liste.warnungen.isEmpty())
        zeige_info(this, QStringLiteral("Klassenliste"),
                   liste.warnungen.join(QStringLiteral("\n\n")));
}

// The caller has checked the value and the number of tasks; here they are taken as they come.
void KlassenarbeitFenster::aufgabe_hinzufuegen(double max) {
    // The number is taken before the task is added: on a sheet with 2 tasks the new one is called
    // "Aufgabe 3".
    m_modell->aendere_kopf([max](Klassenarbeit& b) {
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(b.aufgaben.size() + 1), max});
    });
    // Brings the field for the maximum in line, which is locked as soon as a task exists.
    _zeige_kopf();
}

// Enters the grades into the gradebook's log and marks the sheet as entered. It works on a copy
// and hands the result to the model with setze_eingetragen, on success as well as after a failure.
void KlassenarbeitFenster::ergebnisse_eintragen() {
    static const QString TITEL = QStringLiteral("Klassenarbeit");
    if (m_nur_lesen)
        return;
    // The records carry the test's date: while the field can't be read,
    // nothing is entered.
    const QDate datum = QLocale::c().toDate(e_datum->text(), e_datum->displayFormat());
    if (!datum.isValid() || !e_datum->hasAcceptableInput()) {
        zeige_fehler(this, QStringLiteral("Das Datum „%1“ ist kein gültiges Datum (TT.MM.JJJJ). "
                                          "Es wurde nichts eingetragen.")
                               .arg(e_datum->text()));
        e_datum->setFocus();
        return;
    }
    speichere_jetzt();
    Klassenarbeit b = blatt();
    try {
        // An entering cut short earlier is settled first.
        if (gleiche_ab(b))
            m_modell->setze_eingetragen(b);
        const QDateTime zeitpunkt = jetzt();
        // The plan says what would be written and the questions below are built from it. trage_ein
        // later gets the same plan and the same time, so what is entered is what was asked about.
        const Eintragsplan plan = plane_eintrag(b, zeitpunkt);
        const QString ungueltig = ungueltig_frage(plan);
        if (!ungueltig.isEmpty() && !frage_ja_nein(this, TITEL, ungueltig))
            return;
        // Two different reasons for an empty plan: a sheet entered before has no changed rows, a
        // new one has no grades at all.
        if (plan.datensaetze.empty()) {
            zeige_info(this, TITEL,
                       b.eingetragen_am
                           ? nichts_geaendert_text(b, plan)
                           : QStringLiteral("Keine Zeile hat eine Note: Es wurde nichts "
                                            "eingetragen."));
            return;
        }
        const QString frage = eintrag_frage(b, plan);
        if (!frage.isEmpty() && !frage_ja_nein(this, TITEL, frage))
            return;
        // trage_ein saves through this function, so the state goes to the window's own file by way
        // of m_datei, and the lock is taken as after any other save.
        const auto speichere = [this](const Klassenarbeit& stand) {
            speichere_klassenarbeit(stand, m_datei);
            _nimm_sperre();
        };
        Eintragsergebnis ergebnis;
        try {
            // The inner catch only puts the model right and passes the error on; the outer one
            // shows it. Without it the window would go on with a state that differs from b.
            ergebnis = trage_ein(b, plan, zeitpunkt, speichere, nach_anhaengen);
        } catch (const Fehler&) {
            m_modell->setze_eingetragen(b); // the pending entry taken back
            throw;
        }
        m_modell->setze_eingetragen(b);
        const QString log =
            QString::fromUtf8(b.modus == Modus::Punkte ? EXPORT_FILE : DIKTAT_EXPORT_FILE);
        if (!ergebnis.markierfehler.isEmpty()) {
            // The file still holds the pending entry; the window keeps trying
            // to save the mark, and the next opening settles it.
            m_ungespeichert = true;
            m_speichern->start();
            lbl_status->setText(QStringLiteral("Nicht gespeichert: ") + ergebnis.markierfehler);
            zeige_fehler(this,
                         QStringLiteral("%1 Ergebnisse stehen in „%2“, aber der Vermerk, dass sie "
                                        "eingetragen sind, konnte nicht gespeichert werden:\n%3"
                                        "\n\nBeim nächsten Öffnen gleicht das Programm die "
                                        "Klassenarbeit mit „%2“ ab; nichts wird doppelt "
                                        "eingetragen.")
                             .arg(ergebnis.anzahl)
                             .arg(log, ergebnis.markierfehler),
                         QStringLiteral("Eingetragen, aber nicht vermerkt"));
            return;
        }
        // Without a markierfehler the mark has been saved, so the sheet counts as written and
        // needs no further save.
        m_ungespeichert = false;
        _zeige_kennzahlen();
        zeige_info(this, QStringLiteral("Eingetragen"),
                   QStringLiteral("%1 Ergebnisse wurden in „%2“ eingetragen.")
                       .arg(ergebnis.anzahl)
                       .arg(log));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

// Shows the key stored in this sheet, which may differ from the program's present one. Building
// the table can throw, and the reason is then shown in a box.
void KlassenarbeitFenster::zeige_schluessel() {
    try {
        const bool punkte = blatt().modus == Modus::Punkte;
        zeige_schluessel_fenster(
            this, punkte ? QStringLiteral("Notenschlüssel") : QStringLiteral("Diktat-Notengrenzen"),
            QStringLiteral("klassenarbeit_schluessel"), schluessel_tabelle(blatt()),
            punkte ? NOTENSCHLUESSEL_PDF_FILE : DIKTATGRENZEN_PDF_FILE);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

// Lists the saved sheets of this window's mode to open or delete. The current sheet is saved
// first, so that its entry shows its present title and class.
void KlassenarbeitFenster::fruehere_klassenarbeiten() {
    speichere_jetzt();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("fruehere_klassenarbeiten"));
    dialog->setWindowTitle(QStringLiteral("Frühere Klassenarbeiten"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* liste = new QListWidget(dialog);
    liste->setObjectName(QStringLiteral("lst_klassenarbeiten"));
    liste->setAccessibleName(QStringLiteral("Gespeicherte Klassenarbeiten"));
    layout->addWidget(liste);
    // Captured by value below, because the buttons call it long after this method has returned; it
    // holds nothing but two pointers.
    const auto fuellen = [this, liste] {
        liste->clear();
        for (const GespeicherteKlassenarbeit& g : liste_klassenarbeiten()) {
            QString text;
            if (!g.blatt) {
                text = QStringLiteral("⚠ nicht lesbar: %1").arg(QFileInfo(g.pfad).fileName());
            } else {
                // A file that can't be read has no known mode and is therefore listed in the
                // windows of both modes, with the reason as its tooltip.
                if (g.blatt->modus != m_vorlage.modus)
                    continue;
                const Klassenarbeit& b = *g.blatt;
                QStringList teile{trimme(b.titel).isEmpty() ? QStringLiteral("(ohne Titel)")
                                                            : trimme(b.titel)};
                if (!trimme(b.klasse).isEmpty())
                    teile << trimme(b.klasse);
                teile << datum_text(b.datum);
                text = teile.join(QStringLiteral(" – "));
                if (b.eingetragen_am)
                    text += QStringLiteral(" (eingetragen)");
                // Compared as files, not as texts, so two spellings of the same path count as
                // equal.
                if (QFileInfo(g.pfad) == QFileInfo(m_datei.pfad))
                    text += QStringLiteral(" (geöffnet)");
            }
            auto* eintrag = new QListWidgetItem(text, liste);
            // The path travels with the entry, because the visible text need not be unique: two
            // sheets can share title, class and date.
            eintrag->setData(Qt::UserRole, g.pfad);
            eintrag->setToolTip(g.fehler);
        }
        // On an empty list no entry becomes current; the handlers below test for that.
        liste->setCurrentRow(0);
    };
    fuellen();
    auto* knoepfe = new QHBoxLayout();
    auto* oeffnen = new QPushButton(QStringLiteral("Öffnen"), dialog);
    oeffnen->setObjectName(QStringLiteral("btn_oeffnen"));
    oeffnen->setDefault(true);
    auto* loeschen = new QPushButton(QStringLiteral("Löschen"), dialog);
    loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), dialog);
    knoepfe->addWidget(oeffnen);
    knoepfe->addWidget(loeschen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
    // zeige_datei throws before the window changes, so after an error the dialog stays open with
    // the list and another sheet can be chosen.
    const auto oeffne = [this, liste, dialog] {
        const QListWidgetItem* eintrag = liste->currentItem();
        if (!eintrag)
            return;
        try {
            zeige_datei(eintrag->data(Qt::UserRole).toString());
            dialog->close();
        } catch (const Fehler& f) {
            zeige_fehler(dialog, f.beschreibung());
        }
    };
    // The dialog is the context of these connections, so they end with it, while the window as its
    // parent outlives them.
    connect(oeffnen, &QPushButton::clicked, dialog, oeffne);
    connect(liste, &QListWidget::itemActivated, dialog, oeffne);
    connect(loeschen, &QPushButton::clicked, dialog, [this, liste, fuellen, dialog] {
        const QListWidgetItem* eintrag = liste->currentItem();
        if (!eintrag)
            return;
        // Copied before the question and the deletion: fuellen() clears the list and destroys the
        // entry.
        const QString pfad = eintrag->data(Qt::UserRole).toString();
        if (!frage_ja_nein(
                dialog, QStringLiteral("Klassenarbeit löschen"),
                QStringLiteral("„%1“ in den Papierkorb verschieben?").arg(eintrag->text())))
            return;
        try {
            // Determined before the move, while the file still exists and its path can be
            // compared.
            const bool offen = QFileInfo(pfad) == QFileInfo(m_datei.pfad);
            in_papierkorb(pfad);
            if (offen) {
                // neue_klassenarbeit saves first. With the mark still set it would write the sheet
                // just deleted back to its old path.
                m_ungespeichert = false;
                neue_klassenarbeit();
            }
            fuellen();
        } catch (const Fehler& f) {
            zeige_fehler(dialog, f.beschreibung());
        }
    });
    connect(schliessen, &QPushButton::clicked, dialog, &QDialog::close);
    dialog->resize(460, 320);
    // open() returns at once, so the dialog lives on the heap and deletes itself when it is
    // closed.
    dialog->open();
}

// The page is made from the sheet in the window, not from its file, so it shows the present state
// even when the save before it failed. The limit comes from the box because it is not part of the
// sheet.
void KlassenarbeitFenster::als_pdf_oeffnen() {
    speichere_jetzt();
    try {
        const QString pfad = speichere_klassenarbeit_pdf(
            blatt(), Genehmigungsgrenze(cmb_grenze->currentData().toInt()));
        QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void KlassenarbeitFenster::einleger() {
    speichere_jetzt();
    try {
        const QString pfad = speichere_einleger_pdf(blatt());
        QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

// Puts the table on the clipboard in two forms, HTML and text separated by tabs; the program it is
// pasted into takes the one it understands.
void KlassenarbeitFenster::kopieren() {
    const SchluesselTabelle t = kopier_tabelle(blatt(), m_modell->bewertungen());
    auto* daten = new QMimeData;
    daten->setHtml(tabelle_html(t));
    daten->setText(tabelle_tsv(t));
    // The clipboard takes ownership of the data, so it must not be deleted or used after this
    // call.
    QGuiApplication::clipboard()->setMimeData(daten);
    lbl_status->setText(
        QStringLiteral("%1 Zeilen in die Zwischenablage kopiert.").arg(t.zeilen.size()));
}

// The workbook is written from the sheet in the window, together with the model's grades and the
// chosen limit. Cancelling the file dialog or refusing to replace a file ends the method without
// writing.
void KlassenarbeitFenster::als_excel_speichern() {
    speichere_jetzt();
    static const QString TITEL = QStringLiteral("Als Excel-Datei speichern");
    // The folder chosen last (remembered in the settings file, so the start
    // can clear a kill's leftovers there), at first the documents.
    static const QString ZWECK = QStringLiteral("klassenarbeit_mappe");
    // Each candidate has to exist: the remembered folder may have been removed since, then the
    // documents folder is tried, and the home folder is the last resort.
    QString ordner = gemerkter_ordner(ZWECK);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
            ordner = QDir::homePath();
    }
    const QString gewaehlt = QFileDialog::getSaveFileName(
        this, TITEL, ordner + QLatin1Char('/') + klassenarbeit_mappen_name(blatt()),
        QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"));
    if (gewaehlt.isEmpty())
        return;
    const QString pfad = mit_xlsx_endung(gewaehlt);
    // The dialog asked about the name as typed, not about the one with ".xlsx".
    if (pfad != gewaehlt && QFileInfo::exists(pfad) &&
        !frage_ja_nein(this, TITEL,
                       QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?")
                           .arg(QDir::toNativeSeparators(pfad))))
        return;
    try {
        const std::vector<mappe::Kuerzung> gekuerzt =
            speichere_klassenarbeit_mappe(pfad, blatt(), m_modell->bewertungen(),
                                          Genehmigungsgrenze(cmb_grenze->currentData().toInt()));
        QString text =
            QStringLiteral("Die Klassenarbeit wurde als Excel-Arbeitsmappe gespeichert:\n%1")
                .arg(QDir::toNativeSeparators(pfad));
        // The sheet keeps its full texts; this note tells which of them the workbook holds only in
        // part, with wording for one or for several.
        if (!gekuerzt.empty())
            text +=
                QStringLiteral("\n\nHinweis: %1 mit „…“ gekürzt, weil eine Zelle höchstens %2 "
                               "Zeichen fasst (die Klassenarbeit selbst behält den ganzen "
                               "Text): %3.")
                    .arg(gekuerzt.size() == 1
                             ? QStringLiteral("Ein Text wurde")
                             : QStringLiteral("%1 Texte wurden").arg(gekuerzt.size()),
                         anzahl_text(mappe::HOECHSTE_TEXTLAENGE), mappe::kuerzungen_text(gekuerzt));
        // Has its own catch, since the outer one would report a failed save although the workbook
        // is already there.
        try {
            merke_ordner(ZWECK, QFileInfo(pfad).absolutePath());
        } catch (const Fehler& f) {
            // The workbook is saved; only the folder is not remembered.
            QTextStream(stderr) << f.beschreibung() << Qt::endl;
        }
        lbl_status->setText(QStringLiteral("Als Excel-Arbeitsmappe gespeichert: %1")
                                .arg(QFileInfo(pfad).fileName()));
        zeige_info(this, QStringLiteral("Als Excel-Datei gespeichert"), text);
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung() +
                               QStringLiteral("\n\nEine frühere Datei dieses Namens bleibt "
                                              "unverändert."));
    }
}

KlassenarbeitFenster* oeffne_klassenarbeit(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage) {
    // The reference stays valid while the window is built, because a std::map does not move its
    // entries. For a mode used for the first time it refers to a null pointer just created.
    QPointer<KlassenarbeitFenster>& offen = _offene()[vorlage.modus];
    if (offen) {
        offen->show();
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    auto* fenster = new KlassenarbeitFenster(hauptfenster, vorlage);
    std::optional<Klassenarbeit> blatt;
    // The path is read again by zeige_datei, which also takes the lock and settles a pending
    // entry.
    if (const auto offen_datei = letzte_offene_klassenarbeit_datei(vorlage.modus)) {
        try {
            fenster->zeige_datei(offen_datei->pfad);
            blatt = fenster->blatt();
        } catch (const Fehler&) {
            // Unreadable since it was listed: a new sheet instead.
        }
    }
    // Reached when no unfinished sheet was found and also when reading it failed. In both cases
    // the window has no sheet yet and gets a new one with the tables of the view.
    if (!blatt) {
        blatt = zw::neue_klassenarbeit(vorlage.modus, jetzt());
        blatt->schluessel = vorlage.schluessel;
        blatt->grenzen = vorlage.grenzen;
        if (vorlage.modus == Modus::Punkte && !vorlage.maximalpunkte.isEmpty())
            blatt->maximalpunkte = vorlage.maximalpunkte;
        fenster->zeige_blatt(*blatt);
    }
    // Registered once the sheet is in place, so a later call for this mode finds a window that can
    // be raised as it is.
    offen = fenster;
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
    return fenster;
}

KlassenarbeitFenster* offene_klassenarbeit(Modus modus) {
    // find() instead of [], so that asking does not create an entry. The result is null for a mode
    // not opened yet and for one whose window is gone.
    const auto it = _offene().find(modus);
    return it == _offene().end() ? nullptr : it->second.data();
}

} // namespace zw
