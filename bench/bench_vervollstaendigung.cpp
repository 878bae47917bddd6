// The completion of names and subjects against large result logs: how long
// the GUI thread is busy while a view reads them. Runs the real main window
// offscreen with its own temporary HOME:
//
//   bench_vervollstaendigung [laeufe]            logs of bench_gesamtuebersicht (900 names)
//   bench_vervollstaendigung [laeufe] eindeutig  every record with a name of its own
//   bench_vervollstaendigung [laeufe] lang       2,000 names of 32,767 characters (what an
//                                                entry field takes) and one of 1 MiB
//   bench_vervollstaendigung [laeufe] ohne       no logs: the view's own cost, to compare
//
// The logs hold 2 x 50,000 records ("lang": 2,001 more). Per run it measures, on the GUI
// thread:
//   wechsel_ms    the mode switch that builds the view (the logs are not read in it)
//   stau_max_ms   the longest the event loop was blocked after the switch until the
//                 completion lists were swapped in, watched for at least 500 ms (a
//                 zero-timer heartbeat; the first turn paints the new view);
//                 stau_cpu_max_ms the same in the GUI thread's own CPU time, without
//                 the waits for a busy machine's cores
//   bereit_ms     wall time from the switch until the lists were in (the worker's read)
//   tippen_max_ms the longest key press of typing "le", two backspaces and "mue" into the
//                 name field, the popup's matching and showing included
//   nachher_stau_max_ms  the longest block from a logged result until its refresh is in
//                 (nachher_cpu_max_ms: in CPU time)
// and prints one JSON line per run, then the medians. Then, side by side in the same
// run, the same keys in a field completed as before this completion (Qt's own
// filter, MatchContains ignoring case, over the 2,000 most recent values without a
// length bound): vorher_tippen_max_ms against nachher_tippen_max_ms.

#include "common/pfade.h"
#include "ui/main_view.h"
#include "ui/noten_gui.h"
#include "ui/vervollstaendigung.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bench_gemeinsam.h"

namespace {

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

// Both logs with a distinct name and subject in every record.
bool erzeuge_eindeutige() {
    zw::erstelle_datenverzeichnis();
    QByteArray punkte = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    QByteArray diktat = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";
    for (int i = 0; i < 50000; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray stempel = QStringLiteral("%1.%2.2025 %3:%4")
                                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                       .arg(1 + i / 28 % 12, 2, 10, QLatin1Char('0'))
                                       .arg(7 + i % 9, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                                       .toUtf8();
        punkte += stempel + ";Schülerin Nummer " + n + ";Fach " + n + ";42.0;2-;gut (2-)\r\n";
        diktat += stempel + ";Schüler Nummer " + n + ";Thema " + n +
                  ";Schleichdiktat;3.0;3+;befriedigend (3+)\r\n";
    }
    QFile a(zw::datenpfad(zw::EXPORT_FILE)), b(zw::datenpfad(zw::DIKTAT_EXPORT_FILE));
    return a.open(QIODevice::WriteOnly) && a.write(punkte) == punkte.size() &&
           b.open(QIODevice::WriteOnly) && b.write(diktat) == diktat.size();
}

// The longest key press of typing "le", two backspaces and "mue" into `feld`,
// whose completion popup is `popup`; keys go to the popup while it is open,
// as they do for a user.
double tippen_max_ms(QLineEdit* feld, QAbstractItemView* popup) {
    QElapsedTimer uhr;
    qint64 laengste = 0;
    const auto taste = [&](Qt::Key k, char c) {
        QWidget* ziel = popup->isVisible() ? static_cast<QWidget*>(popup) : feld;
        uhr.start();
        if (c)
            QTest::keyClick(ziel, c);
        else
            QTest::keyClick(ziel, k);
        laengste = std::max(laengste, uhr.nsecsElapsed());
    };
    feld->setFocus();
    for (const char c : {'l', 'e'})
        taste(Qt::Key_unknown, c);
    taste(Qt::Key_Backspace, 0);
    taste(Qt::Key_Backspace, 0);
    for (const char c : {'m', 'u', 'e'})
        taste(Qt::Key_unknown, c);
    popup->hide();
    feld->clear();
    return ms(laengste);
}

// The same keys in a field completed as before: the field's own QCompleter
// filtering the whole list (MatchContains, ignoring case) at each key.
double tippen_wie_vorher(const QStringList& werte) {
    QWidget fenster;
    auto* feld = new QLineEdit(&fenster);
    auto* vervollstaendiger = new QCompleter(new QStringListModel(werte, feld), feld);
    vervollstaendiger->setCompletionMode(QCompleter::PopupCompletion);
    vervollstaendiger->setCaseSensitivity(Qt::CaseInsensitive);
    vervollstaendiger->setFilterMode(Qt::MatchContains);
    vervollstaendiger->setModelSorting(QCompleter::UnsortedModel);
    if (auto* liste = qobject_cast<QListView*>(vervollstaendiger->popup()))
        liste->setUniformItemSizes(true);
    feld->setCompleter(vervollstaendiger);
    fenster.show();
    return tippen_max_ms(feld, vervollstaendiger->popup());
}

// Appends 2,000 records with names of 32,767 characters and one with a name
// of 1 MiB to the points log, all of them more recent than the others.
bool haenge_lange_an() {
    QByteArray punkte;
    for (int i = 0; i <= 2000; ++i) {
        QByteArray name = "Lena " + QByteArray::number(i) + ' ';
        name += QByteArray((i == 2000 ? 1 << 20 : 32767) - name.size(), 'e');
        punkte += "31.12.2030 23:59;" + name + ";Mathe;42.0;2-;gut (2-)\r\n";
    }
    QFile a(zw::datenpfad(zw::EXPORT_FILE));
    return a.open(QIODevice::Append) && a.write(punkte) == punkte.size();
}

constexpr double BEOBACHTUNG_MS = 500;

struct Lauf {
    double wechsel, stau_max, stau_cpu_max, bereit, tippen_max, nachher_stau_max, nachher_cpu_max;
    qsizetype namen;
};

Lauf messen(zw::MainView& view) {
    Lauf l{};
    zw::bench::Herzschlag herz;
    QElapsedTimer uhr;

    uhr.start();
    view.wechsel_modus(QStringLiteral("punkte"));
    l.wechsel = ms(uhr.nsecsElapsed());
    herz.start();
    auto* v = view.content()->findChild<zw::Vervollstaendigung*>();
    QSignalSpy fertig(v, &zw::Vervollstaendigung::aktualisiert);
    fertig.wait(60000);
    l.bereit = ms(uhr.nsecsElapsed());
    // Watched for at least BEOBACHTUNG_MS: the longest gap of a longer watch
    // is longer on a busy machine, so every kind is watched as long.
    QTest::qWait(int(std::max(0.0, BEOBACHTUNG_MS - l.bereit)));
    herz.stop();
    l.stau_max = ms(herz.max_ns());
    l.stau_cpu_max = ms(herz.cpu_max_ns());
    l.namen = v->werte(zw::Vervollstaendigung::Art::Namen).size();

    auto* name = view.content()->findChild<QLineEdit*>(QStringLiteral("e_name"));
    l.tippen_max = tippen_max_ms(name, zw::Vervollstaendigung::vervollstaendiger(name)->popup());

    // One result logged: the append, then the refresh on the worker.
    auto* punkte = view.content()->findChild<QLineEdit*>(QStringLiteral("e_punkte"));
    punkte->setText(QStringLiteral("42"));
    herz.start();
    uhr.restart();
    QTest::keyClick(punkte, Qt::Key_Return);
    fertig.wait(60000);
    QTest::qWait(int(std::max(0.0, BEOBACHTUNG_MS - ms(uhr.nsecsElapsed()))));
    herz.stop();
    l.nachher_stau_max = ms(herz.max_ns());
    l.nachher_cpu_max = ms(herz.cpu_max_ns());
    return l;
}

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    return w.empty() ? 0 : w[w.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!zw::bench::eigenes_zuhause(home))
        return 2;
    int laeufe = 5;
    bool eindeutig = false, ohne = false, lang = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "eindeutig") == 0)
            eindeutig = true;
        else if (std::strcmp(argv[i], "ohne") == 0)
            ohne = true;
        else if (std::strcmp(argv[i], "lang") == 0)
            lang = true;
        else
            laeufe = std::max(1, std::atoi(argv[i]));
    }
    QApplication app(argc, argv);

    if (ohne) {
    } else if (eindeutig) {
        if (!erzeuge_eindeutige()) {
            std::fprintf(stderr, "Die Protokolle konnten nicht geschrieben werden.\n");
            return 1;
        }
    } else if (QProcess::execute(QStringLiteral(ZW_BENCH_GESAMT),
                                 {QStringLiteral("erzeugen"), QStringLiteral("100000")}) != 0) {
        std::fprintf(stderr, "bench_gesamtuebersicht erzeugen ist gescheitert.\n");
        return 1;
    }
    if (lang && !haenge_lange_an()) {
        std::fprintf(stderr, "Die langen Namen konnten nicht geschrieben werden.\n");
        return 1;
    }

    QWidget fenster;
    zw::MainView view(&fenster);
    fenster.show();
    // Per measure: its name and its values over the runs.
    std::vector<std::pair<const char*, std::vector<double>>> werte = {
        {"wechsel_ms", {}},        {"stau_max_ms", {}},   {"stau_cpu_max_ms", {}},
        {"bereit_ms", {}},         {"tippen_max_ms", {}}, {"nachher_stau_max_ms", {}},
        {"nachher_cpu_max_ms", {}}};
    const auto ausgeben = [&werte](const QByteArray& anfang, int spalte) {
        QByteArray zeile = "{" + anfang;
        for (const auto& [name, w] : werte) {
            const double x = spalte < 0 ? median(w) : w[std::size_t(spalte)];
            zeile += ", \"" + QByteArray(name) + "\": " + QByteArray::number(x, 'f', 2);
        }
        std::printf("%s}\n", zeile.constData());
    };
    for (int i = 0; i < laeufe; ++i) {
        const Lauf l = messen(view);
        const double x[] = {l.wechsel,    l.stau_max,         l.stau_cpu_max,   l.bereit,
                            l.tippen_max, l.nachher_stau_max, l.nachher_cpu_max};
        for (std::size_t k = 0; k < werte.size(); ++k)
            werte[k].second.push_back(x[k]);
        ausgeben("\"lauf\": " + QByteArray::number(i + 1) +
                     ", \"namen\": " + QByteArray::number(l.namen),
                 i);
    }
    ausgeben("\"median\": true", -1);

    // Before and after side by side: the list the earlier completion had
    // (the long names are the most recent; it kept 2,000 values of any length).
    QStringList vorher;
    if (lang) {
        for (int i = 2000; i > 0; --i) {
            QString name = QStringLiteral("Lena %1 ").arg(i);
            vorher.append(name + QString((i == 2000 ? 1 << 20 : 32767) - name.size(), u'e'));
        }
    } else {
        view.wechsel_modus(QStringLiteral("punkte"));
        auto* v = view.content()->findChild<zw::Vervollstaendigung*>();
        QSignalSpy(v, &zw::Vervollstaendigung::aktualisiert).wait(60000);
        vorher = v->werte(zw::Vervollstaendigung::Art::Namen);
    }
    std::vector<double> alt;
    for (int i = 0; i < laeufe; ++i)
        alt.push_back(tippen_wie_vorher(vorher));
    const double nachher = median(werte[4].second);
    std::printf("{\"vorher_tippen_max_ms\": %.2f, \"nachher_tippen_max_ms\": %.2f, "
                "\"verhaeltnis\": %.1f}\n",
                median(alt), nachher, nachher > 0 ? median(alt) / nachher : 0.0);
    return 0;
}
