#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "storage/csv_dialekt.h"
#include "storage/result_logs.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace zw;

namespace {

const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
const QByteArray DIKTAT_KOPF = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";

QDateTime um(int stunde, int minute) {
    return QDateTime(QDate(2025, 3, 7), QTime(stunde, minute, 30));
}

QByteArray inhalt(const QString& pfad) {
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

void lege_an(const QString& pfad, const QByteArray& bytes) {
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(bytes), bytes.size());
}

// Sets or clears the immutable flag, which even root can't write through.
bool setze_unveraenderlich(const QString& pfad, bool an) {
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = an ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool schreibbar(const QString& pfad) {
    QFile datei(pfad);
    return datei.open(QIODevice::WriteOnly | QIODevice::Append);
}

enum class Protokoll { Noten, Diktat };
enum class Hindernis { DatenordnerIstDatei, ProtokollIstOrdner, ProtokollSchreibgeschuetzt };

} // namespace

Q_DECLARE_METATYPE(Protokoll)
Q_DECLARE_METATYPE(Hindernis)

class TestResultLogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
    void unvollstaendiges_schreiben();
};

void TestResultLogs::init() {
    test::leere_datenverzeichnis();
    setze_uhr([] { return um(14, 5); });
}

void TestResultLogs::cleanup() {
    setze_uhr({});
    for (const char* name : {EXPORT_FILE, DIKTAT_EXPORT_FILE}) {
        const QString pfad = datenpfad(name);
        if (QFileInfo(pfad).isFile()) {
            setze_unveraenderlich(pfad, false);
            QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QFile::remove(config_dir());
    test::leere_datenverzeichnis();
}

void TestResultLogs::dialekt_data() {
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QByteArray>("erwartet");
    QTest::newRow("blank") << QStringList{"a", "b c"} << QByteArray("a;b c\r\n");
    QTest::newRow("leere felder") << QStringList{"", "x", ""} << QByteArray(";x;\r\n");
    QTest::newRow("semikolon") << QStringList{"a;b", "c"} << QByteArray("\"a;b\";c\r\n");
    QTest::newRow("wort in anfuehrungszeichen")
        << QStringList{"\"Maus\""} << QByteArray("\"\"\"Maus\"\"\"\r\n");
    QTest::newRow("anfuehrungszeichen innen")
        << QStringList{"a\"b"} << QByteArray("\"a\"\"b\"\r\n");
    QTest::newRow("cr") << QStringList{"a\rb", "c"} << QByteArray("\"a\rb\";c\r\n");
    QTest::newRow("lf") << QStringList{"a\nb"} << QByteArray("\"a\nb\"\r\n");
    QTest::newRow("crlf") << QStringList{"a\r\n"} << QByteArray("\"a\r\n\"\r\n");
    QTest::newRow("typografische anfuehrungszeichen")
        << QStringList{QStringLiteral("„Maus“")} << QByteArray("\xE2\x80\x9EMaus\xE2\x80\x9C\r\n");
    QTest::newRow("komma tab apostroph")
        << QStringList{"1,5", "a\tb", "Jonas' Heft"} << QByteArray("1,5;a\tb;Jonas' Heft\r\n");
    QTest::newRow("leerzeichen aussen bleiben")
        << QStringList{"  Lena ", " "} << QByteArray("  Lena ; \r\n");
    QTest::newRow("utf-8 ohne bom")
        << QStringList{QStringLiteral("Hördiktat")} << QByteArray("H\xC3\xB6rdiktat\r\n");
}

void TestResultLogs::dialekt() {
    QFETCH(QStringList, felder);
    QFETCH(QByteArray, erwartet);
    QCOMPARE(csv_zeile(felder), erwartet);
}

// A fresh data directory: the first append writes the header and the record.
void TestResultLogs::erster_datensatz_data() {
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

    const char* name = protokoll == Protokoll::Noten ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
    QCOMPARE(inhalt(datenpfad(name)), erwartet);
}

void TestResultLogs::beispiel_zwei_notenbewertungen() {
    schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("Mathematik"), 42.0,
                       QStringLiteral("2-"), QStringLiteral("gut (2-)"));
    setze_uhr([] { return um(14, 6); });
    schreibe_csv_zeile(QStringLiteral("-"), QStringLiteral("-"), 50.0, QStringLiteral("1"),
                       QStringLiteral("sehr gut (1)"));

    QCOMPARE(inhalt(datenpfad(EXPORT_FILE)),
             QByteArray("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                        "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                        "07.03.2025 14:06;-;-;50.0;1;sehr gut (1)\r\n"));
    QVERIFY(!QFileInfo::exists(datenpfad(DIKTAT_EXPORT_FILE)));
}

void TestResultLogs::leere_datei_bekommt_keinen_kopf() {
    erstelle_datenverzeichnis();
    lege_an(datenpfad(DIKTAT_EXPORT_FILE), {});
    diktat_csv_zeile(QStringLiteral("Jonas"), QStringLiteral("-"), QStringLiteral("Ansagediktat"),
                     2.0, QStringLiteral("2"), QStringLiteral("gut (2)"));
    QCOMPARE(inhalt(datenpfad(DIKTAT_EXPORT_FILE)),
             QByteArray("07.03.2025 14:05;Jonas;-;Ansagediktat;2.0;2;gut (2)\r\n"));
}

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
    QString genannt = protokoll;

    switch (hindernis) {
    case Hindernis::DatenordnerIstDatei:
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
        QVERIFY2(f.beschreibung().contains(
                     QStringLiteral("„%1“").arg(QDir::toNativeSeparators(genannt))) &&
                     f.beschreibung().endsWith(grund),
                 qPrintable(f.beschreibung()));
    }

    if (hindernis == Hindernis::ProtokollIstOrdner)
        QVERIFY(QDir(protokoll).isEmpty());
    else
        QCOMPARE(inhalt(genannt), alt);
}

// A write cut short (here by the file size limit, as by a full disk) is a
// failure, and the torn record does not stay behind the earlier content.
void TestResultLogs::unvollstaendiges_schreiben() {
    const QString protokoll = datenpfad(EXPORT_FILE);
    const QByteArray alt = NOTEN_KOPF + "06.03.2025 08:00;Lena;-;1.0;6;ungenügend (6)\r\n";
    erstelle_datenverzeichnis();
    lege_an(protokoll, alt);

    rlimit vorher{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    rlimit eng = vorher;
    eng.rlim_cur = rlim_t(alt.size()) + 10;
    const auto signal_vorher = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &eng), 0);
    QString meldung;
    try {
        schreibe_csv_zeile(QStringLiteral("Lena"), QStringLiteral("-"), 42.0, QStringLiteral("2-"),
                           QStringLiteral("gut (2-)"));
    } catch (const Fehler& f) {
        meldung = f.beschreibung();
    }
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal_vorher);

    QVERIFY2(meldung.contains(QDir::toNativeSeparators(protokoll)), qPrintable(meldung));
    QVERIFY2(meldung.contains(QStringLiteral("Nur 10 von")), qPrintable(meldung));
    QCOMPARE(inhalt(protokoll), alt);
}

ZW_TEST_MAIN(TestResultLogs)
#include "test_result_logs.moc"
