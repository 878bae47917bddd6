#pragma once

#include "common/fehler.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Spreadsheet workbooks (.xlsx) with typed cells: texts stay texts, numbers
// and points in time are numbers with a number format, formulas carry their
// computed result. Written through libxlsxwriter, row by row, so the memory
// used does not grow with the rows. No widgets.
namespace zw::mappe {

// The most characters a cell holds (in UTF-16 units, as spreadsheet programs
// count them).
inline constexpr qsizetype HOECHSTE_TEXTLAENGE = 32767;
// Rows of a sheet, the header row included.
inline constexpr qsizetype HOECHSTE_ZEILEN = 1048576;

// One cell's value with its type.
struct Zelle {
    enum class Art { Leer, Text, Zahl, Zeitpunkt, Formel };
    Art art = Art::Leer;
    // Text: the text. Zahl, Zeitpunkt: the text written instead when the value
    // can't be one (not finite; before 1 March 1900, where spreadsheet
    // programs disagree about the day). Formel: the formula, "=" first.
    QString text;
    double zahl = 0;  // Zahl; Formel: its computed result
    QDateTime zeit;   // Zeitpunkt, as local wall-clock time (no time zone)
    QString ergebnis; // Formel whose computed result is a text (zahl unused)
    QString format;   // number format of this cell; empty: the column's
    bool fett = false;

    static Zelle leer() { return {}; }
    static Zelle als_text(QString t);
    static Zelle als_zahl(double z, QString sonst = {}, QString format = {});
    static Zelle als_zeitpunkt(const QDateTime& zeit, QString sonst);
    static Zelle als_formel(QString formel, double ergebnis);
    static Zelle als_textformel(QString formel, QString ergebnis);
};

struct Spalte {
    QString titel;
    // Number format of the column's numbers and points in time, as the file
    // stores it ("0.0", "dd.mm.yyyy hh:mm"); empty: the spreadsheet's own.
    QString format;
    // Texts typed into the column later stay texts too (format "@").
    bool text = false;
    bool versteckt = false;
    double hoechstbreite = 50; // in characters; the width follows the content up to this
    bool zentriert = false;    // short codes between a number and a text read better centred
};

// A sheet: rows above the table (a head of its own, if any), a header row
// (bold, frozen with the rows above it, with an autofilter over the table and
// repeated on every printed page, A4 landscape, one page wide), the table's
// rows, and below them, after an empty row, rows outside the table (totals).
struct Blatt {
    QString name;
    // Rows before the header row (none by default); the header row is then
    // row darueber.size() + 1 as the spreadsheet numbers it.
    std::vector<std::vector<Zelle>> darueber;
    std::vector<Spalte> spalten;
    qsizetype zeilen = 0;
    // Fills `zellen` (one per column, all Leer on entry) with the table's row `i`.
    std::function<void(qsizetype i, std::vector<Zelle>& zellen)> zeile;
    std::vector<std::vector<Zelle>> darunter;
    // A table other sheets look up in: no filter (sorting it would break the
    // look-ups) and protected against edits (without a password).
    bool nur_lesen = false;
};

// A text that was longer than a cell holds and was cut with "…".
struct Kuerzung {
    QString blatt;
    qsizetype zeile = 0; // as the spreadsheet numbers it (the header row is 1)
    QString spalte;      // the column's title
};

// A text that had to be cut: the first `rest` UTF-16 units of `text` and
// "…", not splitting a character; `text` itself when it fits.
QString gekuerzt(const QString& text, qsizetype hoechstens = HOECHSTE_TEXTLAENGE);

// Writes the workbook with these sheets to `pfad` (a file there is
// overwritten). `zwischendurch`, if given, is called every few thousand rows
// (a long run's progress; a cancel may throw from it). Returns the texts that
// were cut. Throws MappenFehler when the workbook can't be written: the
// file at `pfad` is then incomplete and the caller removes it.
std::vector<Kuerzung> schreibe_arbeitsmappe(const QString& pfad, const std::vector<Blatt>& blaetter,
                                            const std::function<void()>& zwischendurch = {});

// The same as a whole-file replace of `ziel` (see schreibe_datei): the old
// workbook stays whole until the new one is complete. Throws Fehler naming
// `ziel` with the German reason.
std::vector<Kuerzung> speichere_arbeitsmappe(const QString& ziel,
                                             const std::vector<Blatt>& blaetter);

// Why a workbook could not be written, in German, without the file's name
// (the caller names the file it was meant for).
class MappenFehler : public Fehler {
public:
    explicit MappenFehler(QString grund) : Fehler(std::move(grund)) {}
    const QString& grund() const noexcept { return beschreibung(); }
};

// The cut texts for the user: "Blatt „Übersicht“, Zeile 12, „Beschreibung“",
// the first few and how many more.
QString kuerzungen_text(const std::vector<Kuerzung>& kuerzungen);

} // namespace zw::mappe
