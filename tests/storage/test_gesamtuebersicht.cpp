/*
 * Checks the path from two semicolon-separated result logs to one overview table and PDF: bytes
 * are split into records, mapped to seven-field rows, ordered by pupil and written out. Most tests
 * come as a pair, a slot that supplies rows of input and expected output and a slot that runs once
 * per row. The tests share the data directory on disk, which is emptied before each run, so a test
 * first puts its logs there and then calls the reader or the whole command. Failures are expected
 * as Fehler exceptions, whose German text is compared as well. The later tests run the complete
 * command and hold its output against the result of the single steps.
 */
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/text.h"
#include "kleines_dateisystem.h"
#include "sonderdateien.h"
#include "storage/csv_lesen.h"
#include "storage/gesamtuebersicht.h"
#include "storage/uebersicht/layout.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>

using namespace zw;

namespace {

// Selects which log a data row is about. The two logs differ in their number of columns and in
// their reading function, so tests that cover both carry this value as a column.
enum class Protokoll { Noten, Diktat };

// Gives the bare file name; callers pass it through datenpfad() to get the full path.
const char* datei_von(Protokoll p) {
    return p == Protokoll::Noten ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
}

// Replaces whatever file stood at the path, since WriteOnly truncates. The QFile closes at the end
// of the function, so the bytes are on their way to disk before the caller reads them. A failed
// check marks the test as failed but by default returns only from this helper, not from the
// calling test.
void lege_an(const QString& pfad, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile datei(pfad);
    QVERIFY(datei.open(QIODevice::WriteOnly));
    QCOMPARE(datei.write(bytes), bytes.size());
}

// Lists the fields in the column order of the overview table, so expected rows can be written as
// plain string lists and compared in one step.
QList<QStringList> als_listen(const UnifiedRows& rows) {
    QList<QStringList> listen;
    for (const UnifiedRow& r : rows)
        listen.append(
            {r.datum, r.name, r.fach_thema, r.art, r.punkte_fehler, r.note, r.beschreibung});
    return listen;
}

// Builds a row in which only the values a test cares about vary. Ordering tests use the
// description as a label to recognise a row again after sorting.
UnifiedRow zeile(const QString& datum, const QString& name, const QString& note = "2",
                 const QString& beschreibung = "gut (2)") {
    return {datum, name, "Mathe", "Lernzielkontrolle", "42.0", note, beschreibung};
}

} // namespace

// Needed for addColumn and QFETCH to carry the enum. The macro specialises a Qt template and
// therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Protokoll)

class TestGesamtuebersicht : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt calls this before each data row, not just once per test function. A log left by one row
    // would otherwise be read by the next, which matters for rows that expect a missing log.
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() { test::leere_datenverzeichnis(); }

    // Qt pairs a slot with its row supplier by name: X_data must be spelled exactly like X plus
    // the suffix, or X runs without rows and its QFETCH fails.
    void lesen_data();
    void lesen();
    void ungueltiges_utf8_data();
    void ungueltiges_utf8();
    void unlesbares_protokoll();
    void sonderdateien_data();
    void sonderdateien();

    void abbildung_data();
    void abbildung();

    void schreiben_data();
    void schreiben();
    void schreiben_kodierung_data();
    void schreiben_kodierung();
    void schreiben_scheitert_am_ordner();
    void volle_platte_data();
    void volle_platte();

    void statistik_data();
    void statistik();
    void datum_data();
    void datum();
    void datum_kalender();
    void reihenfolge();
    void tabelle_des_befehls_data();
    void tabelle_des_befehls();
    void gleiche_namen_in_nfc();
    void aehnliche_namen_data();
    void aehnliche_namen();
};

// The dialect's reading rules, from bytes (decoded strictly) to records.
void TestGesamtuebersicht::lesen_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("erwartet");
    using L = QList<QStringList>;
    // Empty input holds no record at all, while a lone line end further down holds one record
    // without fields. An empty line is thus different from a record with one empty field, which
    // has to be written as two quotes.
    QTest::newRow("leer") << QByteArray() << L{};
    QTest::newRow("crlf") << QByteArray("a;b\r\nc\r\n") << L{{"a", "b"}, {"c"}};
    QTest::newRow("cr allein") << QByteArray("a;b\rc") << L{{"a", "b"}, {"c"}};
    QTest::newRow("lf allein") << QByteArray("a\nb\n") << L{{"a"}, {"b"}};
    // CR, LF and CRLF each end a record, and CRLF counts once. Here the second CR ends an empty
    // record, and so does the CRLF after the LF, which gives five records.
    QTest::newRow("gemischt") << QByteArray("a\r\rb\n\r\nc") << L{{"a"}, {}, {"b"}, {}, {"c"}};
    QTest::newRow("leere zeile ohne felder") << QByteArray("a\r\n\r\nb\r\n") << L{{"a"}, {}, {"b"}};
    QTest::newRow("nur zeilenende") << QByteArray("\r\n") << L{{}};
    // A separator opens another field even when nothing follows it, so "a;" has two fields and ";"
    // has two empty ones.
    QTest::newRow("semikolon am ende") << QByteArray("a;\r\n;") << L{{"a", ""}, {"", ""}};
    QTest::newRow("leerraum gehoert zum feld") << QByteArray(" a ; b\t") << L{{" a ", " b\t"}};
    QTest::newRow("gequotet mit ; und umbruechen")
        << QByteArray("\"a;b\r\nc\rd\ne\";f\r\ng") << L{{"a;b\r\nc\rd\ne", "f"}, {"g"}};
    QTest::newRow("verdoppelte anfuehrungszeichen")
        << QByteArray("\"\"\"Maus\"\"\";\"a\"\"b\"") << L{{"\"Maus\"", "a\"b"}};
    QTest::newRow("leeres gequotetes feld") << QByteArray("\"\"\r\n\"\";x") << L{{""}, {"", "x"}};
    // After the closing quote the rest up to the separator is appended as it stands. In the second
    // field the quote before z is therefore an ordinary character.
    QTest::newRow("text nach schliessendem zeichen")
        << QByteArray("\"ab\"c;\"x\" y\"z\r\n") << L{{"abc", "x y\"z"}};
    // A quote opens a quoted field only as its very first character. With a space in front, as in
    // the second record, both quotes stay in the text.
    QTest::newRow("anfuehrungszeichen im ungequoteten feld")
        << QByteArray("a\"b;c\"\r\n x\"y\"") << L{{"a\"b", "c\""}, {" x\"y\""}};
    // Without a closing quote, separators and line ends belong to the field up to the end of the
    // input. Doubled quotes are still reduced to one there, and the last CRLF is kept.
    QTest::newRow("offenes feld nimmt den rest")
        << QByteArray("a;\"b\r\nc;\"\"d\r\n") << L{{"a", "b\r\nc;\"d\r\n"}};
    QTest::newRow("offenes feld am ende") << QByteArray("a;\"") << L{{"a", ""}};
    // The reader does not strip a byte-order mark, it becomes the first character of the first
    // field. The literal is split because D and a are hex digits and would otherwise be taken into
    // the \xBF escape.
    QTest::newRow("bom bleibt zeichen") << QByteArray("\xEF\xBB\xBF"
                                                      "Datum;Name\r\n")
                                        << L{{QStringLiteral("\uFEFFDatum"), "Name"}};
    QTest::newRow("umlaute") << QByteArray("J\xC3\xB6rg;\xE2\x80\x9EMaus\xE2\x80\x9C")
                             << L{{QStringLiteral("Jörg"), QStringLiteral("„Maus“")}};
    // Fields longer than a machine word, each field end at every place in it.
    for (int k = 1; k <= 17; ++k) {
        // Both runs together are 18 bytes long, so as k goes from 1 to 17 the end of the first
        // field moves across every offset of an eight-byte word while neither run is ever empty.
        const QByteArray a(k, 'a'), b(18 - k, 'b');
        for (const char* ende : {";", "\r\n", "\r", "\n"}) {
            // With k = 3 this is aaa, the end under test, fifteen b, a semicolon and then a quoted
            // field that holds b, a doubled quote and a. The a after its closing quote is appended
            // to that field, so it reads b, one quote, a, a.
            const QByteArray bytes = a + ende + b + ";\"" + b + "\"\"" + a + "\"" + a + "\r\n" + a;
            const QStringList nach_a = {QString(b), QString(b) + u'"' + QString(a) + QString(a)};
            // A semicolon keeps the first run in the same record as the next two fields, a line
            // end puts it in a record of its own. Comparing with a QByteArrayView compares the
            // characters; two char pointers would compare addresses.
            L erwartet = ende == QByteArrayView(";") ? L{QStringList{a} + nach_a} : L{{a}, nach_a};
            erwartet.append({QString(a)});
            QTest::addRow("lange felder, %s nach %d bytes",
                          QByteArray(ende).replace('\r', "CR").replace('\n', "LF").constData(), k)
                << bytes << erwartet;
        }
    }
}

void TestGesamtuebersicht::lesen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, erwartet);
    // Confirms that the row is valid UTF-8, where -1 means no bad position was found. Decoding
    // errors belong to the separate test below, so each row here must pass this check before it is
    // parsed.
    QCOMPARE(erste_ungueltige_utf8_stelle(bytes), -1);
    const std::vector<QStringList> gelesen = lies_csv(bytes);
    // Copied into a QList so that both sides have the type of the expected column.
    QCOMPARE(QList<QStringList>(gelesen.begin(), gelesen.end()), erwartet);
}

// Bytes that are not UTF-8 fail in the reader, naming the file and the line.
void TestGesamtuebersicht::ungueltiges_utf8_data() {
    QTest::addColumn<Protokoll>("protokoll");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("zeile");
    const QByteArray kopf = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    QTest::newRow("latin-1 umlaut")
        << Protokoll::Noten << kopf + "07.03.2025 14:05;M\xFCller;-;1.0;6;x\r\n"
        << 2;
    // C0 AF is a two-byte spelling of the slash, which UTF-8 allows only as a single byte.
    QTest::newRow("ueberlang") << Protokoll::Diktat << QByteArray("a\xC0\xAF") << 1;
    QTest::newRow("kodiertes surrogat") << Protokoll::Noten << kopf + "\r\nx\xED\xA0\x80" << 3;
    // C3 announces a second byte, but the file ends there.
    QTest::newRow("abgeschnitten") << Protokoll::Diktat << kopf + "a\xC3" << 2;
    // These four bytes would give U+110000, one past the last code point.
    QTest::newRow("ueber U+10FFFF") << Protokoll::Noten << QByteArray("\xF4\x90\x80\x80") << 1;
}

void TestGesamtuebersicht::ungueltiges_utf8() {
    QFETCH(Protokoll, protokoll);
    QFETCH(QByteArray, bytes);
    QFETCH(int, zeile);
    lege_an(datenpfad(datei_von(protokoll)), bytes);
    try {
        protokoll == Protokoll::Noten ? _read_noten_csv_rows() : _read_diktat_csv_rows();
        // Reached only if the reader did not throw. QFAIL records the failure and by default
        // leaves the function with a return, so the catch block below does not see it.
        QFAIL("kein Fehler");
    } catch (const Fehler& e) {
        const QString text = e.beschreibung();
        QVERIFY2(text.contains(QDir::toNativeSeparators(datenpfad(datei_von(protokoll)))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("nicht als UTF-8 gespeichert")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Zeile %1)").arg(zeile)), qPrintable(text));
    }
}

// A log that can't be opened fails with the file's name and the reason.
void TestGesamtuebersicht::unlesbares_protokoll() {
    // A folder in place of the log can't be read as a file whatever rights the user has, so the
    // test does not depend on file permissions.
    QVERIFY(QDir().mkpath(datenpfad(EXPORT_FILE)));
    try {
        _read_noten_csv_rows();
        QFAIL("kein Fehler");
    } catch (const Fehler& e) {
        QCOMPARE(
            e.beschreibung(),
            QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: Das Ziel ist ein Ordner.")
                .arg(QDir::toNativeSeparators(datenpfad(EXPORT_FILE))));
    }
}

// From log bytes to unified rows; a null QByteArray means: no log file.
// Whatever stands at a log's path, the overview fails at once with the
// reason the appends give: a FIFO is never waited for (the worker thread
// would block for good), a device or a huge file never read into memory.
// Nothing is written.
void TestGesamtuebersicht::sonderdateien_data() {
    QTest::addColumn<test::Sonderdatei>("art");
    // The shared helper adds the rows, one for each kind of special file. The column has to exist
    // before that, under the name the test fetches.
    test::sonderdateien_zeilen();
}

void TestGesamtuebersicht::sonderdateien() {
    QFETCH(test::Sonderdatei, art);
    // The dictation log is a good one with a valid record. The command must still fail as a whole
    // instead of building an overview from the one log it can read.
    lege_an(datenpfad(DIKTAT_EXPORT_FILE),
            "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
            "07.03.2025 14:10;Jonas;-;Ansagediktat;3.0;3+;befriedigend (3+)\r\n");
    const QString pfad = datenpfad(EXPORT_FILE);
    // The object stays in scope to the end of the test, because it is asked afterwards whether the
    // special file is still as it was.
    const test::SonderdateiAn sonderdatei(pfad, art, PROTOKOLL_HOECHSTGROESSE);
    QVERIFY(sonderdatei.angelegt());
    // The reason for an oversized file names the limit and the way out for a result table, so it
    // is spelled out here. The other kinds use the wording of the shared helper.
    const QString grund = art == test::Sonderdatei::UeberDerGrenze
                              ? QStringLiteral("Sie ist größer als 256 MB, mehr liest das Programm "
                                               "aus einer Ergebnistabelle nicht. Benenne die Datei "
                                               "um, um sie aufzubewahren; die nächste berechnete "
                                               "Note beginnt dann eine neue Tabelle.")
                              : test::grund_fuer(art);
    try {
        combine_csvs_and_export_pdf_grouped_by_student();
        QFAIL("Kein Fehler gemeldet.");
    } catch (const Fehler& f) {
        QCOMPARE(f.beschreibung(), QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                                       .arg(QDir::toNativeSeparators(pfad), grund));
    }
    // The failed run must leave the log untouched and must not have started either output file.
    QVERIFY(sonderdatei.unveraendert());
    QVERIFY(!QFileInfo::exists(datenpfad(GESAMT_CSV_FILE)));
    QVERIFY(!QFileInfo::exists(datenpfad(GESAMT_PDF_FILE)));
}

void TestGesamtuebersicht::abbildung_data() {
    QTest::addColumn<Protokoll>("protokoll");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("erwartet");
    using L = QList<QStringList>;
    const QByteArray nk = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    const QByteArray dk = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";
    const QString lzk = "Lernzielkontrolle";

    QTest::newRow("noten fehlt") << Protokoll::Noten << QByteArray() << L{};
    QTest::newRow("diktat fehlt") << Protokoll::Diktat << QByteArray() << L{};
    // Empty but not null: the file is created with no bytes in it. The two rows above pass a null
    // array and so have no file at all; the result is the same empty list.
    QTest::newRow("leere datei") << Protokoll::Noten << QByteArray("") << L{};
    QTest::newRow("nur kopf") << Protokoll::Diktat << dk << L{};
    QTest::newRow("noten beispiel")
        << Protokoll::Noten
        << nk + "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                "07.03.2025 14:06;-;-;50.0;1;sehr gut (1)\r\n"
        << L{{"07.03.2025 14:05", "Lena", "Mathematik", lzk, "42.0", "2-", "gut (2-)"},
             {"07.03.2025 14:06", "-", "-", lzk, "50.0", "1", "sehr gut (1)"}};
    // A grade log has no column for the kind of test, so the reader puts in a fixed word. Only a
    // truly empty subject becomes "-"; the subject of one space in the second record is kept as it
    // is.
    QTest::newRow("noten leere felder")
        << Protokoll::Noten << nk + ";;;;;\r\n;; ;x;;\r\n"
        << L{{"", "", "-", lzk, "", "", ""}, {"", "", " ", lzk, "x", "", ""}};
    QTest::newRow("diktat beispiel")
        << Protokoll::Diktat
        << dk + "07.03.2025 14:10;Jonas;B\xC3\xA4ume im Herbst;Schleichdiktat;3.0;3+;"
                "befriedigend (3+)\r\n"
        << L{{"07.03.2025 14:10", "Jonas", QStringLiteral("Bäume im Herbst"), "Schleichdiktat",
              "3.0", "3+", "befriedigend (3+)"}};
    QTest::newRow("diktat leere art und thema")
        << Protokoll::Diktat << dk + "d;;;;2.0;2;gut (2)\r\nd;n; ; ;;;\r\n"
        << L{{"d", "", "-", "Diktat", "2.0", "2", "gut (2)"}, {"d", "n", " ", " ", "", "", ""}};
    // A grade record needs six fields. The one with five and the blank line are dropped without an
    // error, and the one with eight loses g and h.
    QTest::newRow("kurze und leere datensaetze uebersprungen, lange gekuerzt")
        << Protokoll::Noten << nk + "a;b;c;d;e\r\n\r\na;b;c;d;e;f;g;h\r\n"
        << L{{"a", "b", "c", lzk, "d", "e", "f"}};
    // The first record is skipped as the header whatever it contains, so 1;2;3;4;5;6 is lost here.
    QTest::newRow("fehlender kopf kostet den ersten datensatz")
        << Protokoll::Noten << QByteArray("1;2;3;4;5;6\r\na;b;c;d;e;f\r\n")
        << L{{"a", "b", "c", lzk, "d", "e", "f"}};
    // The byte-order mark does no harm at this place, since it sits in the header record that is
    // skipped anyway.
    QTest::newRow("bom im kopf") << Protokoll::Diktat << "\xEF\xBB\xBF" + dk + "a;b;c;d;e;f;g"
                                 << L{{"a", "b", "c", "d", "e", "f", "g"}};
    // Without semicolons each line is a single field. That is too short for a record, so the log
    // yields nothing and raises no error.
    QTest::newRow("komma als trenner")
        << Protokoll::Noten
        << QByteArray("Datum,Name,Fach,Punkte,Note,Beschreibung\r\n07.03.2025 14:05,Lena,Mathe,"
                      "42.0,2-,gut (2-)\r\n")
        << L{};
    QTest::newRow("gequotete felder")
        << Protokoll::Diktat
        << dk + "d;\"M\xC3\xBCller; Jan\";\"Zeile 1\r\nZeile 2\";Art;1.0;1;\"\"\"x\"\"\""
        << L{{"d", QStringLiteral("Müller; Jan"), "Zeile 1\r\nZeile 2", "Art", "1.0", "1",
              "\"x\""}};
}

void TestGesamtuebersicht::abbildung() {
    QFETCH(Protokoll, protokoll);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, erwartet);
    // isNull() and not isEmpty(): an empty array that is not null must still create the empty
    // file.
    if (!bytes.isNull())
        lege_an(datenpfad(datei_von(protokoll)), bytes);
    const UnifiedRows rows =
        protokoll == Protokoll::Noten ? _read_noten_csv_rows() : _read_diktat_csv_rows();
    QCOMPARE(als_listen(rows), erwartet);
}

void TestGesamtuebersicht::schreiben_data() {
    QTest::addColumn<QList<QStringList>>("zeilen");
    QTest::addColumn<QByteArray>("erwartet");
    const QByteArray kopf = "Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n";
    QTest::newRow("leere liste") << QList<QStringList>{} << kopf;
    // Fields with a semicolon, a quote, CR or LF are quoted, and quotes inside are doubled. Empty
    // fields, a single space and typographic quotes are written bare.
    QTest::newRow("zeilen")
        << QList<QStringList>{{"07.03.2025 14:05", QStringLiteral("Jörg"), "a;b", "Diktat", "3.0",
                               "3+", "befriedigend (3+)"},
                              {"", "", "\"Maus\"", "x\ny", "a\rb", " ", QStringLiteral("„q“")}}
        << kopf + "07.03.2025 14:05;J\xC3\xB6rg;\"a;b\";Diktat;3.0;3+;befriedigend (3+)\r\n"
                  ";;\"\"\"Maus\"\"\";\"x\ny\";\"a\rb\"; ;\xE2\x80\x9Eq\xE2\x80\x9C\r\n";
}

void TestGesamtuebersicht::schreiben() {
    QFETCH(QList<QStringList>, zeilen);
    QFETCH(QByteArray, erwartet);
    // A file already stands at the target, so the comparison below also shows that its old content
    // is replaced and not added to.
    lege_an(datenpfad(GESAMT_CSV_FILE), "alter Inhalt, viel laenger als der neue ....");
    UnifiedRows rows;
    for (const QStringList& z : zeilen)
        rows.push_back({z[0], z[1], z[2], z[3], z[4], z[5], z[6]});
    _write_gesamt_csv(rows);
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), erwartet);
    // What it wrote reads back through the reader as the same fields.
    const std::vector<QStringList> gelesen = lies_csv(erwartet);
    // Starts after the header record, which the writer puts out even for an empty list, so begin()
    // + 1 is valid for each row.
    QCOMPARE(QList<QStringList>(gelesen.begin() + 1, gelesen.end()), zeilen);
}

// Each field's bytes in the overview, where the writer encodes by itself:
// quoting decided anywhere in a long field, every length of UTF-8, and
// surrogates without a partner as Qt writes them (U+FFFD).
void TestGesamtuebersicht::schreiben_kodierung_data() {
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QByteArray>("erwartet");
    QTest::newRow("lang ohne zeichen") << "abcdefghijklmnop" << QByteArray("abcdefghijklmnop");
    // The quote is the ninth character, behind eight that need no quoting. The field must still be
    // quoted from its start.
    QTest::newRow("anfuehrungszeichen spaet") << "abcdefgh\"ij" << QByteArray("\"abcdefgh\"\"ij\"");
    // Four UTF-16 units fill eight bytes, so the semicolon at index 5 lies in the second such
    // group.
    QTest::newRow("semikolon im zweiten wort") << "abcde;fgh" << QByteArray("\"abcde;fgh\"");
    QTest::newRow("cr im rest") << "abcdefgh\r" << QByteArray("\"abcdefgh\r\"");
    QTest::newRow("anfuehrungszeichen im ersten block")
        << "abc\"defghij" << QByteArray("\"abc\"\"defghij\"");
    QTest::newRow("cr im ersten block") << "ab\rcdefghij" << QByteArray("\"ab\rcdefghij\"");
    QTest::newRow("lf am anfang") << "\nabcdefgh" << QByteArray("\"\nabcdefgh\"");
    QTest::newRow("zwei und drei bytes")
        << QStringLiteral("Jürgen Groß-Müller € „x“")
        << QByteArray(
               "J\xC3\xBCrgen Gro\xC3\x9F-M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9Ex\xE2\x80\x9C");
    // The f after the emoji is written as \x66 because a plain f would be read as part of the \x80
    // escape.
    QTest::newRow("surrogatpaar") << QStringLiteral("abcde😀fg")
                                  << QByteArray("abcde\xF0\x9F\x98\x80\x66g");
    // A high surrogate before a letter, a low one without a high one before it and a high one at
    // the very end: each becomes EF BF BD by itself and the letters around it are kept.
    QTest::newRow("einsame surrogate")
        << QStringLiteral("abcd") + QChar(0xD800) + QStringLiteral("efgh") + QChar(0xDC00) +
               QStringLiteral("ij") + QChar(0xD83D)
        << QByteArray("abcd\xEF\xBF\xBD"
                      "efgh\xEF\xBF\xBDij\xEF\xBF\xBD");
    QTest::newRow("einsames surrogat gequotet")
        << QStringLiteral("a\"") + QChar(0xDC00) + QStringLiteral("\"bcdef")
        << QByteArray("\"a\"\"\xEF\xBF\xBD\"\"bcdef\"");
    // The length has to be given because the zero byte would end the literal early: 3 bytes for
    // the mark, 2 for ab, 1 zero, 4 for cdef and 3 for U+FFFF make 13.
    QTest::newRow("bom, nul und u+ffff")
        << QChar(0xFEFF) + QStringLiteral("ab") + QChar(0) + QStringLiteral("cdef") + QChar(0xFFFF)
        << QByteArray("\xEF\xBB\xBF"
                      "ab\0cdef\xEF\xBF\xBF",
                      13);
}

void TestGesamtuebersicht::schreiben_kodierung() {
    QFETCH(QString, feld);
    QFETCH(QByteArray, erwartet);
    const QByteArray kopf = "Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n";
    // The field stands once in the middle and once at the end of the record, so it is checked both
    // before a semicolon and before the line end.
    QCOMPARE(_gesamt_csv_bytes({{"d", feld, "f", "a", "1", "2", feld}}),
             kopf + "d;" + erwartet + ";f;a;1;2;" + erwartet + "\r\n");
}

void TestGesamtuebersicht::schreiben_scheitert_am_ordner() {
    // A folder occupies the target path, so the table can't be put there and the writer has to
    // throw, even for an empty list of rows.
    QVERIFY(QDir().mkpath(datenpfad(GESAMT_CSV_FILE)));
    try {
        _write_gesamt_csv({});
        QFAIL("kein Fehler");
    } catch (const Fehler& e) {
        QVERIFY2(e.beschreibung().contains(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE))),
                 qPrintable(e.beschreibung()));
    }
}

// On a full disk the table and the document stay a pair: with room for the
// new table but not for the new PDF (or for nothing), both old files stay
// byte-identical and nothing else is left in the data directory.
void TestGesamtuebersicht::volle_platte_data() {
    QTest::addColumn<bool>("platz_fuer_die_tabelle");
    // The file the error must name. With room for the table the PDF is the first to fail, with no
    // room at all it is the table.
    QTest::addColumn<QString>("genannt");
    QTest::newRow("platz für die tabelle") << true << QString::fromUtf8(GESAMT_PDF_FILE);
    QTest::newRow("ganz voll") << false << QString::fromUtf8(GESAMT_CSV_FILE);
}

void TestGesamtuebersicht::volle_platte() {
    QFETCH(bool, platz_fuer_die_tabelle);
    QFETCH(QString, genannt);
    // 4 << 20 bytes are 4 MiB, small enough to fill up within the test. The home directory is
    // moved there before any data path is formed, so that logs and outputs share this space.
    ZW_KLEINES_DATEISYSTEM(platte, 4 << 20);
    test::HomeAuf home(platte.pfad());
    QByteArray protokoll = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    // Thirty pupils with five results each. arg() replaces both %1 with the same number, so i = 31
    // gives "Schüler 1" with 1.0 points.
    for (int i = 0; i < 150; ++i)
        protokoll += QStringLiteral("07.03.2025 14:05;Schüler %1;Mathe;%1.0;2;gut (2)\r\n")
                         .arg(i % 30)
                         .toUtf8();
    lege_an(datenpfad(EXPORT_FILE), protokoll);
    QCOMPARE(combine_csvs_and_export_pdf_grouped_by_student().zeilen, 150);
    const QByteArray alt_csv = test::lies_datendatei(GESAMT_CSV_FILE);
    const QByteArray alt_pdf = test::lies_datendatei(GESAMT_PDF_FILE);

    // More results since, so both files would change.
    for (int i = 0; i < 150; ++i)
        protokoll += QStringLiteral("08.03.2025 09:00;Neu %1;Deutsch;%1.0;3;befriedigend (3)\r\n")
                         .arg(i % 30)
                         .toUtf8();
    // Writes the old and the new records together, so the log now holds 300 and the next overview
    // differs from the one saved above.
    lege_an(datenpfad(EXPORT_FILE), protokoll);
    // The size comes from the bytes built in memory; nothing is written to the output file for it.
    const qint64 neue_tabelle = _gesamt_csv_bytes(_lies_beide_protokolle()).size();
    // The PDF can't fit where the table just does.
    QVERIFY2(alt_pdf.size() > neue_tabelle + 3 * 4096,
             qPrintable(QStringLiteral("%1 %2").arg(alt_pdf.size()).arg(neue_tabelle)));

    const QString fueller = platte.pfad() + QStringLiteral("/fueller");
    QVERIFY(platte.fuelle() > 0);
    if (platz_fuer_die_tabelle) {
        QFile f(fueller);
        // Rounds the table up to whole blocks and adds one spare. For a table of 20000 bytes that
        // is 5 + 1 blocks, so the filler file gives back 24576 bytes.
        QVERIFY(f.resize(f.size() - ((neue_tabelle + 4095) / 4096 + 1) * 4096));
    }
    // Listed after the disk is filled and just before the run. Hidden files are included, so a
    // temporary file left behind would show up in the comparison below.
    const QStringList vorher = QDir(config_dir()).entryList(QDir::Files | QDir::Hidden);

    try {
        combine_csvs_and_export_pdf_grouped_by_student();
        QFAIL("Kein Fehler gemeldet.");
    } catch (const Fehler& f) {
        QCOMPARE(f.beschreibung(),
                 QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: Auf dem "
                                "Datenträger ist kein Speicherplatz mehr frei.")
                     .arg(QDir::toNativeSeparators(config_dir() + u'/' + genannt)));
    }
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), alt_csv);
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), alt_pdf);
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files | QDir::Hidden), vorher);

    // With room again, both are new.
    QVERIFY(QFile::remove(fueller));
    QCOMPARE(combine_csvs_and_export_pdf_grouped_by_student().zeilen, 300);
    QVERIFY(test::lies_datendatei(GESAMT_CSV_FILE) != alt_csv);
    QVERIFY(test::lies_datendatei(GESAMT_PDF_FILE) != alt_pdf);
}

void TestGesamtuebersicht::statistik_data() {
    QTest::addColumn<QStringList>("noten");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<double>("schnitt");
    QTest::addColumn<QList<int>>("spiegel");
    QTest::newRow("keine zeilen") << QStringList{} << 0 << 0.0 << QList<int>{0, 0, 0, 0, 0, 0};
    // The sign after the digit is ignored, so 1, 2 and 3 are counted and give 6 / 3 = 2.0. "-" and
    // the empty grade are left out of the count and of the average. Place i of the last list holds
    // the number of grades i + 1.
    QTest::newRow("beispiel") << QStringList{"1", "2-", "3+", "-", ""} << 3 << 2.0
                              << QList<int>{1, 1, 1, 0, 0, 0};
    // The first character after white space decides. "12" therefore counts as a 1, while 0, 7 and
    // 9 are outside 1 to 6 and are skipped: (4 + 1 + 6) / 3.
    QTest::newRow("leerraum, 0 7 9, 12") << QStringList{" 4 ", "0", "7", "9", "12", "\t6-\n"} << 3
                                         << 11.0 / 3 << QList<int>{1, 0, 0, 1, 0, 1};
    // A leading plus sign is not skipped, and the Arabic-Indic digit three does not count as a 3.
    QTest::newRow("nichts zaehlt") << QStringList{"x", " ", "+1", QStringLiteral("٣")} << 0 << 0.0
                                   << QList<int>{0, 0, 0, 0, 0, 0};
    // The program's own white space, as in entries and the update file:
    // U+001C to U+001F and U+3000 count too.
    QTest::newRow("leerraum des programms")
        << QStringList{QStringLiteral(" \u001c3"), QStringLiteral("\u001f2-\u3000"),
                       QStringLiteral("\u00a0\u20285")}
        << 3 << 10.0 / 3 << QList<int>{0, 1, 1, 0, 1, 0};
}

void TestGesamtuebersicht::statistik() {
    QFETCH(QStringList, noten);
    QFETCH(int, anzahl);
    QFETCH(double, schnitt);
    QFETCH(QList<int>, spiegel);
    UnifiedRows rows;
    for (const QString& n : noten)
        rows.push_back(zeile("d", "n", n));
    // The copy shows that the calculation leaves the rows and their order alone.
    const UnifiedRows vorher = rows;
    const Statistik s = _calc_stats(rows);
    QCOMPARE(s.count, anzahl);
    QCOMPARE(s.avg, schnitt);
    QCOMPARE(QList<int>(s.spiegel.begin(), s.spiegel.end()), spiegel);
    QCOMPARE(rows, vorher);
}

void TestGesamtuebersicht::datum_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("erwartet");
    // Stands for every stamp that can't be read. As the first moment of year 1 it sorts such rows
    // before those with a later, readable date, and no error is raised.
    const QDateTime fruehest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("stempel") << "07.03.2025 14:05"
                             << QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
    QTest::newRow("ohne fuehrende nullen")
        << "7.3.2025 9:05" << QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC);
    QTest::newRow("minute einstellig")
        << "7.3.2025 9:5" << QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::UTC);
    QTest::newRow("mehr leerraum")
        << "29.02.2024 \t23:59" << QDateTime(QDate(2024, 2, 29), QTime(23, 59), Qt::UTC);
    // U+001C separates date and time here, just like a space or a tab.
    QTest::newRow("leerraum des programms") << QStringLiteral("07.03.2025\u001c14:05")
                                            << QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
    QTest::newRow("31. februar") << "31.02.2025 10:00" << fruehest;
    QTest::newRow("29.02. kein schaltjahr") << "29.02.2025 10:00" << fruehest;
    QTest::newRow("stunde 24") << "07.03.2025 24:00" << fruehest;
    QTest::newRow("minute 60") << "07.03.2025 10:60" << fruehest;
    // The stamp has to match from the first to the last character. Seconds, a two-digit year, a
    // third digit in the day or a space at either end make it unreadable; nothing is trimmed or
    // guessed.
    QTest::newRow("sekunden") << "07.03.2025 14:05:33" << fruehest;
    QTest::newRow("zweistelliges jahr") << "07.03.25 14:05" << fruehest;
    QTest::newRow("jahr 0") << "07.03.0000 14:05" << fruehest;
    QTest::newRow("drei ziffern") << "007.03.2025 14:05" << fruehest;
    QTest::newRow("ohne leerraum") << "07.03.202514:05" << fruehest;
    QTest::newRow("leerraum am ende") << "07.03.2025 14:05 " << fruehest;
    QTest::newRow("leerraum am anfang") << " 07.03.2025 14:05" << fruehest;
    QTest::newRow("ohne uhrzeit") << "07.03.2025" << fruehest;
    QTest::newRow("kopfzeile") << "Datum" << fruehest;
    QTest::newRow("leer") << "" << fruehest;
}

void TestGesamtuebersicht::datum() {
    QFETCH(QString, text);
    QFETCH(QDateTime, erwartet);
    QCOMPARE(_parse_date_safe(text), erwartet);
}

// Every day of years that test the leap rules (and the first and last year
// a stamp can have) against QDate's calendar.
void TestGesamtuebersicht::datum_kalender() {
    const QDateTime fruehest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    for (const int jahr : {1, 4, 99, 100, 400, 1582, 1600, 1900, 2000, 2023, 2024, 2100, 9999}) {
        // Months 0 and 13 and days 0 and 32 lie just outside the calendar, so the edges are tested
        // along with days such as 31 April. That makes 14 * 33 = 462 texts for each year.
        for (int monat = 0; monat <= 13; ++monat) {
            for (int tag = 0; tag <= 32; ++tag) {
                const QString text = QStringLiteral("%1.%2.%3 23:59")
                                         .arg(tag)
                                         .arg(monat)
                                         .arg(jahr, 4, 10, QChar(u'0'));
                const QDate datum(jahr, monat, tag);
                // QDate uses Gregorian rules for all years, so 1582 has no gap in October, and
                // 1900 and 2100 have no 29 February while 1600 and 2000 do.
                const QDateTime erwartet =
                    datum.isValid() ? QDateTime(datum, QTime(23, 59), Qt::UTC) : fruehest;
                QVERIFY2(_parse_date_safe(text) == erwartet, qPrintable(text));
            }
        }
    }
}

// Pupils in German alphabetical order, each pupil's rows by date, ties and
// unreadable stamps stable, the rows without a name last.
void TestGesamtuebersicht::reihenfolge() {
    UnifiedRows rows = {
        zeile("07.03.2025 10:00", QStringLiteral("Zoë"), "1", "z1"),
        zeile("-", "", "2", "leer1"),
        zeile("08.03.2025 10:00", "Otto", "1", "o2"),
        zeile("07.03.2025 10:00", "Zimmermann", "1", "zi"),
        zeile("06.03.2025 10:00", "-", "1", "strich1"),
        zeile("07.03.2025 9:00", "Otto", "1", "o1"),
        zeile("07.03.2025 10:00", QStringLiteral("Ömer"), "1", "oe"),
        zeile("unlesbar", "Otto", "1", "o0"),
        zeile("08.03.2025 10:00", "Otto", "1", "o3"),
        zeile("01.01.2020 10:00", "anna", "1", "a"),
        zeile("05.03.2025 10:00", "", "2", "leer0"),
        zeile("08.03.2025 10:00", "Otto", "1", "o4"),
        zeile("08.03.2025 10:00", QStringLiteral("Ärger"), "1", "ae"),
    };
    // Sorts the rows in place. The groups it returns are not needed here, since the descriptions
    // show the new order.
    _ordne_nach_schueler(rows);
    QStringList folge;
    for (const UnifiedRow& r : rows)
        folge.append(r.beschreibung);
    // Case and umlauts do not separate names from their base letters: anna, Ärger, Ömer, Otto.
    // Otto's unreadable stamp comes first, and o2, o3 and o4 share a stamp and keep their order.
    // Rows named "" and "-" form one block at the end, sorted by date, where leer1 leads with its
    // unreadable stamp.
    QCOMPARE(folge, (QStringList{"a", "ae", "oe", "o0", "o1", "o2", "o3", "o4", "zi", "z1", "leer1",
                                 "leer0", "strich1"}));
}

// The command's table, byte for byte: reading (quoting, stand-ins for
// empty values, short records, a byte-order mark), the order (German
// collation of the names in NFC, then the stamp, ties in file order, the rows
// without a name last) and the writing (quotes only where needed).
void TestGesamtuebersicht::tabelle_des_befehls_data() {
    QTest::addColumn<QByteArray>("noten");
    QTest::addColumn<QByteArray>("diktat");
    QTest::addColumn<QByteArray>("tabelle"); // empty: no table is written
    const QByteArray nk = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    const QByteArray dk = "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n";
    const QByteArray gk = "Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n";
    // The name is quoted in one record and bare in the other but reads the same, so both belong to
    // one pupil. The open field takes the final CRLF with it and is written back closed, with that
    // line end inside the quotes.
    QTest::newRow("quoting")
        << nk + "07.03.2025 14:05;\"Otto \"\"O\"\"\";\"a;b\"c;42.0;2;\"x\r\ny\"\r\n"
                "07.03.2025 14:06;Otto \"O\";;1.0;6;\"offen\r\n"
        << dk + "\"07.03.2025\" 9:00;\"\";\"\";\"\";3;3;\"\"\"\"\r\n"
        << gk + "07.03.2025 14:05;\"Otto "
                "\"\"O\"\"\";\"a;bc\";Lernzielkontrolle;42.0;2;\"x\r\ny\"\r\n"
                "07.03.2025 14:06;\"Otto \"\"O\"\"\";-;Lernzielkontrolle;1.0;6;\"offen\r\n\"\r\n"
                "07.03.2025 9:00;;-;Diktat;3;3;\"\"\"\"\r\n";
    // The first mark vanishes with the header. The second belongs to the date of the first record
    // and is written back with it; that date can't be parsed, so the row sorts first for Bea.
    // "zu;kurz" is dropped, and "extra" and "mehr" are cut off.
    QTest::newRow("bom und kurze saetze")
        << QByteArray("\xEF\xBB\xBF") + nk +
               "\xEF\xBB\xBF"
               "01.01.2025 8:00;Bea;M;1;1;a\r\n\r\n"
               "zu;kurz\r\n02.01.2025 8:00;Bea;M;1;1;b;extra;mehr\n"
        << dk + "03.01.2025 8:00;-;T;;0;1;c\r"
                "03.01.2025 8:00;;T;Art;0;1;d"
        << gk + "\xEF\xBB\xBF"
                "01.01.2025 8:00;Bea;M;Lernzielkontrolle;1;1;a\r\n"
                "02.01.2025 8:00;Bea;M;Lernzielkontrolle;1;1;b\r\n"
                "03.01.2025 8:00;-;T;Diktat;0;1;c\r\n"
                "03.01.2025 8:00;;T;Art;0;1;d\r\n";
    // Ozil sorts before Özil although its stamp is the latest, because the name is compared first.
    // The two spellings of Özil count as equal, so the stamp decides between them and reverses
    // their order in the log.
    QTest::newRow("nfc") << nk + "02.01.2025 8:00;O\xCC\x88zil;M;1;1;zerlegt\r\n"
                                 "01.01.2025 8:00;\xC3\x96zil;M;1;1;zusammengesetzt\r\n"
                         << dk + "03.01.2025 8:00;Ozil;T;;0;1;ohne\r\n"
                         << gk + "03.01.2025 8:00;Ozil;T;Diktat;0;1;ohne\r\n"
                                 "01.01.2025 8:00;\xC3\x96zil;M;Lernzielkontrolle;1;1;"
                                 "zusammengesetzt\r\n"
                                 "02.01.2025 8:00;O\xCC\x88zil;M;Lernzielkontrolle;1;1;zerlegt\r\n";
    QTest::newRow("leer") << nk << QByteArray() << QByteArray();
}

void TestGesamtuebersicht::tabelle_des_befehls() {
    QFETCH(QByteArray, noten);
    QFETCH(QByteArray, diktat);
    QFETCH(QByteArray, tabelle);
    lege_an(datenpfad(EXPORT_FILE), noten);
    // An empty column means that there is no dictation log, not that there is an empty one.
    if (!diktat.isEmpty())
        lege_an(datenpfad(DIKTAT_EXPORT_FILE), diktat);

    const GesamtErgebnis e = combine_csvs_and_export_pdf_grouped_by_student();
    if (tabelle.isEmpty()) {
        QCOMPARE(e.zeilen, 0);
        QVERIFY(!QFileInfo::exists(datenpfad(GESAMT_CSV_FILE)));
        return;
    }
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), tabelle);
    // Runs the same steps one by one: read both logs, order, turn into bytes. The result has to
    // equal the file the command wrote, so the two ways can't drift apart unnoticed.
    UnifiedRows rows = _lies_beide_protokolle();
    _ordne_nach_schueler(rows);
    QCOMPARE(_gesamt_csv_bytes(rows), tabelle);
}

// "Özil" typed composed and typed with a combining diaeresis is one pupil,
// in the order, in the PDF's groups and in the count; the table keeps each
// row's name as logged.
void TestGesamtuebersicht::gleiche_namen_in_nfc() {
    const QString zusammen = QStringLiteral("\u00D6zil");
    const QString zerlegt = QStringLiteral("O\u0308zil");
    // Paul stands between the two spellings, and the dictation log adds a row dated between them.
    // Only an order that treats both spellings as one name brings these three rows together by
    // date.
    const QByteArray noten = QStringLiteral("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                                            "01.03.2025 10:00;%1;Mathe;40.0;2-;gut (2-)\r\n"
                                            "01.03.2025 10:00;Paul;Mathe;40.0;2-;gut (2-)\r\n"
                                            "03.03.2025 10:00;%2;Mathe;30.0;4;ausreichend (4)\r\n")
                                 .arg(zusammen, zerlegt)
                                 .toUtf8();
    const QByteArray diktat =
        QStringLiteral("Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                       "02.03.2025 10:00;%1;Igel;;3.0;3+;befriedigend (3+)\r\n")
            .arg(zerlegt)
            .toUtf8();
    lege_an(datenpfad(EXPORT_FILE), noten);
    lege_an(datenpfad(DIKTAT_EXPORT_FILE), diktat);

    UnifiedRows rows = _lies_beide_protokolle();
    const SchuelerGruppen gruppen = _ordne_nach_schueler(rows);
    QStringList folge;
    for (const UnifiedRow& r : rows)
        folge.append(r.datum.left(2) + u' ' + r.name);
    QCOMPARE(folge, (QStringList{"01 " + zusammen, "02 " + zerlegt, "03 " + zerlegt, "01 Paul"}));
    QCOMPARE(gruppen.size(), 2u);
    // The layout gets the groups made by the sorting step, so the PDF must show two groups as well
    // and not split the pupil by spelling.
    QCOMPARE(pdf::gesamt_pdf_layout(rows, gruppen, QStringLiteral("x")).gruppen.size(), 2u);

    const GesamtErgebnis e = combine_csvs_and_export_pdf_grouped_by_student();
    QCOMPARE(e.schueler, 2);
    // Spellings that are equal in NFC are already merged, so there is nothing left to point out as
    // similar.
    QVERIFY(e.aehnliche_namen.isEmpty());
    const QByteArray csv = test::lies_datendatei(GESAMT_CSV_FILE);
    // The composed and the decomposed bytes must both be found, which shows that normalising
    // serves the comparison only and does not reach the table.
    QVERIFY(csv.contains(";" + zusammen.toUtf8() + ";Mathe;"));
    QVERIFY(csv.contains(";" + zerlegt.toUtf8() + ";Mathe;"));
    QVERIFY(csv.contains(";" + zerlegt.toUtf8() + ";Igel;"));
}

void TestGesamtuebersicht::aehnliche_namen_data() {
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QList<QStringList>>("saetze"); // each set and the sets sorted
    // "Lena" occurs twice but is named once in the set, and Jonas has no counterpart and is not
    // reported.
    QTest::newRow("groß und klein")
        << QStringList{"Lena", "Jonas", "lena", "Lena"} << QList<QStringList>{{"Lena", "lena"}};
    // Double spaces, a tab and a space at the end do not make a different name. A hyphen is not
    // white space, so "Anna-Lena" stays out.
    QTest::newRow("leerraum innen und außen")
        << QStringList{"Anna  Lena", "Anna Lena", QStringLiteral("Anna\tLena "), "Anna-Lena"}
        << QList<QStringList>{{QStringLiteral("Anna\tLena "), "Anna  Lena", "Anna Lena"}};
    QTest::newRow("mehrere sätze") << QStringList{"LENA", "lena", "Lena", "Ben", "ben", "Mia"}
                                   << QList<QStringList>{{"Ben", "ben"}, {"LENA", "Lena", "lena"}};
    // Names equal in NFC are one pupil, not a hint; in NFC they are named.
    QTest::newRow("nfc") << QStringList{QStringLiteral("\u00D6zil"), QStringLiteral("O\u0308zil"),
                                        QStringLiteral("o\u0308zil")}
                         << QList<QStringList>{
                                {QStringLiteral("\u00D6zil"), QStringLiteral("\u00F6zil")}};
    // One different letter is enough to keep names apart. The two marks for a missing name are not
    // reported as similar to each other.
    QTest::newRow("nichts ähnlich")
        << QStringList{"Lena", "Lene", "-", "", "Jonas"} << QList<QStringList>{};
}

void TestGesamtuebersicht::aehnliche_namen() {
    QFETCH(QStringList, namen);
    QFETCH(QList<QStringList>, saetze);
    UnifiedRows rows;
    for (const QString& name : namen)
        rows.push_back(zeile("07.03.2025 10:00", name));
    QList<QStringList> ergebnis = _aehnliche_namen(_ordne_nach_schueler(rows));
    // The order within a set and among the sets is not part of what is checked, so both are sorted
    // before the comparison.
    for (QStringList& satz : ergebnis)
        satz.sort();
    std::sort(ergebnis.begin(), ergebnis.end());
    QCOMPARE(ergebnis, saetze);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class definition it refers to.
ZW_TEST_MAIN(TestGesamtuebersicht)
#include "test_gesamtuebersicht.moc"
