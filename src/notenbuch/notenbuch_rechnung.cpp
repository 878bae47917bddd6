/*
 * Turns a pupil's grades into the result of a report moment, using exact fractions. For a year
 * that builds on the half-year, berechne first computes the half-year result and hands it to
 * _ergebnis. There _teil averages the grades per area and weighs the areas, the half-year grade is
 * mixed in, and the total is rounded to hundredths, from which text, suggestion and flags follow.
 * Nothing is cached, so a changed group has to be computed again. Only entscheide and begruende
 * write to the group, and what they store enters the next computation.
 */
#include "notenbuch/notenbuch_rechnung.h"

#include "common/fehler.h"

#include <QLocale>

#include <limits>
#include <stdexcept>

namespace zw {

namespace {

// Euclid's algorithm, with a result that is not negative whatever the signs. _ggt(0, n) is n, so a
// zero numerator reduces to 0/1.
Ganz128 _ggt(Ganz128 a, Ganz128 b) {
    if (a < 0)
        a = -a;
    while (b != 0) {
        const Ganz128 r = a % b;
        a = b;
        b = r;
    }
    return a < 0 ? -a : a;
}

// a + b, reduced.
Bruch _plus(const Bruch& a, const Bruch& b) {
    // Dividing by the common divisor first makes the denominator the least common multiple: 5/2 +
    // 7/3 has g = 1 and gives (15 + 14) / 6 = 29/6.
    const Ganz128 g = _ggt(a.nenner, b.nenner);
    const Ganz128 nenner = Ganz128(a.nenner) / g * b.nenner;
    return kuerze(Ganz128(a.zaehler) * (b.nenner / g) + Ganz128(b.zaehler) * (a.nenner / g),
                  nenner);
}

Bruch _mal(const Bruch& a, std::int64_t k) {
    return kuerze(Ganz128(a.zaehler) * k, a.nenner);
}

// k must be above 0, because kuerze throws on a denominator that is not positive. The callers pass
// a weight sum they have checked or the sum of a ratio.
Bruch _durch(const Bruch& a, std::int64_t k) {
    return kuerze(a.zaehler, Ganz128(a.nenner) * k);
}

QString _mittel_text(const std::optional<Bruch>& b) {
    return b ? hundertstel_text(hundertstel(*b)) : QString();
}

Zeitraum _period(const Lerngruppe& g, Abschnitt a) {
    const std::optional<Zeitraum> z = zeitraum(g, a);
    // A group whose dates are invalid counts no grade (pruefe_lerngruppe
    // keeps such a group out of the file).
    return z ? *z : Zeitraum{QDate(), QDate()};
}

// Area means and total of one pupil over a period.
struct Teil {
    // In the order of regeln.bereiche, so an index means the same area in both.
    std::vector<Bereichsergebnis> bereiche;
    int anzahl = 0;
    // Stays empty without a counted grade, and also when the areas that have grades weigh 0
    // together.
    std::optional<Bruch> gesamt;
};

// Works in two passes: the columns are summed per area, then the area means are combined. With
// weights 2 and 1 and means 5/2 and 2, the total is (5 + 2) / 3 = 7/3.
Teil _teil(const Lerngruppe& g, const QString& schueler_id, const Zeitraum& z) {
    const Regeln& r = g.regeln;
    const std::vector<int> gewichte = bereichsgewichte(g, z);
    const std::size_t n = r.bereiche.size();
    std::vector<std::int64_t> summe(n, 0), gewicht(n, 0);
    Teil t;
    t.bereiche.resize(n);
    for (const Leistung& l : g.leistungen) {
        // A column of weight 0 adds neither to the mean nor to the number of grades. The area
        // index is checked here because it subscripts the sums below.
        if (l.gewicht <= 0 || l.bereich < 0 || std::size_t(l.bereich) >= n || !z.enthaelt(l.datum))
            continue;
        const auto it = l.noten.constFind(schueler_id);
        if (it == l.noten.cend())
            continue;
        const std::optional<int> wert = notenwert_sechzigstel(*it, r.tendenz);
        if (!wert)
            continue;
        // Sums stay in weighted sixtieths until the end: a 2 of weight 2 and a 3 of weight 1 give
        // 240 + 180 = 420, and 420 / (3 * 60) is 7/3.
        summe[std::size_t(l.bereich)] += std::int64_t(l.gewicht) * *wert;
        gewicht[std::size_t(l.bereich)] += l.gewicht;
        ++t.bereiche[std::size_t(l.bereich)].anzahl;
        ++t.anzahl;
    }
    Bruch zaehler{0, 1};
    std::int64_t gewicht_summe = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Bereichsergebnis& b = t.bereiche[i];
        b.name = r.bereiche[i].name;
        b.gewicht = gewichte[i];
        // An area without grades keeps its name and weight for display but enters neither sum, so
        // the other areas share the total among themselves. Skipping it also keeps a zero
        // denominator away from kuerze.
        if (b.anzahl == 0)
            continue;
        b.mittel = kuerze(summe[i], Ganz128(gewicht[i]) * SECHZIGSTEL);
        b.text = _mittel_text(b.mittel);
        zaehler = _plus(zaehler, _mal(*b.mittel, b.gewicht));
        gewicht_summe += b.gewicht;
    }
    if (gewicht_summe > 0)
        t.gesamt = _durch(zaehler, gewicht_summe);
    return t;
}

// The shares of the half-year grade (first) and of the second half's total (second). AlleNoten has
// no half-year grade to mix in, so its 1 : 1 is not used by _ergebnis.
std::pair<int, int> _verhaeltnis(Jahresmodus m) {
    switch (m) {
    case Jahresmodus::EinsZuZwei:
        return {1, 2};
    case Jahresmodus::DreiZuSieben:
        return {3, 7};
    case Jahresmodus::EinsZuEins:
    case Jahresmodus::AlleNoten:
        break;
    }
    return {1, 1};
}

void _hinweis(Ergebnis& e, HinweisArt art, const QString& text) {
    e.hinweise.push_back({art, text});
}

// For Schuljahr in a mode other than AlleNoten, `halbjahr` must hold a result, since it is
// dereferenced there; berechne sees to that.
Ergebnis _ergebnis(const Lerngruppe& g, int index, Zeitpunkt zeitpunkt,
                   const std::optional<Ergebnis>& halbjahr) {
    const Regeln& r = g.regeln;
    const NotenbuchSchueler& s = g.schueler.at(std::size_t(index));
    Ergebnis e;
    Teil t;
    bool halbjahr_offen = false;
    if (zeitpunkt == Zeitpunkt::Halbjahr) {
        t = _teil(g, s.id, _period(g, Abschnitt::ErstesHalbjahr));
    } else if (r.jahr == Jahresmodus::AlleNoten) {
        t = _teil(g, s.id, _period(g, Abschnitt::Schuljahr));
    } else {
        t = _teil(g, s.id, _period(g, Abschnitt::ZweitesHalbjahr));
        // The half-year's grade: decided, else its suggestion stands in.
        if (halbjahr->entscheidung)
            e.halbjahresnote = halbjahr->entscheidung;
        else if (halbjahr->anzahl > 0) {
            // The suggestion may itself be empty when a shown x,50 is left to the teacher. Then no
            // half-year grade enters and the total is the second half's alone, but the flag is
            // still raised.
            halbjahr_offen = true;
            e.halbjahresnote = halbjahr->vorschlag;
        }
    }
    e.bereiche = std::move(t.bereiche);
    e.anzahl = t.anzahl;
    e.gesamt = t.gesamt;
    // The half-year enters as a whole grade, not as its exact mean. A 2 and a second half of 5/2
    // at 1 : 2 give (2 + 5) / 3 = 7/3; without grades in the second half the half-year grade is
    // the total.
    if (e.halbjahresnote) {
        const Bruch note{*e.halbjahresnote, 1};
        if (e.gesamt) {
            const auto [a, b] = _verhaeltnis(r.jahr);
            e.gesamt = _durch(_plus(_mal(note, a), _mal(*e.gesamt, b)), a + b);
        } else {
            e.gesamt = note;
        }
    }
    // The suggestion is taken from the rounded hundredths, so it agrees with the number shown:
    // 2,495 is shown as 2,50 and is treated as x,50.
    if (e.gesamt) {
        e.gesamt_hundertstel = hundertstel(*e.gesamt);
        e.gesamt_text = hundertstel_text(*e.gesamt_hundertstel);
        e.vorschlag = vorschlag_aus(*e.gesamt_hundertstel, r.rundung);
    }

    const auto it = g.entscheidungen.constFind(s.id);
    if (it != g.entscheidungen.cend()) {
        if (const std::optional<Entscheidung>& d = (*it)[std::size_t(zeitpunkt)]) {
            e.entscheidung = d->note;
            e.begruendung = d->begruendung;
        }
    }

    // A decision outranks the suggestion: a suggested 5 that was decided as 4 is not flagged.
    const std::optional<int> note = e.entscheidung ? e.entscheidung : e.vorschlag;
    if (note && *note >= 5) {
        const std::optional<QDate>& mitteilung = s.mitteilung[std::size_t(zeitpunkt)];
        _hinweis(e, HinweisArt::Gefaehrdet,
                 mitteilung ? QStringLiteral("gefährdet – Mitteilung an die Eltern am %1")
                                  .arg(mitteilung->toString(QStringLiteral("dd.MM.yyyy")))
                            : QStringLiteral("gefährdet"));
    }
    if (e.gesamt_hundertstel && ist_grenzfall(*e.gesamt_hundertstel, r))
        _hinweis(e, HinweisArt::Grenzfall, QStringLiteral("Grenzfall"));
    if (e.gesamt && !e.vorschlag)
        _hinweis(e, HinweisArt::LehrkraftEntscheidet, QStringLiteral("Lehrkraft entscheidet"));
    for (const Bereichsergebnis& b : e.bereiche) {
        if (b.anzahl == 0)
            _hinweis(e, HinweisArt::BereichOhneNote,
                     QStringLiteral("Bereich ohne Note: %1").arg(b.name));
    }
    // In a year built on the half-year, this counts the grades of the second half only.
    if (e.anzahl < r.mindestnoten)
        _hinweis(e, HinweisArt::WenigerAlsNNoten,
                 r.mindestnoten == 1 ? QStringLiteral("weniger als 1 Note")
                                     : QStringLiteral("weniger als %1 Noten").arg(r.mindestnoten));
    // Compares with the suggestion as computed now, not with the one stored beside the decision,
    // so later grades can raise or clear this flag. A decision made where there is no suggestion
    // also counts as deviating.
    if (e.entscheidung && e.entscheidung != e.vorschlag && e.begruendung.trimmed().isEmpty())
        _hinweis(e, HinweisArt::BegruendungFehlt, QStringLiteral("Begründung fehlt"));
    if (halbjahr_offen)
        _hinweis(e, HinweisArt::HalbjahrNichtEntschieden,
                 QStringLiteral("Halbjahresnote nicht entschieden"));
    return e;
}

} // namespace

// Every fraction computed here passes through this function, which keeps the lowest terms that the
// memberwise == of Bruch relies on. Throws when the reduced parts don't fit 64 bits.
Bruch kuerze(Ganz128 zaehler, Ganz128 nenner) {
    if (nenner <= 0)
        throw std::invalid_argument("Bruch ohne positiven Nenner");
    const Ganz128 g = _ggt(zaehler, nenner);
    zaehler /= g;
    nenner /= g;
    constexpr Ganz128 gross = std::numeric_limits<std::int64_t>::max();
    if (zaehler > gross || -zaehler > gross || nenner > gross)
        throw std::overflow_error("Bruch zu groß");
    return {std::int64_t(zaehler), std::int64_t(nenner)};
}

std::int64_t hundertstel(const Bruch& b) {
    // floor(100 z / n + 1/2) = floor((200 z + n) / 2n), rounded towards -inf.
    const Ganz128 z = Ganz128(200) * b.zaehler + b.nenner;
    const Ganz128 n = Ganz128(2) * b.nenner;
    Ganz128 q = z / n;
    // Division truncates towards zero, so a negative quotient with a remainder needs one less to
    // become the floor: -3/500 gives z = -100, n = 1000, q = 0, corrected to -1.
    if (z % n != 0 && z < 0)
        --q;
    return std::int64_t(q);
}

QString hundertstel_text(std::int64_t h) {
    // The sign is written separately because -50 / 100 is 0 and would lose it: -50 becomes
    // "-0,50". The decimals are padded, so 205 becomes "2,05".
    const bool negativ = h < 0;
    const std::int64_t betrag = negativ ? -h : h;
    return QStringLiteral("%1%2,%3")
        .arg(negativ ? QStringLiteral("-") : QString())
        .arg(betrag / 100)
        .arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

// 249 gives 2 and 251 gives 3 under any rule; only 250 depends on `rundung`: 3 for the worse
// grade, 2 for the better one, nothing when the teacher decides.
std::optional<int> vorschlag_aus(std::int64_t h, Rundung rundung) {
    std::int64_t note = h / 100;
    const std::int64_t rest = h % 100;
    if (rest > 50)
        ++note;
    else if (rest == 50) {
        switch (rundung) {
        case Rundung::SchlechtereNote:
            ++note;
            break;
        case Rundung::BessereNote:
            break;
        case Rundung::LehrkraftEntscheidet:
            return std::nullopt;
        }
    }
    return int(std::clamp<std::int64_t>(note, 1, 6));
}

// Both ends belong to the band: from 45 to 55, a total of 2,45 or 2,55 is inside and 2,56 is not.
bool ist_grenzfall(std::int64_t h, const Regeln& regeln) {
    const std::int64_t rest = h % 100;
    return rest >= regeln.grenzfall_von && rest <= regeln.grenzfall_bis;
}

bool Ergebnis::hat(HinweisArt art) const {
    for (const Hinweis& h : hinweise) {
        if (h.art == art)
            return true;
    }
    return false;
}

std::vector<int> bereichsgewichte(const Lerngruppe& gruppe, const Zeitraum& zeitraum) {
    const Regeln& r = gruppe.regeln;
    std::vector<int> gewichte;
    for (const Bereich& b : r.bereiche)
        gewichte.push_back(b.gewicht);
    // The rule replaces the typed weights only when there are exactly two areas. It counts
    // columns, whether or not a given pupil has a grade in them.
    if (r.bayern_gso && gewichte.size() == 2) {
        int schulaufgaben = 0;
        for (const Leistung& l : gruppe.leistungen) {
            if (l.art == QStringLiteral("Schulaufgabe") && l.gewicht > 0 &&
                zeitraum.enthaelt(l.datum))
                ++schulaufgaben;
        }
        gewichte = {schulaufgaben >= 3 ? 2 : 1, 1};
    }
    return gewichte;
}

Ergebnis berechne(const Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt) {
    std::optional<Ergebnis> halbjahr;
    if (zeitpunkt == Zeitpunkt::Schuljahr && gruppe.regeln.jahr != Jahresmodus::AlleNoten)
        halbjahr = _ergebnis(gruppe, schueler, Zeitpunkt::Halbjahr, std::nullopt);
    return _ergebnis(gruppe, schueler, zeitpunkt, halbjahr);
}

std::vector<Ergebnis> berechne_alle(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt) {
    std::vector<Ergebnis> alle;
    alle.reserve(gruppe.schueler.size());
    for (int i = 0; i < int(gruppe.schueler.size()); ++i)
        alle.push_back(berechne(gruppe, i, zeitpunkt));
    return alle;
}

void entscheide(Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt, std::optional<int> note,
                const QDate& heute) {
    const QString id = gruppe.schueler.at(std::size_t(schueler)).id;
    const std::size_t z = std::size_t(zeitpunkt);
    // Taking a decision back drops its reason too. The pupil's entry goes once neither moment has
    // a decision, so no empty entries stay behind.
    if (!note) {
        auto it = gruppe.entscheidungen.find(id);
        if (it == gruppe.entscheidungen.end())
            return;
        (*it)[z].reset();
        if (!(*it)[0] && !(*it)[1])
            gruppe.entscheidungen.erase(it);
        return;
    }
    if (*note < 1 || *note > 6)
        throw Fehler(QStringLiteral("Die Zeugnisnote muss eine ganze Note von 1 bis 6 sein."));
    // Computed before operator[] creates the slot, so a throwing computation leaves no empty entry
    // in the group.
    const std::optional<int> vorschlag = berechne(gruppe, schueler, zeitpunkt).vorschlag;
    std::optional<Entscheidung>& platz = gruppe.entscheidungen[id][z];
    const QString begruendung = platz ? platz->begruendung : QString();
    platz = Entscheidung{*note, begruendung, heute, vorschlag};
}

// The text is stored as typed; one of blanks only still counts as missing in _ergebnis, which
// trims it.
void begruende(Lerngruppe& gruppe, int schueler, Zeitpunkt zeitpunkt, const QString& begruendung) {
    const auto it = gruppe.entscheidungen.find(gruppe.schueler.at(std::size_t(schueler)).id);
    if (it == gruppe.entscheidungen.end() || !(*it)[std::size_t(zeitpunkt)])
        return;
    (*it)[std::size_t(zeitpunkt)]->begruendung = begruendung;
}

} // namespace zw
