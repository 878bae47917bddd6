#include "klassenarbeit/viertelstufen.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

// Beyond this a double holds no quarters any more; no count of errors gets there.
constexpr double GROESSTER_VIERTELWERT = 1e12;

double _viertel(qint64 k) {
    return double(k) / 4.0;
}

// Points: more points never give a worse grade (see schluessel_zeilen), so
// each code holds one run of the grid from 0 to the first quarter at or above
// the maximum (everything above grades as the maximum); each run's end is
// found by bisection.
std::vector<ViertelStufe> _punkte(const Klassenarbeit& blatt) {
    const double max_p = maximum(blatt);
    if (max_p > GROESSTES_MAXIMUM)
        throw Fehler(QStringLiteral("Maximalpunkte: Für den Notenschlüssel muss die "
                                    "Maximalpunktzahl höchstens %1 sein.")
                         .arg(anzahl_text(qint64(GROESSTES_MAXIMUM))));
    const auto letzte = qint64(std::ceil(max_p * 4.0));
    const auto note = [&](qint64 k) { return note_von_wert(blatt, _viertel(k), max_p); };
    std::vector<ViertelStufe> stufen;
    for (qint64 anfang = 0; anfang <= letzte;) {
        const QString n = note(anfang);
        stufen.push_back({_viertel(anfang), n});
        qint64 unten = anfang, oben = letzte; // the run ends in [unten, oben]
        while (unten < oben) {
            const qint64 mitte = unten + (oben - unten + 1) / 2;
            if (note(mitte) == n)
                unten = mitte;
            else
                oben = mitte - 1;
        }
        anfang = unten + 1;
    }
    return stufen;
}

// Errors: a count gets the code of the smallest limit not below it, so the
// grade can change only at the first quarter above a limit. Those quarters
// (and 0) are graded; a step stands where the code differs from the one
// before.
std::vector<ViertelStufe> _diktat(const Klassenarbeit& blatt) {
    std::vector<double> stellen{0.0};
    for (const auto& [code, grenze] : blatt.grenzen.eintraege()) {
        if (!(grenze >= 0) || grenze > GROESSTER_VIERTELWERT)
            continue; // never matched (negative, NaN), or beyond every count
        stellen.push_back(_viertel(qint64(std::floor(grenze * 4.0)) + 1));
    }
    std::sort(stellen.begin(), stellen.end());
    stellen.erase(std::unique(stellen.begin(), stellen.end()), stellen.end());
    std::vector<ViertelStufe> stufen;
    for (const double s : stellen) {
        const QString n = note_von_wert(blatt, s, 0);
        if (stufen.empty() || stufen.back().note != n)
            stufen.push_back({s, n});
    }
    return stufen;
}

} // namespace

std::vector<ViertelStufe> viertel_stufen(const Klassenarbeit& blatt) {
    return blatt.modus == Modus::Diktat ? _diktat(blatt) : _punkte(blatt);
}

bool im_viertelraster(double wert) {
    const double v = wert * 4.0;
    return std::isfinite(v) && std::floor(v) == v && std::fabs(wert) <= GROESSTER_VIERTELWERT;
}

} // namespace zw
