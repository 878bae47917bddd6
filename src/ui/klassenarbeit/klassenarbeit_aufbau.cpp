// The window "Klassenarbeit" built in steps, top to bottom: its commands,
// the head, the key's line, the commands above the table, the table with the
// figures beside it, the commands below and the keyboard's order.

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_schluessel.h"
#include "notenbuch/konferenzliste.h"
#include "ui/datum_feld.h"
#include "ui/klassenarbeit/kennzahlen_tafel.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/stil.h"
#include "ui/vervollstaendigung.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace zw {

namespace {

const QStringList& _arten() {
    static const QStringList arten = {
        QStringLiteral("klassisches Diktat"), QStringLiteral("Umdrehdiktat"),
        QStringLiteral("Schleichdiktat"), QStringLiteral("Hördiktat"), QStringLiteral("anderes")};
    return arten;
}

} // namespace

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
    connect(e_datum, &DatumFeld::dateChanged, this, &KlassenarbeitFenster::_uebernimm_kopf);
    beschriftet(0, 6, QStringLiteral("&Datum:"), e_datum);
    if (punkte) {
        e_max = _kopf_feld(QStringLiteral("e_max"), 6);
        e_max->setAlignment(Qt::AlignRight);
        e_max->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
        beschriftet(1, 0, QStringLiteral("&Maximalpunkte:"), e_max);
    }
    cmb_lerngruppe = new QComboBox(this);
    cmb_lerngruppe->setObjectName(QStringLiteral("cmb_lerngruppe"));
    cmb_lerngruppe->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(cmb_lerngruppe, &QComboBox::activated, this,
            &KlassenarbeitFenster::_lerngruppe_gewaehlt);
    // Its entries name the saved groups, some of them long: it reaches over
    // the columns of the class and the date above and is at most 32
    // characters wide (its list shows them whole), so it never widens the
    // window.
    auto* lbl_lerngruppe = new QLabel(QStringLiteral("Lern&gruppe:"), this);
    lbl_lerngruppe->setBuddy(cmb_lerngruppe);
    kopf->addWidget(lbl_lerngruppe, 1, 4, Qt::AlignRight | Qt::AlignVCenter);
    kopf->addWidget(cmb_lerngruppe, 1, 5, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
    cmb_lerngruppe->setMaximumWidth(
        cmb_lerngruppe->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32 +
        cmb_lerngruppe->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, cmb_lerngruppe) +
        2 * cmb_lerngruppe->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr,
                                                 cmb_lerngruppe) +
        4);
    // The teacher and the school, for the head of every paper: remembered in
    // the data folder's settings, not in the sheet.
    const auto gemerkt = [&](const QString& name, const QString& schluessel, int zeichen) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setMaxLength(KLASSENARBEIT_HOECHSTENS_ZEICHEN);
        setze_breite_zeichen(f, zeichen);
        f->setText(einstellung(schluessel));
        connect(f, &QLineEdit::editingFinished, this, [this, f, schluessel] {
            const QString alt = einstellung(schluessel);
            if (trimme(f->text()) == alt)
                return;
            try {
                setze_einstellung(schluessel, trimme(f->text()));
            } catch (const Fehler& fehler) {
                f->setText(alt);
                zeige_fehler(this, fehler.beschreibung());
            }
        });
        return f;
    };
    e_lehrkraft = gemerkt(QStringLiteral("e_lehrkraft"), EINSTELLUNG_LEHRKRAFT, 24);
    beschriftet(2, 0, QStringLiteral("&Lehrkraft:"), e_lehrkraft);
    e_schule = gemerkt(QStringLiteral("e_schule"), EINSTELLUNG_SCHULE, 16);
    beschriftet(2, 2, QStringLiteral("Sch&ule:"), e_schule);
    kopf->setColumnStretch(8, 1);
    haupt->addLayout(kopf);
}

void KlassenarbeitFenster::_baue_schluessel_zeile(QVBoxLayout* haupt) {
    auto* zeile = new QHBoxLayout();
    lbl_schluessel = new QLabel(this);
    lbl_schluessel->setObjectName(QStringLiteral("lbl_schluessel"));
    setze_farbe(lbl_schluessel, QStringLiteral("#555"));
    // As wide as its text where the window has room; a very long maximum or
    // very fine cuts are cut off at the window's edge (the key's dialog shows
    // them whole) instead of widening it past the screen.
    lbl_schluessel->setMinimumWidth(1);
    zeile->addWidget(lbl_schluessel);
    btn_schluessel = _knopf(act_schluessel, QStringLiteral("btn_schluessel"));
    zeile->addWidget(btn_schluessel);
    zeile->addStretch(1);
    haupt->addLayout(zeile);
    // A line of its own under the key, shown only while the sheet's key is
    // not the program's: it widens nothing and takes no room otherwise.
    lbl_eigener_schluessel = new QLabel(eigener_schluessel_text(m_vorlage.modus), this);
    lbl_eigener_schluessel->setObjectName(QStringLiteral("lbl_eigener_schluessel"));
    setze_farbe(lbl_eigener_schluessel, QStringLiteral("#555"));
    lbl_eigener_schluessel->hide();
    haupt->addWidget(lbl_eigener_schluessel);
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
    // The table and the figures share the width; the teacher may move the
    // line between them, and the window remembers where (klassenarbeit_groesse.cpp).
    m_teiler = new QSplitter(Qt::Horizontal, this);
    m_teiler->setObjectName(QStringLiteral("teiler"));
    m_teiler->setChildrenCollapsible(false);
    m_tabelle = new KlassenTabelle(this);
    m_tabelle->setModel(m_modell);
    // The name cells complete from the logged names as the views' name
    // fields do.
    m_vervollstaendigung = new Vervollstaendigung(this);
    m_tabelle->setze_namen(m_vervollstaendigung);
    m_teiler->addWidget(m_tabelle);

    m_tafel = new KennzahlenTafel(this);
    connect(m_tafel, &KennzahlenTafel::form_gewaehlt, this, [this](DurchschnittsForm form) {
        m_modell->aendere_kopf([form](Klassenarbeit& b) { b.form = form; }, false);
    });
    connect(m_tafel, &KennzahlenTafel::grenze_gewaehlt, this,
            &KlassenarbeitFenster::_grenze_gewaehlt);
    // The figures scroll where the window is too low for them (a sheet with
    // many tasks has a line for each), so they never make it taller than a
    // small screen. The area itself takes no focus: Tab goes on to the
    // figures' choices.
    auto* tafel_flaeche = new QScrollArea(this);
    tafel_flaeche->setObjectName(QStringLiteral("tafel_flaeche"));
    tafel_flaeche->setFrameShape(QFrame::NoFrame);
    tafel_flaeche->setFocusPolicy(Qt::NoFocus);
    tafel_flaeche->setWidgetResizable(true);
    tafel_flaeche->setWidget(m_tafel);
    m_teiler->addWidget(tafel_flaeche);
    m_teiler->setStretchFactor(0, 3);
    m_teiler->setStretchFactor(1, 2);
    haupt->addWidget(m_teiler, 1);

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
    unten->addStretch(1);
    // A second row, so the window fits a 1024-pixel screen (in one row the
    // buttons are wider): the papers where chosen, copying, the workbook and
    // the way out. The keyboard walks both rows in reading order.
    auto* zweite = new QHBoxLayout();
    // The papers printed or saved where the teacher chooses.
    const auto papier_menue = [this](const QString& text, const QString& name, bool drucken) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        k->setAutoDefault(false);
        auto* menue = new QMenu(k);
        const auto eintrag = [&](const QString& was, const QString& wer,
                                 Papier (KlassenarbeitFenster::*papier)()) {
            QAction* a =
                menue->addAction(drucken ? QStringLiteral("%1 drucken…").arg(was)
                                         : QStringLiteral("%1 als PDF speichern…").arg(was));
            a->setObjectName(
                QStringLiteral("act_%1_%2")
                    .arg(wer, drucken ? QStringLiteral("drucken") : QStringLiteral("pdf")));
            connect(a, &QAction::triggered, this, [this, drucken, papier] {
                speichere_jetzt();
                const Papier p = (this->*papier)();
                if (drucken) {
                    if (drucke_papier(this, p))
                        lbl_status->setText(QStringLiteral("%1 gedruckt.").arg(p.titel));
                } else if (const auto pfad = papier_als_pdf(this, p)) {
                    lbl_status->setText(QStringLiteral("%1 gespeichert: %2")
                                            .arg(p.titel, QDir::toNativeSeparators(*pfad)));
                }
            });
        };
        eintrag(QStringLiteral("Klassenarbeit"), QStringLiteral("seite"),
                &KlassenarbeitFenster::papier_seite);
        eintrag(QStringLiteral("Einleger"), QStringLiteral("einleger"),
                &KlassenarbeitFenster::papier_einleger);
        k->setMenu(menue);
        return k;
    };
    btn_drucken = papier_menue(QStringLiteral("Drucken…"), QStringLiteral("btn_drucken"), true);
    zweite->addWidget(btn_drucken);
    btn_pdf_speichern = papier_menue(QStringLiteral("Als PDF speichern…"),
                                     QStringLiteral("btn_pdf_speichern"), false);
    zweite->addWidget(btn_pdf_speichern);
    btn_kopieren = _knopf(act_kopieren, QStringLiteral("btn_kopieren"));
    zweite->addWidget(btn_kopieren);
    btn_excel = _knopf(act_excel, QStringLiteral("btn_excel"));
    zweite->addWidget(btn_excel);
    zweite->addStretch(1);
    btn_schliessen = _knopf(act_schliessen, QStringLiteral("btn_schliessen"));
    zweite->addWidget(btn_schliessen);
    haupt->addLayout(unten);
    haupt->addLayout(zweite);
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
    folge << cmb_lerngruppe << e_lehrkraft << e_schule;
    folge << btn_schluessel << btn_klassenliste;
    if (punkte)
        folge << btn_aufgabe;
    folge << btn_neu << btn_frueher << m_tabelle << m_tafel->form_wahl() << m_tafel->grenze_wahl()
          << btn_eintragen << btn_pdf << chk_namensliste << btn_einleger << btn_drucken
          << btn_pdf_speichern << btn_kopieren << btn_excel << btn_schliessen;
    for (qsizetype i = 0; i + 1 < folge.size(); ++i)
        QWidget::setTabOrder(folge[i], folge[i + 1]);
}

} // namespace zw
