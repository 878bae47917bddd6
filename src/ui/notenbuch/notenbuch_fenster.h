#pragma once

#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"

#include "ui/papier.h"
#include "ui/papier_hintergrund.h"

#include <QSet>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace zw {

class NotenbuchModell;
class NotenbuchTabelle;

// The window "Notenbuch": a top-level window of its own (it closes with its
// "Schließen" and the window manager; Escape belongs to the table, where it
// restores a cell). The group choice and its dialogs above, the table of
// pupils and grades, "+ Note", the report moment, the Konferenzliste as PDF
// and printed. The group is saved at most a second after each change and
// when the window closes; a group another instance has open is shown
// read-only.
class NotenbuchFenster : public QWidget {
    Q_OBJECT

public:
    explicit NotenbuchFenster(QWidget* hauptfenster);
    ~NotenbuchFenster() override;

    NotenbuchModell* modell() const { return m_modell; }
    NotenbuchTabelle* tabelle() const { return m_tabelle; }

    // Shows the group of the file (the current one is saved first).
    void oeffne_gruppe(const QString& pfad);
    // Takes a group made or edited in the group dialog, saves and shows it.
    void uebernimm_gruppe(const Lerngruppe& gruppe);
    // The commands of the buttons.
    void neue_lerngruppe();
    void lerngruppe_bearbeiten();
    void note_hinzufuegen();
    void fuege_leistung_hinzu(const Leistung& leistung);
    // "Aus den Protokollen übernehmen…": the logged results the group does
    // not hold yet, ticked in a dialog, taken as grades of the chosen area
    // and saved.
    void aus_protokollen_uebernehmen();
    // The log records that linked class sheets hold as their own; never offered.
    QSet<Herkunft> von_klassenarbeiten_gehalten() const;
    // "Kopieren": the report table of the moment shown, formula-safe, as
    // HTML and tab-separated text.
    void kopieren();
    // "Als Excel-Datei speichern…": the gradebook's workbook where chosen.
    void als_excel_speichern();
    void konferenzliste_als_pdf();
    // Writes the Konferenzliste of the moment shown to `pfad` (0600, through
    // the atomic replace); false with the reason in a box.
    bool speichere_konferenzliste(const QString& pfad);
    void drucken();
    // The papers as the window's commands print or save them: the
    // Konferenzliste of the moment shown, the Leistungsstand of every pupil
    // (or of the pupil whose row is chosen), the group's Gewichtung. The
    // Leistungsstand of a large group runs to a thousand pages: it is made
    // off the GUI thread (ui/papier_hintergrund.h).
    Papier papier_konferenzliste() const;
    LangesPapier papier_leistungsstand(bool nur_gewaehlter) const;
    Papier papier_gewichtung() const;
    // The pupil (index into the group's pupils) of the table's current row,
    // or -1.
    int gewaehlter_schueler() const;

    // Writes the group now if it has unsaved changes; false when that failed
    // (the reason is shown in the window's status line).
    bool speichere_jetzt();

    QComboBox* cmb_lerngruppe = nullptr;
    QComboBox* cmb_zeitpunkt = nullptr;
    QPushButton* btn_neue_lerngruppe = nullptr;
    QPushButton* btn_lerngruppe_bearbeiten = nullptr;
    QPushButton* btn_note = nullptr;
    QPushButton* btn_protokolle = nullptr;
    QPushButton* btn_konferenzliste = nullptr;
    QPushButton* btn_drucken = nullptr;
    QPushButton* btn_papiere = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QAction* act_konferenzliste_drucken = nullptr;
    QAction* act_konferenzliste_pdf = nullptr;
    QAction* act_leistungsstand_drucken = nullptr;
    QAction* act_leistungsstand_pdf = nullptr;
    QAction* act_leistungsstand_einer_drucken = nullptr;
    QAction* act_leistungsstand_einer_pdf = nullptr;
    QAction* act_gewichtung_drucken = nullptr;
    QAction* act_gewichtung_pdf = nullptr;
    QAction* act_kopieren = nullptr;
    QAction* act_excel = nullptr;
    QLabel* lbl_status = nullptr;
    QLabel* lbl_regeln = nullptr;

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    // Coming back to the window reads the linked class sheets again, so a
    // correction made in a sheet shows at once.
    void changeEvent(QEvent* ereignis) override;

private:
    void _layout();
    void _fuelle_auswahl(const QString& pfad);
    void _zeige(const Lerngruppe& gruppe, bool nur_lesen, const QString& meldung);
    void _geaendert();
    void _knoepfe();
    void _baue_papiere();
    void _speichere(const Papier& papier);
    void _drucke(const Papier& papier);
    void _speichere(const LangesPapier& papier);
    void _drucke(const LangesPapier& papier);

    NotenbuchModell* m_modell = nullptr;
    NotenbuchTabelle* m_tabelle = nullptr;
    NotenbuchSperre m_sperre;
    QTimer* m_speichern = nullptr;
    bool m_ungespeichert = false;
    bool m_fuellt = false;
};

// Opens the window "Notenbuch", or raises the one that is open.
NotenbuchFenster* oeffne_notenbuch(QWidget* hauptfenster);
// The open window, if any (tests).
NotenbuchFenster* offenes_notenbuch();

} // namespace zw
