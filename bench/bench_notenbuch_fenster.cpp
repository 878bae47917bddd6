// The gradebook's window after one typed grade: the time from the model's
// setData to the view's repaint done (the row's results worked out anew and
// both views, the frozen names and the grades, painted), at a class's size
// (35 pupils × 60 columns) and at the limits (200 × 500); the goal is one
// frame (16 ms) for the first and no stall over 100 ms at the limits. Also
// opening the window (the file read, the table laid out and first painted)
// and the save that follows typing (on the GUI thread, a second later).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_notenbuch_fenster
// (or on an X server, where painting goes to the screen).

#include "grading/notenschluessel.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"
#include "ui/notenbuch/notenbuch_fenster.h"
#include "ui/notenbuch/notenbuch_modell.h"
#include "ui/notenbuch/notenbuch_tabelle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "bench_notenbuch_gruppe.h"

namespace {

zw::Lerngruppe _gruppe(int schueler, int spalten) {
    return bench_gruppe(schueler, spalten);
}

double _median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

void _messe(int schueler, int spalten, QTextStream& aus) {
    const zw::Lerngruppe g = _gruppe(schueler, spalten);
    zw::speichere_notenbuch(g);
    std::vector<double> oeffnen, tippen, speichern;
    for (int runde = 0; runde < 5; ++runde) {
        QElapsedTimer uhr;
        uhr.start();
        auto* f = new zw::NotenbuchFenster(nullptr);
        f->oeffne_gruppe(zw::notenbuch_pfad(g));
        f->show();
        f->repaint();
        QApplication::processEvents();
        oeffnen.push_back(uhr.nsecsElapsed() / 1e6);

        zw::NotenbuchModell* m = f->modell();
        zw::NotenbuchTabelle* t = f->tabelle();
        const QStringList& codes = zw::punkte_codes();
        for (int n = 0; n < 40; ++n) {
            // A visible cell, so the repaint has something to do.
            const QModelIndex zelle = m->index(n % std::min(10, schueler), 1 + n % 3);
            uhr.restart();
            m->setData(zelle, codes[(n * 7) % 15]);
            t->viewport()->repaint();
            t->feste_spalte()->viewport()->repaint();
            QApplication::processEvents();
            tippen.push_back(uhr.nsecsElapsed() / 1e6);
        }
        // The save the window makes a second after typing.
        uhr.restart();
        zw::speichere_notenbuch(m->gruppe());
        speichern.push_back(uhr.nsecsElapsed() / 1e6);
        delete f;
    }
    aus << QStringLiteral("%1 × %2: Öffnen %3 ms, eine Note bis gezeichnet %4 ms (Median), "
                          "höchstens %5 ms, Speichern %6 ms\n")
               .arg(schueler)
               .arg(spalten)
               .arg(_median(oeffnen), 0, 'f', 1)
               .arg(_median(tippen), 0, 'f', 2)
               .arg(*std::max_element(tippen.begin(), tippen.end()), 0, 'f', 2)
               .arg(_median(speichern), 0, 'f', 1);
    aus.flush();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QTextStream aus(stdout);
    _messe(35, 60, aus);
    _messe(200, 500, aus);
    return 0;
}
