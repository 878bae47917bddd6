#include "ui/noten_gui.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "storage/result_logs.h"
#include "ui/gesamtuebersicht_befehl.h"
#include "ui/info_zeile.h"
#include "ui/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/notenspiegel.h"
#include "ui/schluessel_fenster.h"
#include "ui/stil.h"
#include "ui/tabellen_dialoge.h"
#include "ui/uebersicht_befehle.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <numeric>

namespace zw {

NotenGUI::NotenGUI(QWidget* root) : QObject(root), m_root(root) {
    setObjectName(QStringLiteral("NotenGUI"));
    m_schluessel = lade_schluessel();
    _style();
    _layout();
}

void NotenGUI::_layout() {
    m_geruest = baue_ansicht(m_root, QStringLiteral("Eingaben (Punkte)"),
                             QStringLiteral("Prozente ändern"));
    QWidget* gruppe = m_geruest.eingaben->parentWidget();
    e_name = eingabefeld(gruppe, QStringLiteral("e_name"), 25, false);
    e_fach = eingabefeld(gruppe, QStringLiteral("e_fach"), 25, false);
    e_max = eingabefeld(gruppe, QStringLiteral("e_max"), 10, true, QStringLiteral("50"));
    e_punkte = eingabefeld(gruppe, QStringLiteral("e_punkte"), 10, true);
    eingabezeile(m_geruest, 0, QStringLiteral("Name:"), e_name);
    eingabezeile(m_geruest, 1, QStringLiteral("Fach:"), e_fach);
    eingabezeile(m_geruest, 2, QStringLiteral("Maximalpunkte:"), e_max);
    eingabezeile(m_geruest, 3, QStringLiteral("Erreichte Punkte:"), e_punkte);
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_vervollstaendigung->verbinde(e_name, Vervollstaendigung::Art::Namen);
    m_vervollstaendigung->verbinde(e_fach, Vervollstaendigung::Art::Faecher);

    m_geruest.btn_tabelle->setObjectName(QStringLiteral("btn_prozente"));
    lbl_info = m_geruest.lbl_info;
    lbl_note = m_geruest.lbl_note;
    lbl_info->setText(_format_info());
    m_geruest.lbl_info->mache_klickbar(
        QStringLiteral("Klicken: Notenschlüssel für die eingetragene Maximalpunktzahl"),
        QStringLiteral("Notenschlüssel anzeigen"));
    ordne_tabfolge(m_geruest, {e_name, e_fach, e_max, e_punkte});

    baue_uebersicht_menue(m_geruest.menue, MenueArt::Punkte, this,
                          {
                              .klassenarbeit = [this] { _klassenarbeit(); },
                              .zeige_changelog = [this] { _zeige_changelog(); },
                              .zeige_feedback_dialog = [this] { _zeige_feedback_dialog(); },
                              .zeige_spiegel = [this] { _zeige_spiegel(); },
                              .reset_spiegel = [this] { _reset_spiegel(); },
                              .oeffne_csv = [this] { _oeffne_csv(); },
                              .gesamtuebersicht = [this] { _gesamtuebersicht(); },
                              .csv_loeschen = [this] { _csv_loeschen(); },
                              .gesamtuebersicht_loeschen = [this] { _gesamtuebersicht_loeschen(); },
                          });

    connect(m_geruest.btn_tabelle, &QPushButton::clicked, this, &NotenGUI::_open_prozente);
    connect(m_geruest.btn_berechnen, &QPushButton::clicked, this, &NotenGUI::_berechnen);
    connect(e_punkte, &QLineEdit::returnPressed, this, &NotenGUI::_berechnen);
    connect(m_geruest.lbl_info, &InfoZeile::geklickt, this, &NotenGUI::_zeige_notenschluessel);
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
        const double max_p = lese_zahl_feld(QStringLiteral("Maximalpunkte"), e_max->text());
        const double punkte = lese_zahl_feld(QStringLiteral("Erreichte Punkte"), e_punkte->text());
        const QString note = Zensurwerk(max_p, m_schluessel).berechne(punkte);
        const QString text = notenbeschreibung(note);
        lbl_note->setText(text);
        ++m_statistik[static_cast<std::size_t>(note[0].unicode() - u'1')];
        // A failing append leaves the grade shown and counted.
        schreibe_csv_zeile(name, fach, punkte, note, text);
        m_vervollstaendigung->aktualisiere();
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
    const QPointer<NotenGUI> ansicht(this);
    new ProzentDialog(m_root, m_schluessel, [ansicht](const Schluessel& s) {
        if (ansicht)
            ansicht->_update_schluessel(s);
    });
}

void NotenGUI::_update_schluessel(const Schluessel& s) {
    m_schluessel = s;
    lbl_info->setText(_format_info());
}

void NotenGUI::_zeige_spiegel() {
    if (std::accumulate(m_statistik.begin(), m_statistik.end(), 0) == 0) {
        zeige_info(m_root, QStringLiteral("Leer"), QStringLiteral("Noch keine Noten berechnet."));
        return;
    }
    zeige_notenspiegel(m_root, m_statistik);
}

void NotenGUI::_reset_spiegel() {
    m_statistik.fill(0);
    zeige_info(m_root, QStringLiteral("Zurückgesetzt"),
               QStringLiteral("Der Notenspiegel wurde auf 0 gesetzt."));
}

void NotenGUI::_klassenarbeit() {
    KlassenarbeitVorlage vorlage;
    vorlage.modus = Modus::Punkte;
    vorlage.schluessel = m_schluessel;
    // The view's maximum when it holds a valid one.
    try {
        const double max_p = lese_zahl(e_max->text());
        if (max_p > 0 && std::isfinite(max_p))
            vorlage.maximalpunkte = trimme(e_max->text());
    } catch (const Fehler&) {
    }
    oeffne_klassenarbeit(m_root->window(), vorlage);
}

void NotenGUI::_zeige_changelog() {
    zeige_changelog(m_root);
}

void NotenGUI::_zeige_feedback_dialog() {
    zeige_feedback_dialog(m_root);
}

void NotenGUI::_oeffne_csv() {
    oeffne_ergebnis(m_root, EXPORT_FILE);
}

void NotenGUI::_csv_loeschen() {
    loesche_ergebnis(m_root, EXPORT_FILE);
}

void NotenGUI::_gesamtuebersicht_loeschen() {
    loesche_gesamtuebersicht(m_root);
}

void NotenGUI::_gesamtuebersicht() {
    gesamtuebersicht_befehl(m_root);
}

} // namespace zw
