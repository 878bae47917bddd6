// Class lists from school exports: text lists, .xlsx and .ods workbooks,
// their columns, classes, warnings and refusals.

#include "common/fehler.h"
#include "klassenarbeit/klassenliste.h"
#include "storage/mappe_schreiber.h"
#include "test_umgebung.h"
#include "zip_bauen.h"

#include <QDir>
#include <QFile>

using namespace zw;

namespace {

// The tests never open this path; it only goes along with the bytes and comes back in the refusal
// text. CSV, .ods and broken bytes are all passed under this .xlsx name, so the expected results
// hold only if the reader goes by the content and not by the ending.
const QString DATEI = QStringLiteral("/schule/klasse 7.xlsx");

// A file that can't be opened yields a marker text, which then fails the comparison with the
// expected pupils. An empty array is left to mean an empty file, which the tests refuse before
// reading.
QByteArray testdatei(const QString& name) {
    QFile f(QStringLiteral(ZW_TESTDATEN "/klassenliste/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// "Nachname|Vorname|Name|ID|Klasse|Zeile" per pupil: one row of a table.
QStringList als_text(const QList<KlassenlistenEintrag>& eintraege) {
    // Empty fields keep their place between the strokes, so "||Anton Richter|||2" is a full name
    // with no surname, first name, ID or class, from row 2.
    QStringList ergebnis;
    for (const KlassenlistenEintrag& e : eintraege)
        ergebnis.append(
            QStringList{e.nachname, e.vorname, e.name, e.id, e.klasse, QString::number(e.zeile)}
                .join(QLatin1Char('|')));
    return ergebnis;
}

// Builds one sheet row with inline strings, the first text in column A: row 3 with two texts gives
// the cells A3 and B3. The column is a single letter, so a row can hold at most 26 texts. Texts go
// in unescaped and must already be valid XML.
QByteArray zellen_zeile(int r, const QByteArrayList& texte) {
    QByteArray zeile = "<row r=\"" + QByteArray::number(r) + "\">";
    for (qsizetype i = 0; i < texte.size(); ++i)
        zeile += "<c r=\"" + QByteArray(1, char('A' + i)) + QByteArray::number(r) +
                 "\" t=\"inlineStr\"><is><t>" + texte[i] + "</t></is></c>";
    return zeile + "</row>";
}

// Wraps finished row markup in one table. With an empty argument it gives a table that has columns
// but no rows, which the refusal tests use as a list without names.
QByteArray ods_tabelle(const QByteArray& zeilen) {
    return "<table:table table:name=\"Klasse\">"
           "<table:table-column table:number-columns-repeated=\"1024\"/>" +
           zeilen + "</table:table>";
}

// The text is inserted as markup, so callers can place elements such as <text:s/> in it. Extra
// attributes follow the closing quote directly and must begin with a space.
QByteArray ods_zelle(const QByteArray& text, const QByteArray& mehr = {}) {
    return "<table:table-cell office:value-type=\"string\"" + mehr + "><text:p>" + text +
           "</text:p></table:table-cell>";
}

} // namespace

// Qt Test runs the private slots as tests. Because the class with Q_OBJECT stands in a .cpp file,
// its generated .moc has to be included at the end.
class TestKlassenliste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A slot ending in _data is not a test itself: Qt Test calls it to fill the table, then runs
    // the slot of the same name once per row.
    void zwei_klassen_data();
    void zwei_klassen();
    void lesen_data();
    void lesen();
    void abgelehnt_data();
    void abgelehnt();
    void alte_schnittstelle();
    void eigene_arbeitsmappe();
};

// The same list of two classes saved by LibreOffice as CSV, .xlsx and .ods.
void TestKlassenliste::zwei_klassen_data() {
    QTest::addColumn<QString>("datei");
    QTest::newRow("CSV") << "zwei_klassen.csv";
    QTest::newRow("xlsx von LibreOffice") << "zwei_klassen.xlsx";
    QTest::newRow("ods von LibreOffice") << "zwei_klassen.ods";
}

// Holds all three formats to one expected list, so a difference between the readers shows up as a
// failure of a single row.
void TestKlassenliste::zwei_klassen() {
    QFETCH(QString, datei);
    const Klassenliste liste = lies_klassenliste_eintraege(testdatei(datei), datei);
    const QStringList alle{
        "Richter|Anton|Anton Richter|1001|7a|2",
        "Lang|Berit|Berit Lang|1002|7b|3",
        "Arslan|Cem|Cem Arslan|1003|7a|4",
        QStringLiteral("Yılmaz|Ayşe|Ayşe Yılmaz|1004|7b|5"),
        // Two equal cells side by side: LibreOffice writes one repeated cell.
        "Thomas|Thomas|Thomas Thomas|1005|7b|6",
    };
    // Row numbers start at 2 because the heading is row 1, and the pupils stay in file order. The
    // full name is composed as first name, space, surname.
    QCOMPARE(als_text(liste.eintraege), alle);
    QVERIFY(liste.warnungen.isEmpty());
    // Five pupils give two classes, each listed once. The extra parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    QCOMPARE(liste.klassen(), (QStringList{"7a", "7b"}));
    // The selection by class keeps the file order and the original row numbers: 7a yields rows 2
    // and 4.
    QCOMPARE(als_text(liste.der_klasse(QStringLiteral("7a"))), (QStringList{alle[0], alle[2]}));
    QCOMPARE(als_text(liste.der_klasse(QStringLiteral("7b"))),
             (QStringList{alle[1], alle[3], alle[4]}));
    // An unknown class gives an empty list, not an error.
    QVERIFY(liste.der_klasse(QStringLiteral("7c")).isEmpty());
}

void TestKlassenliste::lesen_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("eintraege");
    QTest::addColumn<QString>("warnung"); // a part of the only warning; empty: none

    // The rows jump from 2 to 4: an empty row is skipped but still counts. A missing ID leaves the
    // field empty and the pupil stays in the list.
    QTest::newRow("xlsx von openpyxl: Inline-Text, Lücken, zweites Blatt")
        << testdatei(QStringLiteral("openpyxl_luecken.xlsx"))
        << QStringList{"||Anton Richter|4711|9a|2", "||Berit Lang|4712|9b|4", "||Cem Arslan||9a|5"}
        << "";
    // The t="s" cells hold indices into the shared texts: index 3 joins the runs "Ant" and "on
    // Richter" and leaves out the phonetic text in rPh. 1001.0 becomes "1001" while 12.5 stays,
    // and the formula cell supplies its stored value 7a. The last row and its cells have no
    // references, so their places are counted on: row 4 after row 3, then columns A to D.
    QTest::newRow("xlsx: geteilte Texte mit Formatierung, Zahlen als Text")
        << test::xlsx_aus("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\">"
                          "<v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"B3\" t=\"s\"/>"
                          "<c r=\"C3\"><v>1001.0</v>"
                          "</c><c r=\"D3\" t=\"str\"><f>\"7\"&amp;\"a\"</f><v>7a</v></c></row>"
                          "<row><c t=\"s\"><v>4</v></c><c/><c><v>12.5</v></c>"
                          "<c t=\"inlineStr\"><is><r><t>7</t></r><r><t>b</t></r></is></c></row>",
                          "<si><t>Schülerin</t></si><si><t>ID</t></si><si><t>Klasse</t></si>"
                          "<si><r><rPr><b/></rPr><t>Ant</t></r><r><t xml:space=\"preserve\">on "
                          "Richter</t></r><rPh><t>ANTON</t></rPh></si><si><t>Berit Lang</t></si>")
        << QStringList{"||Anton Richter|1001|7a|3", "||Berit Lang|12.5|7b|4"} << "";
    // With a single column and no known heading, the first filled row is already a pupil. The
    // numbers 2 and 5 come from the r attributes, not from counting the rows present.
    QTest::newRow("xlsx: eine Spalte ohne Kopf")
        << test::xlsx_aus(zellen_zeile(2, {"Anton Richter"}) + zellen_zeile(5, {"Cem Arslan"}))
        << QStringList{"||Anton Richter|||2", "||Cem Arslan|||5"} << "";
    // The heading is row 1, the repeated pupil fills rows 2 and 3, and 1048570 empty rows reach to
    // 1048573, so the next pupil is in row 1048574. Those empty rows must not count towards the
    // limit on pupils. One repeated cell fills both name columns, without its comment. <text:s/>
    // is one space, text:c="2" two, and two paragraphs are joined by a space. Only the first table
    // is read.
    QTest::newRow("ods: Wiederholungen, Absätze, Kommentare, zweite Tabelle")
        << test::ods_aus(
               ods_tabelle(
                   "<table:table-header-rows><table:table-row>" + ods_zelle("Vorname") +
                   ods_zelle("Nachname") + ods_zelle("Klasse") +
                   "<table:table-cell table:number-columns-repeated=\"16381\"/>"
                   "</table:table-row></table:table-header-rows>"
                   "<table:table-row table:number-rows-repeated=\"2\">" +
                   ods_zelle("Cem") + ods_zelle("Arslan") + ods_zelle("7a") +
                   "</table:table-row><table:table-row table:number-rows-repeated=\"1048570\">"
                   "<table:table-cell table:number-columns-repeated=\"1024\"/>"
                   "</table:table-row><table:table-row>"
                   "<table:table-cell table:number-columns-repeated=\"2\" "
                   "office:value-type=\"string\"><office:annotation><text:p>Notiz</text:p>"
                   "</office:annotation><text:p>Tho<text:span>mas</text:span></text:p>"
                   "</table:table-cell>" +
                   ods_zelle("7<text:s/>b") + "</table:table-row><table:table-row>" +
                   ods_zelle("Ida<text:s text:c=\"2\"/>Maria") +
                   "<table:table-cell office:value-type=\"string\"><text:p>Lind</text:p>"
                   "<text:p>qvist</text:p></table:table-cell><table:covered-table-cell/>"
                   "</table:table-row>") +
               "<table:table table:name=\"Alt\"><table:table-row>" + ods_zelle("Name") +
               "</table:table-row><table:table-row>" + ods_zelle("Falsche Tabelle") +
               "</table:table-row></table:table>")
        << QStringList{"Arslan|Cem|Cem Arslan||7a|2", "Arslan|Cem|Cem Arslan||7a|3",
                       "Thomas|Thomas|Thomas Thomas||7 b|1048574",
                       "Lind qvist|Ida  Maria|Ida  Maria Lind qvist|||1048575"}
        << "";
    // The ID comes from office:value, since the displayed text 4.711 carries a thousands
    // separator. The repeated cell fills both columns that have headings, hence the name in the ID
    // field as well; its other repeats leave no trace in the result.
    QTest::newRow("ods: Zahl als Text, Zelle über eine Million Spalten")
        << test::ods_aus(ods_tabelle(
               "<table:table-row>" + ods_zelle("Name") + ods_zelle("Schüler-Nr.") +
               "</table:table-row><table:table-row>" + ods_zelle("Anton Richter") +
               "<table:table-cell office:value-type=\"float\" office:value=\"4711\">"
               "<text:p>4.711</text:p></table:table-cell></table:table-row><table:table-row>"
               "<table:table-cell table:number-columns-repeated=\"1048576\" "
               "office:value-type=\"string\"><text:p>Berit Lang</text:p></table:table-cell>"
               "</table:table-row>"))
        << QStringList{"||Anton Richter|4711||2", "||Berit Lang|Berit Lang||3"} << "";
    // The bytes FC and D6 are not valid UTF-8 here, so the text is read as Windows-1252 and row 3
    // comes out right. The question marks are real characters in the file and can't be restored,
    // so only rows 2 and 4 are named in the warning.
    QTest::newRow("Windows-1252 mit Fragezeichen")
        << QByteArray("Name;Klasse\r\nAy?e Y?lmaz;7a\r\nJ\xfcrgen \xd6z;7a\r\nZ?f?r;7a\r\n")
        << QStringList{"||Ay?e Y?lmaz||7a|2", QStringLiteral("||Jürgen Öz||7a|3"), "||Z?f?r||7a|4"}
        << QStringLiteral("2 Namen enthalten „?“ oder „�“ statt eines Buchstabens: Ay?e Y?lmaz "
                          "(Zeile 2), Z?f?r (Zeile 4). Die Liste wurde wohl nicht als UTF-8 "
                          "gespeichert: Speichern Sie sie im Tabellenprogramm als „CSV UTF-8“ "
                          "und laden Sie sie noch einmal.");
    // EF BF BD is the valid UTF-8 form of U+FFFD: the letter was lost before the file was saved.
    // This also checks the singular wording. The expected text stops early because only the
    // beginning is compared.
    QTest::newRow("Ersatzzeichen, eine Zeile je Name")
        << QByteArray("Anton\nBj\xef\xbf\xbdrn\n") << QStringList{"||Anton|||1", "||Bj\uFFFDrn|||2"}
        << QStringLiteral("1 Name enthält „?“ oder „�“ statt eines Buchstabens: Bj\uFFFDrn "
                          "(Zeile 2). Die Liste");
    // The name contains %1, which QString::arg() would take for a placeholder if more values were
    // filled in after the name. It has to reach the warning unchanged.
    QTest::newRow("Fragezeichen in einer Arbeitsmappe: ohne CSV-Hinweis")
        << test::xlsx_aus(zellen_zeile(1, {"Name"}) + zellen_zeile(2, {"Wer? %1"}))
        << QStringList{"||Wer? %1|||2"}
        << QStringLiteral(
               "1 Name enthält „?“ oder „�“ statt eines Buchstabens: Wer? %1 (Zeile 2).");
    // The stroke separates columns here, and a hyphen inside a surname is kept.
    QTest::newRow("SchILD mit senkrechtem Strich")
        << QByteArray("Nachname|Vorname|Klasse|Interne ID-Nummer\nRichter|Anton|7a|17\n"
                      "Lang-Meier|Berit|7b|18\n")
        << QStringList{"Richter|Anton|Anton Richter|17|7a|2",
                       "Lang-Meier|Berit|Berit Lang-Meier|18|7b|3"}
        << "";
    // "Name" has two meanings: alone it is the full name, but next to a first-name column, here
    // "Rufname", it is the surname and the full name is composed.
    QTest::newRow("Name neben Vorname ist der Nachname")
        << QByteArray("Name;Rufname;Klassenbezeichnung;Schüler-ID\nRichter;Anton;5a;A-1\n")
        << QStringList{"Richter|Anton|Anton Richter|A-1|5a|2"} << "";
    // When both parts have their own columns, "Name" is the full name again and is taken as
    // written. The quotes keep its comma from splitting the field.
    QTest::newRow("Name, Vorname und Nachname zugleich")
        << QByteArray("Vorname,Nachname,Name\nAnton,Richter,\"Richter, Anton\"\n")
        << QStringList{"Richter|Anton|Richter, Anton|||2"} << "";
    // Unlike =, + and @ at the start, a minus is not refused as a formula.
    QTest::newRow("Minus am Anfang ist erlaubt")
        << QByteArray("Name\n-Anton\n") << QStringList{"||-Anton|||2"} << "";
}

void TestKlassenliste::lesen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, eintraege);
    QFETCH(QString, warnung);
    // Stops a row whose test data is empty before the reader sees it.
    QVERIFY(!bytes.isEmpty());
    try {
        const Klassenliste liste = lies_klassenliste_eintraege(bytes, DATEI);
        QCOMPARE(als_text(liste.eintraege), eintraege);
        if (warnung.isEmpty()) {
            QCOMPARE(liste.warnungen, QStringList());
        } else {
            // The count has to be checked first: a failed QCOMPARE leaves the function, so element
            // 0 is read only when there is exactly one warning.
            QCOMPARE(liste.warnungen.size(), 1);
            QVERIFY2(liste.warnungen[0].startsWith(warnung), qPrintable(liste.warnungen[0]));
        }
    } catch (const Fehler& f) {
        QFAIL(qPrintable(f.beschreibung()));
    }
}

// Each reason is only the beginning of the expected text that follows the common opening with the
// file name, so a row may stop before the full sentence ends.
void TestKlassenliste::abgelehnt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("grund");

    const auto formel = QStringLiteral("Das ist eine Formel, kein Name.");
    QTest::newRow("Formel in einer CSV-Liste")
        << QByteArray("Name;Klasse\nAnton;7a\n\"=HYPERLINK(\"\"http://127.0.0.1/"
                      "x\"\";\"\"klick\"\")\";7a\n")
        << QStringLiteral("In Zeile 3 beginnt „=HYPERLINK(\"http://127.0.0.1/x\";\"klick\")“ mit "
                          "„=“: ") +
               formel;
    QTest::newRow("Befehl in einer Liste je Zeile")
        << QByteArray("Anton\n=cmd|' /C calc'!A0\n")
        << QStringLiteral("In Zeile 2 beginnt „=cmd|' /C calc'!A0“ mit „=“: ") + formel;
    // The first name has its own column here, and the message quotes that cell alone, not the
    // composed full name.
    QTest::newRow("Plus im Vornamen einer Arbeitsmappe")
        << test::xlsx_aus(zellen_zeile(1, {"Vorname", "Nachname"}) +
                          zellen_zeile(2, {"Anton", "Richter"}) + zellen_zeile(3, {"+1+1", "Lang"}))
        << QStringLiteral("In Zeile 3 beginnt „+1+1“ mit „+“: ") + formel;
    // The class is checked as well as the names, though the message speaks of a name in every
    // case.
    QTest::newRow("At in der Klasse einer ods")
        << test::ods_aus(ods_tabelle("<table:table-row>" + ods_zelle("Name") + ods_zelle("Klasse") +
                                     "</table:table-row><table:table-row>" + ods_zelle("Anton") +
                                     ods_zelle("@SUMME(A1)") + "</table:table-row>"))
        << QStringLiteral("In Zeile 2 beginnt „@SUMME(A1)“ mit „@“: ") + formel;
    // 201 characters are one more than allowed. The message quotes only the first 60 and an
    // ellipsis.
    QTest::newRow("zu langer Name")
        << QByteArray("Name\n" + QByteArray(201, 'a') + "\n")
        << QStringLiteral("In Zeile 2 ist „%1…“ länger als 200 Zeichen.").arg(QString(60, u'a'));
    {
        QByteArray viele = "Name\n";
        // The <= makes one pupil too many on purpose: with the bound of 10,000 named in the
        // message, i runs from 0 to 10,000 and gives 10,001 rows.
        for (int i = 0; i <= KLASSENLISTE_ZEILEN_HOECHSTENS; ++i)
            viele += "Kind " + QByteArray::number(i) + "\n";
        QTest::newRow("mehr Zeilen als eine Liste hält")
            << viele << QStringLiteral("Sie hat mehr als 10.000 Schülerinnen und Schüler.");
    }
    // A tiny file can stand for a million pupils through the repeat count. Repeated rows with
    // content count towards the limit, in contrast to the repeated empty rows accepted in the
    // reading tests.
    QTest::newRow("ods: eine Zeile eine Million Mal")
        << test::ods_aus(ods_tabelle("<table:table-row>" + ods_zelle("Name") +
                                     "</table:table-row><table:table-row "
                                     "table:number-rows-repeated=\"1048576\">" +
                                     ods_zelle("Anton") + "</table:table-row>"))
        << QStringLiteral("Sie hat mehr als 10.000 Schülerinnen und Schüler.");
    {
        // Packed into a few kilobytes, unpacked beyond the bound.
        const QByteArray gross = "<!--" + QByteArray(KLASSENLISTE_TEIL_HOECHSTENS, ' ') + "-->";
        // The padding alone is as long as the bound and the comment marks add seven bytes, so the
        // part is too large whatever rows follow.
        QTest::newRow("xlsx: zu großes Blatt")
            << test::xlsx_aus(gross + zellen_zeile(1, {"Name"}) + zellen_zeile(2, {"Anton"}))
            << QStringLiteral("Ihr Teil „xl/worksheets/klasse.xml“ ist entpackt größer als 16");
        // The table is empty, so a reader that missed the size would report a list without names
        // and fail this row.
        QTest::newRow("ods: zu großer Inhalt")
            << test::ods_aus(gross + ods_tabelle({}))
            << QStringLiteral("Ihr Teil „content.xml“ ist entpackt größer als 16");
    }
    const QString beschaedigt = QStringLiteral("Die Datei ist beschädigt");
    {
        const QByteArray mappe = testdatei(QStringLiteral("zwei_klassen.xlsx"));
        // A ZIP archive keeps its directory at the end, so the first half still starts like an
        // archive but can't be opened as one.
        QTest::newRow("abgeschnittenes xlsx") << mappe.left(mappe.size() / 2) << beschaedigt;
        // The length is given because the bytes contain zeros; without it the array would end
        // after four bytes.
        QTest::newRow("ZIP-Anfang ohne Archiv") << QByteArray("PK\x03\x04\0\0", 6) << beschaedigt;
        // A stored part with one byte changed: its checksum no longer fits.
        QByteArray falsch = test::xlsx_aus(zellen_zeile(1, {"Name"}) + zellen_zeile(2, {"Anton"}),
                                           {}, {false, nullptr});
        // The replacement has the same length, so all sizes and offsets in the archive stay right
        // and only the checksum differs. It works only on a stored part, where the name stands in
        // the bytes as plain text.
        falsch.replace("Anton", "Anten");
        QTest::newRow("Prüfsumme falsch") << falsch << beschaedigt;
        // The cell element is never closed, so </row> meets an open <c>.
        QTest::newRow("xlsx: kaputtes XML")
            << test::xlsx_aus("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></row>")
            << beschaedigt;
        // The cell asks for shared text 3, but the table holds only index 0. This must be refused,
        // not read as an empty cell.
        QTest::newRow("xlsx: geteilter Text fehlt")
            << test::xlsx_aus("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>",
                              "<si><t>Name</t></si>")
            << beschaedigt;
        // Both parts declare an entity and use it, so the file is refused whichever of them is
        // read first.
        QTest::newRow("xlsx: Dokumenttyp mit Entitäten")
            << test::zip_aus({{QStringLiteral("[Content_Types].xml"),
                               "<!DOCTYPE t [<!ENTITY a \"aaaa\">]><Types>&a;</Types>"},
                              {QStringLiteral("xl/workbook.xml"),
                               "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><workbook>&a;</workbook>"}})
            << beschaedigt;
    }
    const QString kennwort = QStringLiteral("Sie ist mit einem Kennwort geschützt.");
    QTest::newRow("verschlüsseltes ZIP")
        << test::xlsx_aus(zellen_zeile(1, {"Name"}) + zellen_zeile(2, {"Anton"}), {},
                          {true, "geheim"})
        << kennwort;
    // The content itself is readable here; the encryption entry in the manifest alone must lead to
    // the refusal. Without it, the empty table would be reported as a list without names.
    QTest::newRow("ods mit Kennwort")
        << test::ods_aus(
               ods_tabelle({}),
               "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
               "xmlns:manifest:1.0\"><manifest:file-entry manifest:full-path=\"content."
               "xml\"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>")
        << kennwort;
    // The explicit length keeps the zero bytes at the end. The message names two causes because
    // old Excel files and password-protected workbooks begin with the same container format.
    QTest::newRow("alte Excel-Datei")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12)
        << QStringLiteral(
               "Sie ist eine alte Excel-Datei (.xls) oder mit einem Kennwort geschützt.");
    QTest::newRow("ZIP ohne Tabelle")
        << test::zip_aus({{QStringLiteral("hallo.txt"), "Anton\n"}})
        << QStringLiteral("Sie ist ein ZIP-Archiv, aber keine Excel- oder LibreOffice-Tabelle");
    // A first-name column alone is not enough to tell pupils apart from other data, so several
    // columns without a name column are refused.
    QTest::newRow("xlsx ohne Namensspalte")
        << test::xlsx_aus(zellen_zeile(1, {"Vorname", "Geburtstag"}) +
                          zellen_zeile(2, {"Anton", "1.1."}))
        << QStringLiteral("Sie hat mehrere Spalten, aber keine Spalte „Name“");
    QTest::newRow("ods ohne Namen")
        << test::ods_aus(ods_tabelle({})) << QStringLiteral("Sie enthält keine Namen.");
    // The separator makes two cells, both blank once spaces are ignored. That counts as a list
    // without names, not as one lacking a name column.
    QTest::newRow("Trenner, aber nur Leerzeichen")
        << QByteArray(";\"  \"\n") << QStringLiteral("Sie enthält keine Namen.");
    // If the stroke were not seen as a separator, these lines would pass as a list with one name
    // per line.
    QTest::newRow("senkrechter Strich ohne Namensspalte")
        << QByteArray("Nr|Klasse\n1|7a\n") << QStringLiteral("Sie hat mehrere Spalten");
}

void TestKlassenliste::abgelehnt() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, grund);
    QVERIFY(!bytes.isEmpty());
    try {
        const Klassenliste liste = lies_klassenliste_eintraege(bytes, DATEI);
        // Reaching this line means the list was accepted; the pupils read are printed to show what
        // the reader made of the bytes.
        QFAIL(qPrintable(als_text(liste.eintraege).join(QLatin1Char('\n'))));
    } catch (const Fehler& f) {
        const QString anfang =
            QStringLiteral("Die Klassenliste „%1“ kann nicht gelesen werden: ").arg(DATEI);
        // The opening with the file name and the reason are compared as one string, so nothing may
        // stand between them.
        QVERIFY2(f.beschreibung().startsWith(anfang + grund), qPrintable(f.beschreibung()));
    }
}

// The sheet's window still takes names from a file, now also from a
// workbook.
void TestKlassenliste::alte_schnittstelle() {
    const QString pfad = QDir::homePath() + QStringLiteral("/Klasse 7.ods");
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testdatei(QStringLiteral("zwei_klassen.ods")));
    // Closing writes out what is still buffered, which has to happen before the file is opened
    // again by its path.
    f.close();
    // This call returns only the full names in file order; the classes are available through the
    // call that returns entries.
    QCOMPARE(lade_klassenliste(pfad),
             (QStringList{"Anton Richter", "Berit Lang", "Cem Arslan",
                          QStringLiteral("Ayşe Yılmaz"), "Thomas Thomas"}));
    QCOMPARE(lade_klassenliste_eintraege(pfad).klassen(), (QStringList{"7a", "7b"}));
}

// A workbook of the program's own (libxlsxwriter, inline strings) read back:
// both ZIP libraries live in one process.
void TestKlassenliste::eigene_arbeitsmappe() {
    const QString pfad = QDir::homePath() + QStringLiteral("/eigene.xlsx");
    const QStringList namen{"Anton Richter", QStringLiteral("Ayşe Yılmaz"), "Cem Arslan"};
    mappe::Blatt blatt;
    blatt.name = QStringLiteral("Klasse");
    // The titles must be headings the reader knows: they come back as full name, class and ID.
    for (const char* titel : {"Schülerin", "Klasse", "Schülernummer"}) {
        mappe::Spalte spalte;
        spalte.titel = QString::fromUtf8(titel);
        blatt.spalten.push_back(spalte);
    }
    blatt.zeilen = namen.size();
    // The callback is given a row index from 0 and assigns by column, so the vector must already
    // have a cell for each of the three columns. It holds the names by reference, so they have to
    // outlive the writing.
    blatt.zeile = [&namen](qsizetype i, std::vector<mappe::Zelle>& zellen) {
        zellen[0] = mappe::Zelle::als_text(namen[i]);
        zellen[1] = mappe::Zelle::als_text(i == 1 ? QStringLiteral("8b") : QStringLiteral("8a"));
        zellen[2] = mappe::Zelle::als_zahl(double(100 + i));
    };
    mappe::schreibe_arbeitsmappe(pfad, {blatt});
    const Klassenliste liste = lade_klassenliste_eintraege(pfad);
    // Index 0 comes back as row 2 because the titles take row 1. The numeric cells 100 to 102
    // return as text without decimals.
    QCOMPARE(als_text(liste.eintraege),
             (QStringList{"||Anton Richter|100|8a|2", QStringLiteral("||Ayşe Yılmaz|101|8b|3"),
                          "||Cem Arslan|102|8a|4"}));
    QCOMPARE(liste.klassen(), (QStringList{"8a", "8b"}));
}

ZW_TEST_MAIN(TestKlassenliste)
#include "test_klassenliste.moc"
