#pragma once

// The gradebook's arithmetic: from a pupil's grades to the area means, the
// total, the suggestion and the flags of a report moment. Every value is a
// whole number of sixtieths and every weight a whole number, so means are
// exact fractions of whole numbers; a rounding is never decided on a float.
// The results are plain data: the window, its copy and the papers show them
// as they are.

#include "notenbuch/notenbuch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zw {

// A fraction of whole numbers in lowest terms with a positive denominator, in
// grade units (2,5 is 5/2). Built from sixtieths, so the sizes stay small:
// at the limits (500 columns of weight 10, three areas of weight 100) the
// numerators and denominators stay far below 2^63; the products that compare
// and combine them are taken in 128 bits.
struct Bruch {
    std::int64_t zaehler = 0;
    std::int64_t nenner = 1;
    friend bool operator==(const Bruch&, const Bruch&) = default;
};

// A 128-bit whole number for the products (a compiler extension of GCC and
// Clang; __extension__ keeps -Wpedantic quiet about it).
__extension__ typedef __int128 Ganz128;

// zaehler / nenner in lowest terms; nenner must be positive.
Bruch kuerze(Ganz128 zaehler, Ganz128 nenner);

// The value in hundredths, rounded half up (2,505 gives 251).
std::int64_t hundertstel(const Bruch& b);

// Hundredths as shown: "2,51".
QString hundertstel_text(std::int64_t h);

// The suggestion a shown total gives by the rule (nullopt for a shown x,50
// when the teacher decides), clamped to 1..6.
std::optional<int> vorschlag_aus(std::int64_t hundertstel, Rundung rundung);

// Whether the shown total's decimals lie in the band.
bool ist_grenzfall(std::int64_t hundertstel, const Regeln& regeln);

enum class HinweisArt {
    Gefaehrdet,
    Grenzfall,
    LehrkraftEntscheidet, // a shown x,50 without suggestion
    BereichOhneNote,
    WenigerAlsNNoten,
    BegruendungFehlt,
    HalbjahrNichtEntschieden,
};

struct Hinweis {
    HinweisArt art;
    QString text; // as shown: "Bereich ohne Note: mündlich und sonstige"
    friend bool operator==(const Hinweis&, const Hinweis&) = default;
};

struct Bereichsergebnis {
    QString name;
    int gewicht = 0; // the weight used (the Bavarian rule's where it holds)
    int anzahl = 0;  // counted grades
    std::optional<Bruch> mittel;
    QString text; // "2,33" or empty
};

struct Ergebnis {
    std::vector<Bereichsergebnis> bereiche; // of the period that is computed
    int anzahl = 0;                         // counted grades of the period in all areas
    std::optional<Bruch> gesamt;            // exact; empty without any counted grade
    std::optional<std::int64_t> gesamt_hundertstel;
    QString gesamt_text; // "2,51" or empty
    std::optional<int> vorschlag;
    std::optional<int> entscheidung;
    QString begruendung;
    // The year: the half-year grade that entered (decided, else its suggestion).
    std::optional<int> halbjahresnote;
    std::vector<Hinweis> hinweise;

    bool hat(HinweisArt art) const;
};

// The areas' weights in a period: the typed ones, or under the Bavarian rule
// 1 : 1 (at most two Schulaufgaben of weight above 0 dated in the period) or
// 2 : 1 (from the third); the same for every pupil.
std::vector<int> bereichsgewichte(const Lerngruppe& gruppe, const Zeitraum& zeitraum);

// The result of a pupil (index into gruppe.schueler) at a moment.
Ergebnis berechne(const Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt);

// The results of all pupils at a moment, in the order of gruppe.schueler.
std::vector<Ergebnis> berechne_alle(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt);

// The teacher sets the report grade of a pupil at a moment (nullopt takes
// it back). The suggestion of that moment is kept beside it, the date is
// `heute`; a reason typed before stays.
void entscheide(Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt, std::optional<int> note,
                const QDate& heute);

// The reason of a decision; nothing happens without a decision.
void begruende(Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt, const QString& begruendung);

} // namespace zw
