/*
 * Compares three states of one sheet, with the tests ordered so that the first failure decides: no
 * change since the load, a blank start, and no values brought in by the load.
 */
#include "klassenarbeit/nur_klassenliste.h"

#include "common/zahlen.h"

#include <algorithm>

namespace zw {

namespace {

bool _leer(const QString& text) {
    return trimme(text).isEmpty();
}

// Spaces count as empty, and a row without any tasks passes, since all_of is true for an empty
// range.
bool _ohne_werte(const Schueler& s) {
    return _leer(s.wert) && std::all_of(s.aufgaben.begin(), s.aufgaben.end(), _leer);
}

bool _nie_eingetragen(const Klassenarbeit& b) {
    return !b.eingetragen_am && !b.ausstehend_am && b.eingetragen.empty() && b.ausstehend.empty();
}

} // namespace

bool nur_geladene_klassenliste(const Klassenarbeit& anfang, const Klassenarbeit& geladen,
                               const Klassenarbeit& jetzt) {
    if (!(jetzt == geladen))
        return false;
    const bool anfang_leer =
        _leer(anfang.titel) && _leer(anfang.thema) && anfang.aufgaben.empty() &&
        _nie_eingetragen(anfang) &&
        std::all_of(anfang.zeilen.begin(), anfang.zeilen.end(),
                    [](const Schueler& s) { return _leer(s.name) && _ohne_werte(s); });
    if (!anfang_leer)
        return false;
    if (!std::all_of(geladen.zeilen.begin(), geladen.zeilen.end(), _ohne_werte))
        return false;
    // What the load may change; everything else is as the window showed it.
    Klassenarbeit ohne_liste = geladen;
    // With these three fields set back, any other difference that the sheet's equality sees makes
    // the result false.
    ohne_liste.zeilen = anfang.zeilen;
    ohne_liste.klasse = anfang.klasse;
    ohne_liste.lerngruppe = anfang.lerngruppe;
    return ohne_liste == anfang;
}

} // namespace zw
