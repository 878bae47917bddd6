// The table files' reader: file contents -> the tables both loaders make of
// them, and the kinds of file that must give the defaults without hanging.

#include "common/pfade.h"
#include "grading/diktat.h"
#include "grading/punkte.h"
#include "grading/tabellen_json.h"
#include "test_umgebung.h"

#include <QFile>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace zw;

using Tabelle = QList<std::pair<QString, double>>;
// Lets the type travel through the test table as a column. The alias is needed as well: the macro
// takes one argument, and the comma inside the pair would split the written-out type in two.
Q_DECLARE_METATYPE(Tabelle)

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Truncating matters where a test writes the same file twice. The count is compared so that a
// short write can't pass for a case of its own.
void schreibe(const char* datei, const QByteArray& inhalt) {
    QDir().mkpath(config_dir());
    QFile f(datenpfad(datei));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(inhalt), inhalt.size());
}

// Equal values in the strict sense: -0.0 differs from 0.0, NaN equals NaN.
bool gleich(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 is true, so the sign bit has to decide; otherwise the rows on "0e400" and "-0"
    // would prove nothing about the sign.
    return a == b && std::signbit(a) == std::signbit(b);
}

QString beschreibe(const Tabelle& t) {
    QStringList teile;
    for (const auto& [name, wert] : t) {
        QString code;
        for (const QChar c : name)
            code += c.unicode() < 0x20 || c.unicode() > 0x7e
                        ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                        : QString(c);
        teile << QStringLiteral("%1=%2").arg(code).arg(wert, 0, 'g', 17);
    }
    return teile.join(QStringLiteral(", "));
}

// A 400-digit mantissa: the given leading digits, zeros, and a last digit.
QByteArray lange_mantisse(const QByteArray& anfang, char letzte) {
    // The start may have at most 399 digits. Zeros fill up to 399 and the last digit makes 400, so
    // a caller can set the point by exponent: e-399 leaves one digit before it.
    QByteArray m = anfang;
    m.append(QByteArray(399 - anfang.size(), '0'));
    m.append(letzte);
    return m;
}

// Valid values for grades 2 to 6. Any grade 1 above 80 completes a falling key, so the outcome
// depends on that one entry.
const QByteArray REST = R"("2": 80, "3": 65, "4": 48, "5": 21, "6": 0)";

} // namespace

class TestTabellenJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }

    void dateiinhalte_data();
    void dateiinhalte();
    void punkte_dateiinhalte_data();
    void punkte_dateiinhalte();
    void dateiarten_data();
    void dateiarten();
    void groessengrenze();
};

void TestTabellenJson::dateiinhalte_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("standard"); // the file gives the defaults
    QTest::addColumn<Tabelle>("tabelle");
    const Tabelle keine;
    const auto zeile = [](const char* name, const QByteArray& inhalt, const Tabelle& tabelle) {
        QTest::newRow(name) << inhalt << false << tabelle;
    };
    // Each column needs a value in each row, so these rows carry an empty table that the test
    // doesn't look at.
    const auto standard = [&keine](const char* name, const QByteArray& inhalt) {
        QTest::newRow(name) << inhalt << true << keine;
    };
    const QString a = QStringLiteral("a");

    // Every byte belongs to the value or to white space after it.
    standard("nul nach dem wert", QByteArray("{\"a\": 0.5}\0{\"b\": 1}", 20));
    // The explicit size keeps the NUL in the data. Built from the bare literal, the array would
    // end before it, and the row would hold a valid object.
    standard("nul am ende", QByteArray("{\"a\": 0.5}\0", 11));
    standard("nul im leerraum", QByteArray("{\"a\":\0 0.5}", 11));
    standard("text danach", "{\"a\": 0.5} x");
    standard("zweites objekt", "{}{}");
    standard("leere datei", "");
    standard("nur leerraum", " \n");
    standard("bom am anfang", "\xEF\xBB\xBF{\"a\": 0.5}");
    // JSON knows just space, tab, line feed and carriage return as white space.
    standard("form feed ist kein json-leerraum", "{\"a\": 0.5}\f");
    zeile("json-leerraum danach", "\r\n\t {\"a\": 0.5} \r\n\t", {{a, 0.5}});

    // Repeated names: place of the first, value of the last, only that converted.
    zeile("doppelt nach text", R"({"a": "x", "a": 2.5})", {{a, 2.5}});
    zeile("doppelt nach null", R"({"a": null, "a": 2.5})", {{a, 2.5}});
    zeile("doppelt nach array und objekt", R"({"a": [[1, {"x": null}]], "a": {}, "a": 2.5})",
          {{a, 2.5}});
    zeile("doppelt: erster platz", R"({"a": 1, "b": 2, "a": 3})",
          {{a, 3.0}, {QStringLiteral("b"), 2.0}});
    // An earlier valid value doesn't rescue the name: the last one counts, and if it can't be
    // converted the whole file gives the defaults.
    standard("doppelt: letzter wert ungueltig", R"({"a": 2.5, "a": "x"})");
    standard("verschachtelt ohne spaeteren wert", R"({"a": [1]})");

    // Names and strings keep every character, a leading U+FEFF included.
    zeile("feff als escape im namen", R"({"\ufeff1": 2.5})", {{QStringLiteral("\uFEFF1"), 2.5}});
    // The literal is split because a hex escape takes in all hex digits after it; "\xBF1" would be
    // read as one escape.
    zeile("feff roh im namen",
          "{\"\xEF\xBB\xBF"
          "1\": 2.5}",
          {{QStringLiteral("\uFEFF1"), 2.5}});
    standard("feff vor der zahl im string", R"({"a": "\ufeff2.5"})");
    zeile("leerraum um die zahl im string", R"({"a": " 2.5\t"})", {{a, 2.5}});
    zeile("escapes und surrogatpaar", R"({"\u00fc\"\/\ud83d\ude00": 1})",
          {{QStringLiteral("ü\"/\U0001F600"), 1.0}});
    standard("steuerzeichen roh im string", "{\"a\tb\": 1}");
    standard("kaputtes utf-8", "{\"\xC3\": 1}");
    // The bytes ED A0 80 would encode U+D800, half of a surrogate pair, which UTF-8 doesn't allow.
    standard("kodiertes surrogat", "{\"\xED\xA0\x80\": 1}");

    // Numbers keep their value however they are spelled.
    zeile("0e400", R"({"a": 0e400, "b": -0e400})", {{a, 0.0}, {QStringLiteral("b"), -0.0}});
    zeile("1e309 und 1e400", R"({"a": 1e309, "b": -1e400, "c": 10e308})",
          {{a, INF}, {QStringLiteral("b"), -INF}, {QStringLiteral("c"), INF}});
    // 5e-324 is the smallest double above zero and must survive; 1e-400 goes to zero and keeps its
    // sign.
    zeile("unter dem bereich", R"({"a": 1e-400, "b": -1e-400, "c": 5e-324})",
          {{a, 0.0}, {QStringLiteral("b"), -0.0}, {QStringLiteral("c"), 5e-324}});
    // The exponent itself fits no 64-bit integer. The mantissa decides what happens: 1 goes to
    // infinity, 0.0 stays zero.
    zeile("grosser exponent", R"({"a": 1e99999999999999999999, "b": 0.0E-99999999999999999999})",
          {{a, INF}, {QStringLiteral("b"), 0.0}});
    // 1 + 2^-53 lies exactly halfway between 1.0 and the next double: the tie
    // goes to even (1.0), one more unit in the 400th digit rounds up.
    const QByteArray halb = "100000000000000011102230246251565404236316680908203125";
    zeile("400 stellen genau halb", "{\"a\": " + lange_mantisse(halb, '0') + "e-399}", {{a, 1.0}});
    zeile("400 stellen knapp darueber", "{\"a\": " + lange_mantisse(halb, '1') + "e-399}",
          {{a, 1.0000000000000002}});
    zeile("400 nachkommastellen", "{\"a\": 0." + lange_mantisse("3", '3') + "}", {{a, 0.3}});
    // Without point or exponent the number is an integer, which has no negative zero; "-0.0" keeps
    // its sign.
    zeile("ganzzahl -0 ist 0.0", R"({"a": -0, "b": -0.0})",
          {{a, 0.0}, {QStringLiteral("b"), -0.0}});
    zeile("grosse ganzzahl", "{\"a\": 1" + QByteArray(308, '0') + "}", {{a, 1e308}});
    // Unlike 1e400, which becomes infinity, a written-out integer beyond the range of double is
    // refused.
    standard("ganzzahl zu gross", "{\"a\": 1" + QByteArray(399, '0') + "}");
    zeile("nan und unendlich", R"({"a": NaN, "b": Infinity, "c": -Infinity})",
          {{a, std::nan("")}, {QStringLiteral("b"), INF}, {QStringLiteral("c"), -INF}});
    zeile("wahrheitswerte", R"({"a": true, "b": false})", {{a, 1.0}, {QStringLiteral("b"), 0.0}});
    standard("-NaN", R"({"a": -NaN})");
    standard("Inf", R"({"a": Inf})");
    standard("plus", R"({"a": +1})");
    standard("fuehrende null", R"({"a": 01})");
    standard("punkt ohne nachkommastellen", R"({"a": 1.})");
    standard("punkt am anfang", R"({"a": .5})");
    standard("exponent ohne ziffern", R"({"a": 1e})");

    // Nesting that the reader does not follow is refused, without a crash.
    standard("tausende klammern",
             "{\"a\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + ", \"a\": 1}");
    standard("tausende klammern offen", "{\"a\": " + QByteArray(100000, '['));
    // 100 levels are followed and then replaced by the later value; the 100000 levels above are
    // refused although a valid value follows there too.
    zeile("geschachtelt, spaeter ersetzt",
          "{\"a\": " + QByteArray(100, '[') + QByteArray(100, ']') + ", \"a\": 1}", {{a, 1.0}});

    standard("array oben", "[]");
    standard("zahl oben", "1");
    // An empty object is a valid, empty table and must not be mistaken for a file that gives the
    // defaults.
    zeile("leeres objekt", " { } ", {});
}

// Through the dictation loader: the file's table, or the defaults and the
// file untouched.
void TestTabellenJson::dateiinhalte() {
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, standard);
    QFETCH(Tabelle, tabelle);

    schreibe(DIKTAT_CONFIG_FILE, inhalt);
    const DiktatGrenzen geladen = lade_diktat_schluessel();
    if (standard) {
        QCOMPARE(geladen, DIKTAT_DEFAULT);
        QCOMPARE(test::lies_datendatei(DIKTAT_CONFIG_FILE), inhalt);
        return;
    }
    Tabelle ist;
    for (const auto& eintrag : geladen.eintraege())
        ist.append(eintrag);
    // The sizes are compared first so that the index is valid in both lists. Names and places
    // count along with the values, and gleich() is used because == on doubles would reject the NaN
    // row.
    bool passt = ist.size() == tabelle.size();
    for (qsizetype i = 0; passt && i < ist.size(); ++i)
        passt = ist[i].first == tabelle[i].first && gleich(ist[i].second, tabelle[i].second);
    if (!passt)
        QFAIL(qPrintable(
            QStringLiteral("geladen: %1\nerwartet: %2").arg(beschreibe(ist), beschreibe(tabelle))));
}

// The same reader under the points key: grade 1 as loaded (98 = the defaults).
void TestTabellenJson::punkte_dateiinhalte_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<double>("note1");
    const auto mit = [](const QByteArray& note1) { return "{\"1\": " + note1 + ", " + REST + "}"; };
    QTest::newRow("doppelt nach text") << "{\"1\": \"x\", " + REST + ", \"1\": 97.5}" << 97.5;
    QTest::newRow("doppelt nach null") << "{\"1\": null, " + REST + ", \"1\": 97.5}" << 97.5;
    // The size 2 keeps the NUL and the x behind it; both stand after a complete object, so the
    // file is refused.
    QTest::newRow("nul danach") << mit("97.5") + QByteArray("\0x", 2) << 98.0;
    // U+FEFF stays part of the name, so the file has no grade 1 and the defaults apply.
    QTest::newRow("feff vor dem namen") << "{\"\\ufeff1\": 97.5, " + REST + "}" << 98.0;
    QTest::newRow("feff vor der zahl") << mit("\"\\ufeff97.5\"") << 98.0;
    QTest::newRow("1e309") << mit("1e309") << INF;
    // 975 followed by zeros to 400 digits, times 10^-398, is 97.5.
    QTest::newRow("400 stellen") << mit(lange_mantisse("975", '0') + "e-398") << 97.5;
}

void TestTabellenJson::punkte_dateiinhalte() {
    QFETCH(QByteArray, inhalt);
    QFETCH(double, note1);
    schreibe(CONFIG_FILE, inhalt);
    const Schluessel k = lade_schluessel();
    QCOMPARE(k.at(1), note1);
    if (note1 == 98.0)
        QCOMPARE(k, DEFAULT_SCHLUESSEL);
}

void TestTabellenJson::dateiarten_data() {
    QTest::addColumn<QString>("art");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link auf /dev/zero") << "zero";
    QTest::newRow("verzeichnis") << "verzeichnis";
    QTest::newRow("link ins leere") << "leer";
}

// A table path that is no regular file gives the defaults at once: no read
// of /dev/zero until memory runs out, no wait for a FIFO's writer.
void TestTabellenJson::dateiarten() {
    QFETCH(QString, art);
    // mkfifo, symlink and mkdir don't create parent directories, so the folder has to exist first.
    QDir().mkpath(config_dir());
    for (const char* datei : {CONFIG_FILE, DIKTAT_CONFIG_FILE}) {
        // The POSIX calls take the path as bytes in the file system's encoding, not as a QString.
        const QByteArray pfad = QFile::encodeName(datenpfad(datei));
        if (art == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(pfad.constData(), 0600), 0);
        else if (art == QLatin1String("zero"))
            QCOMPARE(::symlink("/dev/zero", pfad.constData()), 0);
        else if (art == QLatin1String("verzeichnis"))
            QVERIFY(QDir().mkdir(datenpfad(datei)));
        else
            QCOMPARE(::symlink("/nirgends/da", pfad.constData()), 0);
    }
    QCOMPARE(lade_diktat_schluessel(), DIKTAT_DEFAULT);
    QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL);
}

// Up to 1 MiB is read, a byte more gives the defaults.
void TestTabellenJson::groessengrenze() {
    // White space after the object is allowed, so padding changes the size and nothing else: 8
    // bytes of JSON plus spaces reach the limit exactly, and one more space goes over it.
    const QByteArray kern = R"({"x": 1})";
    const QByteArray genau = kern + QByteArray(TABELLEN_HOECHSTGROESSE - kern.size(), ' ');
    schreibe(DIKTAT_CONFIG_FILE, genau);
    QCOMPARE(lade_diktat_schluessel().codes(), QStringList{QStringLiteral("x")});
    schreibe(DIKTAT_CONFIG_FILE, genau + ' ');
    QCOMPARE(lade_diktat_schluessel(), DIKTAT_DEFAULT);

    const QByteArray schluessel = "{\"1\": 97.5, " + REST + "}";
    schreibe(CONFIG_FILE,
             schluessel + QByteArray(TABELLEN_HOECHSTGROESSE - schluessel.size(), ' '));
    QCOMPARE(lade_schluessel().at(1), 97.5);
    schreibe(CONFIG_FILE,
             schluessel + QByteArray(TABELLEN_HOECHSTGROESSE - schluessel.size() + 1, ' '));
    QCOMPARE(lade_schluessel(), DEFAULT_SCHLUESSEL);
}

ZW_TEST_MAIN(TestTabellenJson)
#include "test_tabellen_json.moc"
