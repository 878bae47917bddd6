// The gradebook's core after one typed grade: the grade set in the group and
// the results worked out anew, for the typed pupil's row (both report
// moments, as the window's row needs them) and for the whole group (both
// moments; what a changed column, date or rule asks). At a class's size
// (35 pupils × 60 columns) the goal is well inside one frame (16 ms); at the
// limits (200 × 500) no stall over 100 ms. The Bavarian rule counts the
// group's Schulaufgaben for every pupil, so it runs here too.
//
// Run: build/bench/bench_notenbuch

#include "grading/notenschluessel.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_rechnung.h"

#include "bench_notenbuch_gruppe.h"

#include <benchmark/benchmark.h>

namespace {

const QStringList& CODES = zw::punkte_codes();

zw::Lerngruppe _gruppe(int schueler, int spalten) {
    return bench_gruppe(schueler, spalten);
}

void _tippe(zw::Lerngruppe& g, int n, int& zeile) {
    zeile = n % int(g.schueler.size());
    zw::Leistung& l = g.leistungen[std::size_t(n % int(g.leistungen.size()))];
    l.noten.insert(g.schueler[std::size_t(zeile)].id, CODES[n % 15]);
}

void eine_note_zeile(benchmark::State& state) {
    zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    int n = 0, zeile = 0;
    for (auto _ : state) {
        _tippe(g, n++, zeile);
        benchmark::DoNotOptimize(zw::berechne(g, zeile, zw::Zeitpunkt::Halbjahr));
        benchmark::DoNotOptimize(zw::berechne(g, zeile, zw::Zeitpunkt::Schuljahr));
    }
}
BENCHMARK(eine_note_zeile)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMicrosecond);

void eine_note_alle(benchmark::State& state) {
    zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    int n = 0, zeile = 0;
    for (auto _ : state) {
        _tippe(g, n++, zeile);
        benchmark::DoNotOptimize(zw::berechne_alle(g, zw::Zeitpunkt::Halbjahr));
        benchmark::DoNotOptimize(zw::berechne_alle(g, zw::Zeitpunkt::Schuljahr));
    }
}
BENCHMARK(eine_note_alle)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

// The file's bytes after a typed grade (the save runs on every change).
void datei_bytes(benchmark::State& state) {
    zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    int n = 0, zeile = 0;
    for (auto _ : state) {
        _tippe(g, n++, zeile);
        benchmark::DoNotOptimize(zw::notenbuch_json(g));
    }
}
BENCHMARK(datei_bytes)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

void datei_lesen(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    const QByteArray bytes = zw::notenbuch_json(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(zw::notenbuch_aus_json(bytes, QStringLiteral("x")));
}
BENCHMARK(datei_lesen)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
