#include "common/pfade.h"
#include "storage/vorschlaege.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFileInfo>

using namespace zw;

namespace {

const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
const QByteArray DIKTAT_KOPF = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";

QByteArray noten(const QByteArray& datum, const QByteArray& name, const QByteArray& fach) {
    return datum + ';' + name + ';' + fach + ";42.0;2-;gut (2-)\r\n";
}

QByteArray diktat(const QByteArray& datum, const QByteArray& name, const QByteArray& thema) {
    return datum + ';' + name + ';' + thema + ";Schleichdiktat;3.0;3+;befriedigend (3+)\r\n";
}

} // namespace

class TestVorschlaege : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() { test::leere_datenverzeichnis(); }

    void aus_den_bytes_data();
    void aus_den_bytes();
    void aus_den_dateien();
};

void TestVorschlaege::aus_den_bytes_data() {
    QTest::addColumn<QByteArray>("noten_log");
    QTest::addColumn<QByteArray>("diktat_log");
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QStringList>("faecher");
    QTest::addColumn<QStringList>("themen");

    QTest::newRow("keine protokolle")
        << QByteArray() << QByteArray() << QStringList() << QStringList() << QStringList();
    QTest::newRow("nur kopfzeilen")
        << NOTEN_KOPF << DIKTAT_KOPF << QStringList() << QStringList() << QStringList();
    // The later stamp decides, across both logs; a value's latest use counts.
    QTest::newRow("zuletzt verwendet zuerst")
        << NOTEN_KOPF + noten("01.03.2025 08:00", "Lena", "Mathematik") +
               noten("05.03.2025 08:00", "Jonas", "Deutsch") +
               noten("02.03.2025 08:00", "Mia", "Mathematik")
        << DIKTAT_KOPF + diktat("04.03.2025 08:00", "Lena", "Der Igel") +
               diktat("03.03.2025 08:00", "Ben", "Bäume")
        << QStringList{"Jonas", "Lena", "Ben", "Mia"} << QStringList{"Deutsch", "Mathematik"}
        << QStringList{"Der Igel", QStringLiteral("Bäume")};
    // Within one minute the later record; the dictation log comes after the
    // points log. Unreadable stamps are the oldest.
    QTest::newRow("gleiche minute und unlesbares datum")
        << NOTEN_KOPF + noten("07.03.2025 14:05", "Anna", "Kunst") +
               noten("07.03.2025 14:05", "Ben", "Kunst") + noten("gestern", "Carl", "Musik")
        << DIKTAT_KOPF + diktat("7.3.2025 14:05", "Dora", "Igel")
        << QStringList{"Dora", "Ben", "Anna", "Carl"} << QStringList{"Kunst", "Musik"}
        << QStringList{"Igel"};
    // Exactly as logged: case and spaces kept, quoted fields unquoted; the
    // placeholder, blank values and values with line breaks left out; the
    // header row and short records skipped.
    QTest::newRow("genau wie protokolliert")
        << NOTEN_KOPF + noten("01.03.2025 08:00", "lena", "-") +
               noten("02.03.2025 08:00", "Lena", "") +
               noten("03.03.2025 08:00", " Anna  Lena", "  ") +
               noten("04.03.2025 08:00", "-", "\"Physik; Optik\"") +
               noten("05.03.2025 08:00", "\"Zwei\nZeilen\"", "\"Sag \"\"Hallo\"\"\"") +
               "06.03.2025 08:00;Kurz;Fach;1.0;1\r\n"
        << QByteArray() << QStringList{" Anna  Lena", "Lena", "lena"}
        << QStringList{"Sag \"Hallo\"", "Physik; Optik"} << QStringList();
    // More distinct values than a list holds: the oldest ones go.
    QByteArray viele = NOTEN_KOPF;
    QStringList juengste;
    for (int i = 0; i <= HOECHSTENS_VORSCHLAEGE; ++i) {
        const QByteArray name = "Kind " + QByteArray::number(i);
        viele += noten("07.03.2025 14:05", name, "Sport");
        if (i > 0)
            juengste.prepend(QString::fromLatin1(name));
    }
    QTest::newRow("höchstens so viele")
        << viele << QByteArray() << juengste << QStringList{"Sport"} << QStringList();
    // A log that is not UTF-8 offers nothing; the other one still does.
    QTest::newRow("kein utf-8") << NOTEN_KOPF + noten("01.03.2025 08:00", "J\xF6rg", "Mathe")
                                << DIKTAT_KOPF + diktat("01.03.2025 08:00", "Lena", "Igel")
                                << QStringList{"Lena"} << QStringList() << QStringList{"Igel"};
}

void TestVorschlaege::aus_den_bytes() {
    QFETCH(QByteArray, noten_log);
    QFETCH(QByteArray, diktat_log);
    QFETCH(QStringList, namen);
    QFETCH(QStringList, faecher);
    QFETCH(QStringList, themen);
    const Vorschlaege v = vorschlaege_aus(noten_log, diktat_log);
    QCOMPARE(v.namen, namen);
    QCOMPARE(v.faecher, faecher);
    QCOMPARE(v.themen, themen);
}

// From the files: a missing log and a folder in a log's place give nothing,
// and the logs are only read.
void TestVorschlaege::aus_den_dateien() {
    QCOMPARE(lies_vorschlaege(), Vorschlaege());
    const QByteArray inhalt = NOTEN_KOPF + noten("01.03.2025 08:00", "Lena", "Mathematik");
    test::lege_datendatei_an(EXPORT_FILE, inhalt);
    QVERIFY(QDir().mkpath(datenpfad(DIKTAT_EXPORT_FILE)));
    const QDateTime geaendert = QFileInfo(datenpfad(EXPORT_FILE)).lastModified();
    QCOMPARE(lies_vorschlaege(), (Vorschlaege{{"Lena"}, {"Mathematik"}, {}}));
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), inhalt);
    QCOMPARE(QFileInfo(datenpfad(EXPORT_FILE)).lastModified(), geaendert);
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files), QStringList{EXPORT_FILE});
}

ZW_TEST_MAIN(TestVorschlaege)
#include "test_vorschlaege.moc"
