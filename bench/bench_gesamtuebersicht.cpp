// The total overview from large result logs, phase by phase, in one process
// per measurement (so its peak memory is the process's own):
//
//   bench_gesamtuebersicht erzeugen <zeilen>  writes both logs (half each) into $HOME
//   bench_gesamtuebersicht csv                read + order + overview CSV
//   bench_gesamtuebersicht pdf                read + order + page layout + PDF
//
// Each measuring mode prints one JSON line. bench/gesamt_vergleich.py runs
// them side by side with bench/gesamt_python.py; see the README.

#include "bench_gemeinsam.h"
#include "common/pfade.h"
#include "storage/gesamtuebersicht.h"
#include "storage/uebersicht/pdf.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace zw::bench;

// Page faults of the process so far: in a virtual machine each costs
// microseconds, so they are counted beside the CPU time.
long seitenfehler() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Minor faults need no disk access, major ones do; both are summed. The kernel's counters only
    // grow from process start, so a phase's share is the difference of two readings.
    return r.ru_minflt + r.ru_majflt;
}

QByteArray feld(const QString& text) {
    // Quotes a field only when it holds the separator, a quote or a line break, and doubles inner
    // quotes: Physik; Optik becomes "Physik; Optik", while a plain name stays as it is.
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        return '"' + text.toUtf8().replace("\"", "\"\"") + '"';
    return text.toUtf8();
}

// Class lists of a school: about 900 pupils with German names, umlauts and
// all; records spread over a school year; a few quoted fields.
int erzeugen(qsizetype zeilen) {
    const QStringList faecher = {QStringLiteral("Mathematik"), QStringLiteral("Deutsch"),
                                 QStringLiteral("Englisch"),   QStringLiteral("Sachunterricht"),
                                 QStringLiteral("Biologie"),   QStringLiteral("Erdkunde"),
                                 QStringLiteral("Geschichte"), QStringLiteral("Physik; Optik"),
                                 QStringLiteral("-")};
    const QStringList themen = {
        QStringLiteral("Bäume im Herbst"),        QStringLiteral("Der Igel"),
        QStringLiteral("Aufsatz \"Mein Hobby\""), QStringLiteral("Wörter mit ß"),
        QStringLiteral("Die Straßenbahn"),        QStringLiteral("-")};
    const QStringList arten = {QStringLiteral("klassisches Diktat"), QStringLiteral("Umdrehdiktat"),
                               QStringLiteral("Schleichdiktat"), QStringLiteral("Hördiktat"),
                               QStringLiteral("anderes")};
    // The fixed seed makes one build write the same logs again for the same row count, so runs
    // stay comparable.
    QRandomGenerator zufall(20250307);
    // bounded(n) yields 0 to n-1, so the index always fits, provided the list is not empty.
    const auto waehle = [&](const QStringList& l) { return l[zufall.bounded(int(l.size()))]; };
    const auto name = [&]() -> QString {
        // About one record in a hundred carries "-" in place of a name.
        if (zufall.bounded(100) == 0)
            return QStringLiteral("-");
        return waehle(VORNAMEN) + u' ' + waehle(NACHNAMEN);
    };
    // Days run from 26.08.2024 to 11.07.2025 (offsets 0 to 319), times from 07:00 to 15:59. Zero
    // padding keeps the width fixed: 3 September, five past seven, gives "03.09.2024 07:05".
    const auto stempel = [&]() {
        const QDate tag = QDate(2024, 8, 26).addDays(zufall.bounded(320));
        return QStringLiteral("%1.%2.%3 %4:%5")
            .arg(tag.day(), 2, 10, QLatin1Char('0'))
            .arg(tag.month(), 2, 10, QLatin1Char('0'))
            .arg(tag.year())
            .arg(7 + zufall.bounded(9), 2, 10, QLatin1Char('0'))
            .arg(zufall.bounded(60), 2, 10, QLatin1Char('0'));
    };

    // QFile::open creates no missing folders, so this has to come before the logs are opened.
    zw::erstelle_datenverzeichnis();
    QByteArray punkte = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    QByteArray diktat = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";
    // Each turn adds one record to both logs. The division drops a remainder: 5 gives two records
    // per log, and 0 leaves just the header lines.
    for (qsizetype i = 0; i < zeilen / 2; ++i) {
        // Drawn once and used twice, so that grade and description agree: "2-" goes with "gut
        // (2-)". The grade is random and does not follow from the points.
        const QString n1 = waehle(NOTEN);
        // Points lie between 0.0 and 49.5 in steps of a half: a draw of 85 gives "42.5".
        punkte += stempel().toUtf8() + ';' + feld(name()) + ';' + feld(waehle(faecher)) + ';' +
                  QByteArray::number(zufall.bounded(100) / 2.0, 'f', 1) + ';' + n1.toUtf8() + ';' +
                  beschreibung(n1).toUtf8() + "\r\n";
        const QString n2 = waehle(NOTEN);
        // The kinds of dictation skip feld because none of them holds a character that needs
        // quoting. The mistakes are whole numbers from 0 to 29 with ".0" appended.
        diktat += stempel().toUtf8() + ';' + feld(name()) + ';' + feld(waehle(themen)) + ';' +
                  waehle(arten).toUtf8() + ';' + QByteArray::number(zufall.bounded(30)) + ".0;" +
                  n2.toUtf8() + ';' + beschreibung(n2).toUtf8() + "\r\n";
    }
    QFile a(zw::datenpfad(zw::EXPORT_FILE)), b(zw::datenpfad(zw::DIKTAT_EXPORT_FILE));
    // WriteOnly truncates, so earlier logs at these paths are replaced. The second log is opened
    // only once the first was written in full.
    if (!a.open(QIODevice::WriteOnly) || a.write(punkte) != punkte.size() ||
        !b.open(QIODevice::WriteOnly) || b.write(diktat) != diktat.size()) {
        std::fprintf(stderr, "Die Protokolle konnten nicht geschrieben werden.\n");
        return 1;
    }
    std::printf("{\"bytes\": %lld}\n", static_cast<long long>(punkte.size() + diktat.size()));
    return 0;
}

// Returns the time since the last start and restarts the clock, so consecutive calls measure
// adjoining phases.
double ms(QElapsedTimer& uhr) {
    const double t = double(uhr.nsecsElapsed()) / 1e6;
    uhr.restart();
    return t;
}

int messen(bool mit_pdf) {
    QElapsedTimer uhr;
    uhr.start();
    const double cpu_anfang = cpu_ms();
    const long fehler_anfang = seitenfehler();
    zw::UnifiedRows rows = zw::_lies_beide_protokolle();
    const double lesen = ms(uhr);
    const double cpu_lesen = cpu_ms();
    const long fehler_lesen = seitenfehler();
    // The peak never falls when memory is freed, so a later reading shows growth only if a phase
    // went beyond all earlier ones.
    const long rss_lesen = maxrss_kb();
    const zw::SchuelerGruppen gruppen = zw::_ordne_nach_schueler(rows);
    const double ordnen = ms(uhr);
    const double cpu_ordnen = cpu_ms();
    const long fehler_ordnen = seitenfehler();
    const long rss_ordnen = maxrss_kb();
    if (!mit_pdf) {
        zw::_write_gesamt_csv(rows);
        const double csv = ms(uhr);
        const double cpu_ende = cpu_ms();
        // Neighbouring phases share their border readings, so the three CPU times add up to
        // cpu_ms.
        std::printf("{\"zeilen\": %zu, \"lesen_ms\": %.2f, \"ordnen_ms\": %.2f, \"csv_ms\": %.2f, "
                    "\"gesamt_ms\": %.2f, \"cpu_ms\": %.2f, \"lesen_cpu_ms\": %.2f, "
                    "\"ordnen_cpu_ms\": %.2f, \"csv_cpu_ms\": %.2f, \"lesen_seitenfehler\": %ld, "
                    "\"ordnen_seitenfehler\": %ld, \"csv_seitenfehler\": %ld, \"maxrss_kb\": %ld, "
                    "\"maxrss_nach_lesen_kb\": %ld, \"maxrss_nach_ordnen_kb\": %ld}\n",
                    rows.size(), lesen, ordnen, csv, lesen + ordnen + csv, cpu_ende - cpu_anfang,
                    cpu_lesen - cpu_anfang, cpu_ordnen - cpu_lesen, cpu_ende - cpu_ordnen,
                    fehler_lesen - fehler_anfang, fehler_ordnen - fehler_lesen,
                    seitenfehler() - fehler_ordnen, maxrss_kb(), rss_lesen, rss_ordnen);
        return 0;
    }
    // A fresh baseline: PDF mode reports layout and painting, without reading and ordering.
    const double cpu_pdf = cpu_ms();
    // The fixed time stamp keeps the document's text independent of the clock.
    const zw::pdf::Seitenmodell modell =
        zw::pdf::gesamt_pdf_layout(rows, gruppen, QStringLiteral("07.03.2025 14:05"));
    const double layout = ms(uhr);
    const QByteArray pdf = zw::pdf::gesamt_pdf_bytes(rows, modell);
    const double malen = ms(uhr);
    // Kept for a look at the pages (pdftoppm).
    QFile datei(zw::datenpfad(zw::GESAMT_PDF_FILE));
    // If the copy cannot be opened, the measurement is still printed.
    if (datei.open(QIODevice::WriteOnly))
        datei.write(pdf);
    const auto seiten = modell.seiten.size();
    // This span includes writing the copy, which layout_ms and pdf_ms leave out.
    const double cpu = cpu_ms() - cpu_pdf;
    // The rates divide pages by seconds: 200 pages with 100 ms layout and 400 ms painting make 400
    // pages per second.
    std::printf("{\"zeilen\": %zu, \"seiten\": %zu, \"layout_ms\": %.2f, \"pdf_ms\": %.2f, "
                "\"seiten_pro_s\": %.1f, \"cpu_ms\": %.2f, \"seiten_pro_cpu_s\": %.1f, "
                "\"pdf_bytes\": %lld, \"maxrss_kb\": %ld}\n",
                rows.size(), seiten, layout, malen, double(seiten) / ((layout + malen) / 1000.0),
                cpu, double(seiten) / (cpu / 1000.0), static_cast<long long>(pdf.size()),
                maxrss_kb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the application object is built, so the variable must be set
    // before that. A caller's own choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Decided before the QGuiApplication below, since a process may hold only one application
    // object at a time.
    if (argc >= 2 && std::strcmp(argv[1], "csv") == 0) {
        // The CSV path needs no fonts: a core application, as the real
        // program's worker would have it, keeps the comparison fair.
        QCoreApplication app(argc, argv);
        return messen(false);
    }
    QGuiApplication app(argc, argv);
    // Without a row count this falls through to the usage message and exit code 2.
    if (argc >= 3 && std::strcmp(argv[1], "erzeugen") == 0)
        return erzeugen(QByteArray(argv[2]).toLongLong());
    if (argc >= 2 && std::strcmp(argv[1], "pdf") == 0)
        return messen(true);
    std::fprintf(stderr, "Aufruf: %s erzeugen <zeilen> | csv | pdf\n", argv[0]);
    return 2;
}
