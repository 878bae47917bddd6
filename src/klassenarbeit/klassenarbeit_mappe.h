#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "storage/mappe_schreiber.h"

#include <QString>

#include <vector>

// A class test as a workbook that stays true when it is edited: the head in
// the first rows, the rows as the window shows them with typed cells (names
// as texts, points, errors and percentages as numbers, empty cells empty),
// each row's grade looked up in a key sheet of quarter values that the
// program worked out, and below the table the window's figures as formulas
// over it. Every formula carries the value the window shows as its stored
// result. No widgets.
namespace zw {

inline constexpr char KLASSENARBEIT_MAPPE_BLATT[] = "Klassenarbeit";

// The name of the key sheet: "Notenschlüssel" (points) or "Fehlergrenzen".
QString klassenarbeit_schluessel_blatt(Modus modus);

// The sheets of the workbook. The first: the head (the line of kopf_text,
// teacher and school when remembered, the maximum in points mode), an empty
// row, then the table. Columns: Name, the tasks (if any), Punkte or Fehler
// (with tasks: their sum), Note, Notenwert (the grade's value under the
// sheet's form of the average, so the average is one formula), Notentext,
// in points mode Prozent, and Hinweis. A graded row whose value lies on the
// quarter grid gets its Note, Notenwert and Notentext by a lookup of the
// value in the key sheet (and Prozent as a formula), so a value corrected in
// the spreadsheet regrades the row; a value off that grid keeps the
// program's grade as fixed cells, said so in Hinweis. An absent or invalid
// row is looked up too, so points typed later or a value corrected grade
// it. The formulas judge the typed cells as bewerte does: a cell of only
// white space is empty, a text or a negative value is wrong, and with
// tasks a task above its maximum makes the row invalid (its sum cell then
// stays empty). A row that is empty and has no name is left out, as when
// copying. The second sheet, the key: per step of viertel_stufen the
// lowest quarter value, the code, its value and its text; protected.
std::vector<mappe::Blatt> klassenarbeit_mappen_blaetter(const Klassenarbeit& blatt,
                                                        const std::vector<Bewertung>& bewertungen,
                                                        Genehmigungsgrenze grenze);

// Writes the workbook to `ziel` as a whole-file replace (an earlier file
// stays whole when it fails). Returns the texts that had to be cut. Throws
// Fehler naming `ziel`.
std::vector<mappe::Kuerzung>
speichere_klassenarbeit_mappe(const QString& ziel, const Klassenarbeit& blatt,
                              const std::vector<Bewertung>& bewertungen, Genehmigungsgrenze grenze);

// The file name offered for the workbook, from the head: title (or
// "Klassenarbeit"), subject or topic, class and the date as year-month-day,
// e.g. "Klassenarbeit Nr 2 – Mathematik – 7b – 2026-12-16.xlsx". Characters
// a file name can't hold on some system become "_".
QString klassenarbeit_mappen_name(const Klassenarbeit& blatt);

// `pfad` ending in ".xlsx": as it is when it does (in any case), else with
// ".xlsx" appended.
QString mit_xlsx_endung(const QString& pfad);

} // namespace zw
