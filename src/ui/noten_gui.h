#pragma once

#include "grading/punkte.h"
#include "ui/ansicht_geruest.h"

#include <QObject>

#include <array>

class QLineEdit;
class QLabel;
class QWidget;

namespace zw {

class Vervollstaendigung;

// The points view: name, subject, maximum and reached points in, grade text
// out. Lives inside the main window's content area until the next mode switch.
class NotenGUI : public QObject {
    Q_OBJECT

public:
    explicit NotenGUI(QWidget* root);

    QString _format_info() const;
    void _berechnen();
    void _open_prozente();
    void _update_schluessel(const Schluessel& s);
    void _zeige_spiegel();
    void _reset_spiegel();
    // Opens (or raises) the class sheet of this mode.
    void _klassenarbeit();
    void _zeige_changelog();
    void _zeige_feedback_dialog();
    void _oeffne_csv();
    void _csv_loeschen();
    void _gesamtuebersicht_loeschen();
    void _gesamtuebersicht();
    // The grading key for the maximum in e_max (a click on the info line).
    void _zeige_notenschluessel();

    const Schluessel& schluessel() const { return m_schluessel; }
    const std::array<int, 6>& statistik() const { return m_statistik; }

private:
    void _layout();

    QWidget* m_root;
    Schluessel m_schluessel;
    std::array<int, 6> m_statistik{}; // counts of the base grades 1..6
    AnsichtGeruest m_geruest;
    Vervollstaendigung* m_vervollstaendigung = nullptr;
    QLineEdit* e_name = nullptr;
    QLineEdit* e_fach = nullptr;
    QLineEdit* e_max = nullptr;
    QLineEdit* e_punkte = nullptr;
    QLabel* lbl_info = nullptr;
    QLabel* lbl_note = nullptr;
};

} // namespace zw
