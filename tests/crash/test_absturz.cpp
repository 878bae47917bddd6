// Crash tests with real processes: a child saves tables or appends records in
// a loop and is killed with SIGKILL at a random moment, again and again.
// ZW_ABSTURZ_ANZAHL sets the number of kills of each test (default 40);
// ZW_ABSTURZ_SAAT repeats a run's random moments.

#include "absturz_tabellen.h"
#include "common/datei.h"
#include "common/datenordner.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "kleines_dateisystem.h"
#include "storage/result_logs.h"
#include "test_umgebung.h"

#include <QDir>
#include <QSet>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zw;

namespace {

const QByteArray FEHLT = "<fehlt>";

int anzahl_abbrueche() {
    bool ok = false;
    const int anzahl = qEnvironmentVariableIntValue("ZW_ABSTURZ_ANZAHL", &ok);
    return ok && anzahl > 0 ? anzahl : 40;
}

std::mt19937& zufall() {
    static std::mt19937 generator = [] {
        bool ok = false;
        unsigned saat = unsigned(qEnvironmentVariableIntValue("ZW_ABSTURZ_SAAT", &ok));
        if (!ok)
            saat = std::random_device{}();
        qInfo("Saat: %u", saat);
        return std::mt19937(saat);
    }();
    return generator;
}

// Starts the helper in `art`, waits for its "bereit", lets it work for a
// random moment and kills it. Empty when all went so, else what went wrong
// (the helper ended on its own: its failure is on standard error).
QString starte_und_toete(const char* art) {
    int rohr[2];
    if (::pipe(rohr) != 0)
        return QStringLiteral("pipe");
    const pid_t kind = ::fork();
    if (kind < 0)
        return QStringLiteral("fork");
    if (kind == 0) {
        ::dup2(rohr[1], STDOUT_FILENO);
        ::close(rohr[0]);
        ::close(rohr[1]);
        ::execl(ZW_ABSTURZ_KIND, ZW_ABSTURZ_KIND, art, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[1]);
    char bereit[7];
    const bool gestartet = ::read(rohr[0], bereit, sizeof bereit) == ssize_t(sizeof bereit);
    ::close(rohr[0]);
    // Half of the kills hit the first few milliseconds (a new log being
    // created), the others anywhere in the first 20 ms.
    std::uniform_int_distribution<int> kurz(0, 2000), lang(0, 20000);
    const int mikrosekunden = zufall()() % 2 ? kurz(zufall()) : lang(zufall());
    if (gestartet)
        std::this_thread::sleep_for(std::chrono::microseconds(mikrosekunden));
    ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    if (!gestartet)
        return QStringLiteral("Das Hilfsprogramm meldete sich nicht (Status %1).").arg(status);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return QStringLiteral("Das Hilfsprogramm endete vor dem Abbruch (Status %1).").arg(status);
    return QString();
}

// Without the logs' lock files.
QStringList im_datenordner() {
    QStringList namen = test::ohne_sperrdateien(
        QDir(config_dir())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    namen.sort();
    return namen;
}

QString kurz(const QByteArray& bytes) {
    return QString::fromUtf8(bytes.right(120).toPercentEncoding(" ;:.()-"));
}

} // namespace

class TestAbsturz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanup() {
        setze_uhr({});
        test::leere_datenverzeichnis();
    }
    void tabellen_speichern_data() { ordner_data(); }
    void tabellen_speichern();
    void protokolle_anhaengen_data() { ordner_data(); }
    void protokolle_anhaengen();
    void uebersicht_als_satz_data() { ordner_data(); }
    void uebersicht_als_satz();

private:
    // Where the data directory lies: in the test's HOME on the machine's disk,
    // or on a tmpfs, where no sync takes time and a kill hits the writes
    // themselves far more often.
    static void ordner_data() {
        QTest::addColumn<bool>("auf_tmpfs");
        QTest::newRow("festplatte") << false;
        QTest::newRow("tmpfs") << true;
    }
};

// After every kill both tables are byte for byte one of the tables written,
// never empty or torn; the temporary files of interrupted saves are the only
// other files, and the clean-up at start removes them.
void TestAbsturz::tabellen_speichern() {
    QFETCH(bool, auf_tmpfs);
    ZW_HOME_AUF_TMPFS_WENN(platte, auf_tmpfs, qint64(512) << 20);
    QSet<QByteArray> schluessel_dateien, grenzen_dateien;
    for (int i = 0; i < test::KANDIDATEN; ++i) {
        speichere_schluessel(test::kandidat_schluessel(i));
        speichere_diktat_schluessel(test::kandidat_grenzen(i));
        schluessel_dateien << test::lies_datendatei(CONFIG_FILE);
        grenzen_dateien << test::lies_datendatei(DIKTAT_CONFIG_FILE);
    }
    QCOMPARE(schluessel_dateien.size(), test::KANDIDATEN);
    QCOMPARE(grenzen_dateien.size(), test::KANDIDATEN);
    const QStringList tabellen{DIKTAT_CONFIG_FILE, CONFIG_FILE};

    const int anzahl = anzahl_abbrueche();
    int mit_resten = 0, reste = 0;
    for (int n = 0; n < anzahl; ++n) {
        const QString problem = starte_und_toete("tabellen");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(schluessel_dateien.contains(test::lies_datendatei(CONFIG_FILE)),
                 qPrintable(kurz(test::lies_datendatei(CONFIG_FILE))));
        QVERIFY2(grenzen_dateien.contains(test::lies_datendatei(DIKTAT_CONFIG_FILE)),
                 qPrintable(kurz(test::lies_datendatei(DIKTAT_CONFIG_FILE))));
        // ... and the program reads them as those tables, not as the defaults.
        bool schluessel_geladen = false, grenzen_geladen = false;
        for (int i = 0; i < test::KANDIDATEN; ++i) {
            schluessel_geladen |= lade_schluessel() == test::kandidat_schluessel(i);
            grenzen_geladen |= lade_diktat_schluessel() == test::kandidat_grenzen(i);
        }
        QVERIFY(schluessel_geladen && grenzen_geladen);

        const int entfernt = entferne_temporaere_reste_im_datenverzeichnis();
        mit_resten += entfernt > 0;
        reste += entfernt;
        QCOMPARE(im_datenordner(), tabellen);
    }
    qInfo("Tabellen (%s): %d Abbrüche, %d davon mitten im Speichern, %d Reste entfernt, 0 Verluste",
          QTest::currentDataTag(), anzahl, mit_resten, reste);
}

// After every kill and the next start, the overview's table, document and
// workbook come from one and the same run (all old or all new), whole, and
// nothing else is left: also after a kill between their renames, which the
// start completes from the journal.
void TestAbsturz::uebersicht_als_satz() {
    QFETCH(bool, auf_tmpfs);
    ZW_HOME_AUF_TMPFS_WENN(platte, auf_tmpfs, qint64(64) << 20);
    erstelle_datenverzeichnis();
    for (const char* datei : {GESAMT_CSV_FILE, GESAMT_PDF_FILE, GESAMT_XLSX_FILE})
        test::lege_datendatei_an(datei, "start");
    const QStringList satz{GESAMT_CSV_FILE, GESAMT_PDF_FILE, GESAMT_XLSX_FILE};

    const int anzahl = anzahl_abbrueche();
    int mit_journal = 0;
    for (int n = 0; n < anzahl; ++n) {
        const QString problem = starte_und_toete("saetze");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        mit_journal += QFile::exists(datenpfad(GESAMT_JOURNAL_FILE));
        entferne_temporaere_reste_im_datenverzeichnis();
        const QByteArray csv = test::lies_datendatei(GESAMT_CSV_FILE);
        QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), csv);
        QCOMPARE(test::lies_datendatei(GESAMT_XLSX_FILE), csv);
        QCOMPARE(im_datenordner(), satz);
    }
    qInfo(
        "Gesamtübersicht (%s): %d Abbrüche, %d davon mitten im Einsetzen (mit Journal), 0 gemischt",
        QTest::currentDataTag(), anzahl, mit_journal);
}

// After every kill each result log still begins with the bytes it had before
// (earlier records byte-identical), a log that the child created holds its
// header and first record, and the next append starts on a fresh line even
// after a torn record.
void TestAbsturz::protokolle_anhaengen() {
    QFETCH(bool, auf_tmpfs);
    ZW_HOME_AUF_TMPFS_WENN(platte, auf_tmpfs, qint64(512) << 20);
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    const QByteArray noten_kopf = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    const QByteArray diktat_kopf = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";
    const QByteArray noten_pruefung = "07.03.2025 14:05;Prüfung;-;1.0;6;ungenügend (6)\r\n";
    const QByteArray diktat_pruefung =
        "07.03.2025 14:05;Prüfung;-;Hördiktat;1.0;1;sehr gut (1)\r\n";
    struct Protokoll {
        const char* datei;
        QByteArray kopf;
        QByteArray pruefung;
        QByteArray inhalt = "<fehlt>";
    };
    Protokoll protokolle[] = {{EXPORT_FILE, noten_kopf, noten_pruefung},
                              {DIKTAT_EXPORT_FILE, diktat_kopf, diktat_pruefung}};

    const int anzahl = anzahl_abbrueche();
    int abgerissen = 0, reste = 0, neu_abgebrochen = 0;
    for (int n = 0; n < anzahl; ++n) {
        // Every fourth run starts without logs, so kills also hit their creation.
        if (n % 4 == 0) {
            for (Protokoll& p : protokolle) {
                QFile::remove(datenpfad(p.datei));
                p.inhalt = FEHLT;
            }
        }
        const QString problem = starte_und_toete("protokoll");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        reste += entferne_temporaere_reste_im_datenverzeichnis();

        for (Protokoll& p : protokolle) {
            const QByteArray nachher = test::lies_datendatei(p.datei);
            if (p.inhalt == FEHLT) {
                // Created whole or not at all: never empty, never without header.
                if (nachher == FEHLT) {
                    ++neu_abgebrochen;
                } else {
                    QVERIFY2(nachher.startsWith(p.kopf) &&
                                 nachher.indexOf("\r\n", p.kopf.size()) > 0,
                             qPrintable(kurz(nachher)));
                }
            } else {
                QVERIFY2(nachher.startsWith(p.inhalt), "Frühere Datensätze wurden verändert.");
            }
            const bool riss = nachher != FEHLT && !nachher.endsWith("\r\n");
            abgerissen += riss;

            if (p.datei == EXPORT_FILE)
                schreibe_csv_zeile(QStringLiteral("Prüfung"), QStringLiteral("-"), 1.0,
                                   QStringLiteral("6"), QStringLiteral("ungenügend (6)"));
            else
                diktat_csv_zeile(QStringLiteral("Prüfung"), QStringLiteral("-"),
                                 QStringLiteral("Hördiktat"), 1.0, QStringLiteral("1"),
                                 QStringLiteral("sehr gut (1)"));
            const QByteArray erwartet =
                (nachher == FEHLT ? p.kopf : nachher + (riss ? "\r\n" : "")) + p.pruefung;
            p.inhalt = test::lies_datendatei(p.datei);
            QCOMPARE(p.inhalt, erwartet);
        }
        QCOMPARE(im_datenordner(), (QStringList{DIKTAT_EXPORT_FILE, EXPORT_FILE}));
    }
    qInfo("Protokolle (%s): %d Abbrüche, %d abgerissene Datensätze, %d Reste entfernt, "
          "%d Neuanlagen ohne Datei abgebrochen, 0 leere Protokolle, 0 Verluste",
          QTest::currentDataTag(), anzahl, abgerissen, reste, neu_abgebrochen);
}

ZW_TEST_MAIN(TestAbsturz)
#include "test_absturz.moc"
