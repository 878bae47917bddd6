// "Frühere Klassenarbeiten" at the limit: 20 sheets of about 4 MB each
// (1,000 rows of 100 tasks). Side by side in one run:
//   alt     the earlier listing (liste_klassenarbeiten: every file read and
//           parsed whole), which the dialog ran on the window's thread;
//   neu     the listing from the summaries at the files' heads
//           (liste_klassenarbeiten_kurz), on one thread;
//   fenster the dialog itself: until every row is shown, and the longest
//           time the window's thread did not answer meanwhile;
//   oeffnen opening one of the sheets from the list (oeffne_klassenarbeit_datei,
//           which looks through the others for a copy with the same id).
// Each phase runs in a process of its own (its own peak memory), five
// times; the medians are printed. The files are in the page cache (written
// just before), as they are when a teacher opens the list twice.
//
//   build/bench/bench_fruehere_klassenarbeiten

#include "bench_gemeinsam.h"

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_uebersicht.h"
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace zw;

namespace {

constexpr int BLAETTER = 20;

Klassenarbeit grosses_blatt(int n) {
    Klassenarbeit b =
        neue_klassenarbeit(Modus::Punkte, QDateTime(QDate(2026, 12, 1 + n), QTime(9, 0)));
    b.titel = QStringLiteral("Klassenarbeit Nr. %1").arg(n + 1);
    b.klasse = QStringLiteral("Q%1").arg(n % 4 + 1);
    b.fach = QStringLiteral("Mathematik");
    for (int a = 0; a < KLASSENARBEIT_HOECHSTENS_AUFGABEN; ++a)
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(a + 1), 10});
    for (int z = 0; z < KLASSENARBEIT_HOECHSTENS_ZEILEN; ++z) {
        Schueler s{bench::VORNAMEN[z % 30] + u' ' + bench::NACHNAMEN[(z / 30) % 30] +
                       QStringLiteral(" %1").arg(z),
                   {},
                   {}};
        for (int a = 0; a < KLASSENARBEIT_HOECHSTENS_AUFGABEN; ++a)
            s.aufgaben << QStringLiteral("7,25000000000000%1").arg(a % 10);
        b.zeilen.push_back(s);
    }
    return b;
}

struct Messung {
    double ms = 0;      // the whole listing
    double stau_ms = 0; // the longest the window's thread did not answer
    long kb = 0;        // peak memory above the start
    int zeilen = 0;
};

Messung phase(const QString& was) {
    Messung m;
    const long vorher = bench::maxrss_kb();
    QElapsedTimer uhr;
    if (was == QLatin1String("alt")) {
        uhr.start();
        m.zeilen = int(liste_klassenarbeiten().size());
        m.ms = double(uhr.nsecsElapsed()) / 1e6;
        m.stau_ms = m.ms; // it ran on the window's thread
    } else if (was == QLatin1String("oeffnen")) {
        // Opening one of them, as "Öffnen" in the list does (the other
        // files are looked through for a copy with the same id).
        const QString pfad = klassenarbeit_dateien(klassenarbeiten_ordner()).value(0);
        uhr.start();
        KlassenarbeitDatei datei;
        m.zeilen = int(oeffne_klassenarbeit_datei(pfad, datei).zeilen.size());
        m.ms = double(uhr.nsecsElapsed()) / 1e6;
        m.stau_ms = m.ms;
    } else if (was == QLatin1String("neu")) {
        uhr.start();
        m.zeilen = int(liste_klassenarbeiten_kurz().size());
        m.ms = double(uhr.nsecsElapsed()) / 1e6;
    } else {
        FruehereKlassenarbeitenDialog::Fenster fenster;
        fenster.offener_pfad = [] { return QString(); };
        fenster.oeffne = [](const QString&) {};
        fenster.offene_geloescht = [] {};
        // A tick every millisecond; the longest gap between two is the stall.
        QElapsedTimer seit_tick;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            m.stau_ms = std::max(m.stau_ms, double(seit_tick.nsecsElapsed()) / 1e6);
            seit_tick.restart();
        });
        QEventLoop schleife;
        uhr.start();
        seit_tick.start();
        tick.start();
        auto* dialog = new FruehereKlassenarbeitenDialog(nullptr, Modus::Punkte, fenster);
        QObject::connect(dialog, &FruehereKlassenarbeitenDialog::gelesen, &schleife,
                         &QEventLoop::quit);
        dialog->show();
        schleife.exec();
        m.ms = double(uhr.nsecsElapsed()) / 1e6;
        m.stau_ms = std::max(m.stau_ms, double(seit_tick.nsecsElapsed()) / 1e6);
        m.zeilen = dialog->findChild<QAbstractItemView*>()->model()->rowCount();
        delete dialog;
    }
    m.kb = bench::maxrss_kb() - vorher;
    return m;
}

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("phase")) {
        const Messung m = phase(args[2]);
        std::printf("%f %f %ld %d\n", m.ms, m.stau_ms, m.kb, m.zeilen);
        return 0;
    }

    QTemporaryDir heim;
    qputenv("HOME", heim.path().toUtf8());
    qint64 groesse = 0;
    for (int n = 0; n < BLAETTER; ++n) {
        const Klassenarbeit b = grosses_blatt(n);
        speichere_klassenarbeit(b);
        groesse += QFileInfo(klassenarbeit_pfad(b)).size();
    }
    std::printf("%d Klassenarbeiten, zusammen %.1f MB (je %.2f MB)\n\n", BLAETTER,
                double(groesse) / 1e6, double(groesse) / 1e6 / BLAETTER);
    std::printf("%-8s %12s %20s %15s %7s\n", "", "Dauer (ms)", "Fenster steht (ms)",
                "Speicher (MB)", "Zeilen");
    for (const char* was : {"alt", "neu", "fenster", "oeffnen"}) {
        std::vector<double> ms, stau, kb;
        int zeilen = 0;
        for (int i = 0; i < 5; ++i) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("phase"), QString::fromLatin1(was)});
            p.waitForFinished(-1);
            const QList<QByteArray> teile = p.readAllStandardOutput().trimmed().split(' ');
            if (teile.size() != 4) {
                std::fprintf(stderr, "Phase %s: %s\n", was, p.readAllStandardError().constData());
                return 1;
            }
            ms.push_back(teile[0].toDouble());
            stau.push_back(teile[1].toDouble());
            kb.push_back(teile[2].toDouble());
            zeilen = teile[3].toInt();
        }
        std::printf("%-8s %12.1f %20.1f %15.1f %7d\n", was, median(ms), median(stau),
                    median(kb) / 1024, zeilen);
    }
    return 0;
}
