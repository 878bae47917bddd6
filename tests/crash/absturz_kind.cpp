// Saves tables or appends result records in an endless loop until it is
// killed. The crash tests start it, kill it with SIGKILL at a random moment
// and check what the kill left in the data directory.
//
//   zw_absturz_kind tabellen    saves both tables, candidate after candidate
//   zw_absturz_kind protokoll   appends records to both result logs
//
// "bereit" on standard output says that the loop begins.

#include "absturz_tabellen.h"
#include "common/fehler.h"
#include "storage/result_logs.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const bool tabellen = std::strcmp(argv[1], "tabellen") == 0;
    if (!tabellen && std::strcmp(argv[1], "protokoll") != 0)
        return 2;
    if (::write(STDOUT_FILENO, "bereit\n", 7) != 7)
        return 3;
    try {
        for (int i = 0;; ++i) {
            if (tabellen) {
                zw::speichere_schluessel(zw::test::kandidat_schluessel(i % zw::test::KANDIDATEN));
                zw::speichere_diktat_schluessel(
                    zw::test::kandidat_grenzen(i % zw::test::KANDIDATEN));
            } else if (i % 2 == 0) {
                zw::schreibe_csv_zeile(zw::test::kandidat_name(i), QStringLiteral("Mathe"), i,
                                       QStringLiteral("2-"), QStringLiteral("gut (2-)"));
            } else {
                zw::diktat_csv_zeile(zw::test::kandidat_name(i), QStringLiteral("Bäume"),
                                     QStringLiteral("Hördiktat"), i, QStringLiteral("3"),
                                     QStringLiteral("befriedigend (3)"));
            }
        }
    } catch (const zw::Fehler& f) {
        std::fprintf(stderr, "%s\n", f.what());
        return 1;
    }
}
