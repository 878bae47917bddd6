#pragma once

// The gradebook in other media: a workbook whose formulas give the
// program's totals and suggestions, and the report table for the clipboard.
// No widgets.

#include "grading/notenschluessel.h"
#include "notenbuch/notenbuch.h"
#include "storage/mappe_schreiber.h"

#include <QString>

#include <vector>

namespace zw {

inline constexpr char NOTENBUCH_MAPPE_NOTEN[] = "Noten";
inline constexpr char NOTENBUCH_MAPPE_ZEUGNIS[] = "Zeugnisnoten";

// The two sheets of the workbook, over the pupils not marked "ausgetreten"
// in the group's order (the same rows in both):
// - "Noten": a head of four rows (Bereich: the area's name over the code and
//   its number over the value; Gewicht, Datum, Art over the value), the
//   header row (Name, then per column its title and "Wert"), and per pupil
//   each grade code as text with its value as a number beside it (the
//   value only for a valid code, with the group's tendency);
// - "Zeugnisnoten": a head of three rows (the periods' first and last days,
//   the areas' weights: under the Bavarian rule a formula counting the
//   Schulaufgaben), the header row, and per pupil for the half-year and the
//   year the area means, the total, the shown total (=ROUND(total;2)), the
//   suggestion by the group's x,50 rule reading the shown total, and the
//   decided report grade; the year under a ratio also the second half's
//   total and the half-year grade that enters. Every mean, total and
//   suggestion is a formula over "Noten" that carries the program's result.
// The totals are rounded to 12 decimals before the shown total is taken
// from them: that drops a spreadsheet's floating-point noise, so a total of
// exactly x,xx5 shows rounded up as the program shows it.
std::vector<mappe::Blatt> notenbuch_mappen_blaetter(const Lerngruppe& gruppe);

// Writes the workbook to `ziel` as a whole-file replace. Returns the texts
// that had to be cut. Throws Fehler naming `ziel`.
std::vector<mappe::Kuerzung> speichere_notenbuch_mappe(const QString& ziel,
                                                       const Lerngruppe& gruppe);

// The report table of a moment as it is copied and listed: Name, per area
// its mean with the count ("2,33 (3)"), Gesamt, Vorschlag, Zeugnisnote,
// Begründung, Hinweise; pupils marked "ausgetreten" left out.
SchluesselTabelle notenbuch_bericht_tabelle(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt);

// A cell as it is copied for a spreadsheet: a text beginning with "=", "+",
// "-" or "@" gets an apostrophe in front, so pasting does not turn it into a
// formula; "-" alone stays as it is.
QString formelsicher(const QString& zelle);

// "Kopieren": the table with every cell made formula-safe, as HTML and as
// tab-separated lines (see tabelle_html, tabelle_tsv).
QString notenbuch_kopie_html(const SchluesselTabelle& tabelle);
QString notenbuch_kopie_tsv(const SchluesselTabelle& tabelle);

} // namespace zw
