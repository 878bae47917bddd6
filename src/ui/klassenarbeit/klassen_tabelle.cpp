/*
 * Lets a class be edited like a spreadsheet on top of a KlassenarbeitModell. A key press passes
 * event(), which takes Ctrl+Tab, and then keyPressEvent(), which hands pasting, Return and Delete
 * to their methods; inside a cell the delegate's filter passes Ctrl+Tab back to the table. A
 * second view shares the model and the selection and is laid over the first column again after
 * scrolling, resizing and model changes. Column widths come from m_breiten, which has to forget
 * them when font, style or delegate changes. The editing methods rely on a model having been set.
 */
#include "ui/klassenarbeit/klassen_tabelle.h"

#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenliste.h"
#include "ui/klassenarbeit/spalten_breiten.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/vervollstaendigung.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>

namespace zw {

namespace {

// Shared by the constructor and setze_nur_lesen(), so that leaving the read-only state restores
// exactly the initial triggers.
constexpr QAbstractItemView::EditTriggers BEARBEITEN = QAbstractItemView::AnyKeyPressed |
                                                       QAbstractItemView::DoubleClicked |
                                                       QAbstractItemView::EditKeyPressed;

// Refused before anything changes when the sheet could not keep the block
// pasted at row `erste`: the reason, else empty.
QString _zu_viel(const QList<QStringList>& block, int erste, bool mit_namen) {
    // `erste` counts from 0, so the sum is the number of the last row as the user counts: five
    // lines pasted at index 3 reach row 8.
    if (erste + block.size() > KLASSENARBEIT_HOECHSTENS_ZEILEN)
        return QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen; der eingefügte "
                              "Block reicht bis Zeile %2.")
            .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN))
            .arg(QLocale(QLocale::German).toString(erste + block.size()));
    for (const QStringList& zeile : block) {
        for (qsizetype i = 0; i < zeile.size(); ++i) {
            // Only the first field of a line can be a name, and only when the block starts in the
            // name column; all other fields have the limit for values.
            const bool name = mit_namen && i == 0;
            const int grenze =
                name ? KLASSENARBEIT_HOECHSTENS_ZEICHEN : KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT;
            // The pasted text is filled in last, so a "%1" inside it is not taken for a
            // placeholder. Twenty characters are enough to recognise the cell.
            if (zeile[i].size() > grenze)
                return QStringLiteral("%1 hat höchstens %2 Zeichen: „%3…“.")
                    .arg(name ? QStringLiteral("Ein Name") : QStringLiteral("Ein Wert"))
                    .arg(grenze)
                    .arg(zeile[i].left(20));
        }
    }
    return {};
}

} // namespace

// ---- the table ----------------------------------------------------------

KlassenTabelle::KlassenTabelle(QWidget* eltern) : QTableView(eltern) {
    setObjectName(QStringLiteral("tbl_schueler"));
    setAccessibleName(QStringLiteral("Schülerinnen und Schüler"));
    setEditTriggers(BEARBEITEN);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Columns as wide as their texts (the name at least 14 characters), so
    // no grade text is cut.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // No column gets narrower than six digits, even if its texts are shorter.
    horizontalHeader()->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                              6);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_breiten = new SpaltenBreiten(this);
    _baue_namen_spalte();
    auto* loeschen = new QAction(QStringLiteral("Zeilen löschen"), this);
    loeschen->setObjectName(QStringLiteral("act_zeilen_loeschen"));
    connect(loeschen, &QAction::triggered, this, &KlassenTabelle::loesche_zeilen);
    addAction(loeschen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Works on the rows of all selected cells, whether or not the rows are selected whole; without a
// selection the current row goes.
void KlassenTabelle::loesche_zeilen() {
    if (m_nur_lesen || !model())
        return;
    QList<int> zeilen;
    // A row appears once for each of its selected cells, so the list passed to entferne_zeilen()
    // can hold duplicates.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        zeilen.append(i.row());
    if (zeilen.isEmpty() && currentIndex().isValid())
        zeilen.append(currentIndex().row());
    if (zeilen.isEmpty())
        return;
    // Row and column are noted before the removal, which changes the current index; without a
    // current cell its column is -1 and becomes 0.
    const int erste = *std::min_element(zeilen.begin(), zeilen.end());
    const int spalte = std::max(0, currentIndex().column());
    modell()->entferne_zeilen(zeilen);
    clearSelection();
    // The cursor goes to the row that moved up, or to the new last one: after removing rows 8 and
    // 9 of ten, min(8, 7) gives row 7.
    if (modell()->rowCount() > 0)
        setCurrentIndex(modell()->index(std::min(erste, modell()->rowCount() - 1), spalte));
}

void KlassenTabelle::_baue_namen_spalte() {
    m_namen_spalte = new QTableView(this);
    m_namen_spalte->setObjectName(QStringLiteral("tbl_namen"));
    // Shown only: the keys and the editors stay the table's.
    m_namen_spalte->setFocusPolicy(Qt::NoFocus);
    m_namen_spalte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_namen_spalte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_namen_spalte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both views must scroll in the same unit, because the scroll bars exchange their raw values
    // below.
    m_namen_spalte->setVerticalScrollMode(verticalScrollMode());
    m_namen_spalte->setWordWrap(false);
    m_namen_spalte->verticalHeader()->hide();
    m_namen_spalte->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_namen_spalte->hide();
    // Linked both ways, so the wheel over the names moves the table too. This does not loop, as
    // setValue() with an unchanged value emits nothing.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged,
            m_namen_spalte->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_namen_spalte->verticalScrollBar(), &QAbstractSlider::valueChanged,
            verticalScrollBar(), &QAbstractSlider::setValue);
    // Scrolling sideways decides whether the copy is needed at all.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this] { _lege_namen_spalte(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int abschnitt) {
        if (abschnitt == 0)
            _lege_namen_spalte();
    });
    // A click on a name selects in the table, as on the cell beneath.
    connect(m_namen_spalte, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The index fits both views since they share one model. The focus has to be set by hand,
        // because the copy accepts none and the keys belong to the table.
        setCurrentIndex(i);
        setFocus(Qt::MouseFocusReason);
    });
    connect(m_namen_spalte, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Brings the real name cell into view first, as the editor opens in the table and not in
        // the copy.
        scrollTo(i);
        edit(i);
    });
}

void KlassenTabelle::setModel(QAbstractItemModel* modell) {
    // Before the base class gets the model, since from then on the view may ask for column widths.
    m_breiten->beobachte(modell);
    QTableView::setModel(modell);
    m_namen_spalte->setModel(modell);
    // Only after QTableView::setModel(), which creates a new selection model; fetched earlier, the
    // copy would share the old one.
    m_namen_spalte->setSelectionModel(selectionModel());
    // Hides everything but column 0 in the copy. It is repeated after inserted columns and resets,
    // as new columns would otherwise show up there. It needs a model, whose column count it reads
    // unchecked.
    const auto nur_namen = [this] {
        for (int c = 1; c < model()->columnCount(); ++c)
            m_namen_spalte->setColumnHidden(c, true);
        _lege_namen_spalte();
    };
    connect(modell, &QAbstractItemModel::columnsInserted, this, nur_namen);
    connect(modell, &QAbstractItemModel::modelReset, this, nur_namen);
    nur_namen();
}

void KlassenTabelle::_lege_namen_spalte() {
    if (!model())
        return;
    // Scrolled to the left edge the table shows the names itself, and a name
    // being edited must not lie under the copy.
    const bool noetig = horizontalScrollBar()->value() > 0;
    const int breite = columnWidth(0);
    m_namen_spalte->setColumnWidth(0, breite);
    // Starts right of the row numbers and inside the frame. The height includes the header,
    // because the copy shows a header of its own above the names.
    m_namen_spalte->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), breite,
                                viewport()->height() + horizontalHeader()->height());
    // Row height, header height and scroll position are taken over so that each name lies exactly
    // over its own cell.
    m_namen_spalte->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_namen_spalte->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_namen_spalte->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_namen_spalte->setVisible(noetig);
    if (noetig)
        m_namen_spalte->raise();
}

namespace {
// One switch for all tables of the program; setting it does not measure anything anew by itself.
bool g_qt_breiten = false;
} // namespace

void KlassenTabelle::setze_qt_breiten(bool an) {
    g_qt_breiten = an;
}

int KlassenTabelle::sizeHintForColumn(int spalte) const {
    if (g_qt_breiten)
        return QTableView::sizeHintForColumn(spalte);
    // The same answer QTableView gives without a model: no hint.
    if (!model())
        return -1;
    // Style and font must be applied before measuring, or the widths would belong to the default
    // font.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The function measures one cell through its delegate, so the width follows what is really
    // painted there.
    const int breite = m_breiten->breite(spalte, [&](const QModelIndex& zelle) {
        return itemDelegateForIndex(zelle)->sizeHint(option, zelle).width();
    });
    // One pixel more for the grid line: a cell of 80 pixels needs a column of 81.
    return showGrid() ? breite + 1 : breite;
}

void KlassenTabelle::changeEvent(QEvent* ereignis) {
    // The kept widths were measured with the former font or style. They go before the base class
    // reacts, which may lay the columns out again.
    if (ereignis->type() == QEvent::FontChange || ereignis->type() == QEvent::StyleChange)
        m_breiten->vergiss();
    QTableView::changeEvent(ereignis);
}

void KlassenTabelle::resizeEvent(QResizeEvent* ereignis) {
    QTableView::resizeEvent(ereignis);
    _lege_namen_spalte();
}

void KlassenTabelle::updateGeometries() {
    QTableView::updateGeometries();
    // The base class may call this before _baue_namen_spalte() has created the copy.
    if (m_namen_spalte)
        _lege_namen_spalte();
}

void KlassenTabelle::scrollTo(const QModelIndex& index, ScrollHint hinweis) {
    QTableView::scrollTo(index, hinweis);
    // A cell right of the names must not end up beneath them.
    if (!index.isValid() || index.column() == 0 || horizontalScrollBar()->value() == 0)
        return;
    // Both numbers are viewport pixels: with a name column of 120 and a cell starting at 90, 30
    // pixels lie beneath the names and the table scrolls back by 30. Subtracting pixels from the
    // bar's value works only with ScrollPerPixel, set in the constructor.
    const int verdeckt = columnWidth(0) - visualRect(index).left();
    if (verdeckt > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - verdeckt);
}

// An unchecked cast: setModel() must be given nothing but a KlassenarbeitModell. Without a model
// the result is null.
KlassenarbeitModell* KlassenTabelle::modell() const {
    return static_cast<KlassenarbeitModell*>(model());
}

void KlassenTabelle::setze_namen(Vervollstaendigung* namen) {
    // The delegate is a child of the table, because setItemDelegate() takes no ownership. The
    // widths are forgotten afterwards, as they were measured through the former delegate.
    setItemDelegate(new ZellenDelegat(this, namen));
    m_breiten->vergiss();
}

// The triggers concern only the opening of editors. Pasting, deleting and appending after the last
// row test m_nur_lesen themselves, and a new method that changes the sheet must do so too.
void KlassenTabelle::setze_nur_lesen(bool nur_lesen) {
    m_nur_lesen = nur_lesen;
    setEditTriggers(nur_lesen ? QAbstractItemView::NoEditTriggers : BEARBEITEN);
}

void KlassenTabelle::einfuegen() {
    if (m_nur_lesen)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringList> block = zerlege_einfuegen(text);
    if (block.isEmpty())
        return;
    const QModelIndex aktuell = currentIndex();
    // The whole block is checked before the model is touched, so a refused paste leaves no
    // half-filled rows. Without a current cell the block starts at row 0, column 0, and its first
    // fields count as names.
    const QString zu_viel = _zu_viel(block, aktuell.isValid() ? aktuell.row() : 0,
                                     !aktuell.isValid() || aktuell.column() == 0);
    if (!zu_viel.isEmpty()) {
        zeige_fehler(this, zu_viel + QStringLiteral(" Es wurde nichts eingefügt."));
        return;
    }
    modell()->fuege_ein(aktuell.isValid() ? aktuell.row() : 0,
                        aktuell.isValid() ? aktuell.column() : 0, block);
}

// Serves Return in the table and, through closeEditor(), Return in a cell's editor.
void KlassenTabelle::eine_zeile_runter() {
    const QModelIndex aktuell = currentIndex();
    if (!aktuell.isValid()) {
        if (modell()->rowCount() == 0)
            modell()->haenge_zeile_an();
        setCurrentIndex(modell()->index(0, 0));
        return;
    }
    int zeile = aktuell.row() + 1;
    // On the last row, say index 29 of 30, the next index 30 does not exist yet and a row is
    // appended for it, unless the table is read-only or full.
    if (zeile >= modell()->rowCount()) {
        if (m_nur_lesen)
            return;
        if (modell()->rowCount() >= KLASSENARBEIT_HOECHSTENS_ZEILEN) {
            zeige_fehler(
                this, QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen.")
                          .arg(QLocale(QLocale::German).toString(KLASSENARBEIT_HOECHSTENS_ZEILEN)));
            return;
        }
        // The model returns the index of the new row, which becomes the current one below.
        zeile = modell()->haenge_zeile_an();
    }
    setCurrentIndex(modell()->index(zeile, aktuell.column()));
}

// Names QWidget's version on purpose: with tab key navigation on, that of QAbstractItemView would
// step to another cell instead of leaving.
void KlassenTabelle::verlassen(bool vorwaerts) {
    // The focus chain of the window, as Tab walks it outside a table.
    QWidget::focusNextPrevChild(vorwaerts);
}

bool KlassenTabelle::verlasse_bei_strg_tab(const QKeyEvent* taste, QWidget* editor) {
    const bool tab = taste->key() == Qt::Key_Tab || taste->key() == Qt::Key_Backtab;
    if (!tab || !(taste->modifiers() & Qt::ControlModifier))
        return false;
    if (editor) {
        // Committed before closing, or the typed text would be lost; NoHint keeps closeEditor()
        // from moving on to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Backwards comes either as Key_Backtab or as Key_Tab with Shift held; only a plain Key_Tab
    // goes forwards.
    verlassen(taste->key() == Qt::Key_Tab && !(taste->modifiers() & Qt::ShiftModifier));
    return true;
}

// Catches Ctrl+Tab before keyPressEvent() sees it; true marks the key as handled. Everything else
// takes the normal way.
bool KlassenTabelle::event(QEvent* ereignis) {
    if (ereignis->type() == QEvent::KeyPress &&
        verlasse_bei_strg_tab(static_cast<QKeyEvent*>(ereignis)))
        return true;
    return QTableView::event(ereignis);
}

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
    // While a cell is being edited, Return belongs to the editor and arrives later in
    // closeEditor().
    if ((ereignis->key() == Qt::Key_Return || ereignis->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        eine_zeile_runter();
        return;
    }
    if (ereignis->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        if (m_nur_lesen)
            return;
        // Rows selected whole (by their numbers) go; cells are emptied.
        if (!selectionModel()->selectedRows().isEmpty()) {
            loesche_zeilen();
            return;
        }
        // The list is a copy, so changes to the selection while cells are written do not disturb
        // the loop.
        const QModelIndexList auswahl = selectionModel()->selectedIndexes();
        for (const QModelIndex& i : auswahl)
            model()->setData(i, QString());
        return;
    }
    QTableView::keyPressEvent(ereignis);
}

void KlassenTabelle::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) {
    // Return in a cell: committed, then one row down as in a spreadsheet.
    if (hinweis == QAbstractItemDelegate::SubmitModelCache) {
        // The editor is closed without a hint first; the step down then starts from the cell just
        // edited.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        eine_zeile_runter();
        return;
    }
    // Tab in an editor comes through here with a hint for the next or previous cell, for which the
    // base class asks moveCursor(), so it walks the same input cells.
    QTableView::closeEditor(editor, hinweis);
}

// Handles only MoveNext and MovePrevious from a valid cell; arrows, Home, End and the rest stay
// with the base class.
QModelIndex KlassenTabelle::moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) {
    const QModelIndex aktuell = currentIndex();
    const bool vor = aktion == MoveNext;
    if ((!vor && aktion != MovePrevious) || !aktuell.isValid())
        return QTableView::moveCursor(aktion, tasten);
    KlassenarbeitModell* m = modell();
    const int spalten = m->columnCount();
    int zeile = aktuell.row();
    int spalte = aktuell.column();
    // At most one row further: the next input cell in reading order.
    for (int schritt = 0; schritt <= spalten; ++schritt) {
        spalte += vor ? 1 : -1;
        // Past the end of a row the walk goes on in the neighbouring one. With input in columns 0
        // to 2 of five, MoveNext from row 4, column 2 skips 3 and 4, wraps at 5 and stops at row
        // 5, column 0.
        if (spalte >= spalten || spalte < 0) {
            zeile += vor ? 1 : -1;
            // Before the first row and after the last the cursor stays where it is; Tab never
            // appends a row.
            if (zeile >= m->rowCount() || zeile < 0)
                return aktuell;
            spalte = vor ? 0 : spalten - 1;
        }
        if (m->ist_eingabe_spalte(spalte) && !isColumnHidden(spalte))
            return m->index(zeile, spalte);
    }
    return aktuell;
}

// ---- the cells' editor --------------------------------------------------

ZellenDelegat::ZellenDelegat(KlassenTabelle* tabelle, Vervollstaendigung* namen)
    : QStyledItemDelegate(tabelle), m_tabelle(tabelle), m_namen(namen) {}

QWidget* ZellenDelegat::createEditor(QWidget* eltern, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    auto* feld = new QLineEdit(eltern);
    feld->setFrame(false);
    // As much as the sheet's file keeps (see klassenarbeit_grenzen_fehler).
    feld->setMaxLength(index.column() == 0 ? KLASSENARBEIT_HOECHSTENS_ZEICHEN
                                           : KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
    feld->setAccessibleName(
        m_tabelle->model()->headerData(index.column(), Qt::Horizontal).toString());
    // Names get completion; the other cells are right-aligned and checked. Without a completion
    // source column 0 is treated like them.
    if (index.column() == 0 && m_namen) {
        m_namen->verbinde(feld, Vervollstaendigung::Art::Namen);
    } else {
        feld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        verdecke_eingabe(feld);
        const int spalte = index.column();
        KlassenarbeitModell* modell = m_tabelle->modell();
        // The editor is also the context object, so the connection ends with it. textChanged
        // reports text set by the program too, so a value already wrong is marked as soon as the
        // editor is filled with it.
        connect(feld, &QLineEdit::textChanged, feld, [feld, modell, spalte](const QString& t) {
            // An empty string means the text is valid. The mark only informs; committing is not
            // prevented here.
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

// Sees the editor's keys before the editor does. True ends the handling, which matters because the
// table has already committed and closed the editor by then.
bool ZellenDelegat::eventFilter(QObject* objekt, QEvent* ereignis) {
    // Ctrl+Tab in a cell is the table's (the delegate would take it for Tab).
    if (ereignis->type() == QEvent::KeyPress &&
        m_tabelle->verlasse_bei_strg_tab(static_cast<QKeyEvent*>(ereignis),
                                         qobject_cast<QWidget*>(objekt)))
        return true;
    return QStyledItemDelegate::eventFilter(objekt, ereignis);
}

} // namespace zw
