// The class sheet's window while its long commands run: the longest the
// window's thread is blocked (the largest gap of a zero-timer heartbeat,
// painting after the command included) during "Einleger", "Als PDF öffnen"
// (the page with its name list), "Einleger als PDF speichern…" and
// "Einleger drucken…" (to a PDF file, the dialog not counted), opening a
// sheet and one typed cell, for a class of 40 with 4 tasks and at the
// sheet's limits (1,000 rows, 100 tasks; the folder then holds 20 such
// sheets, which opening reads for their ids), and for 1,000 names of 200
// characters (the longest a sheet keeps). Each is measured side by side
// in the same run with the synchronous road the window took before:
//
//   papers   made and written on the window's thread (the same functions
//            the window called);
//   opening  the file read and checked on the window's thread, and the
//            table's columns measured by Qt's own measure of every cell, as
//            the window's table did before it kept its widths
//            (KlassenTabelle::setze_qt_breiten);
//   typing   the same cell typed, the columns measured by Qt's measure.
//
// The goal: no gap over 16 ms for a class of 40, none over 100 ms at the
// limits. Figures are medians of 5 rounds (ms), with the command's whole time.
//
// Run: build/bench/bench_klassenarbeit_fenster  (QT_QPA_PLATFORM=offscreen
// is set unless another platform is given)

#include "common/datei.h"
#include "common/einstellungsdatei.h"
#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "storage/dokument_rahmen.h"
#include "ui/klassenarbeit/klassen_tabelle.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/papier.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_gemeinsam.h"

namespace {

struct Messung {
    double stau = 0, dauer = 0; // the longest gap, the command's whole time
};

// `befehl` started from the event loop with the heartbeat running; after it
// the loop runs on for 100 ms (what it left to paint counts too).
Messung messe(const std::function<void()>& befehl) {
    zw::bench::Herzschlag herz;
    QEventLoop schleife;
    Messung m;
    QElapsedTimer uhr;
    QTimer::singleShot(0, [&] {
        uhr.start();
        befehl();
        m.dauer = double(uhr.nsecsElapsed()) / 1e6;
        QTimer::singleShot(100, &schleife, &QEventLoop::quit);
    });
    // The heartbeat's first turn comes after the command has started.
    QTimer::singleShot(0, [&] {});
    herz.start();
    schleife.exec();
    herz.stop();
    m.stau = double(herz.max_ns()) / 1e6;
    return m;
}

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

// `lang`: every name as long as a sheet keeps (200 characters).
zw::Klassenarbeit klasse(int zeilen, int aufgaben, bool lang = false) {
    zw::Klassenarbeit b = zw::neue_klassenarbeit(zw::Modus::Punkte, zw::jetzt());
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.maximalpunkte = QStringLiteral("40");
    b.mit_namensliste = true;
    for (int k = 0; k < aufgaben; ++k)
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(k + 1), 10});
    for (int i = 0; i < zeilen; ++i) {
        QString name = zw::bench::VORNAMEN[i % 30] + u' ' + zw::bench::NACHNAMEN[(i / 30) % 30];
        while (lang && name.size() < zw::KLASSENARBEIT_HOECHSTENS_ZEICHEN)
            name += u' ' + zw::bench::NACHNAMEN[(i + name.size()) % 30];
        zw::Schueler s{name.left(zw::KLASSENARBEIT_HOECHSTENS_ZEICHEN), {}, {}};
        for (int k = 0; k < aufgaben; ++k)
            s.aufgaben << QString::number((i * 7 + k * 3) % 11);
        if (aufgaben == 0)
            s.wert = QString::number((i * 7) % 41);
        b.zeilen.push_back(s);
    }
    return b;
}

void zeile(const char* was, const std::vector<Messung>& alt, const std::vector<Messung>& neu) {
    std::vector<double> as, ad, ns, nd;
    for (const Messung& m : alt) {
        as.push_back(m.stau);
        ad.push_back(m.dauer);
    }
    for (const Messung& m : neu) {
        ns.push_back(m.stau);
        nd.push_back(m.dauer);
    }
    const double a = median(as), n = median(ns);
    std::printf("  %s längste Lücke alt %8.1f  neu %7.1f  (%5.1f×)   Dauer alt %8.1f  neu "
                "%8.1f\n",
                qPrintable(QString::fromUtf8(was).leftJustified(34)), a, n, a / std::max(n, 0.01),
                median(ad), median(nd));
}

void messe_groesse(const char* name, int zeilen, int aufgaben, int blaetter, bool lang = false) {
    std::printf("%s: %d Zeilen × %d Aufgaben, %d Klassenarbeit(en) im Ordner%s\n", name, zeilen,
                aufgaben, blaetter, lang ? ", Namen von 200 Zeichen" : "");
    QDir(zw::klassenarbeiten_ordner()).removeRecursively();
    const zw::Klassenarbeit b = klasse(zeilen, aufgaben, lang);
    zw::speichere_klassenarbeit(b);
    for (int i = 1; i < blaetter; ++i)
        zw::speichere_klassenarbeit(klasse(zeilen, aufgaben, lang));
    const QString pfad = zw::klassenarbeit_pfad(b);

    auto* fenster = new zw::KlassenarbeitFenster(nullptr, zw::KlassenarbeitVorlage{});
    fenster->resize(980, 620);
    fenster->show();
    fenster->zeige_datei(pfad);
    QApplication::processEvents();
    QTemporaryDir ziel;
    const QString datei = ziel.filePath(QStringLiteral("Einleger.pdf"));
    zw::setze_papier_speicher_abfang([&](const QString&) { return datei; });

    constexpr int RUNDEN = 5;
    std::vector<Messung> alt, neu;
    // `mit_qt`: the old road with the columns measured by Qt's measure.
    const auto beide = [&](const char* was, const std::function<void()>& vorher,
                           const std::function<void()>& nachher, bool mit_qt = false) {
        alt.clear();
        neu.clear();
        for (int r = 0; r < RUNDEN; ++r) {
            zw::KlassenTabelle::setze_qt_breiten(mit_qt);
            alt.push_back(messe(vorher));
            zw::KlassenTabelle::setze_qt_breiten(false);
            neu.push_back(messe(nachher));
        }
        zeile(was, alt, neu);
    };

    beide(
        "Einleger",
        [&] {
            fenster->speichere_jetzt();
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(zw::speichere_einleger_pdf(fenster->blatt())));
        },
        [&] { fenster->einleger(); });
    beide(
        "Als PDF öffnen (mit Namensliste)",
        [&] {
            fenster->speichere_jetzt();
            QDesktopServices::openUrl(QUrl::fromLocalFile(
                zw::speichere_klassenarbeit_pdf(fenster->blatt(), fenster->blatt().grenze)));
        },
        [&] { fenster->als_pdf_oeffnen(); });
    beide(
        "Einleger als PDF speichern…",
        [&] {
            fenster->speichere_jetzt();
            const zw::Papier p = fenster->papier_einleger();
            zw::schreibe_datei(datei, zw::dokument::pdf_bytes(p.seiten()));
            zw::merke_ordner(p.zweck, ziel.path());
        },
        [&] { fenster->findChild<QAction*>(QStringLiteral("act_einleger_pdf"))->trigger(); });
    // Printed to a PDF file as the print dialog's printer (the dialog's own
    // time is not counted).
    const QString gedruckt = ziel.filePath(QStringLiteral("gedruckt.pdf"));
    const auto drucker_einrichten = [&](QPrinter& drucker) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(gedruckt);
    };
    zw::setze_papier_druck_abfang([&](QPrinter& drucker) {
        drucker_einrichten(drucker);
        return true;
    });
    beide(
        "Einleger drucken…",
        [&] {
            fenster->speichere_jetzt();
            const zw::Papier p = fenster->papier_einleger();
            const zw::dokument::Seitenmodell seiten = p.seiten();
            QPrinter drucker(QPrinter::HighResolution);
            drucker_einrichten(drucker);
            zw::dokument::male(seiten, drucker);
        },
        [&] { fenster->findChild<QAction*>(QStringLiteral("act_einleger_drucken"))->trigger(); });
    zw::setze_papier_druck_abfang({});
    beide(
        "Öffnen",
        [&] {
            zw::KlassenarbeitDatei d;
            const zw::Klassenarbeit gelesen = zw::oeffne_klassenarbeit_datei(pfad, d);
            fenster->zeige_gelesen(gelesen, d);
        },
        [&] { fenster->zeige_datei(pfad); }, true);
    int n = 0;
    const auto tippe = [&] {
        zw::KlassenarbeitModell* m = fenster->modell();
        m->setData(m->index(3, 1), QString::number(n++ % 10));
    };
    beide("Eine Zelle getippt", tippe, tippe, true);
    zw::setze_papier_speicher_abfang({});
    delete fenster;
}

} // namespace

// Takes the papers' "file" URLs as a viewer would, and does nothing.
class Betrachter : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void oeffne(const QUrl&) {}
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!zw::bench::eigenes_zuhause(home))
        return 2;
    QApplication app(argc, argv);
    // No viewer opens the papers, and no box waits for a click.
    Betrachter nichts;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &nichts, "oeffne");
    zw::setze_meldungs_abfang([](const zw::Meldung& m) -> std::optional<bool> {
        std::fprintf(stderr, "Meldung: %s\n", qPrintable(m.text));
        return true;
    });
    messe_groesse("Klasse", 40, 4, 1);
    messe_groesse("Grenzen", zw::KLASSENARBEIT_HOECHSTENS_ZEILEN,
                  zw::KLASSENARBEIT_HOECHSTENS_AUFGABEN, 20);
    messe_groesse("Lange Namen", zw::KLASSENARBEIT_HOECHSTENS_ZEILEN, 0, 1, true);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    return 0;
}

#include "bench_klassenarbeit_fenster.moc"
