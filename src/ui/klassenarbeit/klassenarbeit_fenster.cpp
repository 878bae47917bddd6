#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include "common/fehler.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "plattform/plattform.h"
#include "ui/datum_feld.h"
#include "ui/im_hintergrund.h"
#include "ui/klassenarbeit/kennzahlen_tafel.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/stil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace zw {

namespace {

// The open windows, one per mode.
std::map<Modus, QPointer<KlassenarbeitFenster>>& _offene() {
    static std::map<Modus, QPointer<KlassenarbeitFenster>> fenster;
    return fenster;
}

} // namespace

KlassenarbeitFenster::KlassenarbeitFenster(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage)
    : QWidget(hauptfenster, Qt::Window), m_vorlage(vorlage) {
    setObjectName(QStringLiteral("klassenarbeit"));
    setAttribute(Qt::WA_DeleteOnClose);
    _style();
    m_modell = new KlassenarbeitModell(this);
    m_speichern = new QTimer(this);
    m_speichern->setSingleShot(true);
    m_speichern->setInterval(1000);
    connect(m_speichern, &QTimer::timeout, this, [this] { speichere_jetzt(); });
    connect(m_modell, &KlassenarbeitModell::geaendert, this, &KlassenarbeitFenster::_geaendert);

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(12, 12, 12, 12);
    _baue_befehle();
    _baue_kopf(haupt);
    _baue_schluessel_zeile(haupt);
    _baue_knoepfe_oben(haupt);
    _baue_tabelle_und_tafel(haupt);
    _baue_knoepfe_unten(haupt);
    _setze_tastaturfolge();
    _fokus_nach_auswahl_zur_tabelle();
    _baue_rueckgaengig();
    _baue_kopfmenue();
    resize(980, 620);
    _stelle_groesse_her();

    NotenAusblenden::folge(this, [this](bool aktiv) {
        m_modell->setze_verdeckt(aktiv);
        _zeige_kennzahlen();
    });
}

KlassenarbeitFenster::~KlassenarbeitFenster() {
    // The program ends without closing its windows first.
    _merke_groesse();
    if (!_entferne_wenn_nur_klassenliste())
        speichere_jetzt();
}

const Klassenarbeit& KlassenarbeitFenster::blatt() const {
    return m_modell->blatt();
}

// ---- showing a sheet ----------------------------------------------------

void KlassenarbeitFenster::_setze_nur_lesen(bool nur_lesen) {
    m_nur_lesen = nur_lesen;
    m_tabelle->setze_nur_lesen(nur_lesen);
    for (QLineEdit* f : {e_titel, e_fach, e_thema, e_klasse, e_max})
        if (f)
            f->setReadOnly(nur_lesen);
    e_datum->setReadOnly(nur_lesen);
    if (cmb_art)
        cmb_art->setEnabled(!nur_lesen);
    cmb_lerngruppe->setEnabled(!nur_lesen);
    m_tafel->setze_nur_lesen(nur_lesen);
    chk_namensliste->setEnabled(!nur_lesen);
    for (QAction* a : {act_eintragen, act_klassenliste, act_aufgabe})
        if (a)
            a->setEnabled(!nur_lesen);
}

void KlassenarbeitFenster::zeige_blatt(const Klassenarbeit& neu) {
    _zeige(neu, {klassenarbeit_pfad(neu), {}});
}

void KlassenarbeitFenster::zeige_datei(const QString& pfad) {
    // Read and checked off the window's thread (a sheet at the limits is a
    // few MB, and the folder's other sheets are read for their ids); the
    // window shows it whole afterwards, or stays as it was.
    KlassenarbeitDatei datei;
    std::optional<Klassenarbeit> b;
    im_hintergrund(this,
                   {QStringLiteral("Klassenarbeit"),
                    QStringLiteral("Die Klassenarbeit wird gelesen …"), false},
                   [&](Fortschritt&) { b = oeffne_klassenarbeit_datei(pfad, datei); });
    zeige_gelesen(*b, datei);
}

void KlassenarbeitFenster::zeige_gelesen(const Klassenarbeit& blatt,
                                         const KlassenarbeitDatei& datei) {
    _zeige(blatt, datei);
}

void KlassenarbeitFenster::_zeige(const Klassenarbeit& neu, const KlassenarbeitDatei& datei) {
    // The sheet shown so far goes, as on closing, when it holds nothing but
    // a loaded class list ("Neue Klassenarbeit", another sheet opened);
    // opened again itself, it stays.
    if (QFileInfo(datei.pfad) == QFileInfo(m_datei.pfad) || !_entferne_wenn_nur_klassenliste())
        speichere_jetzt();
    // One writer per file: the lock beside it is held while the sheet is
    // shown here; another window that holds it keeps it writable there.
    m_sperre.reset();
    auto sperre = std::make_unique<plattform::PfadSperre>();
    const plattform::Ergebnis genommen = sperre->nimm(datei.pfad, 0);
    const bool anderswo = !genommen && genommen.art == plattform::Ergebnis::Art::Gesperrt;
    if (genommen)
        m_sperre = std::move(sperre);
    m_datei = datei;
    Klassenarbeit b = neu;
    QString abgleich_fehler;
    bool abgeglichen = false;
    if (!anderswo) {
        try {
            abgeglichen = gleiche_ab(b);
        } catch (const Fehler& f) {
            abgleich_fehler = f.beschreibung();
        }
    }
    _setze_nur_lesen(anderswo);
    m_modell->setze_blatt(b);
    m_ungespeichert = false;
    _zeige_kopf();
    _zeige_kennzahlen();
    _zeige_eigenen_schluessel();
    if (m_modell->rowCount() == 0)
        m_modell->haenge_zeile_an();
    m_ungespeichert = false; // an empty row alone is nothing to save
    m_speichern->stop();
    m_anfang = blatt();
    m_geladen.reset();
    m_tabelle->setCurrentIndex(m_modell->index(0, 0));
    _beginne_rueckgaengig();
    lbl_status->clear();
    if (abgeglichen) {
        // What the settling found is kept at once.
        m_ungespeichert = true;
        speichere_jetzt();
    }
    _zeige_zustand(abgleich_fehler, anderswo);
}

void KlassenarbeitFenster::_zeige_zustand(const QString& abgleich_fehler, bool anderswo) {
    if (!abgleich_fehler.isEmpty())
        lbl_status->setText(QStringLiteral("Das Eintragen vom letzten Mal ist noch nicht "
                                           "abgeglichen: ") +
                            abgleich_fehler);
    if (anderswo)
        lbl_status->setText(QStringLiteral("Diese Klassenarbeit ist anderswo geöffnet (in einem "
                                           "anderen Fenster dieses Programms). Sie wird hier nur "
                                           "angezeigt und kann hier nicht geändert werden."));
}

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

void KlassenarbeitFenster::_zeige_kopf() {
    m_zeigt_kopf = true;
    const Klassenarbeit& b = blatt();
    e_titel->setText(b.titel);
    if (e_fach)
        e_fach->setText(b.fach);
    if (e_thema)
        e_thema->setText(b.thema);
    if (cmb_art) {
        if (cmb_art->findText(b.art) < 0)
            cmb_art->addItem(b.art);
        cmb_art->setCurrentText(b.art);
    }
    e_klasse->setText(b.klasse);
    e_datum->setDate(b.datum);
    if (e_max) {
        e_max->setText(b.maximalpunkte);
        e_max->setEnabled(b.aufgaben.empty());
    }
    m_tafel->setze_form(b.form);
    m_tafel->setze_grenze(b.grenze);
    chk_namensliste->setChecked(b.mit_namensliste);
    _zeige_lerngruppen();
    m_zeigt_kopf = false;
    _setze_titel();
}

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
        // A date that can't be read is marked in its field, never taken.
        if (e_datum->ist_lesbar())
            b.datum = e_datum->date();
        if (e_max)
            b.maximalpunkte = e_max->text();
    };
    if (werte)
        m_modell->aendere_kopf(uebernimm);
    else
        m_modell->aendere_text(uebernimm);
    _setze_titel();
}

void KlassenarbeitFenster::_geaendert() {
    m_ungespeichert = true;
    // At most one second after the first unsaved change: the timer is not
    // restarted by further typing.
    if (!m_speichern->isActive())
        m_speichern->start();
    _zeige_kennzahlen();
}

void KlassenarbeitFenster::_grenze_gewaehlt(Genehmigungsgrenze grenze) {
    // The sheet keeps its limit; the setting is the default of the next new
    // sheet.
    if (blatt().grenze != grenze)
        m_modell->aendere_kopf([grenze](Klassenarbeit& b) { b.grenze = grenze; }, false);
    try {
        speichere_genehmigungsgrenze(grenze);
    } catch (const Fehler& f) {
        lbl_status->setText(f.beschreibung());
    }
    _zeige_kennzahlen();
}

void KlassenarbeitFenster::_zeige_kennzahlen() {
    const Klassenarbeit& b = blatt();
    m_tafel->zeige(b, m_modell->bewertungen());
    if (b.modus == Modus::Punkte) {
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
    if (b.eingetragen_am)
        lbl_status->setText(
            b.geaendert_nach_eintrag
                ? QStringLiteral("Eingetragen am %1. Seitdem geändert: Die Ergebnislisten "
                                 "behalten die früheren Werte.")
                      .arg(zeitstempel(*b.eingetragen_am))
                : QStringLiteral("Eingetragen am %1.").arg(zeitstempel(*b.eingetragen_am)));
}

// ---- saving and closing -------------------------------------------------

void KlassenarbeitFenster::_nimm_sperre() {
    // A new sheet's first save makes its folder: the lock beside the file
    // is taken then (no one else knows its fresh path before).
    if (m_sperre || m_nur_lesen)
        return;
    auto sperre = std::make_unique<plattform::PfadSperre>();
    if (sperre->nimm(m_datei.pfad, 0))
        m_sperre = std::move(sperre);
}

bool KlassenarbeitFenster::speichere_jetzt() {
    m_speichern->stop();
    if (!m_ungespeichert || m_nur_lesen)
        return true;
    try {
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

bool KlassenarbeitFenster::speichere_vor_dem_schliessen() {
    if (_entferne_wenn_nur_klassenliste()) {
        m_sperre.reset();
        return true;
    }
    // What can't be saved is not thrown away without asking.
    if (!speichere_jetzt() &&
        !frage_ja_nein(this, QStringLiteral("Klassenarbeit"),
                       QStringLiteral("%1\n\nTrotzdem schließen? Die Änderungen seit dem letzten "
                                      "Speichern gehen dann verloren.")
                           .arg(lbl_status->text())))
        return false;
    m_ungespeichert = false;
    m_sperre.reset();
    return true;
}

void KlassenarbeitFenster::closeEvent(QCloseEvent* ereignis) {
    if (!speichere_vor_dem_schliessen()) {
        ereignis->ignore();
        return;
    }
    _merke_groesse();
    ereignis->accept();
}

void KlassenarbeitFenster::_fokus_nach_auswahl_zur_tabelle() {
    // After a choice in a drop-down the keys belong to the table again, so a
    // later Ctrl+Home or arrow key can't change the choice unnoticed.
    for (QComboBox* auswahl : findChildren<QComboBox*>())
        connect(auswahl, &QComboBox::activated, m_tabelle,
                [this] { m_tabelle->setFocus(Qt::OtherFocusReason); });
}

void KlassenarbeitFenster::keyPressEvent(QKeyEvent* ereignis) {
    // Escape never closes the sheet: pressed once more after a cell was
    // restored it would throw the window away by habit. The sheet closes
    // with "Schließen" or the window manager.
    if (ereignis->key() == Qt::Key_Escape) {
        ereignis->accept();
        return;
    }
    QWidget::keyPressEvent(ereignis);
}

// ---- one window per mode ------------------------------------------------

KlassenarbeitFenster* oeffne_klassenarbeit(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage) {
    QPointer<KlassenarbeitFenster>& offen = _offene()[vorlage.modus];
    if (offen) {
        offen->setze_vorlage(vorlage);
        offen->show();
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    auto* fenster = new KlassenarbeitFenster(hauptfenster, vorlage);
    std::optional<Klassenarbeit> blatt;
    // The folder's sheets are read off the window's thread to find the newest
    // open one, and that one is read there too.
    KlassenarbeitDatei datei;
    try {
        im_hintergrund(hauptfenster,
                       {QStringLiteral("Klassenarbeit"),
                        QStringLiteral("Die Klassenarbeit wird gelesen …"), false},
                       [&](Fortschritt&) {
                           blatt = oeffne_letzte_offene_klassenarbeit(vorlage.modus, datei);
                       });
    } catch (const Fehler&) {
        // The reading itself failed (memory ran out): a new sheet instead.
        blatt.reset();
    }
    if (blatt)
        fenster->zeige_gelesen(*blatt, datei);
    if (!blatt) {
        blatt = zw::neue_klassenarbeit(vorlage.modus, jetzt());
        blatt->grenze = lade_genehmigungsgrenze();
        blatt->schluessel = vorlage.schluessel;
        blatt->grenzen = vorlage.grenzen;
        if (vorlage.modus == Modus::Punkte && !vorlage.maximalpunkte.isEmpty())
            blatt->maximalpunkte = vorlage.maximalpunkte;
        if (vorlage.modus == Modus::Punkte)
            blatt->fach = vorlage.fach;
        fenster->zeige_blatt(*blatt);
    }
    offen = fenster;
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
    return fenster;
}

KlassenarbeitFenster* offene_klassenarbeit(Modus modus) {
    const auto it = _offene().find(modus);
    return it == _offene().end() ? nullptr : it->second.data();
}

} // namespace zw
