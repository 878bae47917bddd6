/*
 * Checks how numbers pass between typed text and display: reading input, shortest and
 * fixed-decimal forms, German variants and percentages, and besides these time stamps and
 * trimming. Qt Test calls a method ending in _data first, then the method of the same name once
 * for each row, so a pair has to keep its names, columns and types in step. Reading returns a
 * value or throws Fehler, while prozent_text answers a share it can't show with an empty text. The
 * clock outlives a single test, so the test that sets it also resets it.
 */
#include "common/fehler.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "test_umgebung.h"

#include <cmath>
#include <limits>

using namespace zw;

class TestZahlen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zahleneingabe_data();
    void zahleneingabe();
    void zahleneingabe_fehler_data();
    void zahleneingabe_fehler();
    void ohne_komma_ersetzung();
    void zahlenanzeige_data();
    void zahlenanzeige();
    void feste_stellen_data();
    void feste_stellen();
    void deutsche_texte_data();
    void deutsche_texte();
    void prozente_data();
    void prozente();
    void zeitstempel_format();
    void trimmen();
};

void TestZahlen::zahleneingabe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("erwartet");
    QTest::newRow("ganz") << "42" << 42.0;
    QTest::newRow("komma") << "42,5" << 42.5;
    QTest::newRow("punkt") << "42.5" << 42.5;
    QTest::newRow("leerraum aussen") << " \t 7 \n" << 7.0;
    QTest::newRow("geschuetztes leerzeichen") << QStringLiteral("\u00a03\u3000") << 3.0;
    // The control character U+001C counts as white space around a number, just like the no-break
    // and ideographic spaces in the row above.
    QTest::newRow("trennzeichen 1c") << QStringLiteral("\u001c5") << 5.0;
    QTest::newRow("plus") << "+1.5" << 1.5;
    QTest::newRow("minus") << "-2" << -2.0;
    QTest::newRow("nur bruch") << ".5" << 0.5;
    QTest::newRow("nur ganz mit punkt") << "5." << 5.0;
    QTest::newRow("exponent") << "1e1" << 10.0;
    QTest::newRow("exponent gross") << "2.5E-3" << 0.0025;
    // Underscores between digits drop out and the comma becomes the point: 1_000,2_5 is read as
    // 1000.25.
    QTest::newRow("unterstriche") << "1_000,2_5" << 1000.25;
    QTest::newRow("unterstrich im exponent") << "1e1_0" << 1e10;
    QTest::newRow("arabisch-indisch") << QStringLiteral("\u0664\u0662") << 42.0;
    QTest::newRow("devanagari mit komma") << QStringLiteral("\u0967,\u0966") << 1.0;
    // U+1D7D0 is a decimal digit two that takes two UTF-16 units, so a reader that goes by single
    // QChars would miss it.
    QTest::newRow("mathematische ziffern") << QStringLiteral("\U0001D7D0") << 2.0;
    QTest::newRow("inf") << "inf" << std::numeric_limits<double>::infinity();
    QTest::newRow("Infinity") << "-InFiNiTy" << -std::numeric_limits<double>::infinity();
    // A number too large for a double is no error but becomes infinity; one too small becomes zero
    // and keeps its sign, as the next row shows.
    QTest::newRow("ueberlauf") << "1e400" << std::numeric_limits<double>::infinity();
    QTest::newRow("unterlauf") << "-1e-400" << -0.0;
    QTest::newRow("minus null") << "-0" << -0.0;
}

void TestZahlen::zahleneingabe() {
    QFETCH(QString, text);
    QFETCH(double, erwartet);
    const double wert = lese_zahl(text);
    QCOMPARE(wert, erwartet);
    // 0.0 and -0.0 compare equal, so the rows that expect a negative zero are told apart by the
    // sign bit alone.
    QCOMPARE(std::signbit(wert), std::signbit(erwartet));
}

void TestZahlen::zahleneingabe_fehler_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leer") << "";
    QTest::newRow("nur leerraum") << "   ";
    QTest::newRow("wort") << "zwei";
    QTest::newRow("zwei kommas") << "1,2,3";
    QTest::newRow("unterstrich vorn") << "_1";
    QTest::newRow("unterstrich hinten") << "1_";
    QTest::newRow("doppelter unterstrich") << "1__0";
    // An underscore needs a digit on both sides; here its right neighbour is the point.
    QTest::newRow("unterstrich am punkt") << "1_.5";
    QTest::newRow("nur punkt") << ".";
    QTest::newRow("exponent ohne ziffern") << "1e";
    QTest::newRow("leerraum innen") << "4 2";
    QTest::newRow("infinit") << "infinit";
    QTest::newRow("hex") << "0x10";
    QTest::newRow("doppeltes vorzeichen") << "--1";
    // Superscript two has the numeric value 2 in Unicode but is no decimal digit, so it isn't read
    // as one.
    QTest::newRow("hochgestellte ziffer") << QStringLiteral("\u00b2");
    QTest::newRow("nullbreites leerzeichen") << QStringLiteral("\u200b1");
}

void TestZahlen::zahleneingabe_fehler() {
    QFETCH(QString, text);
    try {
        lese_zahl(text);
        QFAIL("keine Ausnahme");
    } catch (const Fehler& f) {
        QVERIFY(!f.beschreibung().isEmpty());
        // The message has to quote the input unchanged, even if that is only blanks. For an empty
        // text contains() would hold for every message, so there only the check above counts.
        if (!text.isEmpty())
            QVERIFY2(f.beschreibung().contains(text), qPrintable(f.beschreibung()));
    }
}

void TestZahlen::ohne_komma_ersetzung() {
    QCOMPARE(lese_zahl_ohne_komma(QStringLiteral(" 2.5 ")), 2.5);
    // This variant trims as well but leaves the comma alone, so 2,5 is an error here although
    // lese_zahl reads it as 2.5.
    QVERIFY_THROWS_EXCEPTION(Fehler, lese_zahl_ohne_komma(QStringLiteral("2,5")));
    // NaN is a readable value, as infinity is; a caller that needs a finite number has to test for
    // that itself.
    QVERIFY(std::isnan(lese_zahl(QStringLiteral("NaN"))));
}

void TestZahlen::zahlenanzeige_data() {
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("text");
    QTest::newRow("ganz") << 42.0 << "42.0";
    QTest::newRow("bruch") << 2.5 << "2.5";
    QTest::newRow("kurz") << 0.1 << "0.1";
    QTest::newRow("drittel") << 1.0 / 3.0 << "0.3333333333333333";
    // The shortest digits that read back as the same double are shown, without cosmetic rounding:
    // 29 / 50 * 100 falls just below 58 in binary and has to look that way.
    QTest::newRow("knapp unter 58") << 29.0 / 50.0 * 100.0 << "57.99999999999999";
    QTest::newRow("1e15") << 1e15 << "1000000000000000.0";
    // From 1e16 on the exponent form takes over, while 1e15 is still written out. At the small end
    // the change lies between 1e-4 and 1e-5, and the exponent has at least two digits.
    QTest::newRow("1e16") << 1e16 << "1e+16";
    QTest::newRow("1.5e300") << 1.5e300 << "1.5e+300";
    QTest::newRow("1e-4") << 1e-4 << "0.0001";
    QTest::newRow("1e-5") << 1e-5 << "1e-05";
    QTest::newRow("negativ klein") << -1.25e-7 << "-1.25e-07";
    QTest::newRow("null") << 0.0 << "0.0";
    QTest::newRow("minus null") << -0.0 << "-0.0";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-inf";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
}

void TestZahlen::zahlenanzeige() {
    QFETCH(double, wert);
    QFETCH(QString, text);
    QCOMPARE(zahl_text(wert), text);
}

void TestZahlen::feste_stellen_data() {
    QTest::addColumn<double>("wert");
    QTest::addColumn<int>("stellen");
    QTest::addColumn<QString>("text");
    // 6.25 is exact in binary and thus a true tie, which goes to the even digit: 6.2, not 6.3. In
    // the same way 97.5 gives 98 but 96.5 gives 96.
    QTest::newRow("6.25 gerade") << 6.25 << 1 << "6.2";
    QTest::newRow("0.5 gerade") << 0.5 << 0 << "0";
    QTest::newRow("1.5 gerade") << 1.5 << 0 << "2";
    QTest::newRow("2.5 gerade") << 2.5 << 0 << "2";
    QTest::newRow("97.5") << 97.5 << 0 << "98";
    QTest::newRow("96.5") << 96.5 << 0 << "96";
    QTest::newRow("gespeicherter wert zaehlt") << 0.35 << 1 << "0.3"; // 0.35 is 0.34999...
    QTest::newRow("33.33") << 33.33 << 1 << "33.3";
    QTest::newRow("66.666") << 200.0 / 3.0 << 1 << "66.7";
}

void TestZahlen::feste_stellen() {
    QFETCH(double, wert);
    QFETCH(int, stellen);
    QFETCH(QString, text);
    QCOMPARE(fest(wert, stellen), text);
}

// The German number texts: fixed decimals with the comma, the shortest form
// without ".0", counts with thousands separators.
void TestZahlen::deutsche_texte_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("erwartet");
    // The functions under test run here, while the table is built; deutsche_texte() only compares
    // the finished texts.
    QTest::newRow("fest eine stelle") << fest_deutsch(87.46, 1) << "87,5";
    QTest::newRow("fest gerade") << fest_deutsch(6.25, 1) << "6,2";
    QTest::newRow("fest ohne stellen") << fest_deutsch(40, 0) << "40";
    // Fixed decimals get no thousands separator, unlike the counts from anzahl_text further down.
    QTest::newRow("fest gross ohne trenner") << fest_deutsch(12345.678, 2) << "12345,68";
    QTest::newRow("fest negativ") << fest_deutsch(-0.25, 2) << "-0,25";
    QTest::newRow("fest unendlich") << fest_deutsch(qInf(), 1) << "inf";
    QTest::newRow("kurz halb") << deutsche_zahl(42.5) << "42,5";
    QTest::newRow("kurz ganz") << deutsche_zahl(42) << "42";
    QTest::newRow("kurz exponent") << deutsche_zahl(1e16) << "1e+16";
    QTest::newRow("kurz klein") << deutsche_zahl(2.5e-5) << "2,5e-05";
    // The short form shows infinity as a sign, whereas fest_deutsch keeps the word inf.
    QTest::newRow("kurz unendlich") << deutsche_zahl(qInf()) << QStringLiteral("∞");
    QTest::newRow("anzahl klein") << anzahl_text(999) << "999";
    QTest::newRow("anzahl tausend") << anzahl_text(40000) << "40.000";
    QTest::newRow("anzahl million") << anzahl_text(1048576) << "1.048.576";
    QTest::newRow("anzahl negativ") << anzahl_text(-1200) << "-1.200";
}

void TestZahlen::deutsche_texte() {
    QFETCH(QString, text);
    QFETCH(QString, erwartet);
    QCOMPARE(text, erwartet);
}

void TestZahlen::prozente_data() {
    QTest::addColumn<double>("teil");
    QTest::addColumn<double>("ganzes");
    QTest::addColumn<QString>("erwartet");
    // Halves go up from the exact fraction, where the double of the share
    // lies below the half (fest_deutsch(8.5 / 40 * 100, 1) gives "21,2").
    QTest::newRow("halb 8,5 von 40") << 8.5 << 40.0 << QStringLiteral("21,3 %");
    // 0.25 of 40 is 0.625 %, which lies below 0.65 and so goes down to 0,6.
    QTest::newRow("halb 0,25 von 40") << 0.25 << 40.0 << QStringLiteral("0,6 %");
    // 1 of 16 is exactly 6.25 %, and the half goes up to 6,3; fest_deutsch(6.25, 1) gives 6,2 for
    // the same value.
    QTest::newRow("halb 1 von 16") << 1.0 << 16.0 << QStringLiteral("6,3 %");
    QTest::newRow("halb 16,5 von 40") << 16.5 << 40.0 << QStringLiteral("41,3 %");
    QTest::newRow("unter halb 29,25 von 40") << 29.25 << 40.0 << QStringLiteral("73,1 %");
    // The double nearest to 2.3 lies slightly below it, so the stored value would miss the half.
    // The decimal number 2.3 is what counts: 2.3 / 8 is 28.75 %, shown as 28,8.
    QTest::newRow("halb 2,3 von 8") << 2.3 << 8.0 << QStringLiteral("28,8 %"); // 28,75
    QTest::newRow("knapp unter halb") << 0.0124 << 1.0 << QStringLiteral("1,2 %");
    QTest::newRow("drittel") << 1.0 << 3.0 << QStringLiteral("33,3 %");
    QTest::newRow("zwei drittel") << 2.0 << 3.0 << QStringLiteral("66,7 %");
    QTest::newRow("null") << 0.0 << 40.0 << QStringLiteral("0,0 %");
    QTest::newRow("voll") << 40.0 << 40.0 << QStringLiteral("100,0 %");
    QTest::newRow("zusatzpunkte") << 42.0 << 40.0 << QStringLiteral("105,0 %");
    QTest::newRow("winzig") << 1e-300 << 1e300 << QStringLiteral("0,0 %");
    // A tiny whole is not taken for zero: only the ratio matters, and 1 to 3 gives 33,3 %.
    QTest::newRow("kleines ganzes") << 1e-300 << 3e-300 << QStringLiteral("33,3 %");
    // From here on no share can be shown and the text is empty: a whole that is zero, negative or
    // infinite, or a part that is negative or NaN.
    QTest::newRow("ganzes null") << 1.0 << 0.0 << QString();
    QTest::newRow("ganzes negativ") << 1.0 << -40.0 << QString();
    QTest::newRow("teil negativ") << -1.0 << 40.0 << QString();
    QTest::newRow("teil nan") << qQNaN() << 40.0 << QString();
    QTest::newRow("ganzes unendlich") << 1.0 << qInf() << QString();
    // Both numbers are finite and positive, but their quotient of 1e600 is beyond the range of a
    // double.
    QTest::newRow("ausserhalb") << 1e300 << 1e-300 << QString();
}

void TestZahlen::prozente() {
    QFETCH(double, teil);
    QFETCH(double, ganzes);
    QFETCH(QString, erwartet);
    QCOMPARE(prozent_text(teil, ganzes), erwartet);
}

void TestZahlen::zeitstempel_format() {
    QCOMPARE(zeitstempel(QDateTime(QDate(2025, 3, 7), QTime(14, 5))),
             QStringLiteral("07.03.2025 14:05"));
    // With the clock fixed, jetzt() has a known result; 9:01 also shows that the hour is padded to
    // two digits.
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 1)); });
    QCOMPARE(zeitstempel(jetzt()), QStringLiteral("07.03.2025 09:01"));
    // Without this the fixed time would stay in force for whatever calls jetzt() later in this
    // process.
    setze_uhr({});
}

void TestZahlen::trimmen() {
    // Only the ends are trimmed; the blank between the two names stays.
    QCOMPARE(trimme(QStringLiteral("\u2003 Lena Maria\u00a0\n")), QStringLiteral("Lena Maria"));
    QCOMPARE(trimme(QStringLiteral(" \u3000 ")), QString());
    // U+FEFF is no white space and is kept, also at the start.
    QCOMPARE(trimme(QStringLiteral("\uFEFFa \uFEFF ")), QStringLiteral("\uFEFFa \uFEFF"));
    // The character consists of two UTF-16 units, and trimming must not cut between them.
    QCOMPARE(trimme(QStringLiteral(" \U0001F195 ")), QStringLiteral("\U0001F195"));
    // U+FEFF is no white space and stays, also at the start.
    QCOMPARE(trimme(QStringLiteral(" \uFEFF1\U0001F600 ")), QStringLiteral("\uFEFF1\U0001F600"));
    // Since trimming keeps U+FEFF, it reaches the number reader, which refuses it instead of
    // skipping it.
    QVERIFY_THROWS_EXCEPTION(Fehler, lese_zahl(QStringLiteral("\uFEFF2.5")));
}

ZW_TEST_MAIN(TestZahlen)
#include "test_zahlen.moc"
