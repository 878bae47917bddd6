// Restores a prepared set of files in place of the data folder, once, for
// the crash test of the restore: it kills this process with SIGKILL at a
// random moment (or this process kills itself after a given step) and
// checks what the next start makes of it.
//
//   zw_einspiel_kind <alt> <neu>        restores <neu> files "neu-<i>" (the
//                                       names of the test's set)
//   zw_einspiel_kind <alt> <neu> <n>    the same, killing itself after step n
//
// "bereit" on standard output says that the restore begins.

#include "common/pfade.h"
#include "sicherung/datenordner_sicherung.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    const int neu = std::atoi(argv[2]);
    const int schritt = argc == 4 ? std::atoi(argv[3]) : -1;
    QList<zw::sicherung::Eintrag> dateien;
    dateien.append({QStringLiteral("noten_export_demo.csv"), "neu-protokoll"});
    for (int i = 0; i < neu; ++i)
        dateien.append(
            {QStringLiteral("klassenarbeiten/2027-01-04_%1.json").arg(i, 8, 16, QLatin1Char('0')),
             "neu-" + QByteArray::number(i)});
    std::puts("bereit");
    std::fflush(stdout);
    try {
        zw::sicherung::spiele_ein(zw::config_dir(), dateien, true,
                                  [schritt](zw::sicherung::Schritt s) {
                                      if (int(s) == schritt)
                                          std::raise(SIGKILL);
                                  });
    } catch (const zw::Fehler& f) {
        std::fputs(f.beschreibung().toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
