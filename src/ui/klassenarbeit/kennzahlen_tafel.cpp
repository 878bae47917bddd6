/*
 * Builds the panel of figures once and refills it whenever zeige() is called. The constructor
 * takes the lines and their order from the figure list of an empty sheet; zeige() then calculates
 * the figures from the sheet, its grades and the limit selected in cmb_grenze, and writes them
 * into the existing labels. The two choices only emit signals, so new figures appear after a pick
 * only once zeige() is called again. While grades are hidden, zeige() finishes by covering what it
 * has just written.
 */
#include "ui/klassenarbeit/kennzahlen_tafel.h"

#include "klassenarbeit/klassenarbeit_beschreibung.h"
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
    // Copies the counts and schedules a repaint; the bars are drawn later from the copy, so the
    // caller's array need not live on.
    void setze(const std::array<int, 6>& spiegel) {
        m_spiegel = spiegel;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter maler(this);
        // At least 1, so that a sheet without grades divides by 1 and gets six bars of height 0.
        const int groesste = std::max(1, *std::max_element(m_spiegel.begin(), m_spiegel.end()));
        const qreal spalte = width() / 6.0;
        for (int n = 0; n < 6; ++n) {
            // Scaled to the tallest count: at a height of 50 with a largest count of 4, a count of
            // 2 gives 48 * 2 / 4 = 24 pixels and the 4 gives the full 48.
            const qreal h = (height() - 2) * qreal(m_spiegel[std::size_t(n)]) / groesste;
            // A quarter of the column stays free on either side: at a width of 240 each column has
            // 40 pixels and its bar 20, starting 10 in.
            maler.fillRect(QRectF(spalte * n + spalte * 0.25, height() - 1 - h, spalte * 0.5, h),
                           QColor(0x3d, 0x6f, 0xa5));
        }
        // The base line takes the bottom pixel row, on which the bars stand, and remains visible
        // when all counts are 0.
        maler.fillRect(QRectF(0, height() - 1, width(), 1), QColor(0xb8, 0xc4, 0xd0));
    }

private:
    std::array<int, 6> m_spiegel{};
};

KennzahlenTafel::KennzahlenTafel(QWidget* eltern)
    : QGroupBox(QStringLiteral("Auswertung"), eltern) {
    setObjectName(QStringLiteral("grp_auswertung"));
    m_layout = new QVBoxLayout(this);
    _baue_spiegel();
    // The lines of figures as the figure list names them; the average's
    // form stands under the average, the limit and its warning under the
    // share of 5 and 6.
    for (const KennzahlZeilenText& z :
         kennzahl_zeilen(kennzahlen(Klassenarbeit{}, Kennzahlen{}, Genehmigungsgrenze::Keine),
                         &Kennzahl::fenster)) {
        // Creates the label without text; values first arrive with zeige().
        _kennzahl_zeile(z);
        // Both names must occur in the list of an empty sheet: grenze(), setze_form() and zeige()
        // use the widgets built here without a null check.
        if (z.zeile == QStringLiteral("lbl_durchschnitt"))
            _baue_form_wahl();
        else if (z.zeile == QStringLiteral("lbl_anteil"))
            _baue_grenz_wahl();
    }
    // The stretch has to remain the last item, since _kennzahl_zeile() looks for it there when it
    // adds a line later.
    m_layout->addStretch(1);
}

void KennzahlenTafel::_baue_spiegel() {
    auto* spiegel_titel = new QLabel(QStringLiteral("Notenspiegel"), this);
    setze_schrift(spiegel_titel, 10, true);
    m_layout->addWidget(spiegel_titel);
    auto* spiegel = new QGridLayout();
    for (int n = 0; n < 6; ++n) {
        auto* note = new QLabel(QString::number(n + 1), this);
        note->setAlignment(Qt::AlignCenter);
        spiegel->addWidget(note, 0, n);
        // A reference into the member array, so the assignment below stores the label for zeige();
        // index n belongs to the grade n + 1.
        QLabel*& wert = lbl_spiegel[std::size_t(n)];
        wert = new QLabel(QStringLiteral("0"), this);
        wert->setObjectName(QStringLiteral("lbl_spiegel_%1").arg(n + 1));
        wert->setAlignment(Qt::AlignCenter);
        wert->setAccessibleName(QStringLiteral("Anzahl der Note %1").arg(n + 1));
        spiegel->addWidget(wert, 1, n);
    }
    m_balken = new SpiegelBalken(this);
    // Spans the six grade columns, as the widget divides its own width by six.
    spiegel->addWidget(m_balken, 2, 0, 1, 6);
    m_layout->addLayout(spiegel);
}

void KennzahlenTafel::_baue_form_wahl() {
    cmb_form = new QComboBox(this);
    cmb_form->setObjectName(QStringLiteral("cmb_form"));
    cmb_form->setAccessibleName(QStringLiteral("Form des Durchschnitts"));
    for (const FormZeile& f : durchschnitts_formen())
        cmb_form->addItem(f.text, int(f.form));
    // activated comes only from the user's pick, not from setCurrentIndex(), so setze_form() does
    // not come back as a signal.
    connect(cmb_form, &QComboBox::activated, this,
            [this] { Q_EMIT form_gewaehlt(DurchschnittsForm(cmb_form->currentData().toInt())); });
    m_layout->addWidget(cmb_form);
}

void KennzahlenTafel::_baue_grenz_wahl() {
    auto* grenze_zeile = new QHBoxLayout();
    auto* lbl_grenze = new QLabel(QStringLiteral("&Genehmigungsgrenze:"), this);
    cmb_grenze = new QComboBox(this);
    cmb_grenze->setObjectName(QStringLiteral("cmb_grenze"));
    lbl_grenze->setBuddy(cmb_grenze);
    for (const GrenzZeile& g : genehmigungsgrenzen())
        cmb_grenze->addItem(g.text, int(g.grenze));
    // Starts with the stored limit, so grenze() already has an answer before any sheet sets its
    // own.
    cmb_grenze->setCurrentIndex(cmb_grenze->findData(int(lade_genehmigungsgrenze())));
    connect(cmb_grenze, &QComboBox::activated, this, [this] { Q_EMIT grenze_gewaehlt(grenze()); });
    grenze_zeile->addWidget(lbl_grenze);
    grenze_zeile->addWidget(cmb_grenze);
    m_layout->addLayout(grenze_zeile);
    lbl_warnung = new QLabel(this);
    lbl_warnung->setObjectName(QStringLiteral("lbl_warnung"));
    lbl_warnung->setWordWrap(true);
    lbl_warnung->setStyleSheet(QStringLiteral("QLabel { color: #8a1c1c; font-weight: bold; }"));
    m_layout->addWidget(lbl_warnung);
}

// Looks the line up by name and creates it on first use, so zeige() may bring lines the empty
// sheet did not have. Labels are never removed, only hidden.
QLabel* KennzahlenTafel::_kennzahl_zeile(const KennzahlZeilenText& zeile) {
    for (const auto& [name, lbl] : m_kennzahl_zeilen) {
        if (name == zeile.zeile)
            return lbl;
    }
    auto* lbl = new QLabel(this);
    lbl->setObjectName(zeile.zeile);
    if (zeile.nebenbei)
        setze_farbe(lbl, QStringLiteral("#555"));
    // During construction there is no stretch yet and the label goes to the end; afterwards it
    // goes before the stretch, for example to index 7 of 8 items.
    const int ende = m_layout->count();
    const bool mit_dehnung = ende > 0 && m_layout->itemAt(ende - 1)->spacerItem();
    m_layout->insertWidget(mit_dehnung ? ende - 1 : ende, lbl);
    m_kennzahl_zeilen.emplace_back(zeile.zeile, lbl);
    return lbl;
}

// The selected entry is the only place the limit is kept; setze_grenze() must therefore run before
// zeige() for a sheet's own limit to count.
Genehmigungsgrenze KennzahlenTafel::grenze() const {
    return Genehmigungsgrenze(cmb_grenze->currentData().toInt());
}

void KennzahlenTafel::setze_grenze(Genehmigungsgrenze grenze) {
    cmb_grenze->setCurrentIndex(cmb_grenze->findData(int(grenze)));
}

void KennzahlenTafel::setze_form(DurchschnittsForm form) {
    cmb_form->setCurrentIndex(cmb_form->findData(int(form)));
}

// Locks only the form of the average; the approval limit can still be chosen.
void KennzahlenTafel::setze_nur_lesen(bool nur_lesen) {
    cmb_form->setEnabled(!nur_lesen);
}

void KennzahlenTafel::zeige(const Klassenarbeit& b, const std::vector<Bewertung>& bewertungen) {
    const Kennzahlen k = berechne_kennzahlen(b, bewertungen, grenze());
    for (std::size_t n = 0; n < 6; ++n)
        lbl_spiegel[n]->setText(QString::number(k.spiegel[n]));
    m_balken->setze(k.spiegel);
    lbl_warnung->setText(warnung_text(k, grenze()));
    lbl_warnung->setVisible(k.ueber_grenze);
    // Hidden for the projector: each line keeps its first words, its values go.
    const bool verdeckt = NotenAusblenden::instanz().aktiv();
    const std::vector<KennzahlZeilenText> zeilen =
        kennzahl_zeilen(kennzahlen(b, k, grenze()), &Kennzahl::fenster);
    for (const KennzahlZeilenText& z : zeilen)
        _kennzahl_zeile(z)->setText(verdeckt
                                        ? z.erste_beschriftung + QStringLiteral(": ") + VERDECKT
                                        : z.teile.join(QStringLiteral(" · ")));
    // A line the sheet's mode has not (the means of points) is hidden.
    for (const auto& [name, lbl] : m_kennzahl_zeilen)
        lbl->setVisible(std::any_of(zeilen.begin(), zeilen.end(),
                                    [&](const KennzahlZeilenText& z) { return z.zeile == name; }));
    // Last, because the counts, the bars and the warning have been written openly above and would
    // otherwise overwrite the cover.
    if (verdeckt)
        _verdecke();
}

void KennzahlenTafel::_verdecke() {
    // The Notenspiegel's counts and bars go too, and the warning.
    for (QLabel* wert : lbl_spiegel)
        wert->setText(VERDECKT);
    lbl_warnung->hide();
    // An empty array means six zeros: only the base line is left, and no bar height hints at the
    // grades.
    m_balken->setze({});
}

} // namespace zw
