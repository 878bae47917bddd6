#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include "common/fehler.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "plattform/plattform.h"
#include "ui/klassenarbeit/kennzahlen_tafel.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/stil.h"
#include "ui/vervollstaendigung.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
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

const QStringList& _arten() {
    static const QStringList arten = {
        QStringLiteral("klassisches Diktat"), QStringLiteral("Umdrehdiktat"),
        QStringLiteral("Schleichdiktat"), QStringLiteral("Hördiktat"), QStringLiteral("anderes")};
    return arten;
}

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
    resize(980, 620);

    NotenAusblenden::folge(this, [this](bool aktiv) {
        m_modell->setze_verdeckt(aktiv);
        _zeige_kennzahlen();
    });
}

KlassenarbeitFenster::~KlassenarbeitFenster() {
    speichere_jetzt();
}

const Klassenarbeit& KlassenarbeitFenster::blatt() const {
    return m_modell->blatt();
}

// ---- the window built in steps ------------------------------------------

QAction* KlassenarbeitFenster::_befehl(const QString& text, std::function<void()> befehl) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, std::move(befehl));
    return a;
}

QPushButton* KlassenarbeitFenster::_knopf(QAction* befehl, const QString& name) {
    auto* k = new QPushButton(befehl->text(), this);
    k->setObjectName(name);
    connect(k, &QPushButton::clicked, befehl, &QAction::trigger);
    // The button follows its command: a command switched off greys it.
    connect(befehl, &QAction::changed, k, [k, befehl] { k->setEnabled(befehl->isEnabled()); });
    return k;
}

void KlassenarbeitFenster::_baue_befehle() {
    const bool punkte = m_vorlage.modus == Modus::Punkte;
    act_schluessel =
        _befehl(punkte ? QStringLiteral("Notenschlüssel…") : QStringLiteral("Fehlergrenzen…"),
                [this] { zeige_schluessel(); });
    act_klassenliste =
        _befehl(QStringLiteral("Klassenliste laden…"), [this] { klassenliste_waehlen(); });
    if (punkte)
        act_aufgabe = _befehl(QStringLiteral("+ Aufgabe"), [this] { aufgabe_erfragen(); });
    act_neu = _befehl(QStringLiteral("Neue Klassenarbeit"), [this] { neue_klassenarbeit(); });
    act_frueher =
        _befehl(QStringLiteral("Frühere Klassenarbeiten…"), [this] { fruehere_klassenarbeiten(); });
    act_eintragen =
        _befehl(QStringLiteral("Ergebnisse eintragen"), [this] { ergebnisse_eintragen(); });
    act_pdf = _befehl(QStringLiteral("Als PDF öffnen"), [this] { als_pdf_oeffnen(); });
    act_einleger = _befehl(QStringLiteral("Einleger"), [this] { einleger(); });
    act_kopieren = _befehl(QStringLiteral("Kopieren"), [this] { kopieren(); });
    act_excel =
        _befehl(QStringLiteral("Als Excel-Datei speichern…"), [this] { als_excel_speichern(); });
    act_schliessen = _befehl(QStringLiteral("Schließen"), [this] { close(); });
}

QLineEdit* KlassenarbeitFenster::_kopf_feld(const QString& name, int zeichen) {
    auto* f = new QLineEdit(this);
    f->setObjectName(name);
    f->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN);
    setze_breite_zeichen(f, zeichen);
    connect(f, &QLineEdit::textEdited, this, &KlassenarbeitFenster::_uebernimm_kopf);
    return f;
}

void KlassenarbeitFenster::_baue_kopf(QVBoxLayout* haupt) {
    const bool punkte = m_vorlage.modus == Modus::Punkte;
    auto* kopf = new QGridLayout();
    const auto beschriftet = [&](int zeile, int spalte, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        kopf->addWidget(l, zeile, spalte, Qt::AlignRight | Qt::AlignVCenter);
        kopf->addWidget(w, zeile, spalte + 1, Qt::AlignLeft | Qt::AlignVCenter);
    };
    e_titel = _kopf_feld(QStringLiteral("e_titel"), 24);
    e_titel->setPlaceholderText(QStringLiteral("Klassenarbeit Nr. 1"));
    beschriftet(0, 0, QStringLiteral("&Titel:"), e_titel);
    if (punkte) {
        e_fach = _kopf_feld(QStringLiteral("e_fach"), 16);
        beschriftet(0, 2, QStringLiteral("&Fach:"), e_fach);
    } else {
        e_thema = _kopf_feld(QStringLiteral("e_thema"), 16);
        beschriftet(0, 2, QStringLiteral("T&hema:"), e_thema);
        cmb_art = new QComboBox(this);
        cmb_art->setObjectName(QStringLiteral("cmb_art"));
        cmb_art->addItems(_arten());
        connect(cmb_art, &QComboBox::currentTextChanged, this,
                &KlassenarbeitFenster::_uebernimm_kopf);
        beschriftet(1, 2, QStringLiteral("&Art:"), cmb_art);
    }
    e_klasse = _kopf_feld(QStringLiteral("e_klasse"), 6);
    beschriftet(0, 4, QStringLiteral("&Klasse:"), e_klasse);
    e_datum = new DatumFeld(this);
    e_datum->setObjectName(QStringLiteral("e_datum"));
    e_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e_datum->setCalendarPopup(true);
    connect(e_datum, &QDateEdit::dateChanged, this, &KlassenarbeitFenster::_uebernimm_kopf);
    beschriftet(0, 6, QStringLiteral("&Datum:"), e_datum);
    if (punkte) {
        e_max = _kopf_feld(QStringLiteral("e_max"), 6);
        e_max->setAlignment(Qt::AlignRight);
        e_max->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
        beschriftet(1, 0, QStringLiteral("&Maximalpunkte:"), e_max);
    }
    kopf->setColumnStretch(8, 1);
    haupt->addLayout(kopf);
}

void KlassenarbeitFenster::_baue_schluessel_zeile(QVBoxLayout* haupt) {
    auto* zeile = new QHBoxLayout();
    lbl_schluessel = new QLabel(this);
    lbl_schluessel->setObjectName(QStringLiteral("lbl_schluessel"));
    setze_farbe(lbl_schluessel, QStringLiteral("#555"));
    zeile->addWidget(lbl_schluessel);
    btn_schluessel = _knopf(act_schluessel, QStringLiteral("btn_schluessel"));
    zeile->addWidget(btn_schluessel);
    zeile->addStretch(1);
    haupt->addLayout(zeile);
}

void KlassenarbeitFenster::_baue_knoepfe_oben(QVBoxLayout* haupt) {
    auto* oben = new QHBoxLayout();
    btn_klassenliste = _knopf(act_klassenliste, QStringLiteral("btn_klassenliste"));
    oben->addWidget(btn_klassenliste);
    if (act_aufgabe) {
        btn_aufgabe = _knopf(act_aufgabe, QStringLiteral("btn_aufgabe"));
        oben->addWidget(btn_aufgabe);
    }
    oben->addStretch(1);
    btn_neu = _knopf(act_neu, QStringLiteral("btn_neu"));
    oben->addWidget(btn_neu);
    btn_frueher = _knopf(act_frueher, QStringLiteral("btn_frueher"));
    oben->addWidget(btn_frueher);
    haupt->addLayout(oben);
}

void KlassenarbeitFenster::_baue_tabelle_und_tafel(QVBoxLayout* haupt) {
    auto* mitte = new QHBoxLayout();
    m_tabelle = new KlassenTabelle(this);
    m_tabelle->setModel(m_modell);
    // The name cells complete from the logged names as the views' name
    // fields do.
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_tabelle->setze_namen(m_vervollstaendigung);
    mitte->addWidget(m_tabelle, 3);

    m_tafel = new KennzahlenTafel(this);
    connect(m_tafel, &KennzahlenTafel::form_gewaehlt, this, [this](DurchschnittsForm form) {
        m_modell->aendere_kopf([form](Klassenarbeit& b) { b.form = form; }, false);
    });
    connect(m_tafel, &KennzahlenTafel::grenze_gewaehlt, this,
            &KlassenarbeitFenster::_grenze_gewaehlt);
    mitte->addWidget(m_tafel, 2);
    haupt->addLayout(mitte, 1);

    lbl_status = new QLabel(this);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setWordWrap(true);
    setze_farbe(lbl_status, QStringLiteral("#666"));
    haupt->addWidget(lbl_status);
}

void KlassenarbeitFenster::_baue_knoepfe_unten(QVBoxLayout* haupt) {
    auto* unten = new QHBoxLayout();
    btn_eintragen = _knopf(act_eintragen, QStringLiteral("btn_eintragen"));
    unten->addWidget(btn_eintragen);
    btn_pdf = _knopf(act_pdf, QStringLiteral("btn_pdf"));
    unten->addWidget(btn_pdf);
    chk_namensliste = new QCheckBox(QStringLiteral("mit &Namensliste"), this);
    chk_namensliste->setObjectName(QStringLiteral("chk_namensliste"));
    connect(chk_namensliste, &QCheckBox::toggled, this, [this](bool an) {
        if (m_zeigt_kopf || blatt().mit_namensliste == an)
            return;
        m_modell->aendere_text([an](Klassenarbeit& b) { b.mit_namensliste = an; });
    });
    unten->addWidget(chk_namensliste);
    btn_einleger = _knopf(act_einleger, QStringLiteral("btn_einleger"));
    unten->addWidget(btn_einleger);
    btn_kopieren = _knopf(act_kopieren, QStringLiteral("btn_kopieren"));
    unten->addWidget(btn_kopieren);
    btn_excel = _knopf(act_excel, QStringLiteral("btn_excel"));
    unten->addWidget(btn_excel);
    unten->addStretch(1);
    btn_schliessen = _knopf(act_schliessen, QStringLiteral("btn_schliessen"));
    unten->addWidget(btn_schliessen);
    haupt->addLayout(unten);
}

void KlassenarbeitFenster::_setze_tastaturfolge() {
    // The keyboard walks the head, the commands above the table, the table,
    // the figures' choices and the commands below, in reading order.
    const bool punkte = m_vorlage.modus == Modus::Punkte;
    QList<QWidget*> folge{e_titel};
    folge << (punkte ? static_cast<QWidget*>(e_fach) : e_thema);
    if (!punkte)
        folge << cmb_art;
    folge << e_klasse << e_datum;
    if (punkte)
        folge << e_max;
    folge << btn_schluessel << btn_klassenliste;
    if (punkte)
        folge << btn_aufgabe;
    folge << btn_neu << btn_frueher << m_tabelle << m_tafel->form_wahl() << m_tafel->grenze_wahl()
          << btn_eintragen << btn_pdf << chk_namensliste << btn_einleger << btn_kopieren
          << btn_excel << btn_schliessen;
    for (qsizetype i = 0; i + 1 < folge.size(); ++i)
        QWidget::setTabOrder(folge[i], folge[i + 1]);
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
    KlassenarbeitDatei datei;
    Klassenarbeit b = oeffne_klassenarbeit_datei(pfad, datei);
    _zeige(b, datei);
}

void KlassenarbeitFenster::_zeige(const Klassenarbeit& neu, const KlassenarbeitDatei& datei) {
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
    if (m_modell->rowCount() == 0)
        m_modell->haenge_zeile_an();
    m_ungespeichert = false; // an empty row alone is nothing to save
    m_speichern->stop();
    m_tabelle->setCurrentIndex(m_modell->index(0, 0));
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
    chk_namensliste->setChecked(b.mit_namensliste);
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
    if (speichere_vor_dem_schliessen())
        ereignis->accept();
    else
        ereignis->ignore();
}

void KlassenarbeitFenster::keyPressEvent(QKeyEvent* ereignis) {
    // Escape closes: the sheet is saved, nothing is lost.
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(ereignis);
}

// ---- one window per mode ------------------------------------------------

KlassenarbeitFenster* oeffne_klassenarbeit(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage) {
    QPointer<KlassenarbeitFenster>& offen = _offene()[vorlage.modus];
    if (offen) {
        offen->show();
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    auto* fenster = new KlassenarbeitFenster(hauptfenster, vorlage);
    std::optional<Klassenarbeit> blatt;
    if (const auto offen_datei = letzte_offene_klassenarbeit_datei(vorlage.modus)) {
        try {
            fenster->zeige_datei(offen_datei->pfad);
            blatt = fenster->blatt();
        } catch (const Fehler&) {
            // Unreadable since it was listed: a new sheet instead.
        }
    }
    if (!blatt) {
        blatt = zw::neue_klassenarbeit(vorlage.modus, jetzt());
        blatt->schluessel = vorlage.schluessel;
        blatt->grenzen = vorlage.grenzen;
        if (vorlage.modus == Modus::Punkte && !vorlage.maximalpunkte.isEmpty())
            blatt->maximalpunkte = vorlage.maximalpunkte;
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
