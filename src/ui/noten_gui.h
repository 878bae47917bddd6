#pragma once

#include "grading/punkte.h"
#include "ui/ansicht.h"

#include <array>

class QLineEdit;
class QWidget;

namespace zw {

// The points view: name, subject, maximum and reached points in, grade text
// out. Lives inside the main window's content area until the next mode switch.
class NotenGUI : public Ansicht {
    Q_OBJECT

public:
    explicit NotenGUI(QWidget* root);

    QString _format_info() const override;
    void _berechnen() override;
    void _open_prozente();
    void _update_schluessel(const Schluessel& s);
    // The grades counted since the view opened.
    void _zeige_spiegel() override;
    void _reset_spiegel() override;
    // The grading key for the maximum in e_max (a click on the info line).
    void _zeige_notenschluessel();

    const Schluessel& schluessel() const { return m_schluessel; }
    const std::array<int, 6>& statistik() const { return m_statistik; }

protected:
    QList<MenueZeile> _menue_ende() override;

private:
    Schluessel m_schluessel;
    std::array<int, 6> m_statistik{}; // counts of the base grades 1..6
    QLineEdit* e_name = nullptr;
    QLineEdit* e_fach = nullptr;
    QLineEdit* e_max = nullptr;
    QLineEdit* e_punkte = nullptr;
};

} // namespace zw
