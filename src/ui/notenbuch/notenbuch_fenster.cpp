/*
 * Shows one learning group's grades in a table and lets the teacher choose, create, edit, save,
 * print and export groups. The model holds the group shown; its change signal marks it unsaved and
 * starts a timer, and speichere_jetzt writes the notebook. Groups come in two ways: oeffne_gruppe
 * loads one from disk, uebernimm_gruppe takes one from a dialog, and both end in _zeige. A lock
 * accompanies a group that may be edited; without it the group is shown read-only, which the
 * editing and saving methods check. Papers are built from copies of the group, so their pages can
 * be laid out later.
 */
#include "ui/notenbuch/notenbuch_fenster.h"

#include "common/datei.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/uhr.h"
#include "notenbuch/konferenzliste.h"
#include "notenbuch/notenbuch_mappe.h"
#include "notenbuch/notenbuch_papiere.h"
#include "notenbuch/notenbuch_protokolle.h"
#include "notenbuch/notenbuch_verknuepfung.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenbuch/leistung_dialog.h"
#include "ui/notenbuch/lerngruppe_dialog.h"
#include "ui/notenbuch/notenbuch_modell.h"
#include "ui/notenbuch/notenbuch_tabelle.h"
#include "ui/notenbuch/protokoll_dialog.h"
#include "ui/papier.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace zw {

namespace {

// Each kind of output has its own purpose word: three go into the papers' zweck field, the last is
// handed to speichere_wo_gewaehlt for the Excel workbook.
const QString ZWECK = QStringLiteral("konferenzliste");
const QString ZWECK_LEISTUNGSSTAND = QStringLiteral("leistungsstand");
const QString ZWECK_GEWICHTUNG = QStringLiteral("gewichtung");
const QString ZWECK_MAPPE = QStringLiteral("notenbuch_mappe");

// Returns a reference, so oeffne_notenbuch can assign through it. The QPointer turns null by
// itself when the window is destroyed, and the next opening then builds a new one.
QPointer<NotenbuchFenster>& _offen() {
    static QPointer<NotenbuchFenster> fenster;
    return fenster;
}

QString _gruppen_text(const Lerngruppe& g) {
    QStringList teile{g.schuljahr, g.klasse, g.fach};
    if (!g.kurs.isEmpty())
        teile << g.kurs;
    // Drops the empty parts so that no separator stands alone: an empty school year with "10b",
    // "Mathe" and "GK" gives "10b · Mathe · GK".
    teile.removeAll(QString());
    return teile.join(QStringLiteral(" · "));
}

QPushButton* _knopf(const QString& text, const QString& name, QWidget* eltern) {
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(name);
    k->setAutoDefault(false);
    return k;
}

} // namespace

NotenbuchFenster::NotenbuchFenster(QWidget* hauptfenster) : QWidget(hauptfenster, Qt::Window) {
    setObjectName(QStringLiteral("notenbuch"));
    setWindowTitle(QStringLiteral("Notenbuch"));
    // Closing destroys the window instead of hiding it, so pointers to it kept elsewhere must
    // notice that, as the QPointer in _offen does.
    setAttribute(Qt::WA_DeleteOnClose);
    // The model and the timer must exist before _layout, which gives the model to the table and
    // asks it for its state in _knoepfe.
    m_modell = new NotenbuchModell(this);
    m_speichern = new QTimer(this);
    m_speichern->setSingleShot(true);
    // Changes are gathered for one second and written together; _geaendert starts the timer and
    // speichere_jetzt stops it.
    m_speichern->setInterval(1000);
    connect(m_speichern, &QTimer::timeout, this, [this] { speichere_jetzt(); });
    connect(m_modell, &NotenbuchModell::geaendert, this, &NotenbuchFenster::_geaendert);
    _layout();
    NotenAusblenden::folge(this, [this](bool aktiv) { m_modell->setze_verdeckt(aktiv); });
    // Large enough for a class, never larger than the screen.
    const QRect platz = screen()->availableGeometry();
    // An available area of 1366 × 740 gives 1100 × 680; one of 1920 × 1040 gives the full 1100 ×
    // 720. The 40 and 60 pixels leave room around the window.
    resize(std::min(1100, platz.width() - 40), std::min(720, platz.height() - 60));
}

// Covers a window destroyed without being closed, for instance together with its parent. The child
// widgets still live here, because QWidget deletes them only after this body. After a normal close
// m_ungespeichert is already false and nothing is written.
NotenbuchFenster::~NotenbuchFenster() {
    speichere_jetzt();
}

// Builds the rows from top to bottom, connects them and ends with the empty state. The connections
// come after the widgets are filled, so filling cmb_zeitpunkt sends nothing to the model.
void NotenbuchFenster::_layout() {
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(12, 12, 12, 12);
    auto* oben = new QHBoxLayout;
    auto* lbl_gruppe = new QLabel(QStringLiteral("Lerngruppe"), this);
    cmb_lerngruppe = new QComboBox(this);
    cmb_lerngruppe->setObjectName(QStringLiteral("cmb_lerngruppe"));
    cmb_lerngruppe->setMinimumContentsLength(28);
    lbl_gruppe->setBuddy(cmb_lerngruppe);
    btn_neue_lerngruppe =
        _knopf(QStringLiteral("Neue Lerngruppe…"), QStringLiteral("btn_neue_lerngruppe"), this);
    btn_lerngruppe_bearbeiten = _knopf(QStringLiteral("Lerngruppe bearbeiten…"),
                                       QStringLiteral("btn_lerngruppe_bearbeiten"), this);
    auto* lbl_zeitpunkt = new QLabel(QStringLiteral("Zeugnis"), this);
    cmb_zeitpunkt = new QComboBox(this);
    cmb_zeitpunkt->setObjectName(QStringLiteral("cmb_zeitpunkt"));
    // The order counts: the handler below reads index 0 as Halbjahr and any other index as
    // Schuljahr.
    cmb_zeitpunkt->addItems({QStringLiteral("Halbjahr"), QStringLiteral("Schuljahr")});
    lbl_zeitpunkt->setBuddy(cmb_zeitpunkt);
    oben->addWidget(lbl_gruppe);
    oben->addWidget(cmb_lerngruppe, 1);
    oben->addWidget(btn_neue_lerngruppe);
    oben->addWidget(btn_lerngruppe_bearbeiten);
    oben->addSpacing(16);
    oben->addWidget(lbl_zeitpunkt);
    oben->addWidget(cmb_zeitpunkt);
    haupt->addLayout(oben);
    lbl_regeln = new QLabel(this);
    lbl_regeln->setObjectName(QStringLiteral("lbl_regeln"));
    haupt->addWidget(lbl_regeln);

    m_tabelle = new NotenbuchTabelle(this);
    m_tabelle->setze_modell(m_modell);
    haupt->addWidget(m_tabelle, 1);

    auto* unten = new QHBoxLayout;
    btn_note = _knopf(QStringLiteral("+ Note"), QStringLiteral("btn_note"), this);
    btn_protokolle = _knopf(QStringLiteral("Aus den Protokollen übernehmen…"),
                            QStringLiteral("btn_protokolle"), this);
    btn_konferenzliste = _knopf(QStringLiteral("Konferenzliste als PDF speichern…"),
                                QStringLiteral("btn_konferenzliste"), this);
    btn_drucken = _knopf(QStringLiteral("Drucken…"), QStringLiteral("btn_drucken"), this);
    btn_papiere = _knopf(QStringLiteral("Papiere"), QStringLiteral("btn_papiere"), this);
    // Needs btn_papiere, which becomes the menu's parent, and must come before the first _knoepfe
    // so that the button is complete when it is enabled or disabled.
    _baue_papiere();
    btn_schliessen = _knopf(QStringLiteral("Schließen"), QStringLiteral("btn_schliessen"), this);
    lbl_status = new QLabel(this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setWordWrap(true);
    unten->addWidget(btn_note);
    unten->addWidget(btn_protokolle);
    unten->addWidget(btn_konferenzliste);
    unten->addWidget(btn_drucken);
    unten->addWidget(btn_papiere);
    unten->addWidget(lbl_status, 1);
    unten->addWidget(btn_schliessen);
    haupt->addLayout(unten);

    // Reacts only to the teacher's choice. While the code itself fills or moves the list, m_fuellt
    // is set; without it, rebuilding the list would load a group again. Index -1 means that
    // nothing is chosen.
    connect(cmb_lerngruppe, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellt && i >= 0)
            oeffne_gruppe(cmb_lerngruppe->itemData(i).toString());
    });
    connect(cmb_zeitpunkt, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_modell->setze_zeitpunkt(i == 0 ? Zeitpunkt::Halbjahr : Zeitpunkt::Schuljahr);
    });
    connect(btn_neue_lerngruppe, &QPushButton::clicked, this, [this] { neue_lerngruppe(); });
    connect(btn_lerngruppe_bearbeiten, &QPushButton::clicked, this,
            [this] { lerngruppe_bearbeiten(); });
    connect(btn_note, &QPushButton::clicked, this, [this] { note_hinzufuegen(); });
    connect(btn_protokolle, &QPushButton::clicked, this, [this] { aus_protokollen_uebernehmen(); });
    connect(btn_konferenzliste, &QPushButton::clicked, this, [this] { konferenzliste_als_pdf(); });
    connect(btn_drucken, &QPushButton::clicked, this, [this] { drucken(); });
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(cmb_lerngruppe, btn_neue_lerngruppe);
    setTabOrder(btn_neue_lerngruppe, btn_lerngruppe_bearbeiten);
    setTabOrder(btn_lerngruppe_bearbeiten, cmb_zeitpunkt);
    setTabOrder(cmb_zeitpunkt, m_tabelle);
    setTabOrder(m_tabelle, btn_note);
    setTabOrder(btn_note, btn_protokolle);
    setTabOrder(btn_protokolle, btn_konferenzliste);
    setTabOrder(btn_konferenzliste, btn_drucken);
    setTabOrder(btn_drucken, btn_papiere);
    setTabOrder(btn_papiere, btn_schliessen);
    // Lists the saved groups but chooses none; which one is opened first is decided in
    // oeffne_notenbuch.
    _fuelle_auswahl({});
    _knoepfe();
}

// The papers' menu: each paper printed or saved where the teacher chooses.
void NotenbuchFenster::_baue_papiere() {
    // setMenu does not take ownership of a menu, so the button is made its parent and deletes it.
    auto* menue = new QMenu(btn_papiere);
    menue->setObjectName(QStringLiteral("menue_papiere"));
    // Creates one entry and connects it with this window as context, so the command can't run
    // after the window is gone. The action is returned because the members keep it for later
    // access.
    const auto eintrag = [&](const QString& text, const QString& name, auto befehl) {
        QAction* a = menue->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, befehl);
        return a;
    };
    act_konferenzliste_drucken =
        eintrag(QStringLiteral("Konferenzliste drucken…"),
                QStringLiteral("act_konferenzliste_drucken"), [this] { drucken(); });
    act_konferenzliste_pdf =
        eintrag(QStringLiteral("Konferenzliste als PDF speichern…"),
                QStringLiteral("act_konferenzliste_pdf"), [this] { konferenzliste_als_pdf(); });
    menue->addSeparator();
    act_leistungsstand_drucken = eintrag(QStringLiteral("Leistungsstand aller Schüler drucken…"),
                                         QStringLiteral("act_leistungsstand_drucken"),
                                         [this] { _drucke(papier_leistungsstand(false)); });
    act_leistungsstand_pdf =
        eintrag(QStringLiteral("Leistungsstand aller Schüler als PDF speichern…"),
                QStringLiteral("act_leistungsstand_pdf"),
                [this] { _speichere(papier_leistungsstand(false)); });
    act_leistungsstand_einer_drucken =
        eintrag(QStringLiteral("Leistungsstand des gewählten Schülers drucken…"),
                QStringLiteral("act_leistungsstand_einer_drucken"), [this] {
                    // Asked again here although the menu disables the entry:
                    // papier_leistungsstand(true) without a pupil leaves its list empty, just as
                    // the paper for all pupils does, so a single pupil's command would yield the
                    // whole class.
                    if (gewaehlter_schueler() >= 0)
                        _drucke(papier_leistungsstand(true));
                });
    act_leistungsstand_einer_pdf =
        eintrag(QStringLiteral("Leistungsstand des gewählten Schülers als PDF speichern…"),
                QStringLiteral("act_leistungsstand_einer_pdf"), [this] {
                    if (gewaehlter_schueler() >= 0)
                        _speichere(papier_leistungsstand(true));
                });
    menue->addSeparator();
    act_gewichtung_drucken =
        eintrag(QStringLiteral("Gewichtung drucken…"), QStringLiteral("act_gewichtung_drucken"),
                [this] { _drucke(papier_gewichtung()); });
    act_gewichtung_pdf =
        eintrag(QStringLiteral("Gewichtung als PDF speichern…"),
                QStringLiteral("act_gewichtung_pdf"), [this] { _speichere(papier_gewichtung()); });
    menue->addSeparator();
    act_kopieren =
        eintrag(QStringLiteral("Kopieren"), QStringLiteral("act_kopieren"), [this] { kopieren(); });
    act_excel = eintrag(QStringLiteral("Als Excel-Datei speichern…"), QStringLiteral("act_excel"),
                        [this] { als_excel_speichern(); });
    btn_papiere->setMenu(menue);
    // One pupil's paper only while a pupil's row is chosen.
    connect(menue, &QMenu::aboutToShow, this, [this] {
        // Checked each time the menu opens, because the current row can change between two
        // openings without any signal reaching these actions.
        const bool einer = gewaehlter_schueler() >= 0;
        act_leistungsstand_einer_drucken->setEnabled(einer);
        act_leistungsstand_einer_pdf->setEnabled(einer);
    });
}

// Brings the buttons and the rules line in step with the model; to be called after the group or
// its read-only state has changed. There are two levels: changing needs a writable group, while
// printing and exporting need only a group, so a read-only one can still be put on paper.
void NotenbuchFenster::_knoepfe() {
    const bool da = m_modell->hat_gruppe();
    const bool schreiben = da && !m_modell->nur_lesen();
    btn_lerngruppe_bearbeiten->setEnabled(schreiben);
    btn_note->setEnabled(schreiben);
    btn_protokolle->setEnabled(schreiben);
    btn_konferenzliste->setEnabled(da);
    btn_drucken->setEnabled(da);
    btn_papiere->setEnabled(da);
    lbl_regeln->setText(
        da ? QStringLiteral("Regeln: %1").arg(vorlage_text(m_modell->gruppe().regeln))
           : QStringLiteral("Noch keine Lerngruppe: „Neue Lerngruppe…“ legt eine an."));
}

// The saved groups, `pfad` chosen (without opening it again).
void NotenbuchFenster::_fuelle_auswahl(const QString& pfad) {
    // clear, addItem and setCurrentIndex all send currentIndexChanged. The flag keeps the handler
    // from opening groups meanwhile and has to be reset at the end, or the teacher's own choice
    // would be ignored.
    m_fuellt = true;
    cmb_lerngruppe->clear();
    auto* eintraege = qobject_cast<QStandardItemModel*>(cmb_lerngruppe->model());
    for (const GespeichertesNotenbuch& n : liste_notenbuecher()) {
        if (n.gruppe) {
            cmb_lerngruppe->addItem(_gruppen_text(*n.gruppe), n.pfad);
        } else {
            cmb_lerngruppe->addItem(
                QStringLiteral("%1 (nicht lesbar)").arg(QFileInfo(n.pfad).fileName()), n.pfad);
            const int i = cmb_lerngruppe->count() - 1;
            // Only unreadable entries get a tooltip. oeffne_notenbuch relies on this to skip them,
            // so a tooltip on a readable group would keep it from being opened at the start.
            cmb_lerngruppe->setItemData(i, n.fehler, Qt::ToolTipRole);
            if (eintraege)
                eintraege->item(i)->setEnabled(false);
        }
    }
    // An empty or unknown path is not found, and index -1 leaves the box without a choice.
    cmb_lerngruppe->setCurrentIndex(cmb_lerngruppe->findData(pfad));
    m_fuellt = false;
}

// The common end of opening and taking over: gives the group to the model and brings title, list,
// buttons and current cell in line. It neither locks nor saves; the callers do that around it.
void NotenbuchFenster::_zeige(const Lerngruppe& gruppe, bool nur_lesen, const QString& meldung) {
    m_modell->setze_nur_lesen(nur_lesen);
    m_modell->setze_gruppe(gruppe);
    // What was just shown counts as saved. A caller whose group is not on disk yet has to set the
    // flag again afterwards, as uebernimm_gruppe does.
    m_ungespeichert = false;
    lbl_status->setText(meldung);
    setWindowTitle(gruppe.id.isEmpty()
                       ? QStringLiteral("Notenbuch")
                       : QStringLiteral("Notenbuch – %1").arg(_gruppen_text(gruppe)));
    // The list is read anew only for a group it does not hold yet: reading
    // every file again would double the time a large group takes to open.
    const QString pfad = gruppe.id.isEmpty() ? QString() : notenbuch_pfad(gruppe);
    if (cmb_lerngruppe->findData(pfad) < 0) {
        _fuelle_auswahl(pfad);
    } else {
        m_fuellt = true;
        cmb_lerngruppe->setCurrentIndex(cmb_lerngruppe->findData(pfad));
        m_fuellt = false;
    }
    _knoepfe();
    // Cell (0, 1) exists only with at least one row and two columns. The current cell also decides
    // which pupil gewaehlter_schueler reports.
    if (m_modell->rowCount() > 0 && m_modell->columnCount() > 1)
        m_tabelle->setCurrentIndex(m_modell->index(0, 1));
}

// Loads a group before giving up the present one. When the file can't be read, the old group stays
// in the table with its lock; when only the lock is refused, the new one is shown read-only.
void NotenbuchFenster::oeffne_gruppe(const QString& pfad) {
    // Has to come first, while the model still holds the old group and its lock: _zeige replaces
    // the group and clears the unsaved flag.
    speichere_jetzt();
    Lerngruppe gruppe;
    try {
        gruppe = lade_notenbuch(pfad);
    } catch (const Fehler& f) {
        // The box already stands on the entry that failed. Filling it anew puts it back on the
        // group still shown and marks files that have become unreadable.
        _fuelle_auswahl(m_modell->hat_gruppe() ? notenbuch_pfad(m_modell->gruppe()) : QString());
        zeige_fehler(this, f.beschreibung());
        return;
    }
    // The file has been read, so from here on the old group is left in any case. Its lock is
    // released before the new one is taken, which also covers choosing a group that this window
    // itself holds.
    m_sperre.gib_frei();
    try {
        m_sperre.nimm(gruppe);
    } catch (const Fehler& f) {
        _zeige(gruppe, true,
               QStringLiteral("Nur zum Lesen: %1 Änderungen sind erst möglich, wenn das andere "
                              "Fenster die Lerngruppe schließt.")
                   .arg(f.beschreibung()));
        return;
    }
    _zeige(gruppe, false, {});
}

// Takes over a group that a dialog or the protocols have changed, or a new one, and saves it at
// once instead of waiting for the timer.
void NotenbuchFenster::uebernimm_gruppe(const Lerngruppe& gruppe) {
    // Groups are told apart by their id, not by their class or subject. For the same id the lock
    // already held stays and no second one is asked for.
    const bool andere = !m_modell->hat_gruppe() || m_modell->gruppe().id != gruppe.id;
    if (andere) {
        // The new group's lock first: when it is refused, the group shown
        // keeps its own and stays as it is.
        NotenbuchSperre neu;
        try {
            neu.nimm(gruppe);
        } catch (const Fehler& f) {
            zeige_fehler(this, f.beschreibung());
            return;
        }
        // The old group's pending changes are written while its lock is still in m_sperre; the
        // next line puts the new lock in its place.
        speichere_jetzt();
        m_sperre = std::move(neu);
    }
    _zeige(gruppe, false, {});
    // _zeige has just cleared the flag; without setting it again speichere_jetzt would return true
    // without writing anything.
    m_ungespeichert = true;
    if (speichere_jetzt())
        lbl_status->setText(QStringLiteral("Gespeichert."));
    // Read again after saving: a new group's file can only be listed now, and an edited class,
    // subject or course changes the entry's text.
    _fuelle_auswahl(notenbuch_pfad(gruppe));
}

void NotenbuchFenster::neue_lerngruppe() {
    // The zw:: is needed because the member function of the same name hides the free one that
    // supplies the group to start from.
    LerngruppeDialog dialog(zw::neue_lerngruppe(jetzt().date()), true, this);
    if (dialog.exec() == QDialog::Accepted)
        uebernimm_gruppe(dialog.gruppe());
}

void NotenbuchFenster::lerngruppe_bearbeiten() {
    // The button is disabled in these cases, but the method can also be called directly, so it
    // checks for itself.
    if (!m_modell->hat_gruppe() || m_modell->nur_lesen())
        return;
    // The dialog edits its own copy of the group, so Cancel leaves the model untouched.
    LerngruppeDialog dialog(m_modell->gruppe(), false, this);
    if (dialog.exec() == QDialog::Accepted)
        uebernimm_gruppe(dialog.gruppe());
}

void NotenbuchFenster::note_hinzufuegen() {
    if (!m_modell->hat_gruppe() || m_modell->nur_lesen())
        return;
    LeistungDialog dialog(m_modell->gruppe(), jetzt().date(), this);
    if (dialog.exec() == QDialog::Accepted)
        fuege_leistung_hinzu(dialog.leistung());
}

QSet<Herkunft> NotenbuchFenster::von_klassenarbeiten_gehalten() const {
    // The records the group's linked class sheets hold as their own.
    return verknuepfte_protokoll_schluessel(m_modell->gruppe(), klassenarbeiten_im_ordner());
}

// Runs in four steps: read the results still open, let the teacher choose, enter the choice into a
// copy, take the copy over. Leaving at any step before the last changes nothing in the group
// shown.
void NotenbuchFenster::aus_protokollen_uebernehmen() {
    if (!m_modell->hat_gruppe() || m_modell->nur_lesen())
        return;
    std::vector<ProtokollErgebnis> angebot;
    try {
        angebot =
            lies_offene_protokoll_ergebnisse(m_modell->gruppe(), von_klassenarbeiten_gehalten());
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
        return;
    }
    if (angebot.empty()) {
        zeige_info(this, QStringLiteral("Aus den Protokollen übernehmen"),
                   QStringLiteral("Die Protokolle haben keine Ergebnisse für diese Lerngruppe, "
                                  "die sie noch nicht hat."));
        return;
    }
    ProtokollDialog dialog(m_modell->gruppe(), std::move(angebot), this);
    if (!zeige_protokoll_dialog(dialog))
        return;
    const std::vector<ProtokollErgebnis> gewaehlt = dialog.gewaehlt();
    if (gewaehlt.empty())
        return;
    // Works on a copy, so an error halfway through the transfer can't leave the model with part of
    // the results.
    Lerngruppe g = m_modell->gruppe();
    int spalten = 0;
    try {
        spalten = uebernimm_protokoll_ergebnisse(g, gewaehlt, dialog.bereich());
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
        return;
    }
    uebernimm_gruppe(g);
    // uebernimm_gruppe has just put the outcome of saving into the label, and it is appended here:
    // 24 results in 2 new columns read "24 Ergebnisse übernommen (2 neue Spalten). Gespeichert."
    // The label's text is inserted last, so a percent sign in it is not taken for a placeholder.
    lbl_status->setText(QStringLiteral("%1 Ergebnisse übernommen (%2 neue Spalten). %3")
                            .arg(gewaehlt.size())
                            .arg(spalten)
                            .arg(lbl_status->text()));
}

void NotenbuchFenster::fuege_leistung_hinzu(const Leistung& leistung) {
    // Refuses only when the limit is already reached: with one column fewer, the last permitted
    // one can still be added.
    if (int(m_modell->gruppe().leistungen.size()) >= NOTENBUCH_HOECHSTENS_LEISTUNGEN) {
        zeige_fehler(this, QStringLiteral("Eine Lerngruppe hat höchstens %1 Noten-Spalten.")
                               .arg(NOTENBUCH_HOECHSTENS_LEISTUNGEN));
        return;
    }
    m_modell->fuege_leistung_hinzu(leistung);
    // The new entry is expected at the end of the list: with 6 entries after adding, its index is
    // 5. The model translates that into a table column; a negative one means there is nothing to
    // jump to.
    const int spalte = m_modell->spalte_der_leistung(int(m_modell->gruppe().leistungen.size()) - 1);
    if (spalte >= 0 && m_modell->rowCount() > 0) {
        m_tabelle->setCurrentIndex(m_modell->index(0, spalte));
        m_tabelle->setFocus();
    }
}

void NotenbuchFenster::_geaendert() {
    m_ungespeichert = true;
    // A running timer is not restarted, so steady typing can't postpone saving: changes at 0, 0.4
    // and 0.9 seconds are written together about one second after the first.
    if (!m_speichern->isActive())
        m_speichern->start();
}

// Writes the group if there is something to write. True also means that nothing needed saving, so
// callers can read false as a failed attempt; the changes then stay marked as unsaved.
bool NotenbuchFenster::speichere_jetzt() {
    // A direct call does the waiting timer's work, so the timer is stopped first and doesn't fire
    // again for the same changes.
    m_speichern->stop();
    if (!m_ungespeichert || m_modell->nur_lesen() || !m_modell->hat_gruppe())
        return true;
    try {
        speichere_notenbuch(m_modell->gruppe());
        m_ungespeichert = false;
        // Removes only its own error message; other texts, such as the path of a saved PDF, stay
        // in view.
        if (lbl_status->text().startsWith(QStringLiteral("Nicht gespeichert")))
            lbl_status->clear();
        return true;
    } catch (const Fehler& f) {
        // No box while typing: the reason stays in view, the next change tries again.
        lbl_status->setText(QStringLiteral("Nicht gespeichert: ") + f.beschreibung());
        return false;
    }
}

void NotenbuchFenster::changeEvent(QEvent* ereignis) {
    QWidget::changeEvent(ereignis);
    // The event comes both when the window becomes active and when it stops being active;
    // isActiveWindow picks out the first. Linked data is thus read again when the teacher returns
    // from another window.
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow())
        m_modell->lies_verknuepfungen();
}

void NotenbuchFenster::closeEvent(QCloseEvent* ereignis) {
    // The question appears only after a failed save, and the label then holds the reason, which
    // opens the question's text. Without a yes the window stays open.
    if (!speichere_jetzt() &&
        !frage_ja_nein(QStringLiteral("Notenbuch"),
                       QStringLiteral("%1\n\nTrotzdem schließen? Die Änderungen seit dem letzten "
                                      "Speichern gehen dann verloren.")
                           .arg(lbl_status->text()))) {
        ereignis->ignore();
        return;
    }
    // After "close anyway" the destructor would otherwise try to save once more.
    m_ungespeichert = false;
    ereignis->accept();
}

namespace {

QString _zeitpunkt_text(Zeitpunkt z) {
    return z == Zeitpunkt::Halbjahr ? QStringLiteral("Halbjahr") : QStringLiteral("Schuljahr");
}

} // namespace

Papier NotenbuchFenster::papier_konferenzliste() const {
    const Lerngruppe g = m_modell->gruppe();
    const Zeitpunkt z = m_modell->zeitpunkt();
    Papier p;
    p.titel = QStringLiteral("Konferenzliste");
    p.zweck = ZWECK;
    p.dateiname = papier_dateiname({p.titel, g.klasse, g.fach, _zeitpunkt_text(z)});
    // The pages are made only when this function is called. Group and report period are copies
    // from now, whereas the teacher's name, the school and the time stamp are read at the moment
    // of layout.
    p.seiten = [g, z] {
        KonferenzKopf kopf;
        kopf.lehrkraft = einstellung(EINSTELLUNG_LEHRKRAFT);
        kopf.schule = einstellung(EINSTELLUNG_SCHULE);
        kopf.stempel = zeitstempel(jetzt());
        return konferenzliste_seiten(g, z, kopf);
    };
    return p;
}

// The index of the pupil in the current row, or -1 without a valid row. Callers test for >= 0,
// since the model's own answer for the row is passed on unchanged.
int NotenbuchFenster::gewaehlter_schueler() const {
    const QModelIndex i = m_tabelle->currentIndex();
    if (!i.isValid() || i.row() >= m_modell->rowCount())
        return -1;
    return m_modell->schueler_der_zeile(i.row());
}

LangesPapier NotenbuchFenster::papier_leistungsstand(bool nur_gewaehlter) const {
    const Lerngruppe g = m_modell->gruppe();
    const Zeitpunkt z = m_modell->zeitpunkt();
    // Taken once and used for both the file name and the pages, so the two agree even when the
    // layout runs past midnight.
    const QDate heute = jetzt().date();
    // An empty list stands for all pupils. It therefore also results from nur_gewaehlter without a
    // chosen row, which is why the menu commands check the choice beforehand.
    std::vector<int> schueler;
    if (nur_gewaehlter) {
        const int s = gewaehlter_schueler();
        if (s >= 0)
            schueler.push_back(s);
    }
    LangesPapier p;
    p.titel = QStringLiteral("Leistungsstand");
    p.zweck = ZWECK_LEISTUNGSSTAND;
    // The pupil's name stays out of the path: only the group's words and the date.
    p.dateiname =
        papier_dateiname({p.titel, g.klasse, g.fach, heute.toString(QStringLiteral("yyyy-MM-dd"))});
    // The worker lays out its own copy of the group.
    p.seiten = [g, z, heute, schueler](const NachTeil& nach_schueler) {
        return leistungsstand_seiten(g, z, heute, schueler, nach_schueler);
    };
    return p;
}

Papier NotenbuchFenster::papier_gewichtung() const {
    const Lerngruppe g = m_modell->gruppe();
    Papier p;
    p.titel = QStringLiteral("Gewichtung");
    p.zweck = ZWECK_GEWICHTUNG;
    p.dateiname = papier_dateiname({p.titel, g.klasse, g.fach, g.schuljahr});
    // The date of announcement is written by hand on the line the page leaves.
    p.seiten = [g] { return gewichtung_seiten(g, std::nullopt); };
    return p;
}

// The four _speichere and _drucke overloads follow one pattern: do nothing without a group, hand
// the paper on, and report in the status line only on success. The paper's type picks the
// overload.
void NotenbuchFenster::_speichere(const Papier& papier) {
    if (!m_modell->hat_gruppe())
        return;
    // Without a path the status line stays as it was. Both values go into one arg call, so a "%2"
    // within the title or path would not be replaced.
    if (const auto pfad = papier_als_pdf(this, papier))
        lbl_status->setText(QStringLiteral("%1 gespeichert: %2")
                                .arg(papier.titel, QDir::toNativeSeparators(*pfad)));
}

void NotenbuchFenster::_drucke(const Papier& papier) {
    if (!m_modell->hat_gruppe())
        return;
    if (drucke_papier(this, papier))
        lbl_status->setText(QStringLiteral("%1 gedruckt.").arg(papier.titel));
}

// For papers of type LangesPapier, whose page function also takes a callback, here named
// nach_schueler, and which therefore go through their own save and print functions.
void NotenbuchFenster::_speichere(const LangesPapier& papier) {
    if (!m_modell->hat_gruppe())
        return;
    if (const auto pfad = langes_papier_als_pdf(this, papier))
        lbl_status->setText(QStringLiteral("%1 gespeichert: %2")
                                .arg(papier.titel, QDir::toNativeSeparators(*pfad)));
}

void NotenbuchFenster::_drucke(const LangesPapier& papier) {
    if (!m_modell->hat_gruppe())
        return;
    if (drucke_langes_papier(this, papier))
        lbl_status->setText(QStringLiteral("%1 gedruckt.").arg(papier.titel));
}

void NotenbuchFenster::kopieren() {
    if (!m_modell->hat_gruppe())
        return;
    // Built from the model at this moment and for the report period chosen above the table, so the
    // copy follows the cmb_zeitpunkt setting.
    const SchluesselTabelle t =
        notenbuch_bericht_tabelle(m_modell->gruppe(), m_modell->zeitpunkt());
    // Offers the same table in two formats, and the program pasting it picks one: HTML keeps it a
    // table, tab-separated text suits plain editors and spreadsheets. The clipboard takes
    // ownership of the object, so it is not deleted here.
    auto* daten = new QMimeData;
    daten->setHtml(notenbuch_kopie_html(t));
    daten->setText(notenbuch_kopie_tsv(t));
    QGuiApplication::clipboard()->setMimeData(daten);
    lbl_status->setText(
        QStringLiteral("%1 Zeilen in die Zwischenablage kopiert.").arg(t.zeilen.size()));
}

void NotenbuchFenster::als_excel_speichern() {
    if (!m_modell->hat_gruppe())
        return;
    const Lerngruppe g = m_modell->gruppe();
    // Filled by the function passed below, which captures it by reference; that works because the
    // list is read only after speichere_wo_gewaehlt has returned.
    std::vector<mappe::Kuerzung> gekuerzt;
    const auto pfad = speichere_wo_gewaehlt(
        this, QStringLiteral("Als Excel-Datei speichern"), ZWECK_MAPPE,
        papier_dateiname({QStringLiteral("Notenbuch"), g.klasse, g.fach, g.schuljahr},
                         QStringLiteral("xlsx")),
        QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"),
        [&](const QString& ziel) { gekuerzt = speichere_notenbuch_mappe(ziel, g); });
    if (!pfad)
        return;
    lbl_status->setText(QStringLiteral("Als Excel-Arbeitsmappe gespeichert: %1")
                            .arg(QDir::toNativeSeparators(*pfad)));
    // Shortened texts concern only the workbook, yet the teacher has to hear of them, so this gets
    // a box in addition to the status line.
    if (!gekuerzt.empty())
        zeige_info(this, QStringLiteral("Als Excel-Datei gespeichert"),
                   QStringLiteral("Hinweis: %1 Texte mit „…“ gekürzt, weil eine Zelle höchstens "
                                  "%2 Zeichen fasst (das Notenbuch selbst behält den ganzen "
                                  "Text): %3.")
                       .arg(gekuerzt.size())
                       .arg(mappe::HOECHSTE_TEXTLAENGE)
                       .arg(mappe::kuerzungen_text(gekuerzt)));
}

void NotenbuchFenster::konferenzliste_als_pdf() {
    _speichere(papier_konferenzliste());
}

// Saves to a path the caller already has and tells by its result whether that worked, while
// konferenzliste_als_pdf goes through papier_als_pdf and gets the path back from it.
bool NotenbuchFenster::speichere_konferenzliste(const QString& pfad) {
    const Papier p = papier_konferenzliste();
    if (!speichere_papier(this, p, pfad))
        return false;
    lbl_status->setText(
        QStringLiteral("Konferenzliste gespeichert: %1").arg(QDir::toNativeSeparators(pfad)));
    return true;
}

void NotenbuchFenster::drucken() {
    _drucke(papier_konferenzliste());
}

// Keeps to a single window: an open one is only shown and brought to the front, with its group
// unchanged. A group is loaded only when the window is newly built.
NotenbuchFenster* oeffne_notenbuch(QWidget* hauptfenster) {
    QPointer<NotenbuchFenster>& offen = _offen();
    if (!offen) {
        offen = new NotenbuchFenster(hauptfenster);
        // The first saved group, as the teacher left it.
        if (offen->cmb_lerngruppe->count() > 0) {
            for (int i = 0; i < offen->cmb_lerngruppe->count(); ++i) {
                // An entry with a tooltip is unreadable. With entries unreadable, readable,
                // readable, the second is opened and the loop ends, even if loading it then fails.
                if (!offen->cmb_lerngruppe->itemData(i, Qt::ToolTipRole).isValid()) {
                    offen->oeffne_gruppe(offen->cmb_lerngruppe->itemData(i).toString());
                    break;
                }
            }
        }
    }
    offen->show();
    offen->raise();
    offen->activateWindow();
    return offen;
}

// Null when no notebook window is open; unlike oeffne_notenbuch this never creates one.
NotenbuchFenster* offenes_notenbuch() {
    return _offen().data();
}

} // namespace zw
