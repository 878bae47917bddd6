#include "ui/diktat_gui.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "grading/punkte.h"
#include "storage/result_logs.h"
#include "ui/gesamtuebersicht_befehl.h"
#include "ui/info_zeile.h"
#include "ui/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/schluessel_fenster.h"
#include "ui/stil.h"
#include "ui/tabellen_dialoge.h"
#include "ui/uebersicht_befehle.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zw {

const QStringList DiktatGUI::ARTEN = {
    QStringLiteral("klassisches Diktat"),
    QStringLiteral("Umdrehdiktat"),
    QStringLiteral("Schleichdiktat"),
    QStringLiteral("Hördiktat"),
    QStringLiteral("anderes"),
};

DiktatGUI::DiktatGUI(QWidget* root) : QObject(root), m_root(root) {
    setObjectName(QStringLiteral("DiktatGUI"));
    m_grenzen = lade_diktat_schluessel();
    _style();
    _layout();
}

void DiktatGUI::_layout() {
    m_geruest = baue_ansicht(m_root, QStringLiteral("Eingaben (Diktat / Fehler)"),
                             QStringLiteral("Notengrenzen"));
    QWidget* gruppe = m_geruest.eingaben->parentWidget();
    e_name = eingabefeld(gruppe, QStringLiteral("e_name"), 25, false);
    e_thema = eingabefeld(gruppe, QStringLiteral("e_thema"), 25, false);

    cmb_art = new QComboBox(gruppe); // not editable: the kinds are a fixed list
    cmb_art->setObjectName(QStringLiteral("cmb_art"));
    cmb_art->addItems(ARTEN);
    setze_breite_zeichen(cmb_art, 22);
    m_art_var = ARTEN.first();
    cmb_art->setCurrentText(m_art_var);
    connect(cmb_art, &QComboBox::currentTextChanged, this,
            [this](const QString& art) { m_art_var = art; });

    e_fehler = eingabefeld(gruppe, QStringLiteral("e_fehler"), 10, true, QStringLiteral("0"));
    eingabezeile(m_geruest, 0, QStringLiteral("Name:"), e_name);
    eingabezeile(m_geruest, 1, QStringLiteral("Thema:"), e_thema);
    eingabezeile(m_geruest, 2, QStringLiteral("Art:"), cmb_art);
    eingabezeile(m_geruest, 3, QStringLiteral("Fehlerzahl:"), e_fehler);
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_vervollstaendigung->verbinde(e_name, Vervollstaendigung::Art::Namen);
    m_vervollstaendigung->verbinde(e_thema, Vervollstaendigung::Art::Themen);

    m_geruest.btn_tabelle->setObjectName(QStringLiteral("btn_grenzen"));
    lbl_info = m_geruest.lbl_info;
    lbl_note = m_geruest.lbl_note;
    lbl_info->setText(_format_info());
    m_geruest.lbl_info->mache_klickbar(QStringLiteral("Klicken: Fehlergrenzen als Tabelle"),
                                       QStringLiteral("Fehlergrenzen als Tabelle anzeigen"));
    ordne_tabfolge(m_geruest, {e_name, e_thema, cmb_art, e_fehler});
    baue_uebersicht_menue(m_geruest.menue, MenueArt::Diktat, this,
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

    connect(m_geruest.btn_tabelle, &QPushButton::clicked, this, &DiktatGUI::_open_grenzen);
    connect(m_geruest.btn_berechnen, &QPushButton::clicked, this, &DiktatGUI::_berechnen);
    connect(e_fehler, &QLineEdit::returnPressed, this, &DiktatGUI::_berechnen);
    connect(m_geruest.lbl_info, &InfoZeile::geklickt, this, &DiktatGUI::_zeige_fehlergrenzen);
}

QString DiktatGUI::_format_info() const {
    QStringList teile;
    for (const auto& [code, grenze] : m_grenzen.eintraege())
        teile.append(code + QStringLiteral("≤") + zahl_text(grenze));
    return QStringLiteral("Fehlergrenzen:  ") + teile.join(QStringLiteral("   "));
}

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
        lbl_note->setText(QStringLiteral("%1  –  %2 Fehler").arg(text, zahl_text(fehler)));
        // A failing append leaves the result shown.
        diktat_csv_zeile(name, thema, art, fehler, note, text);
        m_vervollstaendigung->aktualisiere();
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
    const QPointer<DiktatGUI> ansicht(this);
    new DiktatGrenzenDialog(m_root, m_grenzen, [ansicht](const DiktatGrenzen& s) {
        if (ansicht)
            ansicht->_update_grenzen(s);
    });
}

void DiktatGUI::_update_grenzen(const DiktatGrenzen& s) {
    m_grenzen = s;
    lbl_info->setText(_format_info());
}

void DiktatGUI::_klassenarbeit() {
    KlassenarbeitVorlage vorlage;
    vorlage.modus = Modus::Diktat;
    vorlage.grenzen = m_grenzen;
    oeffne_klassenarbeit(m_root->window(), vorlage);
}

void DiktatGUI::_zeige_changelog() {
    zeige_changelog(m_root);
}

void DiktatGUI::_zeige_feedback_dialog() {
    zeige_feedback_dialog(m_root);
}

// The dictation view counts nothing in memory: its distribution is the one
// of the saved dictation results.
void DiktatGUI::_zeige_spiegel() {
    zeige_diktat_spiegel(m_root);
}

void DiktatGUI::_reset_spiegel() {
    setze_diktat_ergebnisse_zurueck(m_root);
}

void DiktatGUI::_oeffne_csv() {
    oeffne_ergebnis(m_root, DIKTAT_EXPORT_FILE);
}

void DiktatGUI::_csv_loeschen() {
    loesche_ergebnis(m_root, DIKTAT_EXPORT_FILE);
}

void DiktatGUI::_gesamtuebersicht_loeschen() {
    loesche_gesamtuebersicht(m_root);
}

void DiktatGUI::_gesamtuebersicht() {
    gesamtuebersicht_befehl(m_root);
}

} // namespace zw
