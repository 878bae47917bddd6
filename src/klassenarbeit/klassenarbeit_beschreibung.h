#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "storage/mappe_schreiber.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The class sheet described once: its columns and its figures as rows of
// data. The table model, copying, the PDF's name list and page, the panel
// beside the table and the workbook all read these rows, so a new column
// or figure is one row here.
namespace zw {

// One row of the sheet as the columns read it.
struct ZeilenSicht {
    const Klassenarbeit& blatt;
    const Schueler& schueler;
    const Bewertung& bewertung;
    qsizetype mappen_zeile = 0; // the row's number in the workbook, as a formula names it
};

struct Spalte {
    // Where the column stands: the sheet's table, the copied list (and the
    // PDF's name list), the workbook.
    enum Ort : unsigned { Tabelle = 1, Liste = 2, Mappe = 4, Ueberall = 7 };

    QString schluessel; // the workbook's figures name its cells as [schluessel]
    QString titel;
    unsigned orte = Ueberall;
    bool rechts = false;         // numbers and codes stand right
    bool grau_ohne_note = false; // the table greys the cell of a row without a grade
    int aufgabe = -1;            // a task's column: its index

    // The cell's text for a row (what the list shows; the table too unless
    // the column is an input).
    std::function<QString(const ZeilenSicht&)> text;
    // An input column: the text as typed, and how a typed text is set.
    std::function<QString(const Schueler&)> eingabe;
    std::function<void(Schueler&, const QString&)> setze;
    // Why the cell counts nowhere or is unusual; empty when fine.
    std::function<QString(const Bewertung&)> hinweis;
    // The workbook: the column's format, and a row's cell (a value with its
    // type and number format, or a formula).
    mappe::Spalte mappe;
    std::function<mappe::Zelle(const ZeilenSicht&)> zelle;

    bool ist_eingabe() const { return bool(setze); }
};

// A row of the column table: adds its column(s) for the sheet (one per
// task, or none in a mode it does not belong to).
using SpaltenZeile = std::function<void(const Klassenarbeit&, std::vector<Spalte>&)>;

// The column table in order: Name, one per task, Punkte or Fehler, Note,
// Notenwert (workbook only), Notentext, Prozent (points mode).
std::vector<SpaltenZeile>& spalten_tabelle();

// The columns of a sheet; with `ort` only those standing there.
std::vector<Spalte> spalten(const Klassenarbeit& blatt, unsigned ort = Spalte::Ueberall);

// "A" for 0, "Z" for 25, "AA" for 26, as a formula names a column.
QString mappen_spaltenname(int spalte);

// Whether a row stands in the list and the workbook: every row but an
// empty one without a name.
bool zeile_gezeigt(const Schueler& s, const Bewertung& b);

// Where a figure stands in the panel or on the principal's page: the line
// (`rang` orders the lines, `zeile` names it: the panel's label, the page's
// words before the values) and its words there; an empty `wert` leaves the
// figure out of the line.
struct Platz {
    int rang = -1; // below zero: not there
    QString zeile;
    QString beschriftung; // the panel: "Schüler" in "Schüler: 28"
    QString wert;
    bool nebenbei = false; // the panel: a secondary line, in grey
};

struct Kennzahl {
    QString schluessel;         // later formulas name its cell as {schluessel}
    QString name;               // the workbook's label
    QString text;               // the value as text
    std::optional<double> zahl; // the value the workbook stores as the formula's result
    QString formel;             // without "=", over [spalte] ranges and {kennzahl} cells;
                                // empty: only the label stands in the workbook
    QString format;             // the workbook's number format
    bool strich = false;        // no value: the workbook shows "–", as the window
    bool in_mappe = true;
    Platz fenster, seite;
};

struct KennzahlKontext {
    const Klassenarbeit& blatt;
    const Kennzahlen& k;
    Genehmigungsgrenze grenze;
};

// A row of the figure table: adds its figure(s) (a figure may repeat per
// task, or stand in one mode only).
using KennzahlZeile = std::function<void(const KennzahlKontext&, std::vector<Kennzahl>&)>;

// The figure table in the workbook's order. The Notenspiegel, the two
// choices and the warning stand apart.
std::vector<KennzahlZeile>& kennzahlen_tabelle();

std::vector<Kennzahl> kennzahlen(const Klassenarbeit& blatt, const Kennzahlen& k,
                                 Genehmigungsgrenze grenze);

// The lines of a medium (Kennzahl::fenster or ::seite) in order: name and
// the figures' parts standing in it.
struct KennzahlZeilenText {
    QString zeile;
    QStringList teile; // the panel: "Schüler: 28"; the page: the values
    QString erste_beschriftung;
    bool nebenbei = false;
};
std::vector<KennzahlZeilenText> kennzahl_zeilen(const std::vector<Kennzahl>& liste,
                                                Platz Kennzahl::*ort);

// A cell put on the clipboard: one a spreadsheet would take for a formula
// ("=", "+", "-" or "@" first) gets an apostrophe in front, so it is
// imported as text; "-" alone, the placeholder, stays as it is.
QString als_text_kopiert(const QString& zelle);

// The rows as "Kopieren" puts them on the clipboard (HTML and tab-separated
// text): ergebnis_tabelle with every cell guarded by als_text_kopiert.
SchluesselTabelle kopier_tabelle(const Klassenarbeit& blatt,
                                 const std::vector<Bewertung>& bewertungen);

} // namespace zw
