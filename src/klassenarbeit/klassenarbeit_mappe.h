#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "storage/mappe_schreiber.h"

#include <QString>

#include <vector>

// A class test as a workbook: the rows as the window shows them, with typed
// cells (names and grades as texts, points, errors and percentages as
// numbers, empty cells empty), and below the table the window's figures as
// formulas over it, each with the value the window shows stored as its
// result. No widgets.
namespace zw {

inline constexpr char KLASSENARBEIT_MAPPE_BLATT[] = "Klassenarbeit";

// The sheet of the workbook. Columns: Name, the tasks (if any), Punkte or
// Fehler (with tasks: their sum), Note, Notenwert (the grade's value under
// the sheet's form of the average, so the average is one formula),
// Notentext and, in points mode, Prozent. A row that is empty and has no
// name is left out, as when copying.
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
