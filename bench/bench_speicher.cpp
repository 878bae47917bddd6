// The running program's resident memory over repeated overviews: the main
// window offscreen with its own temporary HOME, both logs from
// `bench_gesamtuebersicht erzeugen` (2 x 40,000 records by default), and the
// real overview command run again and again, its boxes answered with OK.
//
//   bench_speicher [mit|ohne] [laeufe] [zeilen]
//
// "ohne" measures the program as it was before it gave free memory back:
// this file stands in for the allocator's malloc_trim, counts the calls and
// passes them on to the C library only in "mit". The program itself has no
// such switch.
//
// Prints one JSON line before the first overview and one after each
// (VmRSS from /proc/self/status, the overview's wall and CPU time, the
// process's CPU time including its worker threads), then a summary with the
// resident memory after the first and after the last overview.
// bench/speicher_vergleich.py runs both kinds in turns.

#include "bench_gemeinsam.h"
#include "ui/gesamtuebersicht_befehl.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool g_mit_trim = true;
int g_trim_aufrufe = 0;

// VmRSS of this process in MiB, or -1.
double vmrss_mib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith("VmRSS:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace

// Found before the C library's (the program's code is linked into this file),
// so "ohne" can leave the call out without a switch in the program.
extern "C" int malloc_trim(std::size_t rand) noexcept {
    ++g_trim_aufrufe;
    if (!g_mit_trim)
        return 0;
    using Trim = int (*)(std::size_t);
    static const auto echt = reinterpret_cast<Trim>(dlsym(RTLD_NEXT, "malloc_trim"));
    return echt ? echt(rand) : 0;
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!zw::bench::eigenes_zuhause(home))
        return 2;
    int laeufe = 7;
    qint64 zeilen = 80000;
    int zahlen = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "mit") == 0)
            g_mit_trim = true;
        else if (std::strcmp(argv[i], "ohne") == 0)
            g_mit_trim = false;
        else if (zahlen++ == 0)
            laeufe = std::max(1, std::atoi(argv[i]));
        else
            zeilen = std::max(1LL, std::atoll(argv[i]));
    }
    QApplication app(argc, argv);
    if (QProcess::execute(QStringLiteral(ZW_BENCH_GESAMT),
                          {QStringLiteral("erzeugen"), QString::number(zeilen)}) != 0) {
        std::fprintf(stderr, "bench_gesamtuebersicht erzeugen ist gescheitert.\n");
        return 1;
    }

    // Every box is answered with OK (no PDF viewer is started); a failure ends the run.
    bool fehler = false;
    zw::setze_meldungs_abfang([&fehler](const zw::Meldung& m) -> std::optional<bool> {
        if (m.art == zw::MeldungsArt::Fehler) {
            fehler = true;
            std::fprintf(stderr, "%s\n", qPrintable(m.text));
        }
        return false;
    });
    QWidget fenster;
    zw::MainView view(&fenster);
    fenster.show();
    QApplication::processEvents();

    const char* art = g_mit_trim ? "mit" : "ohne";
    std::printf("{\"art\": \"%s\", \"lauf\": 0, \"rss_mib\": %.1f}\n", art, vmrss_mib());
    double rss_erster = 0, rss_letzter = 0, cpu_summe = 0;
    for (int i = 1; i <= laeufe; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        const double cpu_vorher = zw::bench::cpu_ms();
        zw::gesamtuebersicht_befehl(&fenster);
        const double cpu = zw::bench::cpu_ms() - cpu_vorher;
        const double wand = double(uhr.nsecsElapsed()) / 1e6;
        if (fehler)
            return 1;
        const double rss = vmrss_mib();
        if (i == 1)
            rss_erster = rss;
        rss_letzter = rss;
        cpu_summe += cpu;
        std::printf("{\"art\": \"%s\", \"lauf\": %d, \"rss_mib\": %.1f, \"ms\": %.1f, "
                    "\"cpu_ms\": %.1f}\n",
                    art, i, rss, wand, cpu);
        std::fflush(stdout);
    }
    std::printf("{\"art\": \"%s\", \"zeilen\": %lld, \"laeufe\": %d, \"rss_nach_1_mib\": %.1f, "
                "\"rss_nach_letztem_mib\": %.1f, \"verhaeltnis\": %.2f, \"cpu_ms_je_lauf\": %.1f, "
                "\"trim_aufrufe\": %d}\n",
                art, static_cast<long long>(zeilen), laeufe, rss_erster, rss_letzter,
                rss_letzter / rss_erster, cpu_summe / laeufe, g_trim_aufrufe);
    return 0;
}
