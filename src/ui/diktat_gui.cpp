/*
 * Turns a dictation's error count into a grade and adds the result to the saved dictation log. The
 * constructor builds the input fields and hands them, with the callbacks for the limits, to the
 * base class. Grading, the info line, the limits table and the template for a class test share
 * m_grenzen, which the limits dialog replaces through a callback. The grade distribution is worked
 * out from the log, not from anything kept here. Errors thrown while grading or reading the log
 * end as a message to the user.
 */
#include "ui/diktat_gui.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "grading/punkte.h"
#include "storage/gesamtuebersicht.h"
#include "storage/result_logs.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenspiegel.h"
#include "ui/schluessel_fenster.h"
#include "ui/stil.h"
#include "ui/tabellen_dialoge.h"
#include "ui/uebersicht_befehle.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace zw {

// The first kind is the preselected one. The chosen text itself goes into the saved row, so
// rewording an entry makes new rows differ from older ones.
const QStringList DiktatGUI::ARTEN = {
    QStringLiteral("klassisches Diktat"),
    QStringLiteral("Umdrehdiktat"),
    QStringLiteral("Schleichdiktat"),
    QStringLiteral("Hördiktat"),
    QStringLiteral("anderes"),
};

// The limits are loaded before the body runs, so whatever the body sets off that calls
// _format_info() finds them filled.
DiktatGUI::DiktatGUI(QWidget* root)
    : Ansicht(root, QStringLiteral("DiktatGUI"), DIKTAT_EXPORT_FILE,
              QStringLiteral("Eingaben (Diktat / Fehler)"), QStringLiteral("Notengrenzen"),
              QStringLiteral("btn_grenzen")),
      m_grenzen(lade_diktat_schluessel()) {
    QWidget* gruppe = _eingabegruppe();
    e_name = eingabefeld(gruppe, QStringLiteral("e_name"), 25, false);
    e_thema = eingabefeld(gruppe, QStringLiteral("e_thema"), 25, false);

    cmb_art = new QComboBox(gruppe); // not editable: the kinds are a fixed list
    cmb_art->setObjectName(QStringLiteral("cmb_art"));
    cmb_art->addItems(ARTEN);
    setze_breite_zeichen(cmb_art, 22);
    // Set by hand because the signal that keeps m_art_var in step with the box is connected only
    // below.
    m_art_var = ARTEN.first();
    cmb_art->setCurrentText(m_art_var);
    connect(cmb_art, &QComboBox::currentTextChanged, this,
            [this](const QString& art) { m_art_var = art; });

    e_fehler = eingabefeld(gruppe, QStringLiteral("e_fehler"), 10, true, QStringLiteral("0"));
    verdecke_eingabe(e_fehler);
    _verbinde({
        .zeilen = {{QStringLiteral("Name:"), e_name},
                   {QStringLiteral("Thema:"), e_thema},
                   {QStringLiteral("Art:"), cmb_art},
                   {QStringLiteral("Fehlerzahl:"), e_fehler}},
        .name_feld = e_name,
        .text_feld = e_thema,
        .text_art = Vervollstaendigung::Art::Themen,
        .eingabetaste_feld = e_fehler,
        .info_tipp = QStringLiteral("Klicken: Fehlergrenzen als Tabelle"),
        .info_name = QStringLiteral("Fehlergrenzen als Tabelle anzeigen"),
        .oeffne_tabelle = [this] { _open_grenzen(); },
        .zeige_tabelle = [this] { _zeige_fehlergrenzen(); },
    });
}

// Filled anew on each call, so it carries the limits in force at that moment.
KlassenarbeitVorlage DiktatGUI::_klassenarbeit_vorlage() const {
    KlassenarbeitVorlage vorlage;
    vorlage.modus = Modus::Diktat;
    vorlage.grenzen = m_grenzen;
    return vorlage;
}

QList<MenueZeile> DiktatGUI::_menue_ende() {
    return {
        {EINTRAG_GESAMT_LOESCHEN, [this] { _gesamtuebersicht_loeschen(); }},
        {},
        {EINTRAG_CSV_LOESCHEN, [this] { _csv_loeschen(); }},
    };
}

QString DiktatGUI::_format_info() const {
    QStringList teile;
    for (const auto& [code, grenze] : m_grenzen.eintraege())
        teile.append(code + QStringLiteral("≤") + zahl_text(grenze));
    return QStringLiteral("Fehlergrenzen:  ") + teile.join(QStringLiteral("   "));
}

// The order matters: a count that can't be read or is negative throws before anything is shown or
// saved, so the label keeps its earlier text and the log gains no row. Zero errors are valid
// input.
void DiktatGUI::_berechnen() {
    try {
        const QString name = text_oder_strich(e_name);
        const QString thema = text_oder_strich(e_thema);
        const QString art = m_art_var;
        const double fehler = lese_zahl_feld(QStringLiteral("Fehlerzahl"), e_fehler->text());
        if (fehler < 0)
            throw Fehler(QStringLiteral("Fehlerzahl darf nicht negativ sein."));
        const QString note = diktat_note_von_fehlern(fehler, m_grenzen);
        const QString text = notenbeschreibung(note);
        zeige_verdeckbar(m_geruest.lbl_note,
                         QStringLiteral("%1  –  %2 Fehler").arg(text, zahl_text(fehler)));
        // A failing append leaves the result shown.
        diktat_csv_zeile(name, thema, art, fehler, note, text);
        // Comes after the append, so it is skipped when saving the row fails.
        _aktualisiere_vorschlaege();
    } catch (const Fehler& f) {
        zeige_fehler(m_root, f.beschreibung());
    }
}

void DiktatGUI::_zeige_fehlergrenzen() {
    zeige_schluessel_fenster(m_root, QStringLiteral("Fehlergrenzen"),
                             QStringLiteral("fehlergrenzen"), diktat_tabelle(m_grenzen),
                             DIKTATGRENZEN_PDF_FILE);
}

void DiktatGUI::_open_grenzen() {
    // The callback can run after this view has been destroyed. The QPointer is null by then, and
    // the new limits are dropped instead of being written into a deleted object.
    const QPointer<DiktatGUI> ansicht(this);
    new DiktatGrenzenDialog(m_root, m_grenzen, [ansicht](const DiktatGrenzen& s) {
        if (ansicht)
            ansicht->_update_grenzen(s);
    });
}

void DiktatGUI::_update_grenzen(const DiktatGrenzen& s) {
    // Stored before the refresh, because _format_info() builds its text from m_grenzen. The next
    // _berechnen() grades by the new limits.
    m_grenzen = s;
    _aktualisiere_info();
}

// The dictation view counts nothing in memory: its distribution is the one
// of the saved dictation results.
void DiktatGUI::_zeige_spiegel() {
    try {
        const Statistik statistik = _calc_stats(_read_diktat_csv_rows());
        // Without results there is no distribution or average to show, so a message takes the
        // place of the window.
        if (statistik.count == 0) {
            zeige_info(m_root, QStringLiteral("Leer"),
                       QStringLiteral("Noch keine Diktatergebnisse gespeichert."));
            return;
        }
        zeige_notenspiegel(m_root, statistik.spiegel, statistik.avg);
    } catch (const Fehler& f) {
        zeige_fehler(m_root, f.beschreibung());
    }
}

// Emptying the saved results: the old log goes to the trash (or, without
// one, is deleted) and a log of only the header row takes its place.
void DiktatGUI::_reset_spiegel() {
    // The plan is made from the state of the dictation log alone, as found at this call.
    loesche_nach_frage(m_root,
                       plane_diktat_zuruecksetzen(erkunde({datenpfad(DIKTAT_EXPORT_FILE)})));
}

} // namespace zw
