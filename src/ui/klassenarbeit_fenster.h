#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"

#include <QTableView>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zw {

class KlassenarbeitModell;
class Vervollstaendigung;
namespace plattform {
class PfadSperre;
}

// What a view hands over for a new sheet: its mode, its table and, in points
// mode, the maximum of e_max when that holds a valid one.
struct KlassenarbeitVorlage {
    Modus modus = Modus::Punkte;
    Schluessel schluessel;
    DiktatGrenzen grenzen;
    QString maximalpunkte;
};

// The table of pupils as a spreadsheet: Return moves down (a new row after
// the last), Tab moves right, Ctrl+Tab and Ctrl+Shift+Tab leave the table,
// Ctrl+V fills a block copied from a spreadsheet, Delete empties the selected
// input cells, typing starts editing the current cell.
class KlassenTabelle : public QTableView {
    Q_OBJECT

public:
    explicit KlassenTabelle(QWidget* eltern);
    KlassenarbeitModell* modell() const;

    // Ctrl+V: the clipboard's tab-separated block from the current cell on.
    void einfuegen();
    // Return: one row down in the same column; after the last row a new one.
    void eine_zeile_runter();
    void verlassen(bool vorwaerts);
    // Shown only: no cell can be edited, pasted or emptied.
    void setze_nur_lesen(bool nur_lesen);

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    bool event(QEvent* ereignis) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) override;

private:
    bool m_nur_lesen = false;
};

// The window "Klassenarbeit" of one mode: a top-level window of the main
// window (it survives mode switches and closes with the program), the head,
// the table, the figures beside it and the commands below. Saves its sheet
// at most one second after each change and when it closes.
class KlassenarbeitFenster : public QWidget {
    Q_OBJECT

public:
    KlassenarbeitFenster(QWidget* hauptfenster, const KlassenarbeitVorlage& vorlage);
    ~KlassenarbeitFenster() override;

    const Klassenarbeit& blatt() const;
    KlassenarbeitModell* modell() const { return m_modell; }

    // Shows `blatt` as a new sheet with its file klassenarbeit_pfad (the
    // current one is saved first).
    void zeige_blatt(const Klassenarbeit& blatt);
    // Opens the sheet file `pfad`: the window saves to it from then on. Held
    // open by another window of the program (in this or another instance), it
    // is shown read-only and says so; a pending entry is settled against the
    // log. Throws Fehler when it can't be read (the window stays as it was).
    void zeige_datei(const QString& pfad);
    // The file the window saves to, and whether it only shows it.
    QString pfad() const { return m_datei.pfad; }
    bool nur_lesen() const { return m_nur_lesen; }

    // Runs between the append and the mark of each entering (tests).
    std::function<void()> nach_anhaengen;

    // The commands of the buttons.
    void neue_klassenarbeit();
    void klassenliste_laden(const QString& pfad);
    void aufgabe_hinzufuegen(double max);
    void ergebnisse_eintragen();
    void zeige_schluessel();
    void fruehere_klassenarbeiten();
    void als_pdf_oeffnen();
    void einleger();
    void kopieren();
    // Asks for a file name and writes the rows and figures as a workbook.
    void als_excel_speichern();

    // Writes the sheet now if it has unsaved changes; false when that failed
    // (the reason is shown in the window's status line).
    bool speichere_jetzt();

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    void _layout();
    void _zeige_kopf();
    void _uebernimm_kopf();
    void _geaendert();
    void _zeige_kennzahlen();
    void _setze_titel();
    void _zeige(const Klassenarbeit& blatt, const KlassenarbeitDatei& datei);
    void _setze_nur_lesen(bool nur_lesen);
    void _nimm_sperre();

    KlassenarbeitVorlage m_vorlage;
    KlassenarbeitModell* m_modell = nullptr;
    KlassenTabelle* m_tabelle = nullptr;
    Vervollstaendigung* m_vervollstaendigung = nullptr;
    QTimer* m_speichern = nullptr;
    bool m_ungespeichert = false;
    bool m_zeigt_kopf = false;
    KlassenarbeitDatei m_datei;
    std::unique_ptr<plattform::PfadSperre> m_sperre;
    bool m_nur_lesen = false;

    QLineEdit* e_titel = nullptr;
    QLineEdit* e_fach = nullptr;  // points
    QLineEdit* e_thema = nullptr; // dictation
    QComboBox* cmb_art = nullptr; // dictation
    QLineEdit* e_klasse = nullptr;
    QDateEdit* e_datum = nullptr;
    QLineEdit* e_max = nullptr; // points
    QLabel* lbl_schluessel = nullptr;
    std::array<QLabel*, 6> lbl_spiegel{};
    QWidget* m_balken = nullptr;
    QLabel* lbl_durchschnitt = nullptr;
    QComboBox* cmb_form = nullptr;
    QLabel* lbl_anteil = nullptr;
    QComboBox* cmb_grenze = nullptr;
    QLabel* lbl_warnung = nullptr;
    QLabel* lbl_zahlen = nullptr;
    QLabel* lbl_mittel = nullptr;
    QLabel* lbl_status = nullptr;
    QCheckBox* chk_namensliste = nullptr;
};

// Opens the window "Klassenarbeit" for the vorlage's mode, or raises the one
// that is open: with the mode's newest sheet that has not been entered, or a
// new one from the vorlage.
KlassenarbeitFenster* oeffne_klassenarbeit(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage);

// The open window of a mode, if any (tests).
KlassenarbeitFenster* offene_klassenarbeit(Modus modus);

} // namespace zw
