// Appends per second to the points result log, once starting from an empty
// log and once at the end of a log of about 100 MB. An append opens the file
// with O_APPEND and writes one record, so its cost must not grow with the log:
// the ratio of the two rates should stay near 1.
//
// Run: build/bench/bench_anhaengen  (HOME is pointed at a temporary directory)

#include "common/pfade.h"
#include "storage/result_logs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace {

constexpr qint64 GROSSES_PROTOKOLL = 100'000'000;

QString g_home_leer;
QString g_home_gross;

void haenge_an_bench(benchmark::State& state, const QString* home, bool leer_beginnen) {
    qputenv("HOME", home->toUtf8());
    if (leer_beginnen)
        QFile::remove(zw::datenpfad(zw::EXPORT_FILE));
    for (auto _ : state) {
        zw::schreibe_csv_zeile(QStringLiteral("Lena Schmidt"), QStringLiteral("Mathematik"), 42.5,
                               QStringLiteral("2-"), QStringLiteral("gut (2-)"));
    }
    state.SetItemsProcessed(state.iterations());
}

// Writes a log of `groesse` bytes in plain 1 MB blocks of records.
bool baue_grosses_protokoll(const QString& home, qint64 groesse) {
    if (!QDir(home).mkpath(QStringLiteral(".zensurwerk_demo")))
        return false;
    QFile datei(home + QStringLiteral("/.zensurwerk_demo/") + QString::fromUtf8(zw::EXPORT_FILE));
    if (!datei.open(QIODevice::WriteOnly))
        return false;
    const QByteArray zeile = "07.03.2025 14:05;Lena Schmidt;Mathematik;42.5;2-;gut (2-)\r\n";
    QByteArray block = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    while (block.size() < 1'000'000)
        block += zeile;
    for (qint64 geschrieben = 0; geschrieben < groesse; geschrieben += block.size()) {
        if (datei.write(block) != block.size())
            return false;
        block = zeile.repeated(1'000'000 / zeile.size());
    }
    return true;
}

// Console output as usual, plus the median rate of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median_rate;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                median_rate[run.run_name.function_name] = run.counters.at("items_per_second");
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 2;
    g_home_leer = tmp.filePath(QStringLiteral("leer"));
    g_home_gross = tmp.filePath(QStringLiteral("gross"));
    QDir().mkpath(g_home_leer);
    if (!baue_grosses_protokoll(g_home_gross, GROSSES_PROTOKOLL)) {
        std::fprintf(stderr, "Das große Protokoll konnte nicht angelegt werden.\n");
        return 2;
    }
    const qint64 groesse = QFile(g_home_gross + QStringLiteral("/.zensurwerk_demo/") +
                                 QString::fromUtf8(zw::EXPORT_FILE))
                               .size();
    std::printf("Großes Protokoll: %lld Bytes\n", static_cast<long long>(groesse));

    const char* leer = "anhaengen/leeres_protokoll";
    const char* gross = "anhaengen/protokoll_100MB";
    for (const auto& [name, home, leer_beginnen] :
         {std::tuple{leer, &g_home_leer, true}, std::tuple{gross, &g_home_gross, false}}) {
        benchmark::RegisterBenchmark(name, haenge_an_bench, home, leer_beginnen)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (reporter.median_rate.count(leer) && reporter.median_rate.count(gross)) {
        const double r_leer = reporter.median_rate[leer];
        const double r_gross = reporter.median_rate[gross];
        std::printf("\nMedian Anhängen/s, leeres Protokoll: %.0f\n", r_leer);
        std::printf("Median Anhängen/s, 100-MB-Protokoll: %.0f\n", r_gross);
        std::printf("Verhältnis leer / 100 MB: %.3f\n", r_leer / r_gross);
    }
    return 0;
}
