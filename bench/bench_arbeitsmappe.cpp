// The overview's workbook beside its PDF, from the same ordered rows, one
// process per measurement (so its peak memory is the process's own):
//
//   bench_arbeitsmappe mappe <zeilen>   the workbook ("Übersicht" and "Schüler")
//   bench_arbeitsmappe pdf <zeilen>     the PDF (page layout and painting)
//   bench_arbeitsmappe keins <zeilen>   neither: the memory of the rows alone
//
// A third argument names a path where the workbook is kept, for a look at
// it (soffice --headless --convert-to pdf shows its print set-up).
//
// Each prints one JSON line: wall and CPU time of the document alone (the
// rows are made and ordered before the clock starts) and the peak memory of
// the whole process. bench/arbeitsmappe_vergleich.py runs both in turns.

#include "bench_gemeinsam.h"
#include "storage/gesamtuebersicht.h"
#include "storage/uebersicht/gesamt_mappe.h"
#include "storage/uebersicht/layout.h"
#include "storage/uebersicht/pdf.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace zw::bench;

// Half points rows, half dictation rows of about 900 pupils, as a school's
// logs hold them.
zw::UnifiedRows zeilen(qsizetype anzahl) {
    QRandomGenerator zufall(20250307);
    const auto waehle = [&](const QStringList& l) { return l[zufall.bounded(int(l.size()))]; };
    zw::UnifiedRows rows;
    rows.reserve(std::size_t(anzahl));
    for (qsizetype i = 0; i < anzahl; ++i) {
        const bool punkte = i % 2 == 0;
        const QDate tag = QDate(2024, 8, 26).addDays(zufall.bounded(320));
        const QString note = waehle(NOTEN);
        rows.push_back({tag.toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" %1:%2")
                                .arg(7 + zufall.bounded(9), 2, 10, QLatin1Char('0'))
                                .arg(zufall.bounded(60), 2, 10, QLatin1Char('0')),
                        zufall.bounded(100) == 0 ? QStringLiteral("-")
                                                 : waehle(VORNAMEN) + u' ' + waehle(NACHNAMEN),
                        punkte ? QStringLiteral("Mathematik") : QStringLiteral("Der Igel"),
                        punkte ? QStringLiteral("Lernzielkontrolle") : QStringLiteral("Hördiktat"),
                        punkte ? QString::number(zufall.bounded(100) / 2.0, 'f', 1)
                               : QString::number(zufall.bounded(30)) + QStringLiteral(".0"),
                        note, beschreibung(note)});
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QByteArray art = argc == 3 || argc == 4 ? QByteArray(argv[1]) : QByteArray();
    if (art != "mappe" && art != "pdf" && art != "keins") {
        std::fprintf(stderr, "Aufruf: bench_arbeitsmappe mappe|pdf|keins <zeilen> [mappe.xlsx]\n");
        return 2;
    }
    zw::UnifiedRows rows = zeilen(QByteArray(argv[2]).toLongLong());
    const zw::SchuelerGruppen gruppen = zw::_ordne_nach_schueler(rows);
    QTemporaryDir ordner;
    QElapsedTimer uhr;
    const double cpu_anfang = cpu_ms();
    uhr.start();
    qint64 bytes = 0;
    if (art == "mappe") {
        const QString pfad = argc == 4 ? QString::fromLocal8Bit(argv[3])
                                       : ordner.filePath(QStringLiteral("gesamt.xlsx"));
        zw::schreibe_gesamt_arbeitsmappe(pfad, rows, gruppen);
        bytes = QFile(pfad).size();
    } else if (art == "pdf") {
        const auto modell =
            zw::pdf::gesamt_pdf_layout(rows, gruppen, QStringLiteral("07.03.2025 14:05"));
        bytes = zw::pdf::gesamt_pdf_bytes(rows, modell).size();
    }
    const double wand = double(uhr.nsecsElapsed()) / 1e6;
    std::printf("{\"art\": \"%s\", \"zeilen\": %zu, \"ms\": %.1f, \"cpu_ms\": %.1f, "
                "\"bytes\": %lld, \"maxrss_kb\": %ld}\n",
                argv[1], rows.size(), wand, cpu_ms() - cpu_anfang, static_cast<long long>(bytes),
                maxrss_kb());
    return 0;
}
