#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "ui/klassenarbeit/klassen_tabelle.h"
#include "ui/papier.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QUndoStack;
class QVBoxLayout;

namespace zw {

class DatumFeld;

class KennzahlenTafel;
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
    QString fach; // points: the view's subject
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
    // current one is saved first, or removed when it holds nothing but a
    // loaded class list; the same for zeige_datei and zeige_gelesen).
    void zeige_blatt(const Klassenarbeit& blatt);
    // Opens the sheet file `pfad`: the window saves to it from then on. Held
    // open by another window of the program (in this or another instance), it
    // is shown read-only and says so; a pending entry is settled against the
    // log. Throws Fehler when it can't be read (the window stays as it was).
    void zeige_datei(const QString& pfad);
    // The same for a sheet already read from its file (oeffne_klassenarbeit_datei):
    // zeige_datei reads it off the window's thread, then shows it here.
    void zeige_gelesen(const Klassenarbeit& blatt, const KlassenarbeitDatei& datei);
    // The file the window saves to, and whether it only shows it.
    QString pfad() const { return m_datei.pfad; }
    bool nur_lesen() const { return m_nur_lesen; }

    // Runs between the append and the mark of each entering (tests).
    std::function<void()> nach_anhaengen;

    // The commands (klassenarbeit_befehle.cpp).
    void neue_klassenarbeit();
    // The view's state for the next new sheet (the window is raised again
    // from the view).
    void setze_vorlage(const KlassenarbeitVorlage& vorlage) { m_vorlage = vorlage; }
    // "Klassenliste laden…": asks for a file, then klassenliste_laden.
    void klassenliste_waehlen();
    void klassenliste_laden(const QString& pfad);
    // "+ Aufgabe": asks for the new task's maximum, then aufgabe_hinzufuegen.
    void aufgabe_erfragen();
    void aufgabe_hinzufuegen(double max);
    void ergebnisse_eintragen();
    // "Notenschlüssel…" / "Fehlergrenzen…": the sheet's own key in the
    // table dialog (bearbeite_schluessel); a sheet shown read-only shows
    // its key's table.
    void zeige_schluessel();
    // The table dialog over the sheet's own copy, with the program's
    // table one button away (klassenarbeit_schluessel.cpp).
    void bearbeite_schluessel();
    // The sheet grades by `schluessel` (points) or `grenzen` (dictation)
    // from now on, as one undo step; the program's table files stay as they
    // are. Nothing happens when the sheet has that table already.
    void setze_schluessel(const Schluessel& schluessel);
    void setze_grenzen(const DiktatGrenzen& grenzen);
    void fruehere_klassenarbeiten();
    // Saves the page in the data folder and opens it; when no viewer opens
    // it, a box says where the file is (the same for the slips).
    void als_pdf_oeffnen();
    // The sheet's papers as "Drucken…" and "Als PDF speichern…" make them:
    // the page (with the name list when ticked) and the slips.
    Papier papier_seite();
    Papier papier_einleger();
    void einleger();
    void kopieren();
    // Asks for a file name and writes the rows and figures as a workbook.
    void als_excel_speichern();

    // Writes the sheet now if it has unsaved changes; false when that failed
    // (the reason is shown in the window's status line).
    bool speichere_jetzt();
    // The way out: saves, and when that failed asks whether to close anyway;
    // true when the window may close (its file's lock is then given back).
    bool speichere_vor_dem_schliessen();

    // What undo and redo restore: the table's rows (with their ids) and
    // tasks (klassenarbeit_rueckgaengig.cpp).
    struct Tabellenstand {
        std::vector<Schueler> zeilen;
        std::vector<Aufgabe> aufgaben;
        friend bool operator==(const Tabellenstand&, const Tabellenstand&) = default;
    };
    void stelle_her(const Tabellenstand& stand);
    // `neu` as one undo step (the rows sorted, ...).
    void setze_tabelle(const Tabellenstand& neu);

    // From the header's context menu (klassenarbeit_aufgaben.cpp): task `k`
    // (from 0) renamed and given the maximum typed, else the German reason
    // and nothing changed; task `k` removed with its cells; the rows by name
    // or best first.
    QString aendere_aufgabe(int k, const QString& name, const QString& max);
    void entferne_aufgabe(int k);
    void sortiere_zeilen(bool nach_namen);
    QUndoStack* rueckgaengig() const { return m_rueckgaengig; }

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    // Coming back to the window: the program's table may have changed.
    void changeEvent(QEvent* ereignis) override;
    void keyPressEvent(QKeyEvent* ereignis) override;

private:
    // The window built in steps, top to bottom (klassenarbeit_aufbau.cpp).
    void _baue_befehle();
    void _baue_rueckgaengig();
    void _baue_kopfmenue();
    void _frage_aufgabe(int k);
    void _beginne_rueckgaengig();
    void _merke_schritt();
    Tabellenstand _tabellenstand() const;
    void _fokus_nach_auswahl_zur_tabelle();
    void _baue_kopf(QVBoxLayout* haupt);
    void _baue_schluessel_zeile(QVBoxLayout* haupt);
    void _baue_knoepfe_oben(QVBoxLayout* haupt);
    void _baue_tabelle_und_tafel(QVBoxLayout* haupt);
    void _baue_knoepfe_unten(QVBoxLayout* haupt);
    void _setze_tastaturfolge();
    QAction* _befehl(const QString& text, std::function<void()> befehl);
    QPushButton* _knopf(QAction* befehl, const QString& name);
    QLineEdit* _kopf_feld(const QString& name, int zeichen);

    void _oeffne_papier(const Papier& papier, const char* datei, const QString& befehl);
    void _zeige_kopf();
    // Fills the group choice and selects the sheet's group.
    void _zeige_lerngruppen();
    void _lerngruppe_gewaehlt(int index);
    void _uebernimm_kopf();
    void _geaendert();
    void _zeige_kennzahlen();
    void _wende_schluessel_an(const Schluessel& schluessel, const DiktatGrenzen& grenzen);
    // Shows lbl_eigener_schluessel while the sheet's table is not the program's.
    void _zeige_eigenen_schluessel();
    void _grenze_gewaehlt(Genehmigungsgrenze grenze);
    void _setze_titel();
    void _zeige(const Klassenarbeit& blatt, const KlassenarbeitDatei& datei);
    void _zeige_zustand(const QString& abgleich_fehler, bool anderswo);
    void _setze_nur_lesen(bool nur_lesen);
    void _nimm_sperre();
    // Closing (klassenarbeit_groesse.cpp): a sheet that holds nothing but a
    // class list loaded into it is removed instead of saved (true then), also
    // when the window shows another sheet;
    // the window's size and the table's share of it are remembered in the
    // data folder's settings and taken again by the next window.
    bool _entferne_wenn_nur_klassenliste();
    // Whether nothing but loading changed the sheet since it was shown, and
    // the sheet right after a load (only when nothing else had changed it).
    bool _unberuehrt() const;
    void _merke_geladen(bool unberuehrt);
    void _stelle_groesse_her();
    void _merke_groesse();

    KlassenarbeitVorlage m_vorlage;
    KlassenarbeitModell* m_modell = nullptr;
    KlassenTabelle* m_tabelle = nullptr;
    QUndoStack* m_rueckgaengig = nullptr;
    Tabellenstand m_stand; // the table as the last step left it
    bool m_stelle_her = false;
    KennzahlenTafel* m_tafel = nullptr;
    Vervollstaendigung* m_vervollstaendigung = nullptr;
    QTimer* m_speichern = nullptr;
    bool m_ungespeichert = false;
    bool m_zeigt_kopf = false;
    KlassenarbeitDatei m_datei;
    std::unique_ptr<plattform::PfadSperre> m_sperre;
    bool m_nur_lesen = false;
    // The sheet as the window showed it, and right after the last class
    // list or group was loaded into it (see nur_geladene_klassenliste).
    Klassenarbeit m_anfang;
    std::optional<Klassenarbeit> m_geladen;
    QSplitter* m_teiler = nullptr; // the table | the figures

    // The commands; act_aufgabe only in points mode.
    QAction* act_schluessel = nullptr;
    QAction* act_klassenliste = nullptr;
    QAction* act_aufgabe = nullptr;
    QAction* act_neu = nullptr;
    QAction* act_frueher = nullptr;
    QAction* act_eintragen = nullptr;
    QAction* act_pdf = nullptr;
    QAction* act_einleger = nullptr;
    QAction* act_kopieren = nullptr;
    QAction* act_excel = nullptr;
    QAction* act_schliessen = nullptr;

    QLineEdit* e_titel = nullptr;
    QLineEdit* e_fach = nullptr;  // points
    QLineEdit* e_thema = nullptr; // dictation
    QComboBox* cmb_art = nullptr; // dictation
    // The gradebook group the sheet belongs to: "keine", then the saved groups.
    QComboBox* cmb_lerngruppe = nullptr;
    QLineEdit* e_lehrkraft = nullptr;
    QLineEdit* e_schule = nullptr;
    QLineEdit* e_klasse = nullptr;
    DatumFeld* e_datum = nullptr;
    QLineEdit* e_max = nullptr; // points
    QLabel* lbl_schluessel = nullptr;
    QLabel* lbl_eigener_schluessel = nullptr; // never in the keyboard's way
    QLabel* lbl_status = nullptr;
    QCheckBox* chk_namensliste = nullptr;
    QPushButton* btn_schluessel = nullptr;
    QPushButton* btn_klassenliste = nullptr;
    QPushButton* btn_aufgabe = nullptr; // points
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_frueher = nullptr;
    QPushButton* btn_eintragen = nullptr;
    QPushButton* btn_pdf = nullptr;
    QPushButton* btn_einleger = nullptr;
    QPushButton* btn_drucken = nullptr;       // a menu: the page, the slips
    QPushButton* btn_pdf_speichern = nullptr; // a menu: the page, the slips
    QPushButton* btn_kopieren = nullptr;
    QPushButton* btn_excel = nullptr;
    QPushButton* btn_schliessen = nullptr;
};

// Opens the window "Klassenarbeit" for the vorlage's mode, or raises the one
// that is open: with the mode's newest sheet that has not been entered, or a
// new one from the vorlage.
KlassenarbeitFenster* oeffne_klassenarbeit(QWidget* hauptfenster,
                                           const KlassenarbeitVorlage& vorlage);

// Where the window's size ("980x620") and the widths of the table and the
// figures beside it ("600,340") are remembered, under `werte` in the data
// folder's settings file; one pair for both modes' windows.
inline const QString EINSTELLUNG_KLASSENARBEIT_FENSTER = QStringLiteral("klassenarbeit_fenster");
inline const QString EINSTELLUNG_KLASSENARBEIT_TEILER = QStringLiteral("klassenarbeit_teiler");

// The open window of a mode, if any (tests).
KlassenarbeitFenster* offene_klassenarbeit(Modus modus);

} // namespace zw
