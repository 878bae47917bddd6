// The class sheet at a class's size and far beyond it: one edit (the row
// regraded and every figure worked out anew, as the window does after each
// cell), a pasted block of 1,000 rows, and the two documents for 40 pupils.
// A frame is about 16 ms; the documents should be ready well under a second.
//
// Run: build/bench/bench_klassenarbeit  (QT_QPA_PLATFORM=offscreen is set)

#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

zw::Klassenarbeit _klasse(int zeilen) {
    zw::Klassenarbeit b = zw::neue_klassenarbeit(zw::Modus::Punkte, QDateTime::currentDateTime());
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.maximalpunkte = QStringLiteral("40");
    for (int i = 0; i < zeilen; ++i)
        b.zeilen.push_back({QStringLiteral("Schülerin %1").arg(i + 1),
                            QString::number((i * 7) % 41) + QStringLiteral(",5"),
                            {}});
    return b;
}

// One cell typed: the model regrades its row, the window works out the figures.
void bearbeiten(benchmark::State& state) {
    zw::KlassenarbeitModell modell;
    modell.setze_blatt(_klasse(int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        const int zeile = i % modell.rowCount();
        modell.setData(modell.index(zeile, 1), QString::number(i++ % 40));
        const zw::Kennzahlen k = zw::berechne_kennzahlen(modell.blatt(), modell.bewertungen(),
                                                         zw::Genehmigungsgrenze::Drittel);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(bearbeiten)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A block of 1,000 names and points pasted into an empty sheet.
void einfuegen(benchmark::State& state) {
    QList<QStringList> block;
    for (int i = 0; i < 1000; ++i)
        block.append({QStringLiteral("Schüler %1").arg(i), QString::number(i % 41)});
    for (auto _ : state) {
        zw::KlassenarbeitModell modell;
        modell.setze_blatt(_klasse(0));
        modell.fuege_ein(0, 0, block);
        const zw::Kennzahlen k = zw::berechne_kennzahlen(modell.blatt(), modell.bewertungen(),
                                                         zw::Genehmigungsgrenze::Drittel);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(einfuegen)->Unit(benchmark::kMillisecond);

void pdf_seite(benchmark::State& state) {
    zw::Klassenarbeit b = _klasse(40);
    b.mit_namensliste = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zw::klassenarbeit_pdf_bytes(b, zw::Genehmigungsgrenze::Drittel, QString()));
}
BENCHMARK(pdf_seite)->Unit(benchmark::kMillisecond);

void einleger(benchmark::State& state) {
    const zw::Klassenarbeit b = _klasse(40);
    for (auto _ : state)
        benchmark::DoNotOptimize(zw::einleger_pdf_bytes(b, QString()));
}
BENCHMARK(einleger)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the documents
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
