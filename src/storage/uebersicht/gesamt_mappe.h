#pragma once

#include "storage/gesamtuebersicht.h"
#include "storage/mappe_schreiber.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The total overview as a workbook: sheet "Übersicht" with one row per
// result in the overview's order, typed cells (dates, points and errors as
// numbers, grades as texts, the base grade as a number), and sheet
// "Schüler" with one row per pupil and its count and average as formulas
// over "Übersicht", keyed by a pupil number in a hidden column.
namespace zw {

inline constexpr char GESAMT_MAPPE_BLATT[] = "Übersicht";
inline constexpr char SCHUELER_BLATT[] = "Schüler";

// The sheets of the overview's workbook for `rows` ordered and grouped by
// _ordne_nach_schueler. The sheets refer to `rows` and `gruppen`, which
// must outlive them.
std::vector<mappe::Blatt> gesamt_mappen_blaetter(const UnifiedRows& rows,
                                                 const SchuelerGruppen& gruppen);

// Writes the overview's workbook to `pfad` (see mappe::schreibe_arbeitsmappe).
std::vector<mappe::Kuerzung>
schreibe_gesamt_arbeitsmappe(const QString& pfad, const UnifiedRows& rows,
                             const SchuelerGruppen& gruppen,
                             const std::function<void()>& zwischendurch = {});

// A logged number ("42.0", "43.5", "1e+16") as the value it stands for;
// nullopt for any other text, and for inf and nan.
std::optional<double> geloggte_zahl(const QString& text);

} // namespace zw
