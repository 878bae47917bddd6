#pragma once

#include "notenbuch/notenbuch_protokolle.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace zw {

// "Aus den Protokollen übernehmen…": the logged results the group does not
// hold yet, one row each with a box to tick (all ticked at first), and the
// area the ticked ones go to.
class ProtokollDialog : public QDialog {
    Q_OBJECT

public:
    ProtokollDialog(const Lerngruppe& gruppe, std::vector<ProtokollErgebnis> angebot,
                    QWidget* eltern);

    // The ticked results, in the list's order.
    std::vector<ProtokollErgebnis> gewaehlt() const;
    int bereich() const;

    QTableWidget* tbl_ergebnisse = nullptr;
    QComboBox* cmb_bereich = nullptr;
    QPushButton* btn_uebernehmen = nullptr;

private:
    std::vector<ProtokollErgebnis> m_angebot;
};

// The test hook: instead of being shown, the dialog is handed to the hook,
// which ticks and chooses and answers whether it was accepted. An empty
// function shows it.
void setze_protokoll_dialog_abfang(std::function<bool(ProtokollDialog&)> abfang);
// The dialog shown (or handed to the hook); true when accepted.
bool zeige_protokoll_dialog(ProtokollDialog& dialog);

} // namespace zw
