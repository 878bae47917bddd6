#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QGroupBox>

#include <array>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zw {

class SpiegelBalken;
struct KennzahlZeilenText;

// The figures beside the table ("Auswertung"): the Notenspiegel with its
// bars, then the lines of figures as the figure list names them (the
// average with its form under it, the share of 5 and 6 with the approval
// limit and its warning under it, the counts, the mean). It shows what it is
// given; the two choices report the teacher's pick and change nothing
// themselves.
class KennzahlenTafel : public QGroupBox {
    Q_OBJECT

public:
    explicit KennzahlenTafel(QWidget* eltern);

    // Shows the figures of `blatt` graded as `bewertungen`, under the chosen
    // approval limit; while grades are hidden each figure keeps its words.
    void zeige(const Klassenarbeit& blatt, const std::vector<Bewertung>& bewertungen);

    Genehmigungsgrenze grenze() const;
    void setze_form(DurchschnittsForm form);
    // The sheet's own approval limit, shown without a signal.
    void setze_grenze(Genehmigungsgrenze grenze);
    void setze_nur_lesen(bool nur_lesen);

    // The two choices, in the window's keyboard order.
    QComboBox* form_wahl() const { return cmb_form; }
    QComboBox* grenze_wahl() const { return cmb_grenze; }

Q_SIGNALS:
    void form_gewaehlt(DurchschnittsForm form);
    void grenze_gewaehlt(Genehmigungsgrenze grenze);

private:
    void _baue_spiegel();
    void _baue_form_wahl();
    void _baue_grenz_wahl();
    // The label of the line `zeile` names; a line the panel has not yet is
    // added below the others, above the stretch.
    QLabel* _kennzahl_zeile(const KennzahlZeilenText& zeile);
    void _verdecke();

    QVBoxLayout* m_layout = nullptr;
    std::array<QLabel*, 6> lbl_spiegel{};
    SpiegelBalken* m_balken = nullptr;
    // The lines of figures by their names in the figure list
    // (lbl_durchschnitt, lbl_anteil, lbl_zahlen, lbl_mittel).
    std::vector<std::pair<QString, QLabel*>> m_kennzahl_zeilen;
    QComboBox* cmb_form = nullptr;
    QComboBox* cmb_grenze = nullptr;
    QLabel* lbl_warnung = nullptr;
};

} // namespace zw
