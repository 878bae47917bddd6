// One instance of the program's storage, for tests that run two or more of
// them on one data directory at once (a second start of the program, two
// logins of one account). Each mode prints "bereit" and waits for a line on
// standard input, so the test starts all instances at the same moment.
//
//   zw_instanz_kind anhaengen KENNUNG ANZAHL LAENGE
//       appends ANZAHL records to the points log; the name of record i is
//       "KENNUNG:i:" filled up with letters to LAENGE bytes
//   zw_instanz_kind diktat KENNUNG ANZAHL
//       the same for the dictation log (names of 40 bytes); each failed
//       append prints "fehlgeschlagen I"
//   zw_instanz_kind zuruecksetzen|loeschen ANZAHL
//       ANZAHL resets of the dictation log, or deletes of it, both to the
//       trash, each when the log is there (a short pause between them)
//   zw_instanz_kind speichern tabelle|protokoll|uebersicht ANZAHL
//       ANZAHL saves of one kind: the points key; a new points log (the old
//       one deleted, then the first append); the overview (CSV and PDF)
//   zw_instanz_kind aufraeumen
//       the start-up clean-up in a loop until standard input ends
//
// Exit status 0 when every operation succeeded; else 1, with the number of
// failures and the first failure's description on standard error. The
// clean-up prints how many files it removed.

#include "common/datei.h"
#include "common/datenordner.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "grading/punkte.h"
#include "storage/gesamtuebersicht.h"
#include "storage/result_logs.h"

#include <QFile>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

void warte_auf_start() {
    std::cout << "bereit" << std::endl;
    std::string zeile;
    std::getline(std::cin, zeile);
}

QString name_von(const char* kennung, int i, int laenge) {
    QString name = QStringLiteral("%1:%2:").arg(QString::fromUtf8(kennung)).arg(i);
    if (name.size() < laenge)
        name += QString(laenge - name.size(), QChar(u'a' + i % 26));
    return name;
}

// Runs `schritt` `anzahl` times and reports the failures.
template <typename F> int wiederhole(int anzahl, F schritt) {
    int fehlgeschlagen = 0;
    QString erster;
    for (int i = 0; i < anzahl; ++i) {
        try {
            schritt(i);
        } catch (const zw::Fehler& f) {
            if (fehlgeschlagen++ == 0)
                erster = f.beschreibung();
        }
    }
    if (fehlgeschlagen == 0)
        return 0;
    std::cerr << fehlgeschlagen << " von " << anzahl << " fehlgeschlagen: " << erster.toStdString()
              << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "anhaengen") == 0) {
        const char* kennung = argv[2];
        const int anzahl = std::atoi(argv[3]);
        const int laenge = std::atoi(argv[4]);
        warte_auf_start();
        return wiederhole(anzahl, [&](int i) {
            zw::schreibe_csv_zeile(name_von(kennung, i, laenge), QStringLiteral("-"), i,
                                   QStringLiteral("2-"), QStringLiteral("gut (2-)"));
        });
    }

    if (argc == 4 && std::strcmp(argv[1], "diktat") == 0) {
        const char* kennung = argv[2];
        const int anzahl = std::atoi(argv[3]);
        warte_auf_start();
        // Each failed append is named, so the test knows which ones were
        // reported as saved.
        int fehlgeschlagen = 0;
        for (int i = 0; i < anzahl; ++i) {
            try {
                zw::diktat_csv_zeile(name_von(kennung, i, 40), QStringLiteral("Igel"), QString(), i,
                                     QStringLiteral("2"), QStringLiteral("gut (2)"));
            } catch (const zw::Fehler& f) {
                std::cout << "fehlgeschlagen " << i << std::endl;
                if (fehlgeschlagen++ == 0)
                    std::cerr << f.beschreibung().toStdString() << std::endl;
            }
        }
        return fehlgeschlagen == 0 ? 0 : 1;
    }

    if (argc == 3 &&
        (std::strcmp(argv[1], "zuruecksetzen") == 0 || std::strcmp(argv[1], "loeschen") == 0)) {
        const bool zuruecksetzen = std::strcmp(argv[1], "zuruecksetzen") == 0;
        const int anzahl = std::atoi(argv[2]);
        warte_auf_start();
        return wiederhole(anzahl, [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!QFile::exists(zw::datenpfad(zw::DIKTAT_EXPORT_FILE)))
                return;
            if (zuruecksetzen)
                zw::setze_diktat_csv_zurueck(true);
            else
                zw::entferne_protokoll(zw::DIKTAT_EXPORT_FILE, true);
        });
    }

    if (argc == 4 && std::strcmp(argv[1], "speichern") == 0) {
        const std::string art = argv[2];
        const int anzahl = std::atoi(argv[3]);
        if (art == "tabelle") {
            warte_auf_start();
            return wiederhole(anzahl, [](int i) {
                zw::speichere_schluessel({{1, 98.0 - (i % 7)}, {2, 80.0}, {6, 0.0}});
            });
        }
        if (art == "protokoll") {
            warte_auf_start();
            return wiederhole(anzahl, [](int i) {
                QFile::remove(zw::datenpfad(zw::EXPORT_FILE));
                zw::schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), i,
                                       QStringLiteral("2-"), QStringLiteral("gut (2-)"));
            });
        }
        if (art == "uebersicht") {
            // The PDF needs fonts, and with them a GUI application.
            QGuiApplication app(argc, argv);
            warte_auf_start();
            return wiederhole(anzahl,
                              [](int) { zw::combine_csvs_and_export_pdf_grouped_by_student(); });
        }
        return 2;
    }

    if (argc == 2 && std::strcmp(argv[1], "aufraeumen") == 0) {
        std::cout << "bereit" << std::endl;
        // Until the test closes standard input.
        std::atomic<bool> ende = false;
        std::thread leser([&ende] {
            std::string zeile;
            while (std::getline(std::cin, zeile)) {
            }
            ende = true;
        });
        long entfernt = 0;
        while (!ende)
            entfernt += zw::entferne_temporaere_reste_im_datenverzeichnis();
        leser.join();
        std::cout << entfernt << std::endl;
        return 0;
    }
    return 2;
}
