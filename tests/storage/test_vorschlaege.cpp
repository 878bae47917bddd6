/*
 * Checks how suggestions for names, subjects and dictation topics are gathered from two
 * semicolon-separated logs, and how typed text is then matched against them. The tests follow that
 * path: log bytes to lists, log files to lists, one typed text against one value, and finally a
 * whole list filtered and ordered. Apart from the file test they are table-driven: a function
 * ending in _data fills the rows, and its partner fetches the columns by name and compares. The
 * expected lists are ordered, so a right value in the wrong place fails too.
 */
#include "common/pfade.h"
#include "storage/vorschlaege.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFileInfo>

using namespace zw;

// Lets Qt store the enum in a QVariant, which the treffer column of the comparison table needs.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zw::Treffer)

namespace {

// Column order matters here: the record builders below fill the same positions, six fields for
// points and seven for dictations.
const QByteArray NOTEN_KOPF = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
const QByteArray DIKTAT_KOPF = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";

// The fields go in unescaped, so a row that needs quotes, a semicolon or a line break inside a
// value must bring its own quoting. Points and grade are fixed, as the suggestions do not depend
// on them.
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
    // Runs before each test function and each data row, so no log from an earlier one can add
    // suggestions.
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() { test::leere_datenverzeichnis(); }

    void aus_den_bytes_data();
    void aus_den_bytes();
    void aus_den_dateien();
    void vergleich_data();
    void vergleich();
    void rangfolge_data();
    void rangfolge();
};

// Each row gives both logs and the three expected lists, newest first. In the first filled row
// Lena's points record of 01.03. is old, but her dictation of 04.03. puts her behind Jonas
// (05.03.) and ahead of Ben (03.03.) and Mia (02.03.). In the row of similar spellings "Lena
// Müller" occurs twice and its variants once each, so that spelling is shown; the group's latest
// use, 06.03. at 08:00, places it after "Lena Mueller" at 09:00.
void TestVorschlaege::aus_den_bytes_data() {
    // The column names are the link to the test function: QFETCH looks them up by these exact
    // words, and the type must match as well.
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
    // As logged: case and spaces kept, quoted fields unquoted; the
    // placeholder, blank values and values with line breaks left out; the
    // header row and short records skipped.
    QTest::newRow("wie protokolliert")
        << NOTEN_KOPF + noten("01.03.2025 08:00", "lena", "-") +
               noten("02.03.2025 08:00", "Lena", "") +
               noten("03.03.2025 08:00", " Anna  Lena", "  ") +
               noten("04.03.2025 08:00", "-", "\"Physik; Optik\"") +
               noten("05.03.2025 08:00", "\"Zwei\nZeilen\"", "\"Sag \"\"Hallo\"\"\"") +
               "06.03.2025 08:00;Kurz;Fach;1.0;1\r\n"
        << QByteArray() << QStringList{" Anna  Lena", "Lena"}
        << QStringList{"Sag \"Hallo\"", "Physik; Optik"} << QStringList();
    // Spellings that differ only in case, white space or Unicode form are
    // offered once: in the spelling used most often (of equals, the latest),
    // at the place of the group's latest use. "Mueller" is another name.
    QTest::newRow("ähnliche schreibweisen")
        << NOTEN_KOPF + noten("01.03.2025 08:00", "Lena Müller", "Deutsch") +
               noten("02.03.2025 08:00", "Lena Müller", "deutsch") +
               noten("03.03.2025 08:00", "Paul Schmitz", "Deutsch") +
               noten("04.03.2025 08:00", "Lena Mu\xCC\x88ller", "Mathe") +
               noten("05.03.2025 08:00", "Paul  Schmitz", "Mathe") +
               noten("06.03.2025 08:00", "lena müller ", "MATHE") +
               noten("06.03.2025 09:00", "Lena Mueller", "Kunst")
        << DIKTAT_KOPF + diktat("07.03.2025 08:00", "Paul  Schmitz", "Igel")
        << QStringList{"Paul  Schmitz", "Lena Mueller", QStringLiteral("Lena Müller")}
        << QStringList{"Kunst", "Mathe", "Deutsch"} << QStringList{"Igel"};
    // Values over 200 characters are left out, however they are spelt.
    const QByteArray umlaute_200 = QString(200, QChar(0xFC)).toUtf8();
    // The limit counts characters, not bytes: 200 times "ü" is 400 bytes in UTF-8 and stays, while
    // the same text plus "x" is 201 characters and goes. An overlong value drops out alone; the
    // record with the name of 1 << 20 letters still yields "Sport".
    QTest::newRow("lange werte")
        << NOTEN_KOPF + noten("01.03.2025 08:00", QByteArray(200, 'a'), QByteArray(201, 'b')) +
               noten("02.03.2025 08:00", umlaute_200, umlaute_200 + "x") +
               noten("03.03.2025 08:00", QByteArray(1 << 20, 'c'), "Sport")
        << QByteArray()
        << QStringList{QString::fromUtf8(umlaute_200), QString(200, QLatin1Char('a'))}
        << QStringList{"Sport"} << QStringList();
    // More distinct values than a list holds: the oldest ones go.
    QByteArray viele = NOTEN_KOPF;
    // The expected names, built newest first by prepending.
    QStringList juengste;
    // The bound is inclusive, so this makes one name more than a list may hold. The stamps are all
    // equal, hence the record order decides the age, and "Kind 0" is the one that falls out.
    for (int i = 0; i <= HOECHSTENS_VORSCHLAEGE; ++i) {
        const QByteArray name = "Kind " + QByteArray::number(i);
        viele += noten("07.03.2025 14:05", name, "Sport");
        if (i > 0)
            juengste.prepend(QString::fromLatin1(name));
    }
    // The shared subject "Sport" still appears once, however many records repeat it.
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
    // Points log first, dictation log second; the order counts when stamps are equal, since the
    // second log ranks as the later one.
    const Vorschlaege v = vorschlaege_aus(noten_log, diktat_log);
    QCOMPARE(v.namen, namen);
    QCOMPARE(v.faecher, faecher);
    QCOMPARE(v.themen, themen);
}

// From the files: a missing log and a folder in a log's place give nothing,
// and the logs are only read.
void TestVorschlaege::aus_den_dateien() {
    // Neither log exists yet at this point.
    QCOMPARE(lies_vorschlaege(), Vorschlaege());
    const QByteArray inhalt = NOTEN_KOPF + noten("01.03.2025 08:00", "Lena", "Mathematik");
    test::lege_datendatei_an(EXPORT_FILE, inhalt);
    // Puts a folder where the dictation log would be, so that reading it as a file cannot work.
    QVERIFY(QDir().mkpath(datenpfad(DIKTAT_EXPORT_FILE)));
    // Taken after the log is written and before it is read, so a rewrite during reading can show
    // up as a changed time.
    const QDateTime geaendert = QFileInfo(datenpfad(EXPORT_FILE)).lastModified();
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas between the braces.
    QCOMPARE(lies_vorschlaege(), (Vorschlaege{{"Lena"}, {"Mathematik"}, {}}));
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), inhalt);
    QCOMPARE(QFileInfo(datenpfad(EXPORT_FILE)).lastModified(), geaendert);
    // Only files are listed, so the folder made above does not count; reading must not have
    // created any further file.
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files), QStringList{EXPORT_FILE});
}

// The comparison of a typed text with one value.
void TestVorschlaege::vergleich_data() {
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<Treffer>("treffer");
    // Decodes the literals as UTF-8, which keeps umlauts, combining marks and emoji intact in the
    // table.
    const auto zeile = [](const char* name, const char* eingabe, const char* wert, Treffer t) {
        QTest::newRow(name) << QString::fromUtf8(eingabe) << QString::fromUtf8(wert) << t;
    };
    // Anfang stands for a hit at the start of any word, not just of the whole value, as the next
    // two rows show.
    zeile("anfang des namens", "len", "Lena Müller", Treffer::Anfang);
    zeile("anfang eines wortes", "mül", "Lena Müller", Treffer::Anfang);
    zeile("wort nach bindestrich", "lena", "Anna-Lena Weiß", Treffer::Anfang);
    zeile("innen", "ena", "Lena Müller", Treffer::Innen);
    // The first "le" lies inside "Helene", the second starts "Lehmann". The better hit wins, so a
    // search may not stop at the first one.
    zeile("innen und später am wortanfang", "le", "Helene Lehmann", Treffer::Anfang);
    zeile("keiner", "xy", "Lena Müller", Treffer::Keiner);
    zeile("groß und klein", "LENA mÜL", "lena müller", Treffer::Anfang);
    // An umlaut in the value can be typed as the plain vowel or with an added e.
    zeile("ü als u", "mul", "Lena Müller", Treffer::Anfang);
    zeile("ü als ue", "mue", "Lena Müller", Treffer::Anfang);
    zeile("ü als ue, ganz", "mueller", "Lena Müller", Treffer::Anfang);
    zeile("ue als ü", "mül", "Lena Mueller", Treffer::Anfang);
    // The rule does not run backwards: a typed "u" does not stand for a written "ue", so "mul"
    // misses "Mueller" although it finds "Müller".
    zeile("u ist nicht ue", "Mul", "Lena Mueller", Treffer::Keiner);
    // A typed umlaut also accepts the plain vowel in the value.
    zeile("ü als u im wert", "mü", "Mulder", Treffer::Anfang);
    // Here the first ü is typed as "ue" and the second as "u". Converting the whole value to one
    // spelling would miss this; the choice is made for each letter.
    zeile("beide schreibweisen in einer eingabe", "juergen mul", "Jürgen Müller", Treffer::Anfang);
    zeile("ä als ae", "baer", "Bär", Treffer::Anfang);
    zeile("ae als ä", "bär", "Baer", Treffer::Anfang);
    zeile("ö als o", "jor", "Björn Köhler", Treffer::Innen);
    zeile("ö als oe", "koeh", "Björn Köhler", Treffer::Anfang);
    zeile("großes umlaut", "OE", "Öztürk", Treffer::Anfang);
    // The bytes CC 88 are the combining diaeresis U+0308, so this ü consists of two code points
    // and must still match the single one.
    zeile("zerlegtes ü", "mül", "Mu\xCC\x88ller", Treffer::Anfang);
    zeile("zerlegtes ü eingegeben", "mue", "Mu\xCC\x88ller", Treffer::Anfang);
    zeile("ss als ß", "strasse", "Straße", Treffer::Anfang);
    zeile("ß als ss", "straß", "Strasse", Treffer::Anfang);
    zeile("großes ß", "STRAẞE", "Straße", Treffer::Anfang);
    // While "strasse" is being typed there is a moment with one s; the value must not vanish from
    // the list then.
    zeile("ein s trifft ß", "stras", "Straße", Treffer::Anfang);
    zeile("andere diakritika", "rene", "René Çelik", Treffer::Anfang);
    zeile("cedille", "cel", "René Çelik", Treffer::Anfang);
    zeile("u ist kein ue", "mue", "Mustermann", Treffer::Keiner);
    // The letters m, u, e really stand in "Samuel", but not at the start of a word.
    zeile("ue im wort", "mue", "Samuel", Treffer::Innen);
    zeile("leerraum zusammengefasst", "paul s", "Paul  Schmitz", Treffer::Anfang);
    // White space at the edges of the input is not trimmed away: in front it demands a word start,
    // and at the end, as in the next row, a word end, which is why "paul " rejects "Paula".
    zeile("leerraum am anfang heißt wortanfang", " sch", "Paul Schmitz", Treffer::Anfang);
    zeile("leerraum am ende heißt wortende", "paul ", "Paula Schmitz", Treffer::Keiner);
    // Input without any visible character matches nothing, rather than everything.
    zeile("nur leerraum", "  ", "Paul Schmitz", Treffer::Keiner);
    zeile("leer", "", "Paul Schmitz", Treffer::Keiner);
    zeile("länger als der wert", "lena müller x", "Lena Müller", Treffer::Keiner);
    // This character takes two UTF-16 units in a QString, and after a space it counts as a word
    // start like a letter.
    zeile("emoji", "🌟", "Stern 🌟 Klasse", Treffer::Anfang);
    zeile("ziffern", "7b", "Klasse 7b", Treffer::Anfang);
}

void TestVorschlaege::vergleich() {
    QFETCH(QString, eingabe);
    QFETCH(QString, wert);
    QFETCH(Treffer, treffer);
    // The typed text comes first; the rules are not symmetric, so swapping the arguments would
    // change results.
    QCOMPARE(vergleiche(eingabe, wert), treffer);
}

// The list a key press shows: matches at a start first, then inside, each
// group in the list's order (the most recent first).
void TestVorschlaege::rangfolge_data() {
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QStringList>("treffer");
    // Stands for a list already ordered by latest use. Several names share letters on purpose, so
    // that one input hits some at a word start and others inside.
    const QStringList namen{"Björn Köhler", "Samuel Roth",  "Jörg Schäfer", "Lena Müller",
                            "Mia Mueller",  "Muhammed Ali", "Jonas Straßer"};
    // "Björn" comes earlier in the list but holds "jör" only inside, so "Jörg" overtakes him.
    QTest::newRow("jör") << namen << "jör" << QStringList{"Jörg Schäfer", "Björn Köhler"};
    // "Samuel Roth" is second in the list and yet last here, for the same reason; the three hits
    // at a word start keep their list order.
    QTest::newRow("mu") << namen << "mu"
                        << QStringList{"Lena Müller", "Mia Mueller", "Muhammed Ali", "Samuel Roth"};
    // One more letter drops "Muhammed Ali", whose u is followed by h, while ü and the written "ue"
    // both still fit.
    QTest::newRow("mue") << namen << "mue"
                         << QStringList{"Lena Müller", "Mia Mueller", "Samuel Roth"};
    // The ß counts as the typed "ss", and the hit is returned in its original spelling.
    QTest::newRow("ss") << namen << "ss" << QStringList{"Jonas Straßer"};
    QTest::newRow("nichts") << namen << "zz" << QStringList();
    QTest::newRow("leere liste") << QStringList() << "a" << QStringList();
}

void TestVorschlaege::rangfolge() {
    QFETCH(QStringList, werte);
    QFETCH(QString, eingabe);
    QFETCH(QStringList, treffer);
    // The list is built from the values once and then asked with the typed text; QCOMPARE checks
    // the order along with the content.
    QCOMPARE(Suchliste(werte).treffer(eingabe), treffer);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it for the test to link.
ZW_TEST_MAIN(TestVorschlaege)
#include "test_vorschlaege.moc"
