// The gradebook's papers and workbook at a class's size (35 pupils × 60
// columns) and at the limits (200 × 500): the workbook written to a file
// (both sheets, every mean, total and suggestion a formula), the
// Leistungsstand of every pupil laid out and as PDF, the Gewichtung as PDF;
// and the logged results offered to a group of 35 from a year's log (3,000
// records) and a decade's (80,000).
//
// Run: build/bench/bench_notenbuch_papiere  (QT_QPA_PLATFORM=offscreen and a
// temporary HOME are set)

#include "grading/notenschluessel.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_mappe.h"
#include "notenbuch/notenbuch_papiere.h"
#include "notenbuch/notenbuch_protokolle.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include "bench_notenbuch_gruppe.h"

#include <benchmark/benchmark.h>

namespace {

const QStringList& CODES = zw::punkte_codes();

zw::Lerngruppe _gruppe(int schueler, int spalten) {
    // Deutsch: the offered log results include dictations.
    return bench_gruppe(schueler, spalten, QStringLiteral("Deutsch"));
}

void mappe(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("n.xlsx"));
    for (auto _ : state)
        benchmark::DoNotOptimize(zw::speichere_notenbuch_mappe(pfad, g));
}
BENCHMARK(mappe)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

void leistungsstand_seiten(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zw::leistungsstand_seiten(g, zw::Zeitpunkt::Schuljahr, QDate(2027, 3, 1)));
}
BENCHMARK(leistungsstand_seiten)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

void leistungsstand_pdf(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zw::leistungsstand_pdf_bytes(g, zw::Zeitpunkt::Schuljahr, QDate(2027, 3, 1)));
}
BENCHMARK(leistungsstand_pdf)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

void gewichtung_pdf(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zw::gewichtung_pdf_bytes(g, QDate(2026, 9, 14)));
}
BENCHMARK(gewichtung_pdf)->Args({35, 60})->Args({200, 500})->Unit(benchmark::kMillisecond);

// A log of `n` records of 200 names (a third of them the group's), half of
// them in the group's subject, spread over ten school years.
void protokolle(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(35, 60);
    zw::UnifiedRows punkte, diktate;
    for (int i = 0; i < int(state.range(0)); ++i) {
        const QDate tag = QDate(2018, 8, 1).addDays(i * 3650 / int(state.range(0)));
        zw::UnifiedRow r{tag.toString(QStringLiteral("dd.MM.yyyy 10:00")),
                         QStringLiteral("Schülerin %1").arg(i % 105 + 1),
                         i % 2 ? QStringLiteral("Deutsch") : QStringLiteral("Mathematik"),
                         QStringLiteral("Lernzielkontrolle"),
                         QString::number(i % 40),
                         CODES[i % 15],
                         QStringLiteral("gut")};
        (i % 4 == 0 ? diktate : punkte).push_back(r);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(zw::offene_protokoll_ergebnisse(g, punkte, diktate));
}
BENCHMARK(protokolle)->Arg(3000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The workbook's temporary files go into the data folder: a HOME of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv); // fonts for the documents
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
