/*
 * Checks whether a sheet's own grading table still equals the program's current one, and supplies
 * the note for when it doesn't.
 */
#include "klassenarbeit/klassenarbeit_schluessel.h"

namespace zw {

namespace {

// Drops keys outside 1 to 6, so they can't make two tables differ; a grade missing from just one
// table still does.
Schluessel _noten_1_bis_6(const Schluessel& s) {
    Schluessel ergebnis;
    for (int note = 1; note <= 6; ++note)
        if (const auto it = s.find(note); it != s.end())
            ergebnis.insert(*it);
    return ergebnis;
}

} // namespace

bool wie_programm(const Klassenarbeit& blatt) {
    if (blatt.modus == Modus::Punkte)
        return _noten_1_bis_6(blatt.schluessel) == _noten_1_bis_6(lade_schluessel());
    return blatt.grenzen == lade_diktat_schluessel();
}

QString eigener_schluessel_text(Modus modus) {
    return modus == Modus::Punkte ? QStringLiteral("Eigener Notenschlüssel für diese Klassenarbeit")
                                  : QStringLiteral("Eigene Fehlergrenzen für diese Klassenarbeit");
}

} // namespace zw
