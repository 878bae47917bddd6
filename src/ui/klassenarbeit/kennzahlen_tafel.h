#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QGroupBox>

#include <array>
#include <vector>

class QComboBox;
class QLabel;

namespace zw {

class SpiegelBalken;

// The figures beside the table ("Auswertung"): the Notenspiegel with its
// bars, the average with its form, the share of 5 and 6 with the approval
// limit and its warning, the counts and the mean. It shows what it is given;
// the two choices report the teacher's pick and change nothing themselves.
class KennzahlenTafel : public QGroupBox {
    Q_OBJECT

public:
    explicit KennzahlenTafel(QWidget* eltern);

    // Shows the figures of `blatt` graded as `bewertungen`, under the chosen
    // approval limit; while grades are hidden each figure keeps its words.
    void zeige(const Klassenarbeit& blatt, const std::vector<Bewertung>& bewertungen);

    Genehmigungsgrenze grenze() const;
    void setze_form(DurchschnittsForm form);
    void setze_nur_lesen(bool nur_lesen);

    // The two choices, in the window's keyboard order.
    QComboBox* form_wahl() const { return cmb_form; }
    QComboBox* grenze_wahl() const { return cmb_grenze; }

Q_SIGNALS:
    void form_gewaehlt(DurchschnittsForm form);
    void grenze_gewaehlt(Genehmigungsgrenze grenze);

private:
    void _baue_spiegel();
    void _baue_wahlen();
    void _verdecke();

    std::array<QLabel*, 6> lbl_spiegel{};
    SpiegelBalken* m_balken = nullptr;
    QLabel* lbl_durchschnitt = nullptr;
    QComboBox* cmb_form = nullptr;
    QLabel* lbl_anteil = nullptr;
    QComboBox* cmb_grenze = nullptr;
    QLabel* lbl_warnung = nullptr;
    QLabel* lbl_zahlen = nullptr;
    QLabel* lbl_mittel = nullptr;
};

} // namespace zw
