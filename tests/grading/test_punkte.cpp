/*
 * Checks the points calculator, the validity rule of its key, the grade texts, and the loading and
 * saving of the key file. Slots ending in _data fill a table; Qt Test runs the slot of the same
 * name once per row, and QFETCH takes the row's columns by name. init() comes before each of these
 * runs, so a case starts from an emptied data directory. In the loading rows, 98 for grade 1
 * doubles as the sign that the defaults came back, so a row that expects its own key must use
 * another value there.
 */
#include "common/fehler.h"
#include "common/pfade.h"
#include "grading/punkte.h"
#include "test_umgebung.h"

#include <QFile>

#include <cmath>
#include <limits>

using namespace zw;

namespace {
// The file is closed when datei goes out of scope, so the bytes are written out before the caller
// loads the key. QVERIFY returns from this helper only: a failed open is recorded, but the calling
// test runs on.
void schreibe_schluesseldatei(const QByteArray& inhalt) {
    QDir().mkpath(config_dir());
    QFile datei(datenpfad(CONFIG_FILE));
    QVERIFY(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
    datei.write(inhalt);
}
} // namespace

class TestPunkte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }

    void stufen_bei_50_data();
    void stufen_bei_50();
    void berechnung_data();
    void berechnung();
    void maximum_null();
    void gueltigkeit_data();
    void gueltigkeit();
    void beschreibung_data();
    void beschreibung();
    void laden_data();
    void laden();
    void laden_laesst_datei_unberuehrt();
    void speichern_bytegenau();
    void kopien_sind_unabhaengig();
};

// The rows leave no gap: each starts half a point above the end of the one before, from 0 to 50.
// The sign follows from the position between a grade's key and the next better one: 42 points are
// 84 %, (84 - 80) / (98 - 80) = 0.22, below 0.25, so "2-"; 42.5 points are 85 %, 0.28, so "2".
void TestPunkte::stufen_bei_50_data() {
    QTest::addColumn<double>("von");
    QTest::addColumn<double>("bis");
    QTest::addColumn<QString>("note");
    QTest::newRow("6") << 0.0 << 10.0 << "6";
    QTest::newRow("5-") << 10.5 << 13.5 << "5-";
    QTest::newRow("5") << 14.0 << 20.5 << "5";
    QTest::newRow("5+") << 21.0 << 23.5 << "5+";
    QTest::newRow("4-") << 24.0 << 26.0 << "4-";
    QTest::newRow("4") << 26.5 << 30.0 << "4";
    QTest::newRow("4+") << 30.5 << 32.0 << "4+";
    QTest::newRow("3-") << 32.5 << 34.0 << "3-";
    QTest::newRow("3") << 34.5 << 38.0 << "3";
    QTest::newRow("3+") << 38.5 << 39.5 << "3+";
    QTest::newRow("2-") << 40.0 << 42.0 << "2-";
    QTest::newRow("2") << 42.5 << 46.5 << "2";
    QTest::newRow("2+") << 47.0 << 48.5 << "2+";
    QTest::newRow("1-") << 49.0 << 49.0 << "1-";
    QTest::newRow("1") << 49.5 << 50.0 << "1";
}

// Every half point of a 50-point test with the default key.
void TestPunkte::stufen_bei_50() {
    QFETCH(double, von);
    QFETCH(double, bis);
    QFETCH(QString, note);
    const Zensurwerk rechner(50.0, DEFAULT_SCHLUESSEL);
    // Half points are exact in binary, so the sum picks up no rounding error and p <= bis still
    // takes in the last value of the range.
    for (double p = von; p <= bis; p += 0.5)
        QCOMPARE(rechner.berechne(p), note);
}

void TestPunkte::berechnung_data() {
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("punkte");
    QTest::addColumn<int>("note4");    // key 4, 0 = default
    QTest::addColumn<double>("note1"); // key 1
    QTest::addColumn<QString>("note");
    QTest::newRow("42 von 50") << 50.0 << 42.0 << 0 << 98.0 << "2-";
    QTest::newRow("schnitt 0.25 in note 1") << 50.0 << 49.25 << 0 << 98.0 << "1";
    QTest::newRow("ueber maximum") << 50.0 << 60.0 << 0 << 98.0 << "1";
    QTest::newRow("negative punkte") << 50.0 << -3.0 << 0 << 98.0 << "6";
    // 40 / -50 gives -80 %, which ends at "6" like negative points; only a maximum of zero is
    // refused.
    QTest::newRow("negatives maximum") << -50.0 << 40.0 << 0 << 98.0 << "6";
    QTest::newRow("nan punkte wie 100") << 50.0 << std::nan("") << 0 << 98.0 << "1";
    // The cut belongs to the upper part: (76.25 - 65) / (80 - 65) is exactly 0.75 and already
    // gives the plus, and 0.25 in the next row already loses the minus.
    QTest::newRow("schnitt 0.75 gibt plus") << 100.0 << 76.25 << 0 << 98.0 << "3+";
    QTest::newRow("schnitt 0.25 gibt glatt") << 100.0 << 68.75 << 0 << 98.0 << "3";
    QTest::newRow("gleich schluessel") << 100.0 << 65.0 << 0 << 98.0 << "3-";
    // In doubles 29 / 50 * 100 is 57.99999999999999, just short of the key 58, so the pupil stays
    // at grade 5 and the percentage must not be rounded first.
    QTest::newRow("knapp unter 58") << 50.0 << 29.0 << 58 << 98.0 << "5+";
    // With key 1 at 100 the span above it has no width; reaching the key exactly still counts, and
    // the result is "1-".
    QTest::newRow("schluessel 1 = 100") << 50.0 << 50.0 << 0 << 100.0 << "1-";
}

void TestPunkte::berechnung() {
    QFETCH(double, max);
    QFETCH(double, punkte);
    QFETCH(int, note4);
    QFETCH(double, note1);
    QFETCH(QString, note);
    Schluessel k = DEFAULT_SCHLUESSEL;
    if (note4 != 0)
        k[4] = note4;
    k[1] = note1;
    QCOMPARE(Zensurwerk(max, k).berechne(punkte), note);
}

void TestPunkte::maximum_null() {
    // Both zeros must be caught, since -0.0 would otherwise lead to an infinity of the other sign.
    for (const double null : {0.0, -0.0}) {
        try {
            Zensurwerk(null, DEFAULT_SCHLUESSEL).berechne(10.0);
            QFAIL("keine Ausnahme");
        } catch (const Fehler& f) {
            QVERIFY(f.beschreibung().contains(QStringLiteral("Division durch null")));
        }
    }
    // Key 6 takes no part in the calculation.
    Schluessel k = DEFAULT_SCHLUESSEL;
    k[6] = 10.0;
    QCOMPARE(Zensurwerk(100.0, k).berechne(5.0), QStringLiteral("6"));
}

void TestPunkte::gueltigkeit_data() {
    QTest::addColumn<int>("note");
    QTest::addColumn<double>("wert"); // replaces the default of that grade; note 0 = remove grade 6
    QTest::addColumn<bool>("gueltig");
    QTest::newRow("standard") << 1 << 98.0 << true;
    // Equal neighbours are refused too: the order from grade 1 to grade 6 must fall strictly.
    QTest::newRow("3 gleich 2") << 3 << 80.0 << false;
    QTest::newRow("nan") << 2 << std::nan("") << false;
    QTest::newRow("ohne note 6") << 0 << 0.0 << false;
    QTest::newRow("ueber 100 erlaubt") << 1 << 120.0 << true;
    QTest::newRow("steigend") << 5 << 50.0 << false;
}

void TestPunkte::gueltigkeit() {
    QFETCH(int, note);
    QFETCH(double, wert);
    QFETCH(bool, gueltig);
    Schluessel k = DEFAULT_SCHLUESSEL;
    if (note == 0)
        k.erase(6);
    else
        k[note] = wert;
    k[9] = 500.0; // other grades are not looked at
    QCOMPARE(ist_monoton_absteigend(k), gueltig);
}

// The first character picks the text, so "10" reads like 1. An empty code and a letter get the
// text of grade 6, while 0 and 7 get none and keep just the space before the bracket.
void TestPunkte::beschreibung_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << "1"
                       << "sehr gut (1)";
    QTest::newRow("2-") << "2-"
                        << "gut (2-)";
    QTest::newRow("5+") << "5+"
                        << "mangelhaft (5+)";
    QTest::newRow("6") << "6" << QStringLiteral("ungenügend (6)");
    QTest::newRow("leer") << "" << QStringLiteral("ungenügend ()");
    QTest::newRow("x") << "x" << QStringLiteral("ungenügend (x)");
    QTest::newRow("7") << "7"
                       << " (7)";
    QTest::newRow("0") << "0"
                       << " (0)";
    QTest::newRow("10") << "10"
                        << "sehr gut (10)";
}

void TestPunkte::beschreibung() {
    QFETCH(QString, note);
    QFETCH(QString, text);
    QCOMPARE(notenbeschreibung(note), text);
}

void TestPunkte::laden_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<double>("note1"); // expected key 1; 98 means the defaults
    const QByteArray rest = R"("2": 80, "3": 65, "4": 48, "5": 21, "6": 0)";
    QTest::newRow("text abc") << QByteArray("abc") << 98.0;
    QTest::newRow("array") << QByteArray("[1, 2]") << 98.0;
    // A name must be a whole number: "1.0" is refused, whereas " +1 " further down is accepted for
    // grade 1.
    QTest::newRow("name 1.0") << "{\"1.0\": 97.5, " + rest + "}" << 98.0;
    QTest::newRow("null") << "{\"1\": null, " + rest + "}" << 98.0;
    QTest::newRow("nur fuenf") << QByteArray(R"({"1": 97, "2": 80, "3": 65, "4": 48, "5": 21})")
                               << 98.0;
    QTest::newRow("steigend") << QByteArray(R"({"1": 1, "2": 2, "3": 3, "4": 4, "5": 5, "6": 6})")
                              << 98.0;
    QTest::newRow("bom") << "\xEF\xBB\xBF{\"1\": 97.5, " + rest + "}" << 98.0;
    QTest::newRow("text danach") << "{\"1\": 97.5, " + rest + "} x" << 98.0;
    QTest::newRow("string mit komma") << "{\"1\": \"97,5\", " + rest + "}" << 98.0;
    QTest::newRow("Inf ist kein json") << "{\"1\": Inf, " + rest + "}" << 98.0;
    QTest::newRow("string") << "{\"1\": \"97.5\", " + rest + "}" << 97.5;
    QTest::newRow("name mit leerraum und vorzeichen") << "{\" +1 \": 97.5, " + rest + "}" << 97.5;
    QTest::newRow("zusaetzliche note 7") << "{\"1\": 97.5, " + rest + ", \"7\": 3}" << 97.5;
    QTest::newRow("Infinity") << "{\"1\": Infinity, " + rest + "}" << HUGE_VAL;
    // true counts as 1 and false as 0, which gives the falling key 4, 3, 2, 1, 0.5, 0.
    QTest::newRow("true als 1.0")
        << QByteArray(R"({"1": 4, "2": 3, "3": 2, "4": true, "5": 0.5, "6": false})") << 4.0;
}

void TestPunkte::laden() {
    QFETCH(QByteArray, inhalt);
    QFETCH(double, note1);
    schreibe_schluesseldatei(inhalt);
    const Schluessel k = lade_schluessel();
    QCOMPARE(k.at(1), note1);
    // Grade 1 alone would not show a mix of file values and defaults, so the whole key is
    // compared.
    if (note1 == 98.0)
        QCOMPARE(k, DEFAULT_SCHLUESSEL);
    QVERIFY(ist_monoton_absteigend(k));
}

void TestPunkte::laden_laesst_datei_unberuehrt() {
    QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL); // missing file
    QVERIFY(!QFile::exists(datenpfad(CONFIG_FILE)));
    schreibe_schluesseldatei("abc");
    QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL);
    QFile datei(datenpfad(CONFIG_FILE));
    QVERIFY(datei.open(QIODevice::ReadOnly));
    QCOMPARE(datei.readAll(), QByteArray("abc"));
}

void TestPunkte::speichern_bytegenau() {
    speichere_schluessel(DEFAULT_SCHLUESSEL);
    QFile datei(datenpfad(CONFIG_FILE));
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    QCOMPARE(inhalt,
             QByteArray("{\n  \"1\": 98.0,\n  \"2\": 80.0,\n  \"3\": 65.0,\n  \"4\": 48.0,\n"
                        "  \"5\": 21.0,\n  \"6\": 0.0\n}"));
    // 2 bytes for the opening line, five lines of 13, one of 11 and the closing brace make 79; no
    // line end follows the brace.
    QCOMPARE(inhalt.size(), 79);
    QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL);

    // Saving doesn't check the order: grade 2 lies far above grade 1 here. The values cover the
    // exponent forms, the sign of zero and infinity.
    Schluessel k = {{1, 97.5}, {2, 1e16}, {3, 1e-05}, {4, -0.0}, {5, -5.0}, {6, -HUGE_VAL}};
    speichere_schluessel(k);
    // QFile refuses to open while it is still open, and opening afresh starts reading at the first
    // byte of the new contents.
    datei.close();
    QVERIFY(datei.open(QIODevice::ReadOnly));
    QCOMPARE(datei.readAll(), QByteArray("{\n  \"1\": 97.5,\n  \"2\": 1e+16,\n  \"3\": 1e-05,\n"
                                         "  \"4\": -0.0,\n  \"5\": -5.0,\n  \"6\": -Infinity\n}"));
}

void TestPunkte::kopien_sind_unabhaengig() {
    Schluessel a = lade_schluessel();
    const Schluessel b = lade_schluessel();
    a[1] = 99.0;
    QCOMPARE(b.at(1), 98.0);
    QCOMPARE(DEFAULT_SCHLUESSEL.at(1), 98.0);
    // Built after a[1] changed and before a[2] does, so a calculator that only referred to the key
    // would show 10 below.
    Zensurwerk rechner(50.0, a);
    a[2] = 10.0; // the calculator keeps its own copy
    QCOMPARE(rechner.schluessel().at(2), 80.0);
}

// The .moc include after this line is needed because the Q_OBJECT class is declared in a .cpp; Qt
// Test finds the slots through that meta-object.
ZW_TEST_MAIN(TestPunkte)
#include "test_punkte.moc"
