// A dictation table of 40,000 codes from an edited file: how long loading the
// file and one grade lookup take. Both must stay in the millisecond range
// (setze finds a code through a hash index, the lookup is one pass).
//
// Run: build/bench/bench_diktat  (HOME is pointed at a temporary directory)

#include "common/pfade.h"
#include "grading/diktat.h"
#include "grading/tabellen_json.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int CODES = 40'000;

bool schreibe_grosse_tabelle() {
    std::vector<zw::JsonEintrag> eintraege;
    eintraege.reserve(CODES);
    for (int i = 0; i < CODES; ++i) // limits in mixed order, one NaN in every hundred
        eintraege.emplace_back(QStringLiteral("c%1").arg(i),
                               i % 100 == 7 ? std::nan("") : double((i * 7919) % CODES) / 2);
    if (!QDir().mkpath(zw::config_dir()))
        return false;
    QFile datei(zw::datenpfad(zw::DIKTAT_CONFIG_FILE));
    return datei.open(QIODevice::WriteOnly) &&
           datei.write(zw::schreibe_tabellen_json(eintraege)) > 0;
}

void laden_bench(benchmark::State& state) {
    for (auto _ : state) {
        const zw::DiktatGrenzen g = zw::lade_diktat_schluessel();
        if (g.groesse() != CODES)
            state.SkipWithError("Tabelle nicht geladen");
        benchmark::DoNotOptimize(g);
    }
}

void nachschlagen_bench(benchmark::State& state) {
    const zw::DiktatGrenzen g = zw::lade_diktat_schluessel();
    double fehler = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zw::diktat_note_von_fehlern(fehler, g));
        fehler = fehler < CODES / 2 ? fehler + 123.25 : 0.0;
    }
}

BENCHMARK(laden_bench)->Unit(benchmark::kMillisecond);
BENCHMARK(nachschlagen_bench)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    if (!schreibe_grosse_tabelle()) {
        std::fprintf(stderr, "Tabelle konnte nicht geschrieben werden\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
