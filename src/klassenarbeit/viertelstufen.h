#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QString>

#include <vector>

// The sheet's key on the quarter grid, for a spreadsheet to look grades up
// in. A spreadsheet compares numbers approximately, so it must never work
// out where a band ends; multiples of a quarter are exact in binary, so a
// lookup of a value on that grid in a list of quarter values is exact. No
// widgets.
namespace zw {

// From `ab` on (a multiple of 0.25), up to the next step, every value on
// the quarter grid gets `note` from bewerte.
struct ViertelStufe {
    double ab = 0;
    QString note;
    friend bool operator==(const ViertelStufe&, const ViertelStufe&) = default;
};

// The steps in ascending order, the first at 0: where the grade changes
// along 0, 0.25, 0.5, … up to the maximum and beyond (points above it are
// graded as the maximum; errors beyond the last limit get "6"). Each step
// is asked of note_von_wert, the grading of the rows itself. Throws Fehler
// as maximum() does for a maximum that is no number above zero, and for one
// above GROESSTES_MAXIMUM.
std::vector<ViertelStufe> viertel_stufen(const Klassenarbeit& blatt);

// Whether `wert` lies on the quarter grid (4 × wert is a whole number).
bool im_viertelraster(double wert);

} // namespace zw
