#pragma once

#include "grading/diktat.h"
#include "ui/ansicht_geruest.h"

#include <QObject>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zw {

class Vervollstaendigung;

// The dictation view: name, topic, kind and error count in, grade text out.
class DiktatGUI : public QObject {
    Q_OBJECT

public:
    static const QStringList ARTEN;

    explicit DiktatGUI(QWidget* root);

    QString _format_info() const;
    void _berechnen();
    void _open_grenzen();
    void _update_grenzen(const DiktatGrenzen& s);
    // Opens (or raises) the class sheet of this mode.
    void _klassenarbeit();
    void _zeige_changelog();
    void _zeige_feedback_dialog();
    void _zeige_spiegel();
    void _reset_spiegel();
    void _oeffne_csv();
    void _csv_loeschen();
    void _gesamtuebersicht_loeschen();
    void _gesamtuebersicht();
    // The limits as a table (a click on the info line).
    void _zeige_fehlergrenzen();

    const DiktatGrenzen& grenzen() const { return m_grenzen; }
    const QString& art_var() const { return m_art_var; }

private:
    void _layout();

    QWidget* m_root;
    DiktatGrenzen m_grenzen;
    QString m_art_var;
    AnsichtGeruest m_geruest;
    Vervollstaendigung* m_vervollstaendigung = nullptr;
    QLineEdit* e_name = nullptr;
    QLineEdit* e_thema = nullptr;
    QComboBox* cmb_art = nullptr;
    QLineEdit* e_fehler = nullptr;
    QLabel* lbl_info = nullptr;
    QLabel* lbl_note = nullptr;
};

} // namespace zw
