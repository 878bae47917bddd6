#include "ui/klassenarbeit/kennzahlen_tafel.h"

#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "ui/noten_ausblenden.h"
#include "ui/stil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zw {

// The Notenspiegel as six bars under its counts, the tallest filling the
// height; drawn in the view's accent blue.
class SpiegelBalken : public QWidget {
public:
    explicit SpiegelBalken(QWidget* eltern) : QWidget(eltern) {
        setMinimumHeight(48);
        setAccessibleName(QStringLiteral("Notenspiegel als Balken"));
    }
    void setze(const std::array<int, 6>& spiegel) {
        m_spiegel = spiegel;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter maler(this);
        const int groesste = std::max(1, *std::max_element(m_spiegel.begin(), m_spiegel.end()));
        const qreal spalte = width() / 6.0;
        for (int n = 0; n < 6; ++n) {
            const qreal h = (height() - 2) * qreal(m_spiegel[std::size_t(n)]) / groesste;
            maler.fillRect(QRectF(spalte * n + spalte * 0.25, height() - 1 - h, spalte * 0.5, h),
                           QColor(0x3d, 0x6f, 0xa5));
        }
        maler.fillRect(QRectF(0, height() - 1, width(), 1), QColor(0xb8, 0xc4, 0xd0));
    }

private:
    std::array<int, 6> m_spiegel{};
};

namespace {

QLabel* _grauer_wert(const QString& name, QWidget* eltern) {
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    setze_farbe(l, QStringLiteral("#555"));
    return l;
}

} // namespace

KennzahlenTafel::KennzahlenTafel(QWidget* eltern)
    : QGroupBox(QStringLiteral("Auswertung"), eltern) {
    setObjectName(QStringLiteral("grp_auswertung"));
    new QVBoxLayout(this);
    _baue_spiegel();
    _baue_wahlen();
    auto* zl = static_cast<QVBoxLayout*>(layout());
    lbl_zahlen = _grauer_wert(QStringLiteral("lbl_zahlen"), this);
    zl->addWidget(lbl_zahlen);
    lbl_mittel = _grauer_wert(QStringLiteral("lbl_mittel"), this);
    zl->addWidget(lbl_mittel);
    zl->addStretch(1);
}

void KennzahlenTafel::_baue_spiegel() {
    auto* zl = static_cast<QVBoxLayout*>(layout());
    auto* spiegel_titel = new QLabel(QStringLiteral("Notenspiegel"), this);
    setze_schrift(spiegel_titel, 10, true);
    zl->addWidget(spiegel_titel);
    auto* spiegel = new QGridLayout();
    for (int n = 0; n < 6; ++n) {
        auto* note = new QLabel(QString::number(n + 1), this);
        note->setAlignment(Qt::AlignCenter);
        spiegel->addWidget(note, 0, n);
        QLabel*& wert = lbl_spiegel[std::size_t(n)];
        wert = new QLabel(QStringLiteral("0"), this);
        wert->setObjectName(QStringLiteral("lbl_spiegel_%1").arg(n + 1));
        wert->setAlignment(Qt::AlignCenter);
        wert->setAccessibleName(QStringLiteral("Anzahl der Note %1").arg(n + 1));
        spiegel->addWidget(wert, 1, n);
    }
    m_balken = new SpiegelBalken(this);
    spiegel->addWidget(m_balken, 2, 0, 1, 6);
    zl->addLayout(spiegel);
}

void KennzahlenTafel::_baue_wahlen() {
    auto* zl = static_cast<QVBoxLayout*>(layout());
    lbl_durchschnitt = new QLabel(this);
    lbl_durchschnitt->setObjectName(QStringLiteral("lbl_durchschnitt"));
    zl->addWidget(lbl_durchschnitt);
    cmb_form = new QComboBox(this);
    cmb_form->setObjectName(QStringLiteral("cmb_form"));
    cmb_form->setAccessibleName(QStringLiteral("Form des Durchschnitts"));
    for (const DurchschnittsForm f :
         {DurchschnittsForm::Ganz, DurchschnittsForm::Viertel, DurchschnittsForm::Drittel})
        cmb_form->addItem(form_text(f), int(f));
    connect(cmb_form, &QComboBox::activated, this,
            [this] { Q_EMIT form_gewaehlt(DurchschnittsForm(cmb_form->currentData().toInt())); });
    zl->addWidget(cmb_form);
    lbl_anteil = new QLabel(this);
    lbl_anteil->setObjectName(QStringLiteral("lbl_anteil"));
    zl->addWidget(lbl_anteil);
    auto* grenze_zeile = new QHBoxLayout();
    auto* lbl_grenze = new QLabel(QStringLiteral("&Genehmigungsgrenze:"), this);
    cmb_grenze = new QComboBox(this);
    cmb_grenze->setObjectName(QStringLiteral("cmb_grenze"));
    lbl_grenze->setBuddy(cmb_grenze);
    for (const Genehmigungsgrenze g : {Genehmigungsgrenze::Keine, Genehmigungsgrenze::Dreissig,
                                       Genehmigungsgrenze::Drittel, Genehmigungsgrenze::Haelfte})
        cmb_grenze->addItem(grenze_text(g), int(g));
    cmb_grenze->setCurrentIndex(cmb_grenze->findData(int(lade_genehmigungsgrenze())));
    connect(cmb_grenze, &QComboBox::activated, this, [this] { Q_EMIT grenze_gewaehlt(grenze()); });
    grenze_zeile->addWidget(lbl_grenze);
    grenze_zeile->addWidget(cmb_grenze);
    zl->addLayout(grenze_zeile);
    lbl_warnung = new QLabel(this);
    lbl_warnung->setObjectName(QStringLiteral("lbl_warnung"));
    lbl_warnung->setWordWrap(true);
    lbl_warnung->setStyleSheet(QStringLiteral("QLabel { color: #8a1c1c; font-weight: bold; }"));
    zl->addWidget(lbl_warnung);
}

Genehmigungsgrenze KennzahlenTafel::grenze() const {
    return Genehmigungsgrenze(cmb_grenze->currentData().toInt());
}

void KennzahlenTafel::setze_form(DurchschnittsForm form) {
    cmb_form->setCurrentIndex(cmb_form->findData(int(form)));
}

void KennzahlenTafel::setze_nur_lesen(bool nur_lesen) {
    cmb_form->setEnabled(!nur_lesen);
}

void KennzahlenTafel::zeige(const Klassenarbeit& b, const std::vector<Bewertung>& bewertungen) {
    const Kennzahlen k = berechne_kennzahlen(b, bewertungen, grenze());
    for (std::size_t n = 0; n < 6; ++n)
        lbl_spiegel[n]->setText(QString::number(k.spiegel[n]));
    m_balken->setze(k.spiegel);
    lbl_durchschnitt->setText(
        k.durchschnitt_hundertstel
            ? QStringLiteral("Durchschnitt: %1 (%2)")
                  .arg(hundertstel_text(*k.durchschnitt_hundertstel), form_text(b.form))
            : QStringLiteral("Durchschnitt: –"));
    lbl_anteil->setText(QStringLiteral("Anteil der Noten 5 und 6: %1")
                            .arg(anteil_text(k.anzahl_5_6, k.mit_notenwert())));
    lbl_warnung->setText(warnung_text(k, grenze()));
    lbl_warnung->setVisible(k.ueber_grenze);
    QString zahlen = QStringLiteral("Schüler: %1 · benotet: %2 · fehlt: %3")
                         .arg(k.schueler)
                         .arg(k.benotet)
                         .arg(k.fehlt);
    if (k.ungueltig > 0)
        zahlen += QStringLiteral(" · ungültig: %1").arg(k.ungueltig);
    if (k.ohne_notenwert > 0)
        zahlen += QStringLiteral(" · ohne Notenwert: %1").arg(k.ohne_notenwert);
    lbl_zahlen->setText(zahlen);
    if (k.mittel_punkte)
        lbl_mittel->setText(
            QStringLiteral("Mittel: %1 Punkte · %2 %")
                .arg(fest_deutsch(*k.mittel_punkte, 2), fest_deutsch(*k.mittel_prozent, 1)));
    else
        lbl_mittel->clear();
    lbl_mittel->setVisible(b.modus == Modus::Punkte);
    if (NotenAusblenden::instanz().aktiv())
        _verdecke();
}

void KennzahlenTafel::_verdecke() {
    // Hidden for the projector: each figure keeps its words, its value goes.
    for (QLabel* wert : lbl_spiegel)
        wert->setText(VERDECKT);
    lbl_durchschnitt->setText(QStringLiteral("Durchschnitt: ") + VERDECKT);
    lbl_anteil->setText(QStringLiteral("Anteil der Noten 5 und 6: ") + VERDECKT);
    lbl_zahlen->setText(QStringLiteral("Schüler: ") + VERDECKT);
    lbl_mittel->setText(QStringLiteral("Mittel: ") + VERDECKT);
    lbl_warnung->hide();
    m_balken->setze({});
}

} // namespace zw
