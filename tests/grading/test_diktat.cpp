/*
 * Turns numbers of dictation errors into grades and checks the result, along with how the table of
 * limits behind them is read from and written to its file. Tests that need a certain file write
 * its raw bytes first, and the others start without one and get the default table. The lookup
 * tests for odd tables also go through the file, so they cover the loader keeping the table's
 * order as well as the search. Each _data function fills named columns that the test of the same
 * name fetches row by row.
 */
#include "common/pfade.h"
#include "grading/diktat.h"
#include "test_umgebung.h"

#include <QFile>

#include <cmath>

using namespace zw;

namespace {
// Writes the bytes as they are, without text mode, so a row can hold broken UTF-8 or a byte order
// mark. The folder is made first because the test may start without it. The file closes at the end
// of the function, so the content is on disk before a loader opens it. A failed QVERIFY leaves
// this helper but not the calling test.
void schreibe_grenzdatei(const QByteArray& inhalt) {
    QDir().mkpath(config_dir());
    QFile datei(datenpfad(DIKTAT_CONFIG_FILE));
    QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
    datei.write(inhalt);
}

// A missing file and an empty one both come back as an empty array.
QByteArray lies_grenzdatei() {
    QFile datei(datenpfad(DIKTAT_CONFIG_FILE));
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}
} // namespace

class TestDiktat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row too, so no row sees a limits file left by the one
    // before.
    void init() { test::leere_datenverzeichnis(); }

    void nachschlagen_standard_data();
    void nachschlagen_standard();
    void nachschlagen_besondere_tabellen_data();
    void nachschlagen_besondere_tabellen();
    void laden_data();
    void laden();
    void speichern_standard_bytegenau();
    void speichern_maskiert();
    void kopien_sind_unabhaengig();
    void aufsteigend_data();
    void aufsteigend();
};

void TestDiktat::nachschlagen_standard_data() {
    QTest::addColumn<double>("fehler");
    QTest::addColumn<QString>("note");
    // The index is the number of errors. Four and five errors both give "3", since they lie above
    // the 3.0 of "3+" and within the 5.5 of "3"; 17 lies above the last limit, 16, and stays a
    // "6".
    const char* ganz[] = {"1", "2+", "2",  "3+", "3", "3", "3-", "4+", "4",
                          "4", "4-", "5+", "5",  "5", "5", "5-", "6",  "6"};
    for (int i = 0; i <= 17; ++i)
        QTest::addRow("%d Fehler", i) << double(i) << QString::fromLatin1(ganz[i]);
    // Between two limits the next higher one decides: 0.25 is past the 0.0 of "1" and falls under
    // the 0.5 of "1-".
    QTest::newRow("0.25") << 0.25 << "1-";
    QTest::newRow("0.5") << 0.5 << "1-";
    QTest::newRow("0.75") << 0.75 << "2+";
    // A limit belongs to its own grade, so exactly 2.5 errors are still "2-" and not "3+".
    QTest::newRow("2.5 = grenze") << 2.5 << "2-";
    QTest::newRow("5.5 = grenze") << 5.5 << "3";
    QTest::newRow("negativ") << -1.0 << "1";
    // NaN is not less than or equal to any limit, so it must end at the worst grade instead of
    // matching the first row.
    QTest::newRow("nan") << std::nan("") << "6";
    QTest::newRow("inf") << HUGE_VAL << "6";
}

void TestDiktat::nachschlagen_standard() {
    QFETCH(double, fehler);
    QFETCH(QString, note);
    QCOMPARE(diktat_note_von_fehlern(fehler, DIKTAT_DEFAULT), note);
}

void TestDiktat::nachschlagen_besondere_tabellen_data() {
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<double>("fehler");
    QTest::addColumn<QString>("note");
    // The smallest limit that is not below the count wins. With equal limits the code that stands
    // first in the table takes it, so "b" can never be the answer here.
    QTest::newRow("gleiche grenzen: frueherer code")
        << QByteArray(R"({"a": 1, "b": 1, "c": 2})") << 0.5 << "a";
    QTest::newRow("gleiche grenzen: spaeterer nie")
        << QByteArray(R"({"a": 1, "b": 1, "c": 2})") << 1.0 << "a";
    // The search must not stop at the first limit that fits: 2 errors fit under 5 and under 3, and
    // the 3 of "z" is the closer one.
    QTest::newRow("ungeordnet") << QByteArray(R"({"x": 5, "y": 1, "z": 3})") << 2.0 << "z";
    QTest::newRow("leer") << QByteArray("{}") << 0.0 << "6";
    // The grade above all limits is a fixed "6", even when the table has no such code.
    QTest::newRow("ueber allen ohne code 6") << QByteArray(R"({"1": 0, "2": 1})") << 2.0 << "6";
    QTest::newRow("nan-grenze") << QByteArray(R"({"a": NaN, "b": 2})") << 1.0 << "b";
    // A NaN in the middle must not end or confuse the search: 1.5 is above the 1 of "b", and the 2
    // of "d" is closer than the 3 of "c".
    QTest::newRow("nan-grenze versperrt nichts")
        << QByteArray(R"({"c": 3, "a": NaN, "b": 1, "d": 2})") << 1.5 << "d";
    QTest::newRow("nur nan-grenzen") << QByteArray(R"({"a": NaN, "b": NaN})") << 0.0 << "6";
    // The two zeros compare equal, so the sign must not decide and the first code wins.
    QTest::newRow("-0.0 und 0.0 gleich: tabellenfolge")
        << QByteArray(R"({"x": 0.0, "y": -0.0})") << 0.0 << "x";
}

void TestDiktat::nachschlagen_besondere_tabellen() {
    QFETCH(QByteArray, datei);
    QFETCH(double, fehler);
    QFETCH(QString, note);
    schreibe_grenzdatei(datei);
    QCOMPARE(diktat_note_von_fehlern(fehler, lade_diktat_schluessel()), note);
}

void TestDiktat::laden_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QStringList>("codes"); // empty with standard = true means the defaults
    QTest::addColumn<QList<double>>("werte");
    QTest::addColumn<bool>("standard");
    const QStringList keine;
    const QList<double> nichts;
    // A repeated code keeps the place of its first entry and takes the value of its last, so "a"
    // stays ahead of "b" but holds 3.
    QTest::newRow("doppelt: erster platz, letzter wert")
        << QByteArray(R"({"a": 1, "b": 2, "a": 3})") << QStringList{"a", "b"} << QList<double>{3, 2}
        << false;
    QTest::newRow("string mit leerraum")
        << QByteArray(R"({"2-": " 2.5 "})") << QStringList{"2-"} << QList<double>{2.5} << false;
    QTest::newRow("ganzzahl") << QByteArray(R"({"3": 3})") << QStringList{"3"} << QList<double>{3.0}
                              << false;
    QTest::newRow("wahrheitswerte") << QByteArray(R"({"w": true, "f": false})")
                                    << QStringList{"w", "f"} << QList<double>{1, 0} << false;
    // An empty object is a valid table without limits, not a reason to fall back to the defaults.
    QTest::newRow("leeres objekt") << QByteArray(" { } ") << keine << nichts << false;
    // The raw string hands the escapes to the JSON reader unchanged; they must come out as ü and a
    // quote.
    QTest::newRow("escape im code")
        << QByteArray(R"({"\u00fc\"": 1})") << QStringList{QStringLiteral("ü\"")}
        << QList<double>{1} << false;
    // One value that can't be read rejects the whole file. Text values need a decimal point, so
    // "2,5" counts as unreadable.
    QTest::newRow("string 2,5") << QByteArray(R"({"2-": "2,5"})") << keine << nichts << true;
    QTest::newRow("null") << QByteArray(R"({"1": null})") << keine << nichts << true;
    QTest::newRow("array oben") << QByteArray("[]") << keine << nichts << true;
    QTest::newRow("objekt als wert") << QByteArray(R"({"1": {}})") << keine << nichts << true;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{}") << keine << nichts << true;
    // C3 opens a two-byte character, but a quote follows where its second byte belongs.
    QTest::newRow("kaputtes utf-8") << QByteArray("{\"\xC3\": 1}") << keine << nichts << true;
    QTest::newRow("kein json") << QByteArray("{'a': 1}") << keine << nichts << true;
}

void TestDiktat::laden() {
    QFETCH(QByteArray, inhalt);
    QFETCH(QStringList, codes);
    QFETCH(QList<double>, werte);
    QFETCH(bool, standard);
    schreibe_grenzdatei(inhalt);
    const DiktatGrenzen g = lade_diktat_schluessel();
    if (standard) {
        QCOMPARE(g, DIKTAT_DEFAULT);
        QCOMPARE(lies_grenzdatei(), inhalt); // the file stays as it was
        return;
    }
    // Comparing the codes first fixes their number and order, so the loop below can index both
    // lists. Each row must give as many values as codes.
    QCOMPARE(g.codes(), codes);
    for (qsizetype i = 0; i < codes.size(); ++i)
        QCOMPARE(g.wert(codes[i]), werte[i]);
}

void TestDiktat::speichern_standard_bytegenau() {
    QCOMPARE(lade_diktat_schluessel(), DIKTAT_DEFAULT); // missing file
    speichere_diktat_schluessel(DIKTAT_DEFAULT);
    const QByteArray inhalt = lies_grenzdatei();
    // The layout is fixed to the byte: two spaces of indent, whole numbers with ".0", and no line
    // break after the closing brace.
    QCOMPARE(inhalt, QByteArray("{\n  \"1\": 0.0,\n  \"1-\": 0.5,\n  \"2+\": 1.0,\n  \"2\": 2.0,\n"
                                "  \"2-\": 2.5,\n  \"3+\": 3.0,\n  \"3\": 5.5,\n  \"3-\": 6.5,\n"
                                "  \"4+\": 7.0,\n  \"4\": 9.5,\n  \"4-\": 10.5,\n  \"5+\": 11.5,\n"
                                "  \"5\": 14.5,\n  \"5-\": 15.5,\n  \"6\": 16.0\n}"));
    QCOMPARE(inhalt.size(), 196);
    // Fifteen codes and two braces make 17 lines, with 16 line breaks between them.
    QCOMPARE(inhalt.count('\n') + 1, 17);
    QCOMPARE(lade_diktat_schluessel(), DIKTAT_DEFAULT);

    // Saving an empty table must differ from having no file: it loads as empty, while a missing
    // file gives the defaults.
    speichere_diktat_schluessel(DiktatGrenzen());
    QCOMPARE(lies_grenzdatei(), QByteArray("{}"));
    QVERIFY(lade_diktat_schluessel().leer());
}

void TestDiktat::speichern_maskiert() {
    DiktatGrenzen g;
    g.setze(QStringLiteral("a\"b\\c"), 1e16);
    g.setze(QStringLiteral("\b\f\n\r\t\x01\x7f"), HUGE_VAL);
    g.setze(QStringLiteral("Hördiktat"), -HUGE_VAL);
    g.setze(QStringLiteral("\U0001F600"), std::nan(""));
    g.setze(QStringLiteral("3"), 3.0);
    speichere_diktat_schluessel(g);
    const QByteArray inhalt = lies_grenzdatei();
    QCOMPARE(inhalt, QByteArray("{\n"
                                "  \"a\\\"b\\\\c\": 1e+16,\n"
                                "  \"\\b\\f\\n\\r\\t\\u0001\\u007f\": Infinity,\n"
                                "  \"H\\u00f6rdiktat\": -Infinity,\n"
                                "  \"\\ud83d\\ude00\": NaN,\n"
                                "  \"3\": 3.0\n"
                                "}"));
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // the comparison.
    for (const char c : inhalt)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    const DiktatGrenzen zurueck = lade_diktat_schluessel();
    QCOMPARE(zurueck.codes(), g.codes());
    // NaN is unequal to itself, so this limit needs its own check.
    QVERIFY(std::isnan(zurueck.wert(QStringLiteral("\U0001F600"))));
}

void TestDiktat::kopien_sind_unabhaengig() {
    DiktatGrenzen a = lade_diktat_schluessel();
    const DiktatGrenzen b = lade_diktat_schluessel();
    // Were the data shared between copies, this change would show up in b or in the default table.
    a.setze(QStringLiteral("1"), 4.0);
    QCOMPARE(b.wert(QStringLiteral("1")), 0.0);
    QCOMPARE(DIKTAT_DEFAULT.wert(QStringLiteral("1")), 0.0);
    QCOMPARE(a.codes(), DIKTAT_DEFAULT.codes()); // setting keeps the place
}

void TestDiktat::aufsteigend_data() {
    QTest::addColumn<QList<double>>("grenzen");
    QTest::addColumn<bool>("gilt");
    QTest::newRow("standard") << QList<double>{0, 0.5, 1, 2, 2.5} << true;
    QTest::newRow("gleiche grenzen") << QList<double>{1, 1, 2} << true;
    QTest::newRow("leer") << QList<double>{} << true;
    // Tables with fewer than two limits have no pair that could fall, so they count as ascending.
    QTest::newRow("eine") << QList<double>{3} << true;
    QTest::newRow("fallend") << QList<double>{0, 2, 1} << false;
    // A check that merely looks for a limit smaller than the one before would let this through,
    // because comparisons with NaN are false.
    QTest::newRow("nan") << QList<double>{0, std::nan(""), 1} << false;
}

// The rule the limits dialog checks before it saves.
void TestDiktat::aufsteigend() {
    QFETCH(QList<double>, grenzen);
    QFETCH(bool, gilt);
    DiktatGrenzen g;
    // The codes "1", "2" and so on are distinct; a repeated code would overwrite a limit instead
    // of adding one.
    for (qsizetype i = 0; i < grenzen.size(); ++i)
        g.setze(QString::number(i + 1), grenzen[i]);
    QCOMPARE(ist_aufsteigend(g), gilt);
}

ZW_TEST_MAIN(TestDiktat)
#include "test_diktat.moc"
