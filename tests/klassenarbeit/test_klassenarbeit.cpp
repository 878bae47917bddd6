// The class sheet without widgets: grading of rows, the figures, the sheet
// file, the class list, pasted blocks and entering into the result logs.

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/punkte.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenliste.h"

#include "klassenarbeit/neue_aufgabe.h"
#include "storage/gesamtuebersicht.h"
#include "test_umgebung.h"
#include <QJsonDocument>
#include <QJsonObject>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <numeric>

using namespace zw;

namespace {

// The one moment the whole test runs on. Its seven seconds are there on purpose: the logs stamp
// results to the minute, so 14:05:07 has to come out as "14:05", while sheets set apart by a few
// seconds with addSecs still sort in a fixed order. The day also shows up literally in the
// expected file names and log lines further down, so changing it here means changing those as
// well.
const QDateTime JETZT(QDate(2026, 12, 16), QTime(14, 5, 7));

// The maximum is handed over as text because the sheet keeps what was typed. That lets the data
// rows pass "40,5", "viele" or "inf" and leaves the reading, and the refusing, to the code under
// test.
Klassenarbeit punkte_blatt(const QString& max = QStringLiteral("50")) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.maximalpunkte = max;
    return b;
}

// Takes the sheet by value and returns it, so calls can be nested around punkte_blatt() without
// touching a shared sheet. The names count from 1: the values {"42", ""} give "Kind 1" with 42
// points and "Kind 2" with an empty value. The third field, the points per task, stays empty.
Klassenarbeit mit_zeilen(Klassenarbeit b, const QStringList& werte) {
    for (qsizetype i = 0; i < werte.size(); ++i)
        b.zeilen.push_back({QStringLiteral("Kind %1").arg(i + 1), werte[i], {}});
    return b;
}

// A file that can't be opened gives the marker "<fehlt>" instead of empty bytes. A comparison then
// tells a missing file from one that exists but is empty.
QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Makes the folder first, so a test can put a file into the sheets' folder before anything was
// saved there. QVERIFY and QCOMPARE return from the function they stand in, so they may be used
// only in a void helper like this one.
void schreibe(const QString& pfad, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending, which then runs once per row and reads the columns
// with QFETCH by name. A column and its QFETCH must therefore agree in both name and type, or the
// test aborts. Since the class with Q_OBJECT lives in a .cpp file, the generated .moc has to be
// included at the end.
class TestKlassenarbeit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again before each data row. No row sees sheets, logs or
    // settings left by the one before, which is why the tests may count files and compare whole
    // logs.
    void init() {
        test::leere_datenverzeichnis();
        // Code that asks the program's clock gets the fixed moment too, not only the calls that
        // are handed JETZT as an argument.
        setze_uhr([] { return JETZT; });
    }

    void bewertung_punkte_data();
    void bewertung_punkte();
    void bewertung_diktat_data();
    void bewertung_diktat();
    void aufgaben_data();
    void aufgaben();
    void neue_aufgabe_data();
    void neue_aufgabe();
    void kennzahlen_data();
    void kennzahlen();
    void genehmigungsgrenze_data();
    void genehmigungsgrenze();
    void anteil_und_warnung();
    void datei_hin_und_zurueck();
    void datei_beschaedigt_data();
    void datei_beschaedigt();
    void liste_und_letzte_offene();
    void einstellung_genehmigungsgrenze();
    void grenze_je_blatt_data();
    void grenze_je_blatt();
    void klassenliste_data();
    void klassenliste();
    void einfuegen_data();
    void einfuegen();
    void modell_einfuegen_und_namen();
    void modell_kopf_ohne_zuruecksetzen();
    void modell_unter_pruefung();
    void eintragen_punkte();
    void eintragen_diktat_und_fehler();
};

// Every graded row gives exactly what the one-pupil road gives for the same
// values: the same calculator with the same maximum and key.
void TestKlassenarbeit::bewertung_punkte_data() {
    // Both inputs are text as typed into the window. "art" holds the enum as an int, and "hinweis"
    // says only whether a hint exists, so its wording can change without touching these rows.
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("hinweis");
    const int F = int(Bewertung::Art::Fehlt), U = int(Bewertung::Art::Ungueltig),
              B = int(Bewertung::Art::Benotet);
    QTest::newRow("42 von 50") << "50"
                               << "42" << B << "2-" << false;
    // Comma and point both work as decimal sign and blanks around the number are ignored: " 42.5 "
    // is read like "42,5". That is 85 % of 50 and a full 2, while 42 points are 84 % and give 2-.
    QTest::newRow("Komma") << "50"
                           << "42,5" << B << "2" << false;
    QTest::newRow("Punkt") << "50"
                           << " 42.5 " << B << "2" << false;
    QTest::newRow("98,5 Prozent") << "50"
                                  << "49,25" << B << "1" << false;
    QTest::newRow("null") << "50"
                          << "0" << B << "6" << false;
    // Points above the maximum are a bonus and not an error. 55 of 50 is graded 1, but the row
    // carries a hint so that a typing slip is noticed.
    QTest::newRow("Zusatzpunkte") << "50"
                                  << "55" << B << "1" << true;
    // The expected grade is taken from the calculator itself, since what matters here is that
    // "40,5" is read as 40.5 and not cut to 40 or refused.
    QTest::newRow("Maximum mit Komma")
        << "40,5"
        << "30" << B << Zensurwerk(40.5, DEFAULT_SCHLUESSEL).berechne(30) << false;
    // An empty or blank value means the pupil was absent. It is no error and brings no hint,
    // unlike text, which is invalid and has to explain itself.
    QTest::newRow("leer: fehlt") << "50"
                                 << "" << F << "" << false;
    QTest::newRow("Leerraum: fehlt") << "50"
                                     << "  " << F << "" << false;
    QTest::newRow("Text") << "50"
                          << "zwei" << U << "" << true;
    QTest::newRow("negativ") << "50"
                             << "-1" << U << "" << true;
    // "nan" and "inf" are spellings that number parsers commonly accept. They have to be refused
    // explicitly, because a grade or an average worked out from them would mean nothing.
    QTest::newRow("NaN") << "50"
                         << "nan" << U << "" << true;
    QTest::newRow("unendlich") << "50"
                               << "inf" << U << "" << true;
    // With a maximum that is zero, no number or infinite there is no percentage to work out. A
    // perfectly good value of 10 then becomes invalid as well, with a hint.
    QTest::newRow("Maximum 0") << "0"
                               << "10" << U << "" << true;
    QTest::newRow("Maximum Text") << "viele"
                                  << "10" << U << "" << true;
    QTest::newRow("Maximum unendlich") << "inf"
                                       << "10" << U << "" << true;
}

void TestKlassenarbeit::bewertung_punkte() {
    QFETCH(QString, max);
    QFETCH(QString, wert);
    QFETCH(int, art);
    QFETCH(QString, note);
    QFETCH(bool, hinweis);
    const Klassenarbeit blatt = punkte_blatt(max);
    const Bewertung b = bewerte(blatt, {QStringLiteral("Anton"), wert, {}});
    QCOMPARE(int(b.art), art);
    QCOMPARE(b.note, note);
    QCOMPARE(!b.hinweis.isEmpty(), hinweis);
    // Only a graded row has a percentage to read; for absent and invalid rows the optional must
    // not be dereferenced. The grade is checked twice on purpose: against the literal in the
    // table, and against the calculator fed with the same numbers. With 42 of 50 the percentage is
    // 42 / 50 * 100 = 84.
    if (b.art == Bewertung::Art::Benotet) {
        QCOMPARE(b.text, notenbeschreibung(note));
        const double m = lese_zahl(max), p = lese_zahl(wert);
        QCOMPARE(b.note, Zensurwerk(m, DEFAULT_SCHLUESSEL).berechne(p));
        QCOMPARE(*b.prozent, p / m * 100);
    }
}

void TestKlassenarbeit::bewertung_diktat_data() {
    // An empty "note" stands for two cases that the check tells apart by "wert": an empty value is
    // absent, any other ungraded value is invalid.
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("note");
    QTest::newRow("0") << "0"
                       << "1";
    QTest::newRow("2,5") << "2,5"
                         << "2-";
    // The exponent form is accepted as a number: "1e1" is ten errors and gives 4-.
    QTest::newRow("10") << "1e1"
                        << "4-";
    QTest::newRow("17") << "17"
                        << "6";
    QTest::newRow("negativ") << "-1"
                             << "";
    QTest::newRow("Text") << "drei"
                          << "";
    QTest::newRow("leer") << ""
                          << "";
}

void TestKlassenarbeit::bewertung_diktat() {
    QFETCH(QString, wert);
    QFETCH(QString, note);
    const Klassenarbeit blatt = neue_klassenarbeit(Modus::Diktat, JETZT);
    const Bewertung b = bewerte(blatt, {QStringLiteral("Jonas"), wert, {}});
    QCOMPARE(b.note, note);
    if (!note.isEmpty())
        QCOMPARE(b.note, diktat_note_von_fehlern(lese_zahl(wert), DIKTAT_DEFAULT));
    // Covers the three outcomes in one line. "-1" and "drei" have no grade although something was
    // typed, so they must be invalid; "" has no grade and nothing typed, so it must not be.
    QCOMPARE(b.art == Bewertung::Art::Ungueltig, note.isEmpty() && !wert.isEmpty());
    // A dictation counts errors and has no maximum, so there is nothing a percentage could refer
    // to.
    QVERIFY(!b.prozent);
}

// Tasks: the row's points are the sum, the maximum the sum of the maxima;
// a task above its maximum marks that cell and the row counts nowhere.
void TestKlassenarbeit::aufgaben_data() {
    // In "hinweise" an "x" stands for some text in that task's cell and "" for none; the wording
    // isn't compared. An empty list means that the grading returns no list of hints at all, as for
    // an absent pupil.
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<int>("art");
    QTest::addColumn<double>("summe");
    QTest::addColumn<QStringList>("hinweise");
    const int F = int(Bewertung::Art::Fehlt), U = int(Bewertung::Art::Ungueltig),
              B = int(Bewertung::Art::Benotet);
    QTest::newRow("beide") << QStringList{"8", "20,5"} << B << 28.5 << QStringList{"", ""};
    // A single empty task counts 0 as long as another one is filled: "8" and "" make 8 of 40
    // points. Only when all tasks are empty or blank does the row count as absent.
    QTest::newRow("eine leer zaehlt 0") << QStringList{"8", ""} << B << 8.0 << QStringList{"", ""};
    QTest::newRow("alle leer: fehlt") << QStringList{"", " "} << F << 0.0 << QStringList{};
    // 11 is above the 10 of the first task. Bonus points are allowed for the sheet as a whole but
    // not within a task, so the row is invalid and only the first cell is marked.
    QTest::newRow("ueber Aufgabenmaximum")
        << QStringList{"11", "3"} << U << 0.0 << QStringList{"x", ""};
    QTest::newRow("Text") << QStringList{"1", "x"} << U << 0.0 << QStringList{"", "x"};
}

void TestKlassenarbeit::aufgaben() {
    QFETCH(QStringList, werte);
    QFETCH(int, art);
    QFETCH(double, summe);
    QFETCH(QStringList, hinweise);
    // The 999 is chosen so that using it by mistake would show: 28.5 points are about 71 % of the
    // real maximum of 40, but under 3 % of 999.
    Klassenarbeit blatt = punkte_blatt(QStringLiteral("999")); // ignored with tasks
    blatt.aufgaben = {{QStringLiteral("Aufgabe 1"), 10}, {QStringLiteral("Aufgabe 2"), 30}};
    const Bewertung b = bewerte(blatt, {QStringLiteral("Anton"), QString(), werte});
    QCOMPARE(int(b.art), art);
    QCOMPARE(b.aufgaben_hinweise.size(), hinweise.size());
    for (qsizetype i = 0; i < hinweise.size(); ++i)
        QCOMPARE(b.aufgaben_hinweise[i].isEmpty(), hinweise[i].isEmpty());
    if (b.art == Bewertung::Art::Benotet) {
        QCOMPARE(b.wert, summe);
        QCOMPARE(b.note, Zensurwerk(40, DEFAULT_SCHLUESSEL).berechne(summe));
    }
    // Checked for invalid and absent rows as well, because the maximum, 10 + 30 = 40, depends on
    // the sheet's tasks and not on what a pupil's row holds.
    QCOMPARE(maximum(blatt), 40.0);
}

// "+ Aufgabe": the typed maximum becomes the next task, or the German reason
// why not (a number above zero, at most as many tasks as the file keeps).
void TestKlassenarbeit::neue_aufgabe_data() {
    QTest::addColumn<int>("vorhanden");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("name"); // empty: refused
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("grund"); // how the reason starts
    // A number that is too small is answered with a complete sentence. For text that is no number
    // only the start of the answer is fixed; the rest comes from reading the number and isn't
    // pinned here.
    const QString UEBER_0 =
        QStringLiteral("Die Höchstpunktzahl einer Aufgabe muss eine Zahl über 0 sein.");
    const QString ZAHL = QStringLiteral("Höchstpunktzahl: ");
    QTest::newRow("erste") << 0 << "10"
                           << "Aufgabe 1" << 10.0 << "";
    // The new name comes from the count of tasks already there: two tasks lead to "Aufgabe 3".
    QTest::newRow("Komma, dritte") << 2 << "7,5"
                                   << "Aufgabe 3" << 7.5 << "";
    QTest::newRow("Punkt") << 0 << "0.5"
                           << "Aufgabe 1" << 0.5 << "";
    // The two sides of the limit: with 99 tasks the hundredth still fits, while with 100 in place
    // even the valid "5" is refused (last row). The reason then speaks of the number of tasks, not
    // of the input.
    QTest::newRow("letzte, die passt") << 99 << "1"
                                       << "Aufgabe 100" << 1.0 << "";
    QTest::newRow("null") << 0 << "0"
                          << "" << 0.0 << UEBER_0;
    QTest::newRow("negativ") << 1 << "-3"
                             << "" << 0.0 << UEBER_0;
    QTest::newRow("Text") << 0 << "zwei"
                          << "" << 0.0 << ZAHL;
    QTest::newRow("leer") << 0 << ""
                          << "" << 0.0 << ZAHL;
    QTest::newRow("voll") << 100 << "5"
                          << "" << 0.0 << "Eine Klassenarbeit hat höchstens 100 Aufgaben.";
}

void TestKlassenarbeit::neue_aufgabe() {
    QFETCH(int, vorhanden);
    QFETCH(QString, eingabe);
    QFETCH(QString, name);
    QFETCH(double, max);
    QFETCH(QString, grund);
    Klassenarbeit blatt = punkte_blatt();
    for (int i = 0; i < vorhanden; ++i)
        blatt.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(i + 1), 2});
    // The check for a full sheet is also available without any input, and an empty answer means
    // there is room. It has to agree with lese_neue_aufgabe, which is called right after it on the
    // same sheet.
    QCOMPARE(keine_weitere_aufgabe(blatt).isEmpty(), vorhanden < KLASSENARBEIT_HOECHSTENS_AUFGABEN);
    const NeueAufgabe neu = lese_neue_aufgabe(blatt, eingabe);
    // Exactly one side of the result is filled: a refused input has a reason and no task, an
    // accepted one has a task and an empty reason.
    if (name.isEmpty()) {
        QVERIFY(!neu.aufgabe);
        QVERIFY2(neu.grund.startsWith(grund), qPrintable(neu.grund));
    } else {
        QVERIFY2(neu.aufgabe, qPrintable(neu.grund));
        QCOMPARE(*neu.aufgabe, (Aufgabe{name, max}));
        QVERIFY(neu.grund.isEmpty());
    }
}

// The figures from grade codes: distribution, average in each form (rounded
// half up from the exact quotient), share of 5 and 6, counts.
void TestKlassenarbeit::kennzahlen_data() {
    QTest::addColumn<QStringList>("noten"); // "" = absent, "?" = invalid value
    QTest::addColumn<int>("form");
    QTest::addColumn<QList<int>>("spiegel");
    QTest::addColumn<QString>("schnitt");
    QTest::addColumn<int>("anzahl_5_6");
    QTest::addColumn<int>("fehlt");
    QTest::addColumn<int>("ohne_notenwert");
    // The form decides what plus and minus are worth in the average. Ganz ignores them, Viertel
    // moves the grade by 0.25 and Drittel by 0.3.
    const int G = int(DurchschnittsForm::Ganz), V = int(DurchschnittsForm::Viertel),
              D = int(DurchschnittsForm::Drittel);
    // The signs drop out in this form: 2 + 2 + 3 = 7, and 7 / 3 gives 2.33. In the distribution a
    // 2- and a 2+ both count as a 2, whatever the form is.
    QTest::newRow("ganz") << QStringList{"2-", "2+", "3"} << G << QList<int>{0, 2, 1, 0, 0, 0}
                          << "2,33" << 0 << 0 << 0;
    QTest::newRow("viertel") << QStringList{"2-", "2"} << V << QList<int>{0, 2, 0, 0, 0, 0}
                             << "2,13" << 0 << 0 << 0; // 2,125 half up
    // 2.3 + 1.3 = 3.6, and half of that is 1.80. With exact thirds the average would be 1.83, so
    // this row fixes the step at 0.3.
    QTest::newRow("drittel") << QStringList{"2-", "1-"} << D << QList<int>{1, 1, 0, 0, 0, 0}
                             << "1,80" << 0 << 0 << 0;
    // A plus lowers the value: 2.75 + 3.75 = 6.5, and half of that is 3.25.
    QTest::newRow("plus") << QStringList{"3+", "4+"} << V << QList<int>{0, 0, 1, 1, 0, 0} << "3,25"
                          << 0 << 0 << 0;
    // Only 5, 6 and 1 enter the average: 12 / 3 = 4.00. The absent pupil and the invalid value
    // would change the divisor if they were counted.
    QTest::newRow("fehlt und ungueltig zaehlen nicht")
        << QStringList{"5", "", "?", "6", "1"} << G << QList<int>{1, 0, 0, 0, 1, 1} << "4,00" << 2
        << 1 << 0;
    // A code that does not begin with a digit 1 to 6 has no base grade: the
    // row is graded but counts in no figure, as in the overview.
    QTest::newRow("dictation codes of any form")
        << QStringList{"x", "7", "1+"} << V << QList<int>{1, 0, 0, 0, 0, 0} << "0,75" << 0 << 0
        << 2;
    // Without a single grade value there is no average. The optional stays empty and the dash
    // stands in for it, so nothing is divided by zero.
    QTest::newRow("keine Note") << QStringList{"", ""} << G << QList<int>{0, 0, 0, 0, 0, 0} << "–"
                                << 0 << 2 << 0;
}

void TestKlassenarbeit::kennzahlen() {
    QFETCH(QStringList, noten);
    QFETCH(int, form);
    QFETCH(QList<int>, spiegel);
    QFETCH(QString, schnitt);
    QFETCH(int, anzahl_5_6);
    QFETCH(int, fehlt);
    QFETCH(int, ohne_notenwert);
    // A dictation sheet whose limits hand out exactly these codes.
    Klassenarbeit blatt = neue_klassenarbeit(Modus::Diktat, JETZT);
    // Starts from a fresh set of limits in place of the sheet's own, so the codes set below decide
    // the grades. The code at position i gets the limit i, and the pupil at that position is given
    // i errors. For {"5", "", "?", "6", "1"} the limits are 0, 3 and 4, and the rows hold "0", "",
    // "viel", "3" and "4". Within one data row no code may appear twice, since each code has one
    // limit.
    blatt.form = DurchschnittsForm(form);
    blatt.grenzen = DiktatGrenzen();
    for (qsizetype i = 0; i < noten.size(); ++i) {
        if (!noten[i].isEmpty() && noten[i] != QStringLiteral("?"))
            blatt.grenzen.setze(noten[i], double(i));
        blatt.zeilen.push_back({QStringLiteral("Kind %1").arg(i),
                                noten[i].isEmpty()                ? QString()
                                : noten[i] == QStringLiteral("?") ? QStringLiteral("viel")
                                                                  : QString::number(i),
                                {}});
    }
    // The figures take the grading as an argument, so sheet and grading must belong together, one
    // entry per row. The approval limit is switched off because this test is about the other
    // figures.
    const Kennzahlen k = berechne_kennzahlen(blatt, bewerte_alle(blatt), Genehmigungsgrenze::Keine);
    QCOMPARE(QList<int>(k.spiegel.begin(), k.spiegel.end()), spiegel);
    QCOMPARE(k.durchschnitt_hundertstel ? hundertstel_text(*k.durchschnitt_hundertstel)
                                        : QStringLiteral("–"),
             schnitt);
    QCOMPARE(k.anzahl_5_6, anzahl_5_6);
    QCOMPARE(k.fehlt, fehlt);
    QCOMPARE(k.ohne_notenwert, ohne_notenwert);
    // Ties the figures to each other. The distribution has to add up to the rows with a grade
    // value, and graded, absent and invalid rows together make up the class. In the row with "x",
    // "7" and "1+" three pupils are graded, yet only one has a grade value.
    QCOMPARE(k.mit_notenwert(), int(std::accumulate(spiegel.begin(), spiegel.end(), 0)));
    QCOMPARE(k.schueler, int(noten.size()));
    QCOMPARE(k.benotet + k.fehlt + k.ungueltig, k.schueler);
    // Mean points exist only for a sheet that is graded by points.
    QVERIFY(!k.mittel_punkte);
}

// Exactly above the limit, compared in whole numbers: the boundary itself
// is never above, one more is.
void TestKlassenarbeit::genehmigungsgrenze_data() {
    // "anzahl" is the number of fives and sixes and "benotet" the number of graded rows it is
    // measured against.
    QTest::addColumn<int>("grenze");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("benotet");
    QTest::addColumn<bool>("ueber");
    const int K = int(Genehmigungsgrenze::Keine), P = int(Genehmigungsgrenze::Dreissig),
              D = int(Genehmigungsgrenze::Drittel), H = int(Genehmigungsgrenze::Haelfte);
    QTest::newRow("keine") << K << 30 << 30 << false;
    // Here a comparison of floating-point shares could tip over. In whole numbers 3 * 100 = 300 is
    // not above 30 * 10 = 300, so the row stays below; 10 of 33 gives 1000 against 990 and is
    // above.
    QTest::newRow("30 %: genau 3 von 10") << P << 3 << 10 << false;
    QTest::newRow("30 %: 9 von 30") << P << 9 << 30 << false;
    QTest::newRow("30 %: 10 von 33 (30,3 %)") << P << 10 << 33 << true;
    QTest::newRow("30 %: 4 von 13") << P << 4 << 13 << true;
    QTest::newRow("Drittel: genau 10 von 30") << D << 10 << 30 << false;
    QTest::newRow("Drittel: 11 von 30") << D << 11 << 30 << true;
    QTest::newRow("Drittel: 1 von 3") << D << 1 << 3 << false;
    // One pupil fewer tips the result: 9 * 3 = 27 is above 26, but not above the 27 of the next
    // row.
    QTest::newRow("Drittel: 9 von 26 (34,6 %)") << D << 9 << 26 << true;
    QTest::newRow("Drittel: 9 von 27") << D << 9 << 27 << false;
    QTest::newRow("Haelfte: 14 von 28") << H << 14 << 28 << false;
    QTest::newRow("Haelfte: 15 von 29") << H << 15 << 29 << true;
    // With nobody graded there is no share at all. The answer must be "not above", without a
    // division by zero.
    QTest::newRow("niemand benotet") << D << 0 << 0 << false;
}

void TestKlassenarbeit::genehmigungsgrenze() {
    QFETCH(int, grenze);
    QFETCH(int, anzahl);
    QFETCH(int, benotet);
    QFETCH(bool, ueber);
    QCOMPARE(ueber_grenze(anzahl, benotet, Genehmigungsgrenze(grenze)), ueber);
}

void TestKlassenarbeit::anteil_und_warnung() {
    // A whole percentage is written without decimals, any other with one rounded decimal and a
    // comma. For 0 of 0 the percentage is left out, since it can't be worked out.
    QCOMPARE(anteil_text(5, 10), QStringLiteral("5 von 10 (50 %)"));
    QCOMPARE(anteil_text(1, 3), QStringLiteral("1 von 3 (33,3 %)"));
    QCOMPARE(anteil_text(2, 3), QStringLiteral("2 von 3 (66,7 %)"));
    QCOMPARE(anteil_text(0, 0), QStringLiteral("0 von 0"));
    // 4 of 10 fives and sixes against a third.
    const Klassenarbeit blatt =
        mit_zeilen(punkte_blatt(), {"10", "12", "14", "20", "45", "45", "45", "45", "45", "45"});
    // The limit is passed in by the caller, so the same sheet is judged against two limits here. A
    // third is exceeded because 4 * 3 = 12 is above 10; a half is not, because 4 * 2 = 8 is below
    // 10.
    const Kennzahlen k =
        berechne_kennzahlen(blatt, bewerte_alle(blatt), Genehmigungsgrenze::Drittel);
    QCOMPARE(k.anzahl_5_6, 4);
    QVERIFY(k.ueber_grenze);
    QCOMPARE(warnung_text(k, Genehmigungsgrenze::Drittel),
             QStringLiteral("⚠ Anteil der Noten 5 und 6: 4 von 10 (40 %), mehr als ein Drittel – "
                            "die Klassenarbeit braucht die Genehmigung der Schulleitung."));
    // Figures and text must be given the same limit, as the sentence names the one that was
    // exceeded. An empty text is the sign that no warning is to be shown.
    QVERIFY(
        warnung_text(berechne_kennzahlen(blatt, bewerte_alle(blatt), Genehmigungsgrenze::Haelfte),
                     Genehmigungsgrenze::Haelfte)
            .isEmpty());
    // The points add up to 56 + 270 = 326, so the mean is 32.6. With a maximum of 50 each point is
    // worth 2 %, which makes 65.2 %.
    QCOMPARE(*k.mittel_punkte, (10 + 12 + 14 + 20 + 6 * 45) / 10.0);
    QCOMPARE(*k.mittel_prozent, (10 + 12 + 14 + 20 + 6 * 45) / 10.0 * 2);
}

void TestKlassenarbeit::datei_hin_und_zurueck() {
    // Sets fields to values that differ from a fresh sheet. A field left as it was would survive
    // the round trip even if the file never held it, so a new field of the sheet should get a
    // value of its own here. The empty and the invalid value must come back exactly as typed.
    Klassenarbeit p = mit_zeilen(punkte_blatt(QStringLiteral("40,5")), {"37", "", "zwei"});
    p.titel = QStringLiteral("Klassenarbeit Nr. 2 \"Brüche\"; ä");
    p.fach = QStringLiteral("Mathematik");
    p.klasse = QStringLiteral("7b");
    p.schluessel[1] = 97.5;
    p.aufgaben = {{QStringLiteral("Aufgabe 1"), 10.5}};
    for (Schueler& s : p.zeilen)
        s.aufgaben = {QStringLiteral("3")};
    p.form = DurchschnittsForm::Drittel;
    p.mit_namensliste = true;
    p.eingetragen_am = JETZT.addSecs(60);
    p.geaendert_nach_eintrag = true;

    Klassenarbeit d = neue_klassenarbeit(Modus::Diktat, JETZT);
    // JSON has no number for infinity, so an open-ended limit needs a spelling of its own in the
    // file. The next line puts a quotation mark into a grade code, which has to be escaped.
    d.grenzen.setze(QStringLiteral("6"), std::numeric_limits<double>::infinity());
    d.grenzen.setze(QStringLiteral("x\"y"), 3.25);
    d.thema = QStringLiteral("Bäume im Herbst");
    d.art = QStringLiteral("Hördiktat");
    d.zeilen.push_back({QStringLiteral("Jonas"), QStringLiteral("3"), {}});

    for (const Klassenarbeit& blatt : {p, d}) {
        speichere_klassenarbeit(blatt);
        const QString pfad = klassenarbeit_pfad(blatt);
        // The file name is made of the sheet's day and eight hexadecimal digits. Two sheets of the
        // same day can therefore lie side by side.
        QVERIFY2(QFileInfo(pfad).fileName().contains(
                     QRegularExpression(QStringLiteral("^2026-12-16_[0-9a-f]{8}\\.json$"))),
                 qPrintable(pfad));
        // Compares the whole sheet with its equality operator. The step after it is stricter about
        // the form: writing the loaded sheet again must give the very bytes on disk, so opening
        // and saving doesn't alter a file.
        QCOMPARE(lade_klassenarbeit(pfad), blatt);
        // Saved again: the same bytes.
        QCOMPARE(klassenarbeit_json(lade_klassenarbeit(pfad)), inhalt(pfad));
    }
}

// A damaged sheet or one of another version is refused naming the file, and
// the file stays as it was.
void TestKlassenarbeit::datei_beschaedigt_data() {
    // Each row is one replacement of bytes in a sheet that is otherwise intact, together with a
    // part of the reason that must be given for it.
    QTest::addColumn<QByteArray>("ersetze");
    QTest::addColumn<QByteArray>("durch");
    QTest::addColumn<QString>("grund");
    QTest::newRow("abgeschnitten")
        << QByteArray("\"zeilen\"") << QByteArray("\"zeilen\": [") << "kein gültiges JSON";
    QTest::newRow("andere Version")
        << QByteArray("\"version\": 2") << QByteArray("\"version\": 4") << "andere Version";
    QTest::newRow("fremdes Format")
        << QByteArray("Zensurwerk-Klassenarbeit") << QByteArray("Tabelle") << "keine Klassenarbeit";
    QTest::newRow("Feld fehlt") << QByteArray("\"titel\"") << QByteArray("\"tittel\"")
                                << "„titel“ fehlt";
    QTest::newRow("Zahl statt Text")
        << QByteArray("\"klasse\": \"7b\"") << QByteArray("\"klasse\": 7") << "kein Text";
    // The limits of the grading key must fall from grade to grade. With 98.0 lowered to 10.0, the
    // values after it are no longer all smaller.
    QTest::newRow("Schlüssel steigt")
        << QByteArray("\"98.0\"") << QByteArray("\"10.0\"") << "Notenschlüssel ist ungültig";
    QTest::newRow("Datum") << QByteArray("\"2026-12-16\"") << QByteArray("\"16.12.2026\"")
                           << "Datum";
    // The byte 0xff can't occur in UTF-8, so the file must be refused as a whole instead of being
    // read with replacement characters.
    QTest::newRow("kein UTF-8") << QByteArray("7b") << QByteArray("7\xff") << "UTF-8";
    // Puts a second value in front of the row's only one, so the row has two entries for one task.
    // The pattern contains the line break and the indentation that klassenarbeit_json writes; if
    // that layout changes, this pattern has to follow.
    QTest::newRow("Aufgaben passen nicht")
        << QByteArray("\"aufgaben\": [\n                \"")
        << QByteArray("\"aufgaben\": [\n                \"1\", \"") << "nicht so viele Aufgaben";
}

void TestKlassenarbeit::datei_beschaedigt() {
    QFETCH(QByteArray, ersetze);
    QFETCH(QByteArray, durch);
    QFETCH(QString, grund);
    Klassenarbeit blatt = mit_zeilen(punkte_blatt(), {"37"});
    blatt.klasse = QStringLiteral("7b");
    blatt.aufgaben = {{QStringLiteral("Aufgabe 1"), 50}};
    blatt.zeilen[0].aufgaben = {QStringLiteral("37")};
    QByteArray bytes = klassenarbeit_json(blatt);
    // Guards the test itself. Without the pattern nothing would be damaged, and a failure further
    // down would point to the wrong cause.
    QVERIFY2(bytes.contains(ersetze), bytes.constData());
    // In the sheet itself, not in the summary at the file's head.
    bytes.replace(bytes.lastIndexOf(ersetze), ersetze.size(), durch);
    const QString pfad = klassenarbeit_pfad(blatt);
    schreibe(pfad, bytes);
    try {
        // QFAIL leaves the test by returning and not by throwing, so the catch block sees only
        // what the loader throws.
        lade_klassenarbeit(pfad);
        QFAIL("nicht abgelehnt");
    } catch (const Fehler& f) {
        QVERIFY2(f.beschreibung().contains(QDir::toNativeSeparators(pfad)),
                 qPrintable(f.beschreibung()));
        QVERIFY2(f.beschreibung().contains(grund), qPrintable(f.beschreibung()));
    }
    // Refusing must not repair, move or empty the file: the damaged bytes may be the only copy of
    // a class's results.
    QCOMPARE(inhalt(pfad), bytes);
    // The list shows it as unreadable, last.
    speichere_klassenarbeit(punkte_blatt());
    // A file that can't be read doesn't make the listing fail. It stays visible as an entry with
    // its path but without a sheet, so "blatt" must be tested before it is used.
    const auto liste = liste_klassenarbeiten();
    QCOMPARE(liste.size(), std::size_t(2));
    QVERIFY(liste[0].blatt);
    QVERIFY(!liste[1].blatt);
    QCOMPARE(liste[1].pfad, pfad);
}

void TestKlassenarbeit::liste_und_letzte_offene() {
    // An empty data folder gives an empty list and no open sheet, not an error.
    QVERIFY(liste_klassenarbeiten().empty());
    QVERIFY(!letzte_offene_klassenarbeit(Modus::Punkte));
    Klassenarbeit alt = punkte_blatt();
    alt.datum = QDate(2026, 11, 2);
    alt.titel = QStringLiteral("alt");
    Klassenarbeit neu = punkte_blatt();
    neu.titel = QStringLiteral("neu");
    neu.angelegt = JETZT.addSecs(5);
    Klassenarbeit eingetragen = punkte_blatt();
    // This sheet is newer than "neu" but already entered. It must come before it in the list and
    // still be passed over when the last open sheet is looked for.
    eingetragen.angelegt = JETZT.addSecs(10);
    eingetragen.eingetragen_am = JETZT;
    Klassenarbeit diktat = neue_klassenarbeit(Modus::Diktat, JETZT.addSecs(20));
    for (const Klassenarbeit& b : {alt, neu, eingetragen, diktat})
        speichere_klassenarbeit(b);
    // A save killed half-way left its temporary file: it goes, nothing else
    // (a teacher's copy "<sheet>.json.backup" stays, and is no sheet).
    const QString rest = klassenarbeiten_ordner() + u'/' +
                         test::temporaerer_name(QFileInfo(klassenarbeit_pfad(neu)).fileName());
    schreibe(rest, "{");
    const QString kopie = klassenarbeit_pfad(neu) + QStringLiteral(".backup");
    schreibe(kopie, "{}");
    const QString fremd = klassenarbeiten_ordner() + QStringLiteral("/notizen.txt");
    schreibe(fremd, "x");

    // Listing the sheets is also what clears the leftover temporary file, so the checks for the
    // files have to come after this call. The id can be read without a test because no damaged
    // sheet was written here.
    const auto liste = liste_klassenarbeiten();
    QStringList reihenfolge;
    for (const auto& g : liste)
        reihenfolge << g.blatt->id;
    // Newest first: the sheets made 20, 10 and 5 seconds after JETZT, then the one with the
    // earlier day. The kind of the sheet plays no part in the order, only in the search for the
    // last open one.
    QCOMPARE(reihenfolge, (QStringList{diktat.id, eingetragen.id, neu.id, alt.id}));
    QVERIFY(!QFile::exists(rest));
    QVERIFY(QFile::exists(fremd));
    QVERIFY(QFile::exists(kopie));
    QCOMPARE(letzte_offene_klassenarbeit(Modus::Punkte)->id, neu.id);
    QCOMPARE(letzte_offene_klassenarbeit(Modus::Diktat)->id, diktat.id);
}

void TestKlassenarbeit::einstellung_genehmigungsgrenze() {
    // Nothing has been saved yet, so this is the default. A settings file that can't be read, as
    // in the last step, leads back to the same value and raises no error.
    QCOMPARE(lade_genehmigungsgrenze(), Genehmigungsgrenze::Keine);
    speichere_genehmigungsgrenze(Genehmigungsgrenze::Drittel);
    QCOMPARE(lade_genehmigungsgrenze(), Genehmigungsgrenze::Drittel);
    speichere_genehmigungsgrenze(Genehmigungsgrenze::Dreissig);
    QCOMPARE(lade_genehmigungsgrenze(), Genehmigungsgrenze::Dreissig);
    test::lege_datendatei_an(KLASSENARBEIT_EINSTELLUNGEN_FILE, "{kaputt");
    QCOMPARE(lade_genehmigungsgrenze(), Genehmigungsgrenze::Keine);
}

// Each sheet keeps its own approval limit; a file written without one
// takes the setting; an unknown one is refused as damage.
void TestKlassenarbeit::grenze_je_blatt_data() {
    QTest::addColumn<QString>("im_blatt"); // the file's value; "-": no field
    QTest::addColumn<int>("einstellung");
    QTest::addColumn<int>("erwartet"); // below 0: refused
    const auto g = [](Genehmigungsgrenze x) { return int(x); };
    QTest::newRow("eigene drittel") << QStringLiteral("ein Drittel") << g(Genehmigungsgrenze::Keine)
                                    << g(Genehmigungsgrenze::Drittel);
    QTest::newRow("eigene keine gegen einstellung")
        << "keine" << g(Genehmigungsgrenze::Haelfte) << g(Genehmigungsgrenze::Keine);
    QTest::newRow("alte datei nimmt einstellung")
        << "-" << g(Genehmigungsgrenze::Dreissig) << g(Genehmigungsgrenze::Dreissig);
    QTest::newRow("unbekannt") << "viertel" << g(Genehmigungsgrenze::Keine) << -1;
}

void TestKlassenarbeit::grenze_je_blatt() {
    QFETCH(QString, im_blatt);
    QFETCH(int, einstellung);
    QFETCH(int, erwartet);
    // The setting is saved before the sheet is made, and the sheet still writes "keine". A new
    // sheet thus doesn't take over the setting by itself; that happens only when a file without
    // the field is read.
    speichere_genehmigungsgrenze(Genehmigungsgrenze(einstellung));
    Klassenarbeit b = mit_zeilen(punkte_blatt(), {"37"});
    QJsonObject o = QJsonDocument::fromJson(klassenarbeit_json(b)).object();
    QCOMPARE(o.value(QStringLiteral("genehmigungsgrenze")), QJsonValue(QStringLiteral("keine")));
    // Edits the finished JSON because a sheet in memory can neither lack the field nor hold an
    // unknown limit. Removing the field imitates a file written without one.
    if (im_blatt == QLatin1String("-"))
        o.remove(QStringLiteral("genehmigungsgrenze"));
    else
        o.insert(QStringLiteral("genehmigungsgrenze"), im_blatt);
    const QByteArray bytes = QJsonDocument(o).toJson();
    if (erwartet < 0) {
        QVERIFY_THROWS_EXCEPTION(Fehler, klassenarbeit_aus_json(bytes, QStringLiteral("x.json")));
        return;
    }
    const Klassenarbeit gelesen = klassenarbeit_aus_json(bytes, QStringLiteral("x.json"));
    QCOMPARE(int(gelesen.grenze), erwartet);
    // Written back, the sheet's limit stays whatever the setting says later.
    speichere_genehmigungsgrenze(Genehmigungsgrenze::Haelfte);
    const Klassenarbeit wieder =
        klassenarbeit_aus_json(klassenarbeit_json(gelesen), QStringLiteral("x.json"));
    QCOMPARE(int(wieder.grenze), erwartet);
}

void TestKlassenarbeit::klassenliste_data() {
    // Works on raw bytes, since recognising the encoding is part of what is tested. "namen" is
    // compared in order, as the rows of the sheet follow the list.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("namen"); // empty: refused
    QTest::addColumn<QString>("grund");
    const QStringList drei{"Anton Richter", "Jürgen Öz", "Cem Arslan"};
    // The empty line in the middle is skipped and doesn't become a pupil without a name.
    QTest::newRow("UTF-8 je Zeile")
        << QByteArray("Anton Richter\nJ\xc3\xbcrgen \xc3\x96z\n\nCem Arslan\n") << drei << "";
    // The literal is split after the byte order mark because a hexadecimal escape takes in as many
    // hex digits as follow. The "A" of "Anton" would otherwise become part of the last byte.
    QTest::newRow("UTF-8 mit BOM, CR LF")
        << QByteArray("\xef\xbb\xbf"
                      "Anton Richter\r\nJ\xc3\xbcrgen \xc3\x96z\r\nCem Arslan")
        << drei << "";
    // A lone 0xfc is not valid UTF-8, which is how this encoding is told apart when there is no
    // byte order mark. The next row uses 0x8a, a letter in Windows-1252 but a control character in
    // Latin-1.
    QTest::newRow("Windows-1252") << QByteArray(
                                         "Anton Richter\r\nJ\xfcrgen \xd6z\r\nCem Arslan\r\n")
                                  << drei << "";
    QTest::newRow("Windows-1252 Sonderzeichen") << QByteArray("Name\r\nZo\xeb \x8a"
                                                              "abi\r\n")
                                                << QStringList{QStringLiteral("Zoë Šabi")} << "";
    // The length has to be given because the text contains zero bytes, at which the constructor
    // would otherwise stop. It is 2 bytes for the mark, 8 for "Anna", 4 for the line end and 6 for
    // "Ben", 20 in all.
    QTest::newRow("UTF-16 mit BOM") << QByteArray("\xff\xfe"
                                                  "A\0n\0n\0a\0\r\0\n\0B\0e\0n\0",
                                                  20)
                                    << QStringList{"Anna", "Ben"} << "";
    QTest::newRow("Semikolon, Spalte Name")
        << QByteArray("Nr;Name;Klasse\n1;Anton Richter;7b\n2;\"J\xc3\xbcrgen \xc3\x96z\";7b\n"
                      "3;Cem Arslan;7b\n")
        << drei << "";
    QTest::newRow("Tab, Spalte Schülerin")
        << QByteArray("Sch\xc3\xbclerin\tNote\nAnton Richter\t2\nJ\xc3\xbcrgen \xc3\x96z\t\n"
                      "Cem Arslan\t1\n")
        << drei << "";
    // The heading is found regardless of upper and lower case, for the umlaut too, and only after
    // the bytes were decoded.
    QTest::newRow("Komma, Spalte SCHÜLER, Windows-1252")
        << QByteArray("Nr,SCH\xdcLER\r\n1,Anton Richter\r\n2,J\xfcrgen \xd6z\r\n3,Cem Arslan\r\n")
        << drei << "";
    // Without a known heading a comma doesn't separate columns. The line is kept whole as one
    // name, or "Richter, Anton" would lose its second half.
    QTest::newRow("Komma im Namen ohne Kopf") << QByteArray("Richter, Anton\nArslan, Cem\n")
                                              << QStringList{"Richter, Anton", "Arslan, Cem"} << "";
    // Two columns are joined with the first name in front. The first name alone is not enough: a
    // list with only "Vorname" and a birthday is refused further down for lack of a name column.
    QTest::newRow("Vorname und Nachname")
        << QByteArray("Vorname;Nachname\nAnton;Richter\nCem;Arslan\n")
        << QStringList{"Anton Richter", "Cem Arslan"} << "";
    // Found by the fuzz target: control characters in joined names.
    QTest::newRow("Vorname und Nachname mit Steuerzeichen")
        << QByteArray("Vorname;Nachname\nAn\x01ton;\"Rich\nter\"\n")
        << QStringList{"An ton Rich ter"} << "";
    QTest::newRow("Name in Anführungszeichen mit Semikolon")
        << QByteArray("Name;x\n\"Richter; Anton\";1\n") << QStringList{"Richter; Anton"} << "";
    QTest::newRow("leer") << QByteArray("\n \n") << QStringList{} << "keine Namen";
    QTest::newRow("nur Kopf") << QByteArray("Name;Klasse\n") << QStringList{} << "keine Namen";
    QTest::newRow("Spalten ohne Namen")
        << QByteArray("Vorname;Geburtstag\nAnton;1.1.\n") << QStringList{} << "keine Spalte";
    // A ZIP archive's start is read as a workbook now (see test_klassenliste).
    QTest::newRow("Binärdatei") << QByteArray("GIF89a\0\0", 8) << QStringList{}
                                << "keine Textdatei";
}

void TestKlassenarbeit::klassenliste() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, namen);
    QFETCH(QString, grund);
    // Blank and dot in the file name are deliberate, because the message must quote the path in
    // the form the system shows it.
    const QString pfad = QDir::homePath() + QStringLiteral("/klasse 7b.csv");
    schreibe(pfad, bytes);
    // Data rows without a reason must load and those with one must throw. Both branches check
    // "grund", so a wrong outcome fails whichever way it goes.
    try {
        QCOMPARE(lade_klassenliste(pfad), namen);
        QVERIFY(grund.isEmpty());
    } catch (const Fehler& f) {
        QVERIFY2(!grund.isEmpty(), qPrintable(f.beschreibung()));
        QVERIFY2(f.beschreibung().startsWith(
                     QStringLiteral("Die Klassenliste „%1“").arg(QDir::toNativeSeparators(pfad))),
                 qPrintable(f.beschreibung()));
        QVERIFY2(f.beschreibung().contains(grund), qPrintable(f.beschreibung()));
    }
}

void TestKlassenarbeit::einfuegen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("block");
    // The line end after the last row closes that row and doesn't open another, so the text gives
    // two rows and not three.
    QTest::newRow("Excel") << "Anton\t37\r\nBerit\t29,5\r\n"
                           << QList<QStringList>{{"Anton", "37"}, {"Berit", "29,5"}};
    // Rows may differ in length. A missing cell stays missing and isn't filled with empty text,
    // while an empty cell before a tab is kept, as in the next row.
    QTest::newRow("ohne letztes Zeilenende")
        << "Anton\t37\nBerit" << QList<QStringList>{{"Anton", "37"}, {"Berit"}};
    QTest::newRow("leere Zelle") << "\t5\n" << QList<QStringList>{{"", "5"}};
    // Quotation marks hold a cell together across a line break and are not part of its content.
    QTest::newRow("Zelle mit Zeilenumbruch") << "\"A\nB\"\t1\n"
                                             << QList<QStringList>{{"A\nB", "1"}};
    QTest::newRow("eine Zelle") << "42" << QList<QStringList>{{"42"}};
    QTest::newRow("leer") << "" << QList<QStringList>{};
}

void TestKlassenarbeit::einfuegen() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, block);
    QCOMPARE(zerlege_einfuegen(text), block);
}

void TestKlassenarbeit::modell_einfuegen_und_namen() {
    KlassenarbeitModell m;
    m.setze_blatt(mit_zeilen(punkte_blatt(), {"10"}));
    QSignalSpy geaendert(&m, &KlassenarbeitModell::geaendert);
    // From the value column of row 0: the block's first column lands in the
    // value column; the computed columns take nothing, rows are added.
    QCOMPARE(m.fuege_ein(0, 1, {{"42", "x"}, {"55"}, {"zwei"}}), 3);
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("42"));
    QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("2-"));
    QCOMPARE(m.data(m.index(1, 2)).toString(), QStringLiteral("1"));
    QVERIFY(!m.data(m.index(1, 1), Qt::ToolTipRole).toString().isEmpty()); // bonus hint
    QCOMPARE(m.data(m.index(2, 2)).toString(), QStringLiteral("ungültig"));
    QVERIFY(m.data(m.index(2, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("zwei")));
    QVERIFY(geaendert.count() >= 1);
    // Names continue below the last named row.
    QCOMPARE(m.uebernimm_namen({"Berit", "Cem", "Dana"}), 3);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("Kind 1"));
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("Berit"));
    QCOMPARE(m.data(m.index(3, 0)).toString(), QStringLiteral("Dana"));
    QCOMPARE(m.data(m.index(3, 2)).toString(), QStringLiteral("fehlt"));
    // The check before a value is accepted returns the reason against it, and an empty text means
    // that it is fine.
    QCOMPARE(m.pruefe(1, QStringLiteral("-3")).isEmpty(), false);
    QCOMPARE(m.pruefe(1, QStringLiteral("60")), QString()); // bonus points are allowed
}

// The head changes the sheet without a reset: texts touch no cell, the
// maximum and the form announce the cells, a task inserts its column before
// the value; the model stays consistent for a view throughout.
void TestKlassenarbeit::modell_kopf_ohne_zuruecksetzen() {
    KlassenarbeitModell m;
    m.setze_blatt(mit_zeilen(punkte_blatt(), {"42", "20"}));
    // Attached after the first setze_blatt, as are the spies. The reset caused by loading the
    // sheet is therefore not counted, and the final check may demand that there was none.
    QAbstractItemModelTester pruefer(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy zurueckgesetzt(&m, &QAbstractItemModel::modelReset);
    QSignalSpy zellen(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy spalten(&m, &QAbstractItemModel::columnsInserted);
    QSignalSpy geaendert(&m, &KlassenarbeitModell::geaendert);

    m.aendere_text([](Klassenarbeit& b) { b.titel = QStringLiteral("Nr. 2"); });
    QCOMPARE(m.blatt().titel, QStringLiteral("Nr. 2"));
    // A text of the head appears in no cell, so views needn't repaint. The sheet has still
    // changed, which the single geaendert signal reports, for instance to whoever saves it.
    QCOMPARE(zellen.count(), 0);
    QCOMPARE(geaendert.count(), 1);

    m.aendere_kopf([](Klassenarbeit& b) { b.maximalpunkte = QStringLiteral("42"); });
    // The typed 42 points stay the same, but with the maximum lowered from 50 to 42 they are now
    // 100 %.
    QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("1"));
    QCOMPARE(zellen.count(), 1);
    // One signal covers the table from the first to the last cell, since a new maximum can alter
    // the grade in any row. One signal per cell would make views repaint again and again.
    QCOMPARE(zellen[0][0].value<QModelIndex>(), m.index(0, 0));
    QCOMPARE(zellen[0][1].value<QModelIndex>(), m.index(1, m.columnCount() - 1));

    const int vorher = m.columnCount();
    m.aendere_kopf([](Klassenarbeit& b) { b.aufgaben.push_back({QStringLiteral("A1"), 10}); });
    QCOMPARE(m.columnCount(), vorher + 1);
    QCOMPARE(spalten.count(), 1);
    // The arguments are the parent, the first and the last new column. Both numbers are 1: the
    // task stands right after the name and pushes value and grade one to the right, which is why
    // the grade is read from column 3 below.
    QCOMPARE(spalten[0][1].toInt(), 1);
    QCOMPARE(spalten[0][2].toInt(), 1);
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("A1 (10)"));
    // As soon as there are tasks, the 42 typed into the value column no longer counts.
    QCOMPARE(m.data(m.index(0, 3)).toString(), QStringLiteral("fehlt")); // no task typed yet
    QCOMPARE(zurueckgesetzt.count(), 0);
}

// Every change a window makes to the model, watched by Qt's model tester:
// it checks each signal against the model's answers before and after (row
// and column counts, indexes, parents, the roles' types) and fails the test
// at the first mismatch.
void TestKlassenarbeit::modell_unter_pruefung() {
    KlassenarbeitModell m;
    // Created before the first sheet is set, so that loading and replacing whole sheets is watched
    // as well.
    QAbstractItemModelTester pruefer(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setze_blatt(mit_zeilen(punkte_blatt(), {"10", "", "zwei"}));
    QVERIFY(m.setData(m.index(1, 1), QStringLiteral("42")));
    QVERIFY(m.setData(m.index(0, 0), QStringLiteral("Ängelika")));
    // Returns the index of the new row: after the rows 0 to 2 this is row 3. Pasting three rows
    // from row 2 on then fills 2 and 3 and adds 4, giving 3 * 2 = 6 cells.
    QCOMPARE(m.haenge_zeile_an(), 3);
    QCOMPARE(m.fuege_ein(2, 0, {{"Cem", "60"}, {"Dana", "-1"}, {"Emil", "25"}}), 6);
    QCOMPARE(m.uebernimm_namen({"Fritz", "Gül"}), 2);
    // Three rows at first, one appended, one added by pasting and two by the names, since the last
    // named row was already the final one.
    QCOMPARE(m.rowCount(), 7);
    // The head: a title, the maximum, tasks added (columns appear), the form.
    m.aendere_text([](Klassenarbeit& b) { b.titel = QStringLiteral("Arbeit 2"); });
    m.aendere_kopf([](Klassenarbeit& b) { b.maximalpunkte = QStringLiteral("40"); });
    for (int i = 1; i <= 2; ++i)
        m.aendere_kopf([i](Klassenarbeit& b) {
            b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(i), 10.0 * i});
        });
    // Five columns without tasks and one more for each of the two tasks.
    QCOMPARE(m.columnCount(), 7);
    QVERIFY(m.setData(m.index(0, 1), QStringLiteral("7,5")));
    QVERIFY(m.setData(m.index(0, 2), QStringLiteral("30")));
    m.aendere_kopf([](Klassenarbeit& b) { b.form = DurchschnittsForm::Viertel; }, false);
    {
        // Entering works on a copy, because the model gives out its sheet only for reading. The
        // copy, now marked as entered, is handed back through a call of its own, so the model can
        // announce what changed.
        Klassenarbeit eingetragen = m.blatt();
        trage_ergebnisse_ein(eingetragen, JETZT);
        m.setze_eingetragen(eingetragen);
    }
    // Every cell answers every role the views ask for.
    for (int z = 0; z < m.rowCount(); ++z)
        for (int s = 0; s < m.columnCount(); ++s)
            for (const int rolle : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole),
                                    int(Qt::TextAlignmentRole), int(Qt::ForegroundRole)})
                m.data(m.index(z, s), rolle);
    // A dictation sheet in its place: other columns, fewer rows.
    Klassenarbeit diktat = neue_klassenarbeit(Modus::Diktat, JETZT);
    diktat.zeilen = {{QStringLiteral("Jonas"), QStringLiteral("3"), {}}};
    // The hardest change for a view: the number of columns and of rows shrinks at once. Indexes
    // kept from the sheet before must not be used after it.
    m.setze_blatt(diktat);
    QCOMPARE(m.rowCount(), 1);
    QVERIFY(m.setData(m.index(0, 1), QStringLiteral("2,5")));
    m.setze_blatt(punkte_blatt());
    QCOMPARE(m.rowCount(), 0);
}

void TestKlassenarbeit::eintragen_punkte() {
    // One row for each case: graded, absent, invalid, and graded without a usable name. Only the
    // first and the last belong into the log.
    Klassenarbeit blatt = mit_zeilen(punkte_blatt(), {"42", "", "zwei", "50"});
    blatt.zeilen[3].name = QStringLiteral("  ");
    blatt.fach = QStringLiteral(" Mathe; 7 ");
    // The plan is made without writing anything, and for a sheet entered for the first time it
    // gives no reason to ask the user.
    QVERIFY(eintrag_frage(blatt, plane_eintrag(blatt, JETZT)).isEmpty());
    QCOMPARE(trage_ergebnisse_ein(blatt, JETZT), 2);
    // The whole file is compared byte by byte. The subject is trimmed and, because of its
    // semicolon, put in quotation marks; a blank name becomes "-"; points carry a decimal point
    // and one digit even for whole numbers; lines end in CR LF.
    QCOMPARE(test::lies_datendatei(EXPORT_FILE),
             QByteArray("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                        "16.12.2026 14:05;Kind 1;\"Mathe; 7\";42.0;2-;gut (2-)\r\n"
                        "16.12.2026 14:05;-;\"Mathe; 7\";50.0;1;sehr gut (1)\r\n"));
    QCOMPARE(*blatt.eingetragen_am, JETZT);
    // Unchanged, a second time writes nothing.
    QCOMPARE(trage_ergebnisse_ein(blatt, JETZT), 0);
    // A changed row appends after the first, without a second header.
    blatt.zeilen[0].wert = QStringLiteral("43");
    // Only the changed row is written again. The earlier line stays, since the log is added to and
    // not rewritten: one heading and three results make the four line ends counted below.
    QCOMPARE(trage_ergebnisse_ein(blatt, JETZT), 1);
    QCOMPARE(test::lies_datendatei(EXPORT_FILE).count("Datum;"), 1);
    QCOMPARE(test::lies_datendatei(EXPORT_FILE).count("\r\n"), 4);
    // The total overview lists them like any other result.
    combine_csvs_and_export_pdf_grouped_by_student();
    const QByteArray gesamt = test::lies_datendatei(GESAMT_CSV_FILE);
    // The overview reads the log and not the sheet, so both results of the same pupil appear
    // there.
    QCOMPARE(gesamt.count("Kind 1;"), 2);
    QVERIFY2(gesamt.contains("Mathe; 7"), gesamt.constData());
    // Nothing graded: nothing written, the sheet unchanged.
    Klassenarbeit leer = mit_zeilen(punkte_blatt(), {"", "x"});
    QCOMPARE(trage_ergebnisse_ein(leer, JETZT), 0);
    QVERIFY(!leer.eingetragen_am);
}

void TestKlassenarbeit::eintragen_diktat_und_fehler() {
    Klassenarbeit blatt = neue_klassenarbeit(Modus::Diktat, JETZT);
    blatt.thema = QStringLiteral("Bäume im Herbst");
    blatt.art = QStringLiteral("Schleichdiktat");
    blatt.zeilen = {{QStringLiteral("Jonas"), QStringLiteral("3"), {}},
                    {QStringLiteral("Mia"), QStringLiteral("2,5"), {}}};
    QCOMPARE(trage_ergebnisse_ein(blatt, JETZT), 2);
    // Dictations go to a log of their own with other columns. The typed "2,5" is written as 2.5,
    // umlauts are stored as UTF-8, and the grades 3+ and 2- follow from the default limits.
    QCOMPARE(test::lies_datendatei(DIKTAT_EXPORT_FILE),
             QByteArray("Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                        "16.12.2026 14:05;Jonas;B\xc3\xa4ume im Herbst;Schleichdiktat;3.0;3+;"
                        "befriedigend (3+)\r\n"
                        "16.12.2026 14:05;Mia;B\xc3\xa4ume im Herbst;Schleichdiktat;2.5;2-;"
                        "gut (2-)\r\n"));
    // A log that can't be written: Fehler naming it, nothing entered.
    Klassenarbeit punkte = mit_zeilen(punkte_blatt(), {"42"});
    // A folder in the place of the log makes opening it for writing fail on any system and for any
    // user, which taking away write permission wouldn't do.
    QDir().mkpath(datenpfad(EXPORT_FILE));
    try {
        trage_ergebnisse_ein(punkte, JETZT);
        QFAIL("kein Fehler");
    } catch (const Fehler& f) {
        QVERIFY2(f.beschreibung().contains(QStringLiteral("noten_export_demo.csv")),
                 qPrintable(f.beschreibung()));
    }
    // The mark is set only after the writing succeeded. Were it set earlier, the results would be
    // missing from the log while the sheet claimed they had been entered.
    QVERIFY(!punkte.eingetragen_am);
}

ZW_TEST_MAIN(TestKlassenarbeit)
#include "test_klassenarbeit.moc"
