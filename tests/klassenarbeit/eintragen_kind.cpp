// A second instance of the program for the class sheet's tests.
//
//   zw_eintragen_kind eintragen PFAD   opens the sheet file PFAD, enters it as
//       "Ergebnisse eintragen" does, writes "angehaengt" to standard output
//       between the append and the mark and waits there to be killed;
//   zw_eintragen_kind fenster PFAD     opens PFAD in the class sheet's window
//       (offscreen), writes "bereit" or "nur-lesen" with the status line and
//       keeps it open until standard input ends.
//
// Ends 1 with the failure's description on standard error.

#include "common/fehler.h"
#include "common/uhr.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QString pfad = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "eintragen") == 0) {
        try {
            zw::KlassenarbeitDatei datei;
            zw::Klassenarbeit blatt = zw::oeffne_klassenarbeit_datei(pfad, datei);
            zw::gleiche_ab(blatt);
            const QDateTime jetzt = zw::jetzt();
            zw::trage_ein(
                blatt, zw::plane_eintrag(blatt, jetzt), jetzt,
                [&datei](const zw::Klassenarbeit& b) { zw::speichere_klassenarbeit(b, datei); },
                [] {
                    std::fputs("angehaengt\n", stdout);
                    std::fflush(stdout);
                    for (;;)
                        ::pause();
                });
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s", f.what());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "fenster") == 0) {
        QApplication app(argc, argv);
        zw::KlassenarbeitFenster fenster(nullptr, zw::KlassenarbeitVorlage{});
        try {
            fenster.zeige_datei(pfad);
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s", f.what());
            return 1;
        }
        const QString status =
            fenster.findChild<QLabel*>(QStringLiteral("lbl_status"))->text().simplified();
        std::printf("%s %s\n", fenster.nur_lesen() ? "nur-lesen" : "bereit",
                    status.toUtf8().constData());
        std::fflush(stdout);
        QSocketNotifier eingabe(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&eingabe, &QSocketNotifier::activated, &app, [&app] {
            char puffer[64];
            if (::read(STDIN_FILENO, puffer, sizeof puffer) <= 0)
                app.quit();
        });
        return app.exec();
    }
    return 2;
}
