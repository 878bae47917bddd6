// Saves tables or appends result records in an endless loop until it is
// killed. The crash tests start it, kill it with SIGKILL at a random moment
// and check what the kill left in the data directory.
//
//   zw_absturz_kind tabellen    saves both tables, candidate after candidate
//   zw_absturz_kind protokoll   appends records to both result logs
//   zw_absturz_kind saetze      replaces the overview's three files as one set,
//                               each set holding its number in all three files
//
// "bereit" on standard output says that the loop begins. With "einmal-tabelle"
// or "einmal-protokoll" it saves the points key or appends one record once,
// with "einmal-satz" it replaces the overview's three files together (the
// workbook written through its path, as the spreadsheet library does), and ends,
// 0 on success, else 1 with the failure's description on standard error: the
// system-fault tests run it under an LD_PRELOAD shim. "einmal-klassenarbeit"
// saves the class sheet's files once, one after the other (the sheet, its
// settings file, the program's settings file, the page, the slips, and the
// workbook into the folder ZW_MAPPEN_ORDNER), as the class sheet's window
// saves them.

#include "absturz_tabellen.h"
#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "storage/result_logs.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    if (std::strcmp(argv[1], "einmal-klassenarbeit") == 0) {
        QGuiApplication app(argc, argv); // fonts for the documents
        try {
            zw::Klassenarbeit blatt = zw::neue_klassenarbeit(
                zw::Modus::Punkte, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
            blatt.titel = QStringLiteral("Klassenarbeit Nr. 2");
            blatt.zeilen = {{QStringLiteral("Lena Müller"), QStringLiteral("42"), {}},
                            {QStringLiteral("Ömer Yılmaz"), QStringLiteral("17.5"), {}}};
            const auto grenze = zw::Genehmigungsgrenze::Drittel;
            zw::speichere_klassenarbeit(blatt);
            zw::speichere_genehmigungsgrenze(grenze);
            zw::setze_einstellung(QStringLiteral("lehrkraft"), QStringLiteral("Frau Schmidt"));
            zw::speichere_klassenarbeit_pdf(blatt, grenze);
            zw::speichere_einleger_pdf(blatt);
            zw::speichere_klassenarbeit_mappe(qEnvironmentVariable("ZW_MAPPEN_ORDNER") +
                                                  QStringLiteral("/Klassenarbeit.xlsx"),
                                              blatt, zw::bewerte_alle(blatt), grenze);
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s", f.what());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "einmal-satz") == 0) {
        try {
            const QByteArray csv = "Datum;Name\r\nneu;neu\r\n";
            const QByteArray pdf = "%PDF-1.4 neu";
            zw::NeuerInhalt mappe{zw::datenpfad(zw::GESAMT_XLSX_FILE), {}};
            mappe.schreibe_ueber_pfad = [](const QString& pfad) {
                const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_TRUNC);
                const char inhalt[] = "PK neu";
                ssize_t geschrieben = 0;
                while (fd >= 0 && geschrieben < 6) {
                    const ssize_t n = ::write(fd, inhalt + geschrieben, size_t(6 - geschrieben));
                    if (n <= 0)
                        break;
                    geschrieben += n;
                }
                const int fehler = errno;
                if (fd >= 0)
                    ::close(fd);
                if (geschrieben < 6)
                    throw zw::Fehler(zw::systemfehler_text(fehler));
            };
            const zw::NeuerInhalt satz[] = {{zw::datenpfad(zw::GESAMT_CSV_FILE), zw::einmal(csv)},
                                            {zw::datenpfad(zw::GESAMT_PDF_FILE), zw::einmal(pdf)},
                                            mappe};
            zw::schreibe_dateisatz(satz, zw::datenpfad(zw::GESAMT_JOURNAL_FILE));
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s", f.what());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "einmal-tabelle") == 0 ||
        std::strcmp(argv[1], "einmal-protokoll") == 0) {
        try {
            if (argv[1][7] == 't')
                zw::speichere_schluessel(zw::test::kandidat_schluessel(1));
            else
                zw::schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), 42.0,
                                       QStringLiteral("2-"), QStringLiteral("gut (2-)"));
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s", f.what());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "saetze") == 0) {
        if (::write(STDOUT_FILENO, "bereit\n", 7) != 7)
            return 3;
        try {
            for (int i = 0;; ++i) {
                const QByteArray nummer = QByteArray::number(i);
                zw::NeuerInhalt mappe{zw::datenpfad(zw::GESAMT_XLSX_FILE), {}};
                mappe.schreibe_ueber_pfad = [&](const QString& pfad) {
                    QFile f(pfad);
                    if (!f.open(QIODevice::WriteOnly) || f.write(nummer) != nummer.size() ||
                        !f.flush())
                        throw zw::Fehler(f.errorString());
                };
                const zw::NeuerInhalt satz[] = {
                    {zw::datenpfad(zw::GESAMT_CSV_FILE), zw::einmal(nummer)},
                    {zw::datenpfad(zw::GESAMT_PDF_FILE), zw::einmal(nummer)},
                    mappe};
                zw::schreibe_dateisatz(satz, zw::datenpfad(zw::GESAMT_JOURNAL_FILE));
            }
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s\n", f.what());
            return 1;
        }
    }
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
