#pragma once

#include "notenbuch/notenbuch.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zw {

// "Neue Lerngruppe…" and "Lerngruppe bearbeiten…": the school year, class,
// subject, course and the first half-year's last day; the preset and every
// rule (editing one keeps the preset's name, noted as changed); the pupils,
// from a class list or typed, renamed (the grades stay), with a remark and
// "ausgetreten". OK checks the group as a file would (limits, values) and
// names what is wrong in the dialog.
class LerngruppeDialog : public QDialog {
    Q_OBJECT

public:
    LerngruppeDialog(const Lerngruppe& gruppe, bool neu, QWidget* eltern);
    const Lerngruppe& gruppe() const { return m_gruppe; }

    // Adds the pupils of a class list file (.csv, .txt, .xlsx, .ods); with
    // several classes in it, `klasse` picks one (empty: the teacher is asked).
    // False with the reason in the dialog when the file can't be read.
    bool lade_klassenliste(const QString& pfad, const QString& klasse = {});
    void fuege_schueler_hinzu(const QString& name);

    void accept() override;

    QLineEdit* e_schuljahr = nullptr;
    QLineEdit* e_klasse = nullptr;
    QLineEdit* e_fach = nullptr;
    QLineEdit* e_kurs = nullptr;
    QDateEdit* e_halbjahr_ende = nullptr;
    QComboBox* cmb_vorlage = nullptr;
    QLabel* lbl_vorlage = nullptr;
    std::array<QLineEdit*, 3> e_bereich{};
    std::array<QSpinBox*, 3> e_bereich_gewicht{};
    QLabel* lbl_anteile = nullptr;
    QCheckBox* chk_bayern = nullptr;
    QComboBox* cmb_tendenz = nullptr;
    QComboBox* cmb_rundung = nullptr;
    QSpinBox* e_band_von = nullptr;
    QSpinBox* e_band_bis = nullptr;
    QComboBox* cmb_jahr = nullptr;
    QSpinBox* e_mindestnoten = nullptr;
    QTableWidget* tbl_schueler = nullptr;
    QPushButton* btn_klassenliste = nullptr;
    QPushButton* btn_schueler = nullptr;
    QLabel* lbl_fehler = nullptr;

private:
    void _zeige_regeln();
    void _regel_geaendert();
    void _zeige_anteile();
    void _uebernimm();
    void _zeige_schueler();

    Lerngruppe m_gruppe;
    bool m_zeigt = false;
    QString m_datum_fehler; // a notice's date that is none, from the last _uebernimm
};

} // namespace zw
