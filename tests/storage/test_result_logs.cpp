/*
 * Checks the bytes that appending a record puts into the points log and the dictation log, and
 * what is left on disk when an append fails. Before each row the data directory is emptied and the
 * clock is fixed at 14:05, so whole files can be compared with literal text. The tests set up a
 * state or an obstacle, call schreibe_csv_zeile or diktat_csv_zeile, and compare the file
 * afterwards. The later failure tests share one sample record, and turn a thrown Fehler into a
 * string so that message and file can be checked side by side. The obstacles outlast a failed
 * check, so the clean-up has to undo them.
 */
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "kleines_dateisystem.h"
#include "storage/csv_dialekt.h"
#include "storage/result_logs.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zw;

namespace {

const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
const QByteArray DIKTAT_KOPF = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";

// The 30 seconds are there to be dropped: um(14, 5) must appear in a log as "07.03.2025 14:05".
QDateTime um(int stunde, int minute) {
    return QDateTime(QDate(2025, 3, 7), QTime(stunde, minute, 30));
}

// A file that can't be opened and an empty one both give an empty array, so this suits comparisons
// with non-empty text. Where a missing log matters, the tests use test::lies_datendatei and expect
// "<fehlt>".
QByteArray inhalt(const QString& pfad) {
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

// Replaces what the file held before. As in any helper, a failed check returns from here but not
// from the test that called it.
void lege_an(const QString& pfad, const QByteArray& bytes) {
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(bytes), bytes.size());
}

// Sets or clears the immutable flag, which even root can't write through.
bool setze_unveraenderlich(const QString& pfad, bool an) {
    // Reading is enough for both ioctl calls, so this also works on a log whose write permission
    // has been taken away.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The flags are read first and changed by one bit, so the file's other attributes stay as
        // they were.
        flags = an ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // False also when the file system has no such flag or the process may not set it; fehler()
    // then skips its row instead of failing.
    return ok;
}

// Append matters here: opening with WriteOnly alone would empty the log that the test later
// compares with its old content.
bool schreibbar(const QString& pfad) {
    QFile datei(pfad);
    return datei.open(QIODevice::WriteOnly | QIODevice::Append);
}

enum class Protokoll { Noten, Diktat };
enum class Hindernis { DatenordnerIstDatei, ProtokollIstOrdner, ProtokollSchreibgeschuetzt };

} // namespace

// Needed so that the enums can be test data columns, read back with QFETCH. The macro specialises
// a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Protokoll)
Q_DECLARE_METATYPE(Hindernis)

class TestResultLogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init and cleanup around each data row, not just around each test function, so no
    // row sees another's log.
    void init();
    void cleanup();

    void dialekt_data();
    void dialekt();

    void erster_datensatz_data();
    void erster_datensatz();
    void beispiel_zwei_notenbewertungen();
    void leere_datei_bekommt_keinen_kopf();
    void geloeschter_datenordner_kommt_wieder();

    void fehler_data();
    void fehler();
    void dateigroessengrenze_data();
    void dateigroessengrenze();
    void volle_platte_data();
    void volle_platte();
    void abgerissener_datensatz_data();
    void abgerissener_datensatz();
    void fifo_data();
    void fifo();
    void gesperrt_data();
    void gesperrt();
};

void TestResultLogs::init() {
    test::leere_datenverzeichnis();
    setze_uhr([] { return um(14, 5); });
}

// Runs after failed and skipped rows too. The order counts: an immutable file refuses a change of
// permissions, so the flag goes first, then write permission comes back, and then the directory is
// emptied. isFile() leaves out a missing log and the row where the log's path is a directory.
void TestResultLogs::cleanup() {
    setze_uhr({});
    for (const char* name : {EXPORT_FILE, DIKTAT_EXPORT_FILE}) {
        const QString pfad = datenpfad(name);
        if (QFileInfo(pfad).isFile()) {
            setze_unveraenderlich(pfad, false);
            QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Has an effect when a file stands in the data directory's place, as one row of fehler() sets
    // up; a real directory is not removed by this call.
    QFile::remove(config_dir());
    test::leere_datenverzeichnis();
}

// A field is put in quotes when it holds a semicolon, a double quote, CR or LF. Commas, tabs,
// apostrophes and outer spaces don't cause quoting and are kept as they are.
void TestResultLogs::dialekt_data() {
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QByteArray>("erwartet");
    QTest::newRow("blank") << QStringList{"a", "b c"} << QByteArray("a;b c\r\n");
    QTest::newRow("leere felder") << QStringList{"", "x", ""} << QByteArray(";x;\r\n");
    QTest::newRow("semikolon") << QStringList{"a;b", "c"} << QByteArray("\"a;b\";c\r\n");
    // One quote opens the field and each quote inside is doubled, so the word starts and ends with
    // three: "Maus" with its quotes becomes """Maus""".
    QTest::newRow("wort in anfuehrungszeichen")
        << QStringList{"\"Maus\""} << QByteArray("\"\"\"Maus\"\"\"\r\n");
    QTest::newRow("anfuehrungszeichen innen")
        << QStringList{"a\"b"} << QByteArray("\"a\"\"b\"\r\n");
    QTest::newRow("cr") << QStringList{"a\rb", "c"} << QByteArray("\"a\rb\";c\r\n");
    QTest::newRow("lf") << QStringList{"a\nb"} << QByteArray("\"a\nb\"\r\n");
    QTest::newRow("crlf") << QStringList{"a\r\n"} << QByteArray("\"a\r\n\"\r\n");
    // These are U+201E and U+201C, three bytes each in UTF-8, and not the ASCII quote, so nothing
    // is doubled or enclosed.
    QTest::newRow("typografische anfuehrungszeichen")
        << QStringList{QStringLiteral("„Maus“")} << QByteArray("\xE2\x80\x9EMaus\xE2\x80\x9C\r\n");
    QTest::newRow("komma tab apostroph")
        << QStringList{"1,5", "a\tb", "Jonas' Heft"} << QByteArray("1,5;a\tb;Jonas' Heft\r\n");
    QTest::newRow("leerzeichen aussen bleiben")
        << QStringList{"  Lena ", " "} << QByteArray("  Lena ; \r\n");
    QTest::newRow("utf-8 ohne bom")
        << QStringList{QStringLiteral("Hördiktat")} << QByteArray("H\xC3\xB6rdiktat\r\n");
    // A surrogate without its partner becomes U+FFFD, as in the overview's
    // table (the same writer); a pair stays one character.
    QTest::newRow("einsames surrogat")
        << QStringList{QStringLiteral("M") + QChar(0xD800) + QStringLiteral("ller"),
                       QStringLiteral("a\"") + QChar(0xDC00)}
        << QByteArray("M\xEF\xBF\xBDller;\"a\"\"\xEF\xBF\xBD\"\r\n");
    QTest::newRow("surrogatpaar") << QStringList{QStringLiteral("\"😀\"")}
                                  << QByteArray("\"\"\"\xF0\x9F\x98\x80\"\"\"\r\n");
}

void TestResultLogs::dialekt() {
    QFETCH(QStringList, felder);
    QFETCH(QByteArray, erwartet);
    QCOMPARE(csv_zeile(felder), erwartet);
}

// A fresh data directory: the first append writes the header and the record.
void TestResultLogs::erster_datensatz_data() {
    // `texte` holds the text arguments in call order without the number: five for the dictation
    // log, four for the points log. `zahl` goes in after the third or the second of them.
    QTest::addColumn<Protokoll>("protokoll");
    QTest::addColumn<QStringList>("texte");
    QTest::addColumn<double>("zahl");
    QTest::addColumn<QByteArray>("erwartet");

    QTest::newRow("diktat beispiel")
        << Protokoll::Diktat
        << QStringList{"Jonas", QStringLiteral("Bäume im Herbst"), "Schleichdiktat", "3+",
                       "befriedigend (3+)"}
        << 3.0
        << DIKTAT_KOPF + "07.03.2025 14:05;Jonas;B\xC3\xA4ume im Herbst;Schleichdiktat;3.0;3+;"
                         "befriedigend (3+)\r\n";
    QTest::newRow("hoerdiktat, thema in anfuehrungszeichen")
        << Protokoll::Diktat
        << QStringList{"-", "\"Maus\"", QStringLiteral("Hördiktat"), "1", "sehr gut (1)"} << 0.0
        << DIKTAT_KOPF +
               "07.03.2025 14:05;-;\"\"\"Maus\"\"\";H\xC3\xB6rdiktat;0.0;1;sehr gut (1)\r\n";
    QTest::newRow("punkte mit komma eingegeben")
        << Protokoll::Noten << QStringList{"Lena", "Mathematik", "2-", "gut (2-)"} << 42.5
        << NOTEN_KOPF + "07.03.2025 14:05;Lena;Mathematik;42.5;2-;gut (2-)\r\n";
    QTest::newRow("punkte ueber dem maximum")
        << Protokoll::Noten << QStringList{"-", "-", "1", "sehr gut (1)"} << 60.0
        << NOTEN_KOPF + "07.03.2025 14:05;-;-;60.0;1;sehr gut (1)\r\n";
    // Whole numbers such as 42.0 keep one decimal, but 1e16 is written with an exponent and no
    // ".0". The two spaces inside "Sach  kunde" must survive, and the semicolon puts just the name
    // in quotes.
    QTest::newRow("semikolon im namen, innere leerzeichen, exponent")
        << Protokoll::Noten << QStringList{"Lena;Marie", "Sach  kunde", "3", "befriedigend (3)"}
        << 1e16
        << NOTEN_KOPF + "07.03.2025 14:05;\"Lena;Marie\";Sach  kunde;1e+16;3;"
                        "befriedigend (3)\r\n";
}

void TestResultLogs::erster_datensatz() {
    QFETCH(Protokoll, protokoll);
    QFETCH(QStringList, texte);
    QFETCH(double, zahl);
    QFETCH(QByteArray, erwartet);

    if (protokoll == Protokoll::Noten)
        schreibe_csv_zeile(texte[0], texte[1], zahl, texte[2], texte[3]);
    else
        diktat_csv_zeile(texte[0], texte[1], texte[2], zahl, texte[3], texte[4]);

    // A record sent to the wrong log fails here too, because the expected one would then be
    // missing and read as empty.
    const char* name = protokoll == Protokoll::Noten ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
    QCOMPARE(inhalt(datenpfad(name)), erwartet);
}

void TestResultLogs::beispiel_zwei_notenbewertungen() {
    schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("Mathematik"), 42.0,
                       QStringLiteral("2-"), QStringLiteral("gut (2-)"));
    // The clock moves on between the two appends, so the second record shows that the time is
    // asked for anew on each append. The expected text also shows that the header is written once.
    setze_uhr([] { return um(14, 6); });
    schreibe_csv_zeile(QStringLiteral("-"), QStringLiteral("-"), 50.0, QStringLiteral("1"),
                       QStringLiteral("sehr gut (1)"));

    QCOMPARE(inhalt(datenpfad(EXPORT_FILE)),
             QByteArray("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                        "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                        "07.03.2025 14:06;-;-;50.0;1;sehr gut (1)\r\n"));
    // The dictation log must not come into being as a side effect of writing points.
    QVERIFY(!QFileInfo::exists(datenpfad(DIKTAT_EXPORT_FILE)));
}

// The header belongs to creating the log, not to its being empty: a file that already exists with
// 0 bytes gets the record as its first line.
void TestResultLogs::leere_datei_bekommt_keinen_kopf() {
    erstelle_datenverzeichnis();
    lege_an(datenpfad(DIKTAT_EXPORT_FILE), {});
    diktat_csv_zeile(QStringLiteral("Jonas"), QStringLiteral("-"), QStringLiteral("Ansagediktat"),
                     2.0, QStringLiteral("2"), QStringLiteral("gut (2)"));
    QCOMPARE(inhalt(datenpfad(DIKTAT_EXPORT_FILE)),
             QByteArray("07.03.2025 14:05;Jonas;-;Ansagediktat;2.0;2;gut (2)\r\n"));
}

// The second append must recreate both the directory and the header. One record is expected, not
// two, since the first went away with the directory.
void TestResultLogs::geloeschter_datenordner_kommt_wieder() {
    const auto haenge_an = [] {
        schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), 42.0, QStringLiteral("2-"),
                           QStringLiteral("gut (2-)"));
    };
    haenge_an();
    QVERIFY(QDir(config_dir()).removeRecursively());
    haenge_an();
    QCOMPARE(inhalt(datenpfad(EXPORT_FILE)),
             NOTEN_KOPF + "07.03.2025 14:05;Lena;-;42.0;2-;gut (2-)\r\n");
}

void TestResultLogs::fehler_data() {
    QTest::addColumn<Hindernis>("hindernis");
    QTest::addColumn<QString>("grund"); // German whatever the system locale
    QTest::newRow("datenordner ist eine datei")
        << Hindernis::DatenordnerIstDatei
        << QStringLiteral("Eine Datei steht an der Stelle eines Ordners.");
    QTest::newRow("protokoll ist ein ordner")
        << Hindernis::ProtokollIstOrdner << QStringLiteral("Das Ziel ist ein Ordner.");
    QTest::newRow("protokoll schreibgeschuetzt")
        << Hindernis::ProtokollSchreibgeschuetzt << QStringLiteral("Zugriff verweigert.");
}

void TestResultLogs::fehler() {
    QFETCH(Hindernis, hindernis);
    QFETCH(QString, grund);
    const QString protokoll = datenpfad(EXPORT_FILE);
    const QByteArray alt = NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungenügend (6)\r\n";
    // The path the message has to name: the log itself, except where a file blocks the data
    // directory, when the directory's path is named instead.
    QString genannt = protokoll;

    switch (hindernis) {
    case Hindernis::DatenordnerIstDatei:
        // The blocking file gets the same old text as a log would, so the comparison at the end
        // also proves that it was not overwritten.
        lege_an(config_dir(), alt);
        genannt = config_dir();
        break;
    case Hindernis::ProtokollIstOrdner:
        QVERIFY(QDir().mkpath(protokoll));
        break;
    case Hindernis::ProtokollSchreibgeschuetzt:
        erstelle_datenverzeichnis();
        lege_an(protokoll, alt);
        QVERIFY(QFile::setPermissions(protokoll, QFile::ReadOwner | QFile::ReadGroup));
        // Root writes through file permissions; the immutable flag stops it too.
        if (schreibbar(protokoll) && !setze_unveraenderlich(protokoll, true))
            QSKIP("Als root ohne unveränderliches Dateiattribut nicht prüfbar.");
        break;
    }

    try {
        schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), 42.0, QStringLiteral("2-"),
                           QStringLiteral("gut (2-)"));
        QFAIL("Kein Fehler gemeldet.");
    } catch (const Fehler& f) {
        // Checks the quoted path and the reason at the end, and leaves the wording between them
        // open, because it is not the same point under test in each row.
        QVERIFY2(f.beschreibung().contains(
                     QStringLiteral("„%1“").arg(QDir::toNativeSeparators(genannt))) &&
                     f.beschreibung().endsWith(grund),
                 qPrintable(f.beschreibung()));
    }

    // With a directory at the log's path there are no old bytes to compare; instead nothing may
    // have been put inside it.
    if (hindernis == Hindernis::ProtokollIstOrdner)
        QVERIFY(QDir(protokoll).isEmpty());
    else
        QCOMPARE(inhalt(genannt), alt);
}

namespace {

// A record of the points log as schreibe_csv_zeile writes it at 14:05.
QByteArray lena_datensatz() {
    return "07.03.2025 14:05;Lena;-;42.0;2-;gut (2-)\r\n";
}

void haenge_lena_an() {
    schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), 42.0, QStringLiteral("2-"),
                       QStringLiteral("gut (2-)"));
}

// The failure's description of haenge_lena_an, or "<kein Fehler>".
QString fehler_beim_anhaengen() {
    // Only Fehler is turned into text. The marker for success can't be mistaken for a description,
    // so callers compare one string for both outcomes.
    try {
        haenge_lena_an();
    } catch (const Fehler& f) {
        return f.beschreibung();
    }
    return QStringLiteral("<kein Fehler>");
}

// Without the logs' lock files.
QStringList im_datenordner() {
    // Hidden and system entries are listed too, so a temporary file left by a failed append would
    // show up in the comparison.
    return test::ohne_sperrdateien(
        QDir(config_dir())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

} // namespace

// A write cut short by the file size limit: in a child process that, like the
// program, ignores SIGXFSZ, so the write fails with EFBIG instead of killing it.
// The torn bytes are cut back; a new log does not appear at all.
void TestResultLogs::dateigroessengrenze_data() {
    QTest::addColumn<QByteArray>("alt"); // "<fehlt>": no log yet
    QTest::addColumn<int>("grenze");
    // The old log is 89 bytes, 42 for the header and 47 for its record, and the limit is 42 + 60 =
    // 102. So 13 of the new record's 42 bytes fit before the write is cut short.
    QTest::newRow("bestehendes protokoll")
        << NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungenügend (6)\r\n"
        << int(NOTEN_KOPF.size() + 60);
    // 20 bytes are fewer than the 42 of the header, so a new log can't even hold its first line.
    QTest::newRow("neues protokoll") << QByteArray("<fehlt>") << 20;
}

void TestResultLogs::dateigroessengrenze() {
    QFETCH(QByteArray, alt);
    QFETCH(int, grenze);
    erstelle_datenverzeichnis();
    if (alt != "<fehlt>")
        lege_an(datenpfad(EXPORT_FILE), alt);

    int rohr[2];
    QCOMPARE(::pipe(rohr), 0);
    // The size limit and the ignored signal apply to a whole process. In a child they end with it
    // and can't disturb the test's own output or later tests.
    const pid_t kind = ::fork();
    QVERIFY(kind >= 0);
    if (kind == 0) {
        ::close(rohr[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit eng{rlim_t(grenze), rlim_t(grenze)};
        ::setrlimit(RLIMIT_FSIZE, &eng);
        // The child does no checks of its own. It sends the text through the pipe, which the file
        // size limit doesn't touch, and leaves with _exit so that it doesn't run the parent's
        // destructors and exit handlers a second time.
        const QByteArray meldung = fehler_beim_anhaengen().toUtf8();
        (void)!::write(rohr[1], meldung.constData(), size_t(meldung.size()));
        ::_exit(0);
    }
    ::close(rohr[1]);
    QByteArray meldung;
    char puffer[512];
    // Ends when no write end is open any more, which is why the parent closed its own first;
    // otherwise it would wait forever. Reading before waitpid also means the child can't get stuck
    // on a full pipe.
    for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;)
        meldung.append(puffer, n);
    ::close(rohr[0]);
    int status = 0;
    QCOMPARE(::waitpid(kind, &status, 0), kind);
    QVERIFY2(WIFEXITED(status), "Das Kind wurde von einem Signal beendet.");

    QCOMPARE(
        QString::fromUtf8(meldung),
        QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Die Datei ist zu groß.")
            .arg(QDir::toNativeSeparators(datenpfad(EXPORT_FILE))));
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), alt);
    QCOMPARE(im_datenordner(), alt == "<fehlt>" ? QStringList() : QStringList{EXPORT_FILE});
}

// On a really full disk (a tmpfs of 64 KiB): the first append leaves no empty
// log, and an append to an existing log leaves it byte-identical, also when
// the first bytes still fit into the log's last page. With space again, the
// next append goes on as if nothing had happened.
void TestResultLogs::volle_platte_data() {
    QTest::addColumn<int>("alt_groesse"); // 0: no log yet
    QTest::newRow("erster datensatz") << 0;
    // With pages of 4096 bytes, 4090 leaves room for 6 of the record's 42 bytes, so a write can
    // begin and then fail. At 4096 the very first byte needs a new page.
    QTest::newRow("bestehendes protokoll, seite fast voll") << 4090;
    QTest::newRow("bestehendes protokoll, seite voll") << 4096;
}

void TestResultLogs::volle_platte() {
    QFETCH(int, alt_groesse);
    ZW_KLEINES_DATEISYSTEM(platte, 64 * 1024);
    // Has to come before the data directory is created, so that the directory and the log lie on
    // the small disk.
    test::HomeAuf home(platte.pfad());
    erstelle_datenverzeichnis();
    QByteArray alt = "<fehlt>";
    if (alt_groesse > 0) {
        const QByteArray anfang = NOTEN_KOPF + "06.03.2025 08:00;";
        // Pads one record to the exact size: the start is 42 + 17 = 59 bytes and the line end 2,
        // so 4090 takes 4029 times 'x'. The log ends in CRLF, so no line end is to be added later.
        alt = anfang + QByteArray(alt_groesse - anfang.size() - 2, 'x') + "\r\n";
        lege_an(datenpfad(EXPORT_FILE), alt);
    }
    // The disk is filled after the old log is written, as there would be no room for the log
    // otherwise.
    QVERIFY(platte.fuelle() > 0);

    QCOMPARE(fehler_beim_anhaengen(),
             QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Auf dem Datenträger "
                            "ist kein Speicherplatz mehr frei.")
                 .arg(QDir::toNativeSeparators(datenpfad(EXPORT_FILE))));
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), alt);
    QCOMPARE(im_datenordner(), alt_groesse > 0 ? QStringList{EXPORT_FILE} : QStringList());

    QVERIFY(QFile::remove(platte.pfad() + QStringLiteral("/fueller")));
    // In the row without a log this also proves that the failed try left no empty file: an
    // existing empty log would get no header, and the header is expected here.
    haenge_lena_an();
    QCOMPARE(test::lies_datendatei(EXPORT_FILE),
             (alt_groesse > 0 ? alt : NOTEN_KOPF) + lena_datensatz());
}

// A record torn by a crash or another program: the next record starts on a
// fresh line, and the torn one stays as it is.
void TestResultLogs::abgerissener_datensatz_data() {
    QTest::addColumn<QByteArray>("alt");
    // The bytes the append has to put between the old content and its record; empty when the old
    // content already ends a line.
    QTest::addColumn<QByteArray>("dazwischen");
    const QByteArray ganz = NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungenügend (6)";
    QTest::newRow("ohne zeilenende") << ganz.left(ganz.size() - 9) << QByteArray("\r\n");
    // Only the missing LF is added, which completes the CRLF instead of making a second line end.
    QTest::newRow("cr ohne lf") << ganz + "\r" << QByteArray("\n");
    // Leaves "Datum;Na". A torn header is treated like any torn line: it is closed and not written
    // again.
    QTest::newRow("kopf abgerissen") << NOTEN_KOPF.left(8) << QByteArray("\r\n");
    QTest::newRow("mitten in utf-8") << ganz.left(ganz.size() - 4) << QByteArray("\r\n");
    QTest::newRow("vollständig") << ganz + "\r\n" << QByteArray();
    // A bare LF counts as a finished line, so no CRLF follows it.
    QTest::newRow("nur lf") << ganz + "\n" << QByteArray();
}

void TestResultLogs::abgerissener_datensatz() {
    QFETCH(QByteArray, alt);
    QFETCH(QByteArray, dazwischen);
    erstelle_datenverzeichnis();
    lege_an(datenpfad(EXPORT_FILE), alt);
    haenge_lena_an();
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), alt + dazwischen + lena_datensatz());
}

// Only a regular file is appended to: a FIFO at the log's path gives the
// error at once instead of blocking, with or without a reader.
void TestResultLogs::fifo_data() {
    QTest::addColumn<bool>("mit_leser");
    QTest::newRow("ohne leser") << false;
    QTest::newRow("mit leser") << true;
}

void TestResultLogs::fifo() {
    QFETCH(bool, mit_leser);
    erstelle_datenverzeichnis();
    const QByteArray pfad = QFile::encodeName(datenpfad(EXPORT_FILE));
    QCOMPARE(::mkfifo(pfad.constData(), 0644), 0);
    // Without O_NONBLOCK this open would itself wait for a writer. With a reader present, opening
    // the FIFO for writing can succeed, so that row shows that the kind of file is checked and not
    // just whether it opens.
    const int leser = mit_leser ? ::open(pfad.constData(), O_RDONLY | O_NONBLOCK) : -1;
    QVERIFY(!mit_leser || leser >= 0);

    const QString meldung = fehler_beim_anhaengen();
    char puffer[16];
    // Read before the reader is closed, since unread bytes are lost with it. The result is 0 or -1
    // on an empty pipe; a positive number would mean that part of the record was sent.
    const ssize_t gelesen = mit_leser ? ::read(leser, puffer, sizeof puffer) : 0;
    if (leser >= 0)
        ::close(leser);
    QCOMPARE(meldung, QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Das Ziel ist "
                                     "keine gewöhnliche Datei.")
                          .arg(QDir::toNativeSeparators(datenpfad(EXPORT_FILE))));
    QVERIFY(gelesen <= 0); // nothing went into the pipe
    QVERIFY(QFile::remove(datenpfad(EXPORT_FILE)));
}

// Another instance holds the log locked (as it does while it looks at the
// log's end and writes): the append waits for it, and gives up after 2 s
// with the German reason, writing nothing.
void TestResultLogs::gesperrt_data() {
    QTest::addColumn<int>("gesperrt_ms");
    QTest::addColumn<bool>("angehaengt");
    QTest::newRow("frei nach 0,3 s") << 300 << true;
    QTest::newRow("länger als 2 s gesperrt") << 2500 << false;
}

void TestResultLogs::gesperrt() {
    QFETCH(int, gesperrt_ms);
    QFETCH(bool, angehaengt);
    erstelle_datenverzeichnis();
    // Torn, so an append that did not wait would also add a line end.
    const QByteArray alt = NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungen";
    lege_an(datenpfad(EXPORT_FILE), alt);
    // flock belongs to the open file, not to the process, so this descriptor stands in for another
    // instance although the append runs in the same process. Opening for reading is enough for an
    // exclusive lock.
    const int fd = ::open(QFile::encodeName(datenpfad(EXPORT_FILE)).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    // Closing the only descriptor releases the lock. The thread starts before the append, so the
    // 300 ms or 2500 ms pass while the append is waiting.
    std::thread freigabe([fd, gesperrt_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(gesperrt_ms));
        ::close(fd);
    });
    const QString meldung = fehler_beim_anhaengen();
    // Joined before the checks: a failed one returns from the function, and destroying a thread
    // that is still joinable ends the whole program.
    freigabe.join();

    if (angehaengt) {
        QCOMPARE(meldung, QStringLiteral("<kein Fehler>"));
        QCOMPARE(test::lies_datendatei(EXPORT_FILE), alt + "\r\n" + lena_datensatz());
    } else {
        QCOMPARE(meldung,
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Ein anderes "
                                "Programm, etwa ein zweites geöffnetes Zensurwerk, hält sie seit 2 "
                                "Sekunden gesperrt. Bitte versuche es gleich noch einmal.")
                     .arg(QDir::toNativeSeparators(datenpfad(EXPORT_FILE))));
        // The lock is free by now, so this also shows that the append which gave up did not write
        // its record late.
        QCOMPARE(test::lies_datendatei(EXPORT_FILE), alt);
    }
}

ZW_TEST_MAIN(TestResultLogs)
#include "test_result_logs.moc"
