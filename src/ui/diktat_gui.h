#pragma once

#include "grading/diktat.h"
#include "ui/ansicht.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zw {

// The dictation view: name, topic, kind and error count in, grade text out.
class DiktatGUI : public Ansicht {
    Q_OBJECT

public:
    static const QStringList ARTEN;

    explicit DiktatGUI(QWidget* root);

    QString _format_info() const override;
    void _berechnen() override;
    void _open_grenzen();
    void _update_grenzen(const DiktatGrenzen& s);
    // The distribution of the saved dictation results, and emptying them.
    void _zeige_spiegel() override;
    void _reset_spiegel() override;
    // The limits as a table (a click on the info line).
    void _zeige_fehlergrenzen();

    const DiktatGrenzen& grenzen() const { return m_grenzen; }
    const QString& art_var() const { return m_art_var; }

protected:
    QList<MenueZeile> _menue_ende() override;

private:
    DiktatGrenzen m_grenzen;
    QString m_art_var;
    QLineEdit* e_name = nullptr;
    QLineEdit* e_thema = nullptr;
    QComboBox* cmb_art = nullptr;
    QLineEdit* e_fehler = nullptr;
};

} // namespace zw
