/*
 * Turns a view's bare frame into a working one in two steps: the constructor builds the widgets,
 * and _verbinde, called once the derived view has made its fields, places them, fills the menu and
 * connects the signals. A click then ends in a handler here, in a virtual of the view or in a
 * function the view handed over in Felder. Handlers here pass m_root or its window on to free
 * functions that do the work. After a new result, a backup or a restore, the MainView is looked up
 * below the window and told through nach_datensicherung.
 */
#include "ui/ansicht.h"

#include "common/pfade.h"
#include "ui/datenschutz_fenster.h"
#include "ui/datensicherung.h"
#include "ui/gesamtuebersicht_befehl.h"
#include "ui/info_zeile.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/main_view.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenbuch/notenbuch_fenster.h"
#include "ui/stil.h"
#include "ui/uebersicht_befehle.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zw {

Ansicht::Ansicht(QWidget* root, const QString& name, const char* ergebnis_datei,
                 const QString& titel_eingaben, const QString& text_tabellenknopf,
                 const QString& name_tabellenknopf)
    : QObject(root), m_root(root), m_ergebnis_datei(ergebnis_datei) {
    setObjectName(name);
    _style();
    m_geruest = baue_ansicht(m_root, titel_eingaben, text_tabellenknopf);
    m_geruest.btn_tabelle->setObjectName(name_tabellenknopf);
}

QWidget* Ansicht::_eingabegruppe() const {
    return m_geruest.eingaben->parentWidget();
}

// The lambdas call the virtual handlers only when a row is chosen, but _menue_ende runs right
// here, so the derived view must already be under construction.
QList<MenueZeile> Ansicht::_menue_zeilen() {
    return QList<MenueZeile>{
               {EINTRAG_KLASSENARBEIT, [this] { _klassenarbeit(); }},
               {EINTRAG_NOTENBUCH, [this] { oeffne_notenbuch(m_root->window()); }},
               {},
               {EINTRAG_CHANGELOG, [this] { _zeige_changelog(); }},
               {},
               {EINTRAG_FEEDBACK, [this] { _zeige_feedback_dialog(); }},
               {},
               {EINTRAG_SPIEGEL, [this] { _zeige_spiegel(); }},
               {EINTRAG_SPIEGEL_RESET, [this] { _reset_spiegel(); }},
               {EINTRAG_CSV_OEFFNEN, [this] { _oeffne_csv(); }},
               {EINTRAG_GESAMT, [this] { _gesamtuebersicht(); }},
           } +
           _menue_ende() +
           QList<MenueZeile>{
               {},
               // Its text follows the state (see _verbinde).
               {EINTRAG_NOTEN_AUSBLENDEN, [] { NotenAusblenden::instanz().umschalten(); }},
               {EINTRAG_DATENSCHUTZ, [this] { _zeige_datenschutz(); }},
               {},
               {EINTRAG_SICHERUNG_ERSTELLEN, [this] { _datensicherung(false); }},
               {EINTRAG_SICHERUNG_EINSPIELEN, [this] { _datensicherung(true); }},
           };
}

void Ansicht::_klassenarbeit() {
    oeffne_klassenarbeit(m_root->window(), _klassenarbeit_vorlage());
}

// Calls the pure virtuals _format_info and, through _menue_zeilen, _menue_ende. That works from
// the derived constructor's body; from Ansicht's own constructor there would be no override to
// reach yet.
void Ansicht::_verbinde(const Felder& felder) {
    int zeile = 0;
    QList<QWidget*> reihenfolge;
    // The order of the rows decides both the grid row, counted from 0, and the order in which Tab
    // visits the fields.
    for (const auto& [beschriftung, feld] : felder.zeilen) {
        eingabezeile(m_geruest, zeile++, beschriftung, feld);
        reihenfolge.append(feld);
    }
    // Has to exist before _aktualisiere_vorschlaege runs, which uses it without a check.
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_vervollstaendigung->verbinde(felder.name_feld, Vervollstaendigung::Art::Namen);
    m_vervollstaendigung->verbinde(felder.text_feld, felder.text_art);

    m_geruest.lbl_info->setText(_format_info());
    m_geruest.lbl_info->mache_klickbar(felder.info_tipp, felder.info_name);
    ordne_tabfolge(m_geruest, reihenfolge);
    baue_uebersicht_menue(m_geruest.menue, this, _menue_zeilen());
    // Found by its text: "Datenschutz…" follows it.
    const QList<QAction*> aktionen = m_geruest.menue->actions();
    // The index is used unchecked, so the menu must contain this entry, and still under its first
    // text: the lookup has to come before folge, whose callback changes that text.
    QAction* ausblenden =
        aktionen.at(menue_texte(m_geruest.menue).indexOf(EINTRAG_NOTEN_AUSBLENDEN));
    NotenAusblenden::folge(ausblenden, [ausblenden](bool aktiv) {
        // The text names what a click would do next, not the present state: while grades are
        // hidden it offers to show them.
        ausblenden->setText(aktiv ? EINTRAG_NOTEN_EINBLENDEN : EINTRAG_NOTEN_AUSBLENDEN);
    });
    // The result label hides what it shows from now on.
    zeige_verdeckbar(m_geruest.lbl_note, m_geruest.lbl_note->text());

    // The connection keeps its own copy of the function, so `felder` may be a temporary of the
    // caller. With `this` as context, it ends together with the view.
    connect(m_geruest.btn_tabelle, &QPushButton::clicked, this, felder.oeffne_tabelle);
    connect(m_geruest.btn_berechnen, &QPushButton::clicked, this, [this] { _berechnen(); });
    connect(felder.eingabetaste_feld, &QLineEdit::returnPressed, this, [this] { _berechnen(); });
    connect(m_geruest.lbl_info, &InfoZeile::geklickt, this, felder.zeige_tabelle);
}

void Ansicht::_aktualisiere_vorschlaege() {
    m_vervollstaendigung->aktualisiere();
    // The first result may call for a backup.
    if (auto* haupt = m_root->window()->findChild<MainView*>())
        haupt->nach_datensicherung(false);
}

void Ansicht::_aktualisiere_info() {
    m_geruest.lbl_info->setText(_format_info());
}

void Ansicht::_zeige_changelog() {
    zeige_changelog(m_root);
}

void Ansicht::_zeige_datenschutz() {
    zeige_datenschutz(m_root);
}

void Ansicht::_zeige_feedback_dialog() {
    zeige_feedback_dialog(m_root);
}

void Ansicht::_oeffne_csv() {
    oeffne_ergebnis(m_root, m_ergebnis_datei);
}

void Ansicht::_csv_loeschen() {
    // The file's state is looked up anew at each call, so the plan fits what is there now.
    loesche_nach_frage(
        m_root, plane_ergebnis_loeschen(m_ergebnis_datei, erkunde({datenpfad(m_ergebnis_datei)})));
}

void Ansicht::_gesamtuebersicht_loeschen() {
    loesche_nach_frage(m_root, plane_gesamtuebersicht_loeschen(
                                   erkunde({datenpfad(GESAMT_CSV_FILE), datenpfad(GESAMT_PDF_FILE),
                                            datenpfad(GESAMT_XLSX_FILE)})));
}

void Ansicht::_datensicherung(bool einspielen) {
    // The main window owns the dialogs: a restore rebuilds this view.
    QWidget* fenster = m_root->window();
    const QPointer<MainView> haupt = fenster->findChild<MainView*>();
    // Captures the guarded MainView and not `this`, since this view may be gone when the callback
    // runs. The zero timer moves the work to the event loop, out of the dialog code that calls
    // back; should the MainView be deleted before then, nothing happens.
    const auto danach = [haupt, einspielen] {
        if (haupt)
            QTimer::singleShot(0, haupt, [haupt, einspielen] {
                if (haupt)
                    haupt->nach_datensicherung(einspielen);
            });
    };
    if (einspielen)
        spiele_datensicherung_ein(fenster, danach);
    else
        erstelle_datensicherung(fenster, danach);
}

void Ansicht::_gesamtuebersicht() {
    gesamtuebersicht_befehl(m_root);
}

} // namespace zw
