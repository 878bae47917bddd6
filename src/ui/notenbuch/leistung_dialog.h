#pragma once

#include "notenbuch/notenbuch.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace zw {

// "+ Note": a new grade column. The kind fills in its area and the preset's
// default weight; each stays editable.
class LeistungDialog : public QDialog {
    Q_OBJECT

public:
    LeistungDialog(const Lerngruppe& gruppe, const QDate& heute, QWidget* eltern);
    Leistung leistung() const;

    QComboBox* cmb_art = nullptr;
    QComboBox* cmb_bereich = nullptr;
    QDateEdit* e_datum = nullptr;
    QLineEdit* e_titel = nullptr;
    QSpinBox* e_gewicht = nullptr;

private:
    void _art_gewaehlt();
    const Lerngruppe& m_gruppe;
};

} // namespace zw
