// The gradebook's papers and workbook at a class's size (35 pupils × 60
// columns) and at the limits (200 × 500): the workbook written to a file
// (both sheets, every mean, total and suggestion a formula), the
// Leistungsstand of every pupil laid out and as PDF, the Gewichtung as PDF;
// and the logged results offered to a group of 35 from a year's log (3,000
// records) and a decade's (80,000). And the longest stall of the GUI thread
// while the Leistungsstand of every pupil is made and saved, side by side:
// made on the GUI thread as it once was ("gui_thread") and off it, as the
// window makes it now ("hintergrund", with its progress dialog).
//
// Run: build/bench/bench_notenbuch_papiere  (QT_QPA_PLATFORM=offscreen and a
// temporary HOME are set)

#include "grading/notenschluessel.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_mappe.h"
#include "notenbuch/notenbuch_papiere.h"
#include "notenbuch/notenbuch_protokolle.h"

#include "common/datei.h"
#include "ui/papier_hintergrund.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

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

// The Leistungsstand of every pupil saved to a file, started from the event
// loop as a command is; a timer on the GUI thread every millisecond measures
// the longest time it did not get its turn. Counters: "stau_ms", that
// longest stall, and "seiten".
void leistungsstand_stau(benchmark::State& state) {
    const zw::Lerngruppe g = _gruppe(int(state.range(0)), int(state.range(1)));
    const bool hintergrund = state.range(2) != 0;
    const QDate stand(2027, 3, 1);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("stand.pdf"));
    QWidget fenster;
    fenster.resize(400, 300);
    fenster.show();
    zw::LangesPapier papier;
    papier.titel = QStringLiteral("Leistungsstand");
    papier.seiten = [g, stand](const zw::NachTeil& nach) {
        return zw::leistungsstand_seiten(g, zw::Zeitpunkt::Schuljahr, stand, {}, nach);
    };
    qint64 stau = 0, seiten = 0;
    for (auto _ : state) {
        QElapsedTimer uhr;
        qint64 zuletzt = 0, laengster = 0;
        QTimer takt;
        takt.setTimerType(Qt::PreciseTimer);
        takt.setInterval(1);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            const qint64 jetzt = uhr.nsecsElapsed();
            laengster = std::max(laengster, jetzt - zuletzt);
            zuletzt = jetzt;
        });
        QEventLoop schleife;
        QTimer::singleShot(5, &schleife, [&] {
            QByteArray pdf;
            if (hintergrund)
                pdf = zw::langes_papier_pdf(&fenster, papier).value_or(QByteArray());
            else
                pdf = zw::leistungsstand_pdf_bytes(g, zw::Zeitpunkt::Schuljahr, stand);
            zw::schreibe_datei(pfad, pdf);
            seiten = pdf.count("/Type /Page\n");
            // One more turn of the timer after the end.
            QTimer::singleShot(5, &schleife, &QEventLoop::quit);
        });
        uhr.start();
        takt.start();
        schleife.exec();
        takt.stop();
        stau = std::max(stau, laengster);
    }
    state.counters["stau_ms"] = double(stau) / 1e6;
    state.counters["seiten"] = double(seiten);
}
BENCHMARK(leistungsstand_stau)
    ->ArgNames({"schueler", "spalten", "hintergrund"})
    ->Args({35, 60, 0})
    ->Args({35, 60, 1})
    ->Args({200, 500, 0})
    ->Args({200, 500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    QApplication app(argc, argv); // fonts for the documents, the progress dialog
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
