/*
 * Turns a maximum and reached points into a grade with the loaded grading key, shows its text and
 * counts it for the grade overview. The constructor builds the input fields and hands them to the
 * base class together with the callbacks for the percent dialog and the key table. _berechnen then
 * reads those fields, and every grade it finds raises one of the six counters that _zeige_spiegel
 * shows and _reset_spiegel clears. m_schluessel is shared by the calculation, the info line and
 * the key table, and _update_schluessel replaces it.
 */
#include "ui/noten_gui.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "storage/result_logs.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenspiegel.h"
#include "ui/schluessel_fenster.h"
#include "ui/tabellen_dialoge.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cmath>
#include <numeric>

namespace zw {

NotenGUI::NotenGUI(QWidget* root)
    : Ansicht(root, QStringLiteral("NotenGUI"), EXPORT_FILE, QStringLiteral("Eingaben (Punkte)"),
              QStringLiteral("Prozente ändern"), QStringLiteral("btn_prozente")),
      m_schluessel(lade_schluessel()) {
    QWidget* gruppe = _eingabegruppe();
    e_name = eingabefeld(gruppe, QStringLiteral("e_name"), 25, false);
    e_fach = eingabefeld(gruppe, QStringLiteral("e_fach"), 25, false);
    e_max = eingabefeld(gruppe, QStringLiteral("e_max"), 10, true, QStringLiteral("50"));
    e_punkte = eingabefeld(gruppe, QStringLiteral("e_punkte"), 10, true);
    verdecke_eingabe(e_punkte);
    _verbinde({
        .zeilen = {{QStringLiteral("Name:"), e_name},
                   {QStringLiteral("Fach:"), e_fach},
                   {QStringLiteral("Maximalpunkte:"), e_max},
                   {QStringLiteral("Erreichte Punkte:"), e_punkte}},
        .name_feld = e_name,
        .text_feld = e_fach,
        .text_art = Vervollstaendigung::Art::Faecher,
        .eingabetaste_feld = e_punkte,
        .info_tipp =
            QStringLiteral("Klicken: Notenschlüssel für die eingetragene Maximalpunktzahl"),
        .info_name = QStringLiteral("Notenschlüssel anzeigen"),
        .oeffne_tabelle = [this] { _open_prozente(); },
        .zeige_tabelle = [this] { _zeige_notenschluessel(); },
    });
}

// Gives a class test the key and subject of this view. An unreadable maximum is no error here: the
// empty catch leaves vorlage.maximalpunkte at its default, while _berechnen reports the same input
// in a box.
KlassenarbeitVorlage NotenGUI::_klassenarbeit_vorlage() const {
    KlassenarbeitVorlage vorlage;
    vorlage.modus = Modus::Punkte;
    vorlage.schluessel = m_schluessel;
    vorlage.fach = trimme(e_fach->text());
    // The view's maximum when it holds a valid one.
    try {
        const double max_p = lese_zahl(e_max->text());
        // The field's text is passed on, not the number read from it, so the maximum keeps the
        // form in which it was typed.
        if (max_p > 0 && std::isfinite(max_p))
            vorlage.maximalpunkte = trimme(e_max->text());
    } catch (const Fehler&) {
    }
    return vorlage;
}

QList<MenueZeile> NotenGUI::_menue_ende() {
    return {
        {},
        {EINTRAG_CSV_LOESCHEN, [this] { _csv_loeschen(); }},
        {EINTRAG_GESAMT_LOESCHEN, [this] { _gesamtuebersicht_loeschen(); }},
    };
}

QString NotenGUI::_format_info() const {
    QStringList teile;
    for (int note = 1; note <= 6; ++note)
        teile.append(QStringLiteral("%1:%2").arg(note).arg(fest(m_schluessel.at(note), 0)));
    return QStringLiteral("Prozentgrenzen:  ") + teile.join(QStringLiteral("  "));
}

void NotenGUI::_berechnen() {
    try {
        const QString name = text_oder_strich(e_name);
        const QString fach = text_oder_strich(e_fach);
        // The maximum is read before the points, so when both fields are wrong the error names the
        // maximum.
        const double max_p = lese_zahl_feld(QStringLiteral("Maximalpunkte"), e_max->text());
        const double punkte = lese_zahl_feld(QStringLiteral("Erreichte Punkte"), e_punkte->text());
        const QString note = Zensurwerk(max_p, m_schluessel).berechne(punkte);
        const QString text = notenbeschreibung(note);
        zeige_verdeckbar(m_geruest.lbl_note, text);
        // Only the first character counts, so it must be a digit from 1 to 6: a "2" with or
        // without a sign after it gives index 1, the second counter.
        ++m_statistik[static_cast<std::size_t>(note[0].unicode() - u'1')];
        // A failing append leaves the grade shown and counted.
        schreibe_csv_zeile(name, fach, punkte, note, text);
        _aktualisiere_vorschlaege();
    } catch (const Fehler& f) {
        zeige_fehler(m_root, f.beschreibung());
    }
}

void NotenGUI::_zeige_notenschluessel() {
    try {
        const double max_p = lese_zahl_feld(QStringLiteral("Maximalpunkte"), e_max->text());
        zeige_schluessel_fenster(
            m_root, QStringLiteral("Notenschlüssel"), QStringLiteral("notenschluessel"),
            notenschluessel_tabelle(max_p, m_schluessel), NOTENSCHLUESSEL_PDF_FILE);
    } catch (const Fehler& f) {
        zeige_fehler(m_root, f.beschreibung());
    }
}

void NotenGUI::_open_prozente() {
    // The dialog may still call back after a mode switch has removed this view; the QPointer is
    // null by then and the new key is dropped.
    const QPointer<NotenGUI> ansicht(this);
    new ProzentDialog(m_root, m_schluessel, [ansicht](const Schluessel& s) {
        if (ansicht)
            ansicht->_update_schluessel(s);
    });
}

// Grades already counted in m_statistik stay as they were; the new key applies from the next
// calculation on.
void NotenGUI::_update_schluessel(const Schluessel& s) {
    m_schluessel = s;
    _aktualisiere_info();
}

void NotenGUI::_zeige_spiegel() {
    if (std::accumulate(m_statistik.begin(), m_statistik.end(), 0) == 0) {
        zeige_info(m_root, QStringLiteral("Leer"), QStringLiteral("Noch keine Noten berechnet."));
        return;
    }
    zeige_notenspiegel(m_root, m_statistik);
}

// Clears the counters only; the rows already written to the CSV file stay.
void NotenGUI::_reset_spiegel() {
    m_statistik.fill(0);
    zeige_info(m_root, QStringLiteral("Zurückgesetzt"),
               QStringLiteral("Der Notenspiegel wurde auf 0 gesetzt."));
}

} // namespace zw
