/*
 * Checks the printable tables that show which points or error counts lead to which grade, from the
 * computed rows up to the finished HTML and tab-separated text. The point rows are compared with a
 * slow count that grades each value singly, so table and grading can't drift apart. Further tests
 * fix the wording and number format for known keys, the rounding of the percent column and the
 * messages for a maximum that can't be used.
 */
#include "common/fehler.h"
#include "grading/notenschluessel.h"
#include "test_umgebung.h"

#include <cmath>
#include <limits>

using namespace zw;

// Lets the type be a column of test data. The macro must stand outside any namespace and before
// the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(zw::Schluessel)
Q_DECLARE_METATYPE(zw::DiktatGrenzen)

namespace {

// What the key must say, found the slow way: every half point from 0 to the
// maximum, and the maximum itself, graded one by one. Each code's values
// must form one run, or the key could not show them as "von … bis".
std::vector<SchluesselZeile> durch_abzaehlen(double max_p, const Schluessel& s) {
    // The maximum must be at least 0, so that the list of values holds at least the 0 and its last
    // element exists.
    const Zensurwerk zensurwerk(max_p, s);
    std::vector<SchluesselZeile> zeilen;
    // One row per code in the fixed order of punkte_codes(), so a code no value reaches stays in
    // the result with both ends empty.
    for (const QString& code : punkte_codes())
        zeilen.push_back({code, std::nullopt, std::nullopt});
    QList<double> werte;
    // Halving a whole number keeps each step exact, and the wide counter leaves room for large
    // maxima.
    for (qint64 i = 0; double(i) / 2.0 <= max_p; ++i)
        werte.append(double(i) / 2.0);
    // Adds a maximum that is no half point: for 42.3 the loop ends at 42.0 and 42.3 follows. For
    // 47 the loop has already reached it, and a second entry is avoided.
    if (werte.last() < max_p)
        werte.append(max_p);
    QString vorher;
    for (const double wert : werte) {
        const QString code = zensurwerk.berechne(wert);
        // Relies on the grader returning a code from punkte_codes(), since the position found
        // there is the row's index.
        auto& z = zeilen[std::size_t(punkte_codes().indexOf(code))];
        // The row already has a start, yet the value before had another code, so a second run
        // begins. A row with one "from" and one "to" can't express that, and the whole test
        // program stops.
        if (z.von && code != vorher)
            qFatal("Code %s kommt in zwei Stücken vor", qPrintable(code));
        if (!z.von)
            z.von = wert;
        // The values rise, so overwriting the end each time leaves the highest value of the run.
        z.bis = wert;
        vorher = code;
    }
    return zeilen;
}

// The arguments are the lowest percentages for the grades 1 to 6, in that order.
Schluessel schluessel(double k1, double k2, double k3, double k4, double k5, double k6) {
    return {{1, k1}, {2, k2}, {3, k3}, {4, k4}, {5, k5}, {6, k6}};
}

} // namespace

class TestNotenschluessel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zeilen_wie_berechne_data();
    void zeilen_wie_berechne();
    void tabelle_fuer_50_punkte();
    void prozent_ab_data();
    void prozent_ab();
    void ungueltiges_maximum_data();
    void ungueltiges_maximum();
    void deutsche_zahl_data();
    void deutsche_zahl();
    void diktat_tabelle_data();
    void diktat_tabelle();
    void html_und_tsv();
};

void TestNotenschluessel::zeilen_wie_berechne_data() {
    QTest::addColumn<double>("max_p");
    QTest::addColumn<Schluessel>("key");
    const Schluessel d = DEFAULT_SCHLUESSEL;
    QTest::newRow("50, Vorgabe") << 50.0 << d;
    QTest::newRow("47, Vorgabe") << 47.0 << d;
    // With so small a maximum only 0 and 0.5 exist, 0 % and 100 %, so most rows stay empty.
    QTest::newRow("0,5, Vorgabe") << 0.5 << d;
    QTest::newRow("1, Vorgabe") << 1.0 << d;
    QTest::newRow("42,3: Höchstwert keine halbe Punktzahl") << 42.3 << d;
    QTest::newRow("0,2: nur 0 und das Maximum") << 0.2 << d;
    QTest::newRow("123,5, Brüche im Schlüssel")
        << 123.5 << schluessel(97.5, 84.25, 66.6, 50.5, 20.1, -3);
    QTest::newRow("50, Note 1 erst ab 100 %") << 50.0 << schluessel(100, 80, 65, 48, 21, 0);
    // No value up to the maximum reaches a limit above 100 %, and 0 points already lie above the
    // negative ones.
    QTest::newRow("30, Grenzen über 100 und unter 0")
        << 30.0 << schluessel(120, 101, 60, -1, -5, -10);
    // An infinite limit can't be turned into a number of points, and must still give the same rows
    // as the count.
    QTest::newRow("80, unendliche Grenze")
        << 80.0 << schluessel(std::numeric_limits<double>::infinity(), 80, 65, 48, 21, 0);
    // In doubles 29 / 50 * 100 comes out just under 58, while 29 * 100 / 50 is exactly 58. The
    // rows and the grader must fall on the same side of the limit.
    QTest::newRow("29 von 50 an der Grenze 58") << 50.0 << schluessel(98, 80, 65, 58, 21, 0);
    // The slow count grades 400001 values here, the halves from 0 to 200000.
    QTest::newRow("200000 Punkte") << 200000.0 << d;
}

// Every row agrees with grading each value one by one.
void TestNotenschluessel::zeilen_wie_berechne() {
    QFETCH(double, max_p);
    QFETCH(Schluessel, key);
    // Unreached codes must agree too, with both ends empty on either side.
    QCOMPARE(schluessel_zeilen(max_p, key), durch_abzaehlen(max_p, key));
}

// The rows for 50 points with the default key, as a teacher reads them.
void TestNotenschluessel::tabelle_fuer_50_punkte() {
    const SchluesselTabelle t = notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL);
    QCOMPARE(t.titel, QStringLiteral("Notenschlüssel – 50 Punkte"));
    QCOMPARE(t.hinweise,
             (QStringList{QStringLiteral("Prozentgrenzen:  1 ab 98 %  ·  2 ab 80 %  ·  3 ab 65 %  "
                                         "·  4 ab 48 %  ·  5 ab 21 %  ·  6 ab 0 %"),
                          QStringLiteral("In halben Punkten.")}));
    // The last column is the row's lowest value as a share of the maximum: "gut (2+)" starts at 47
    // of 50, which is 94,0. It shows at least one decimal, and each line, the last included, ends
    // with CR LF.
    QCOMPARE(tabelle_tsv(t), QStringLiteral("Note\tPunkte von\tPunkte bis\tProzent ab\r\n"
                                            "sehr gut (1)\t49,5\t50\t99,0\r\n"
                                            "sehr gut (1-)\t49\t49\t98,0\r\n"
                                            "gut (2+)\t47\t48,5\t94,0\r\n"
                                            "gut (2)\t42,5\t46,5\t85,0\r\n"
                                            "gut (2-)\t40\t42\t80,0\r\n"
                                            "befriedigend (3+)\t38,5\t39,5\t77,0\r\n"
                                            "befriedigend (3)\t34,5\t38\t69,0\r\n"
                                            "befriedigend (3-)\t32,5\t34\t65,0\r\n"
                                            "ausreichend (4+)\t30,5\t32\t61,0\r\n"
                                            "ausreichend (4)\t26,5\t30\t53,0\r\n"
                                            "ausreichend (4-)\t24\t26\t48,0\r\n"
                                            "mangelhaft (5+)\t21\t23,5\t42,0\r\n"
                                            "mangelhaft (5)\t14\t20,5\t28,0\r\n"
                                            "mangelhaft (5-)\t10,5\t13,5\t21,0\r\n"
                                            "ungenügend (6)\t0\t10\t0,0\r\n"));

    // A code no value reaches shows dashes, and the note under the title says why.
    const SchluesselTabelle t1 = notenschluessel_tabelle(2, DEFAULT_SCHLUESSEL);
    // With 2 points the two highest values are 75 % and 100 %. The first is below the 98 % that
    // grade 1 needs and the second is a plain "1", so "1-" is left without a value.
    QCOMPARE(t1.zeilen[1], (QStringList{QStringLiteral("sehr gut (1-)"), QStringLiteral("–"),
                                        QStringLiteral("–"), QStringLiteral("–")}));
    QVERIFY(t1.hinweise.last().contains(QStringLiteral("„–“")));
    QCOMPARE(notenschluessel_tabelle(42.5, DEFAULT_SCHLUESSEL).titel,
             QStringLiteral("Notenschlüssel – 42,5 Punkte"));
}

// "Prozent ab" is a lower bound: never shown below the share it stands for.
void TestNotenschluessel::prozent_ab_data() {
    QTest::addColumn<double>("max_p");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QStringList>("prozent_ab"); // of the rows "1" to "3+"
    // 39.5 of 40 is exactly 98.75 %, which two decimals can hold, so nothing is rounded. 34 of 40
    // is 85 % and keeps a single zero.
    QTest::newRow("40: zwei stellen, wo der anteil sie hat")
        << 40.0 << "Notenschlüssel – 40 Punkte"
        << QStringList{"98,75", "–", "93,75", "85,0", "80,0", "76,25"};
    // 29.5 of 30 is 98.333… %, shown as 98,34. Rounding to the nearest would give 98,33, a share
    // slightly too low for the grade.
    QTest::newRow("30: aufgerundet, wo er mehr hat")
        << 30.0 << "Notenschlüssel – 30 Punkte"
        << QStringList{"100,0", "98,34", "95,0", "85,0", "80,0", "76,67"};
    // 44.5 of 47.3 is about 94.080 %, so even this small rest lifts the display to 94,09.
    QTest::newRow("47,3: das maximum selbst krumm")
        << 47.3 << "Notenschlüssel – 47,3 Punkte"
        << QStringList{"99,37", "98,31", "94,09", "84,57", "80,34", "77,17"};
    // Just 0, 0.5 and 1 are possible here. A maximum of 1 also needs the singular "Punkt" in the
    // title.
    QTest::newRow("1: ein punkt") << 1.0 << "Notenschlüssel – 1 Punkt"
                                  << QStringList{"100,0", "–", "–", "–", "–", "–"};
}

void TestNotenschluessel::prozent_ab() {
    QFETCH(double, max_p);
    QFETCH(QString, titel);
    QFETCH(QStringList, prozent_ab);
    const SchluesselTabelle t = notenschluessel_tabelle(max_p, DEFAULT_SCHLUESSEL);
    QCOMPARE(t.titel, titel);
    // These rows hold the unrounded numbers in the same code order as the table, so one index fits
    // both.
    const std::vector<SchluesselZeile> zeilen = schluessel_zeilen(max_p, DEFAULT_SCHLUESSEL);
    // Covers the first six rows, as many as the data lists; the rest of the table isn't compared
    // here.
    for (qsizetype i = 0; i < prozent_ab.size(); ++i) {
        QCOMPARE(t.zeilen[i][3], prozent_ab[i]);
        // The bound shown is at least the true share, and less than a
        // hundredth above it.
        if (zeilen[std::size_t(i)].von) {
            const double wahr = *zeilen[std::size_t(i)].von / max_p * 100.0;
            const double gezeigt = QString(prozent_ab[i]).replace(u',', u'.').toDouble();
            // The small allowance absorbs binary rounding where the share is exact. The message
            // prints 17 digits, enough to tell any two doubles apart.
            QVERIFY2(gezeigt >= wahr - 1e-9 && gezeigt < wahr + 0.01,
                     qPrintable(QString::number(wahr, 'g', 17)));
        }
    }
}

void TestNotenschluessel::ungueltiges_maximum_data() {
    QTest::addColumn<double>("max_p");
    QTest::addColumn<QString>("meldung");
    const QString null =
        QStringLiteral("Division durch null: Die Maximalpunktzahl darf nicht 0 sein.");
    const QString bereich = QStringLiteral("Maximalpunkte: Für den Notenschlüssel muss die "
                                           "Maximalpunktzahl größer als 0 und höchstens "
                                           "1.000.000.000 sein.");
    QTest::newRow("0") << 0.0 << null;
    // Negative zero compares equal to zero, so it gets the division message and not the one about
    // the range.
    QTest::newRow("-0") << -0.0 << null;
    QTest::newRow("negativ") << -5.0 << bereich;
    // Each comparison with NaN is false, so a check for "too small or too large" would miss it; it
    // must still be refused with the range message.
    QTest::newRow("nan") << std::nan("") << bereich;
    QTest::newRow("unendlich") << std::numeric_limits<double>::infinity() << bereich;
    QTest::newRow("zu groß") << 2e9 << bereich;
}

void TestNotenschluessel::ungueltiges_maximum() {
    QFETCH(double, max_p);
    QFETCH(QString, meldung);
    try {
        notenschluessel_tabelle(max_p, DEFAULT_SCHLUESSEL);
        // Reached when nothing was thrown. QFAIL records the failure and returns, so the handler
        // below doesn't run.
        QFAIL("kein Fehler");
    } catch (const Fehler& f) {
        QCOMPARE(f.beschreibung(), meldung);
    }
}

void TestNotenschluessel::deutsche_zahl_data() {
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("text");
    QTest::newRow("ganz") << 42.0 << "42";
    QTest::newRow("halb") << 42.5 << "42,5";
    QTest::newRow("klein") << 0.25 << "0,25";
    QTest::newRow("null") << 0.0 << "0";
    // The sign of a negative zero is kept, although it compares equal to 0.0.
    QTest::newRow("minus null") << -0.0 << "-0";
    QTest::newRow("negativ") << -3.5 << "-3,5";
    QTest::newRow("exponent") << 1e16 << "1e+16";
    // The comma replaces the point in the mantissa too, and the exponent has at least two digits.
    QTest::newRow("exponent klein") << 1.5e-5 << "1,5e-05";
    QTest::newRow("unendlich") << std::numeric_limits<double>::infinity() << QStringLiteral("∞");
    QTest::newRow("nan") << std::nan("") << "NaN";
}

void TestNotenschluessel::deutsche_zahl() {
    QFETCH(double, wert);
    QFETCH(QString, text);
    // The namespace is needed: inside the class the bare name finds the test method, which takes
    // no argument.
    QCOMPARE(zw::deutsche_zahl(wert), text);
}

void TestNotenschluessel::diktat_tabelle_data() {
    QTest::addColumn<DiktatGrenzen>("grenzen");
    QTest::addColumn<QString>("tsv");
    QTest::addColumn<QStringList>("hinweise");
    // The closing line is built from the largest limit, here 16, and names the grade for any count
    // above it.
    QTest::newRow("Vorgabe")
        << DIKTAT_DEFAULT
        << QStringLiteral("Fehler bis\tNote\r\n0\tsehr gut (1)\r\n0,5\tsehr gut (1-)\r\n"
                          "1\tgut (2+)\r\n2\tgut (2)\r\n2,5\tgut (2-)\r\n3\tbefriedigend (3+)\r\n"
                          "5,5\tbefriedigend (3)\r\n6,5\tbefriedigend (3-)\r\n"
                          "7\tausreichend (4+)\r\n9,5\tausreichend (4)\r\n"
                          "10,5\tausreichend (4-)\r\n11,5\tmangelhaft (5+)\r\n"
                          "14,5\tmangelhaft (5)\r\n15,5\tmangelhaft (5-)\r\n16\tungenügend (6)\r\n")
        << QStringList{QStringLiteral("Mehr als 16 Fehler: ungenügend (6)")};
    // Without limits only the header row remains, and the note gives every count the grade 6.
    QTest::newRow("leer") << DiktatGrenzen() << QStringLiteral("Fehler bis\tNote\r\n")
                          << QStringList{QStringLiteral("Jede Fehlerzahl: ungenügend (6)")};
    // Table order, not sorted; the largest limit for the last line, NaN ignored.
    QTest::newRow("ungeordnet, NaN")
        << DiktatGrenzen{{"2", 4.0}, {"1", 1.5}, {"x", std::nan("")}}
        << QStringLiteral("Fehler bis\tNote\r\n4\tgut (2)\r\n1,5\tsehr gut (1)\r\n"
                          "NaN\tungenügend (x)\r\n")
        << QStringList{QStringLiteral("Mehr als 4 Fehler: ungenügend (6)")};
    // No count lies above an infinite limit.
    QTest::newRow("unendlich")
        << DiktatGrenzen{{"1", 0.0}, {"5", std::numeric_limits<double>::infinity()}}
        << QStringLiteral("Fehler bis\tNote\r\n0\tsehr gut (1)\r\n∞\tmangelhaft (5)\r\n")
        << QStringList{};
    // A code with a tab or a line break must not shift the columns.
    QTest::newRow("steuerzeichen im code")
        << DiktatGrenzen{{"2\tgut\nbis", 3.0}}
        << QStringLiteral("Fehler bis\tNote\r\n3\tgut (2 gut bis)\r\n")
        << QStringList{QStringLiteral("Mehr als 3 Fehler: ungenügend (6)")};
}

void TestNotenschluessel::diktat_tabelle() {
    QFETCH(DiktatGrenzen, grenzen);
    QFETCH(QString, tsv);
    QFETCH(QStringList, hinweise);
    // Qualified because the test method of the same name would hide the function.
    const SchluesselTabelle t = zw::diktat_tabelle(grenzen);
    QCOMPARE(t.titel, QStringLiteral("Fehlergrenzen – Diktat"));
    QCOMPARE(tabelle_tsv(t), tsv);
    QCOMPARE(t.hinweise, hinweise);
}

// The HTML is one table: a header row of <th>, a <tr> per row, numbers
// right-aligned, text escaped.
void TestNotenschluessel::html_und_tsv() {
    // Filled by hand and not from a key, so the cells can hold characters that a grade text would
    // not contain. The title and the notes stay unset, and the expected output has no trace of
    // them.
    SchluesselTabelle t;
    t.kopf = {QStringLiteral("Fehler bis"), QStringLiteral("Note")};
    // One entry per column: the first is right-aligned in header and rows alike, the second gets
    // no align attribute.
    t.rechts = {true, false};
    t.zeilen = {{QStringLiteral("2,5"), QStringLiteral("<b>gut</b> & \"mehr\"")},
                {QStringLiteral("3"), QStringLiteral("ö")}};
    QCOMPARE(tabelle_html(t),
             QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n"
                            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n"
                            "<tr><th align=\"right\">Fehler bis</th><th>Note</th></tr>\n"
                            "<tr><td align=\"right\">2,5</td>"
                            "<td>&lt;b&gt;gut&lt;/b&gt; &amp; &quot;mehr&quot;</td></tr>\n"
                            "<tr><td align=\"right\">3</td><td>ö</td></tr>\n"
                            "</table>\n</body></html>\n"));
    // The same cells go into the text form unescaped: markup, ampersand and quotes stay as they
    // are, since only tabs and line ends separate cells there.
    QCOMPARE(tabelle_tsv(t), QStringLiteral("Fehler bis\tNote\r\n2,5\t<b>gut</b> & \"mehr\"\r\n"
                                            "3\tö\r\n"));
}

ZW_TEST_MAIN(TestNotenschluessel)
#include "test_notenschluessel.moc"
