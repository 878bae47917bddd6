// The overview's workbook read back by real spreadsheet readers: LibreOffice
// Calc (as a teacher opens it, and recalculating every formula) and openpyxl.

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/pfade.h"
#include "kleines_dateisystem.h"
#include "storage/gesamtuebersicht.h"
#include "storage/mappe_schreiber.h"
#include "storage/uebersicht/gesamt_mappe.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"

#include <QJsonArray>
#include <QLocale>

#include <cerrno>
#include <cmath>

using namespace zw;

namespace {

// The kind of the points rows, exactly as the overview writes it in "Art". wie_die_tabelle()
// compares against it to tell whether a value belongs under "Punkte" or "Fehler".
const QString LZK = QStringLiteral("Lernzielkontrolle");
// Holds what breaks careless writers: the CSV separator, a quote, a line break, non-ASCII letters
// and an emoji, which takes two UTF-16 units.
const QString SONDERNAME = QStringLiteral("Ber;\"t\nöß 😀");

// Builds one overview row from literals in UTF-8. Only a null description gets the default text;
// an empty but non-null one would stay empty.
UnifiedRow zeile(const char* datum, const QString& name, const char* fach, const QString& art,
                 const char* wert, const char* note, const QString& beschreibung = {}) {
    return {QString::fromUtf8(datum),
            name,
            QString::fromUtf8(fach),
            art,
            QString::fromUtf8(wert),
            QString::fromUtf8(note),
            beschreibung.isNull() ? QStringLiteral("Beschreibung") : beschreibung};
}

// A description longer than a cell holds, with an emoji across the cut.
QString langer_text() {
    // The emoji takes the units at limit - 2 and limit - 1. A cut that leaves one place for "…"
    // keeps limit - 1 units and would split the emoji, so the expected text is the letters "a"
    // alone and then "…". The 5000 letters after it make the text too long in any case.
    QString t(mappe::HOECHSTE_TEXTLAENGE - 2, QLatin1Char('a'));
    t += QStringLiteral("😀");
    t += QString(5000, QLatin1Char('b'));
    return t;
}

// The overview's rows in its order, with its groups.
struct Fixtur {
    // Rows of one group stand together; the groups refer to them by index, so the order must not
    // change once the groups are set.
    UnifiedRows rows;
    SchuelerGruppen gruppen;
};

// Seven rows, each with a special case that the tests look up by position. rows[i] stands at index
// i + 1 in the sheet, since index 0 is the heading: the "nan" row is rows[3] and is read at 4.
// Adding or moving a row means changing the groups, the filter ranges and the positions in
// zellen_data().
Fixtur kleine_fixtur() {
    Fixtur f;
    f.rows = {
        zeile("07.03.2025 14:05", QStringLiteral("Anna"), "Mathe", LZK, "42.0", "2-"),
        zeile("08.03.2025 09:00", QStringLiteral("Anna"), "Bruchrechnung", QStringLiteral("Diktat"),
              "3.5", "3+"),
        zeile("7.3.2025 9:05", SONDERNAME, "-", LZK, "43.5", "1"),
        zeile("Datum kaputt", SONDERNAME, "x", QStringLiteral("Hördiktat"), "nan", "6"),
        zeile("01.01.1899 10:00", SONDERNAME, "y", LZK, "1e+16", "-"),
        zeile("09.03.2025 10:00", QStringLiteral("-"), "_x0041_", LZK, "inf", " 5 ", langer_text()),
        zeile("10.03.2025 11:30", QStringLiteral("-"), "z", LZK, "42.25", "12"),
    };
    // Ranges are half-open, from the first row to the one after the last: 0 to 2, 2 to 5 and 5 to
    // 7 cover all seven rows without a gap. The last group collects the rows named "-" and has no
    // name of its own.
    f.gruppen = {
        {QStringLiteral("Anna"), false, 0, 2}, {SONDERNAME, false, 2, 5}, {QString(), true, 5, 7}};
    return f;
}

// Two logs of 50,000 results each, 30 pupils.
Fixtur grosse_fixtur() {
    // Nothing here is random, so a second call gives the same rows; grosse_uebersicht_oeffnet()
    // relies on that.
    Fixtur f;
    // JE is 100000 / 30 + 1 = 3334. Thirty times that would be 100020, so the second condition of
    // the inner loop stops at 100000 and the last pupil gets only 3314 rows.
    constexpr int SCHUELER = 30, JE = 100000 / SCHUELER + 1;
    for (int s = 0; s < SCHUELER; ++s) {
        const QString name = QStringLiteral("Schüler %1").arg(s, 2, 10, QLatin1Char('0'));
        // Taken before the pupil's rows are added, so it is the index of the first of them; the
        // size after the loop is the end of the range.
        const qsizetype von = qsizetype(f.rows.size());
        for (int i = 0; i < JE && f.rows.size() < 100000; ++i) {
            // Even rows are points and odd ones dictations, which comes to 50,000 of each. The day
            // stays within 1 to 28, so it is valid in every month.
            const bool punkte = i % 2 == 0;
            f.rows.push_back(
                {QStringLiteral("%1.%2.2025 10:%3")
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0')),
                 name, QStringLiteral("Thema %1").arg(i % 7),
                 punkte ? LZK : QStringLiteral("Diktat"),
                 punkte ? QStringLiteral("%1.5").arg(i % 50)
                        : QString::number(i % 9) + QStringLiteral(".0"),
                 QString::number(1 + (i + s) % 6) + (i % 3 == 0 ? QStringLiteral("-") : QString()),
                 QStringLiteral("gut")});
        }
        // Closes the range: the next pupil starts where this one ends.
        f.gruppen.push_back({name, false, von, qsizetype(f.rows.size())});
    }
    return f;
}

// Whether Calc's raw text of an average is the statistics' average ("–" for none).
bool gleicher_schnitt(const QString& calc, const Statistik& s) {
    // No grades means no average, and the sheet shows a dash, not 0 or an error value.
    if (s.count == 0)
        return calc == QStringLiteral("–");
    bool ok = false;
    // Text that is no number, such as an error value from a formula, fails here. The small
    // tolerance allows for sums that the spreadsheet rounds differently from the program.
    const double wert = calc.toDouble(&ok);
    return ok && std::abs(wert - s.avg) < 1e-9;
}

} // namespace

// Works in two stages. initTestCase() writes all shared workbooks once and has them read back by
// the two outside readers; most tests then only look up cells in the stored results. Qt Test runs
// initTestCase() first and runs no test if it fails. The tests on numbers, cutting and file errors
// make their own data and do not use those results.
class TestArbeitsmappe : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    // Kept for the whole run, because the expected averages are computed from the same rows that
    // were written.
    Fixtur m_klein = kleine_fixtur();
    std::vector<mappe::Kuerzung> m_kuerzungen;
    // The same workbook read in two ways: with the results stored in the file, and after the
    // formulas were calculated again. The sheets are found by the key "workbook-sheet", for
    // example "klein-Übersicht".
    test::CalcBlaetter m_geoeffnet, m_berechnet;
    QJsonObject m_openpyxl;

    // A path in the temporary folder, which is deleted together with the test object.
    QString pfad(const char* name) const { return m_ordner.filePath(QString::fromUtf8(name)); }

    // Gives a sheet as rows of cell texts, without copying it, which matters for the one with
    // 100,001 rows.
    const std::vector<QStringList>& blatt(const test::CalcBlaetter& b, const char* mappe,
                                          const char* name) {
        // A sheet that was not read comes back as an empty list. It is static because the caller
        // gets a reference that must outlive this call.
        static const std::vector<QStringList> leer;
        const auto it = b.constFind(QString::fromUtf8(mappe) + u'-' + QString::fromUtf8(name));
        return it == b.constEnd() ? leer : *it;
    }

    // Row and column both count from 0, with the heading as row 0.
    QJsonObject zelle(const char* blatt_name, int zeile, int spalte) const {
        return test::openpyxl_zelle(m_openpyxl, QString::fromUtf8(blatt_name), zeile, spalte);
    }

private slots:
    void initTestCase() {
        ZW_BRAUCHT_TABELLENKALKULATION();
        // The writer returns which cells it had to shorten; langer_text_gekuerzt() checks that
        // list later.
        m_kuerzungen =
            schreibe_gesamt_arbeitsmappe(pfad("klein.xlsx"), m_klein.rows, m_klein.gruppen);
        // Needed only for writing. The test of the large workbook builds the same rows again
        // instead of keeping 100,000 of them in the class.
        const Fixtur gross = grosse_fixtur();
        schreibe_gesamt_arbeitsmappe(pfad("gross.xlsx"), gross.rows, gross.gruppen);
        // A formula whose stored result is wrong on purpose: only a real
        // recalculation shows 2.
        mappe::Blatt kontrolle;
        kontrolle.name = QStringLiteral("Kontrolle");
        kontrolle.spalten = {{QStringLiteral("Summe"), {}}};
        kontrolle.zeilen = 1;
        // The writer asks for each row through this function and hands over the cells. Assigning
        // to z[0] needs the list to have a place for the column already.
        kontrolle.zeile = [](qsizetype, std::vector<mappe::Zelle>& z) {
            z[0] = mappe::Zelle::als_formel(QStringLiteral("=1+1"), 7);
        };
        mappe::schreibe_arbeitsmappe(pfad("kontrolle.xlsx"), {kontrolle});

        // The overview command's own workbook, from two logs.
        test::lege_datendatei_an(
            EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n"
                         "07.03.2025 14:05;Lena;Mathematik;42.0;2-;gut (2-)\r\n"
                         "07.03.2025 14:06;-;-;43.5;1;sehr gut (1)\r\n"
                         "08.03.2025 10:00;\"Ber;\"\"t\nx\";-;17.25;3+;befriedigend (3+)\r\n");
        test::lege_datendatei_an(DIKTAT_EXPORT_FILE,
                                 "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
                                 "07.03.2025 14:10;Jonas;B\xC3\xA4ume;Schleichdiktat;3.0;3+;"
                                 "befriedigend (3+)\r\n"
                                 "01.03.2025 08:00;lena;Igel;;1.0;1;sehr gut (1)\r\n");
        // Has to run before the copy, as it creates the workbook that is copied.
        QCOMPARE(combine_csvs_and_export_pdf_grouped_by_student().zeilen, qsizetype(5));
        // Copied under its own name, since the file name becomes the first part of the key: its
        // sheets are found under "befehl".
        QVERIFY(QFile::copy(datenpfad(GESAMT_XLSX_FILE), pfad("befehl.xlsx")));

        QString fehler;
        // An empty error text means that the reading worked. All four workbooks go through one
        // call.
        m_geoeffnet = test::calc_lesen(
            {pfad("klein.xlsx"), pfad("gross.xlsx"), pfad("kontrolle.xlsx"), pfad("befehl.xlsx")},
            test::Berechnung::WieGeoeffnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // The large workbook is left out here, so its averages are checked only as stored in the
        // file.
        m_berechnet = test::calc_lesen({pfad("klein.xlsx"), pfad("kontrolle.xlsx")},
                                       test::Berechnung::NeuBerechnet, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_openpyxl = test::openpyxl_lesen(pfad("klein.xlsx"), fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // Cell types and number formats as openpyxl reads them.
    void zellen_data() {
        // Sets up the columns that zellen() fetches by name. In each row below the first two
        // values are the sheet row and the column, both from 0; column 4 is "Punkte", 5 "Fehler",
        // 6 "Note", 7 "Notenwert" and 9 "Schüler-Nr.".
        test::zellen_spalten();
        const auto text = [](const QString& t) { return QVariant(t); };
        QTest::newRow("Kopf") << 0 << 0 << text(QStringLiteral("Datum")) << "s"
                              << "General";
        QTest::newRow("Datum ist ein Datum")
            << 1 << 0 << text(QStringLiteral("2025-03-07 14:05:00")) << "d"
            << "dd.mm.yyyy hh:mm";
        // The row's stamp is "7.3.2025 9:05", with single digits; it must become the same kind of
        // date cell as the padded ones.
        QTest::newRow("Datum ohne führende Nullen")
            << 3 << 0 << text(QStringLiteral("2025-03-07 09:05:00")) << "d"
            << "dd.mm.yyyy hh:mm";
        QTest::newRow("unlesbares Datum bleibt Text")
            << 4 << 0 << text(QStringLiteral("Datum kaputt")) << "s"
            << "@";
        // Spreadsheet dates count days from 1900, so an earlier one has no number and is kept as
        // it was written.
        QTest::newRow("Datum vor 1900 bleibt Text")
            << 5 << 0 << text(QStringLiteral("01.01.1899 10:00")) << "s"
            << "@";
        QTest::newRow("Name mit ; \" Zeilenumbruch Emoji") << 3 << 1 << text(SONDERNAME) << "s"
                                                           << "@";
        QTest::newRow("Punkte 42.0 als Zahl") << 1 << 4 << QVariant(42.0) << "n"
                                              << "0.0";
        QTest::newRow("Punkte 43.5 als Zahl") << 3 << 4 << QVariant(43.5) << "n"
                                              << "0.0";
        // The number format follows the decimals in the log: "42.0" is shown with one place,
        // "42.25" with two.
        QTest::newRow("Punkte mit zwei Stellen") << 7 << 4 << QVariant(42.25) << "n"
                                                 << "0.00";
        QTest::newRow("Punkte in Exponentenform") << 5 << 4 << QVariant(1e16) << "n"
                                                  << "General";
        // This row is a dictation, so its value goes under "Fehler" in column 5 and not under
        // "Punkte".
        QTest::newRow("Fehler 3.5 als Zahl") << 2 << 5 << QVariant(3.5) << "n"
                                             << "0.0";
        QTest::newRow("Fehler nan bleibt Text") << 4 << 5 << text(QStringLiteral("nan")) << "s"
                                                << "@";
        QTest::newRow("Punkte inf bleiben Text") << 6 << 4 << text(QStringLiteral("inf")) << "s"
                                                 << "@";
        QTest::newRow("Note 2- bleibt Text") << 1 << 6 << text(QStringLiteral("2-")) << "s"
                                             << "@";
        QTest::newRow("Note 3+ bleibt Text") << 2 << 6 << text(QStringLiteral("3+")) << "s"
                                             << "@";
        // Even a grade that looks like a number is text, so that the column has one type and "1"
        // and "2-" are treated alike.
        QTest::newRow("Note 1 bleibt Text") << 3 << 6 << text(QStringLiteral("1")) << "s"
                                            << "@";
        QTest::newRow("Notenwert") << 1 << 7 << QVariant(2.0) << "n"
                                   << "0";
        // The grade is logged as " 5 ". Its value is taken without the blanks, while the grade
        // cell keeps them, as calc_liest_die_typen() checks.
        QTest::newRow("Notenwert einer getrimmten Note") << 6 << 7 << QVariant(5.0) << "n"
                                                         << "0";
        // The grade "12" counts as 1, not as 12.
        QTest::newRow("Notenwert von 12") << 7 << 7 << QVariant(1.0) << "n"
                                          << "0";
        // A grade of "-" has no value, so the cell is empty; openpyxl reports empty cells as type
        // "n" with the format "General".
        QTest::newRow("kein Notenwert für -") << 5 << 7 << QVariant() << "n"
                                              << "General";
        // The number is the position of the pupil's group counted from 1: sheet row 3 is the first
        // row of the second group.
        QTest::newRow("Schüler-Nr.") << 3 << 9 << QVariant(2.0) << "n"
                                     << "0";
        QTest::newRow("Schüler-Nr. ohne Namen") << 7 << 9 << QVariant(3.0) << "n"
                                                << "0";
    }
    void zellen() {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(QVariant, wert);
        QFETCH(QString, typ);
        QFETCH(QString, format);
        test::pruefe_zelle(zelle(GESAMT_MAPPE_BLATT, zeile, spalte), wert, typ, format);
    }

    void blatt_eingerichtet_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        // Ten columns, and the heading with seven results.
        QTest::newRow("Übersicht") << QString::fromUtf8(GESAMT_MAPPE_BLATT) << "A1:J8";
        // Ends at the third group. The blank row and the row for all results below it stay outside
        // the filter, so sorting the pupils cannot move the total among them.
        QTest::newRow("Schüler") << QString::fromUtf8(SCHUELER_BLATT) << "A1:D4";
    }
    void blatt_eingerichtet() {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QCOMPARE(
            m_openpyxl[QStringLiteral("blaetter")].toArray(),
            QJsonArray({QString::fromUtf8(GESAMT_MAPPE_BLATT), QString::fromUtf8(SCHUELER_BLATT)}));
        const QJsonObject b = m_openpyxl[name].toObject();
        // Freezing at A2 keeps the heading in view while scrolling.
        QCOMPARE(b[QStringLiteral("fixiert")].toString(), QStringLiteral("A2"));
        QCOMPARE(b[QStringLiteral("filter")].toString(), filter);
        QCOMPARE(b[QStringLiteral("quer")].toString(), QStringLiteral("landscape"));
        QCOMPARE(b[QStringLiteral("papier")].toVariant().toInt(), 9); // A4
        QVERIFY(b[QStringLiteral("an_seite")].toBool());
        QCOMPARE(b[QStringLiteral("seiten_breit")].toInt(), 1);
        // One page wide with a height of 0 means as many pages downwards as needed; a height of 1
        // would squeeze a long list onto a single page.
        QCOMPARE(b[QStringLiteral("seiten_hoch")].toInt(), 0);
        QCOMPARE(b[QStringLiteral("wiederholt")].toString(), QStringLiteral("$1:$1"));
        const QJsonArray kopf = b[QStringLiteral("zeilen")].toArray()[0].toArray();
        for (const QJsonValue& z : kopf)
            QVERIFY(z.toObject()[QStringLiteral("fett")].toBool());
        const QJsonObject spalten = b[QStringLiteral("spalten")].toObject();
        const bool uebersicht = name == QString::fromUtf8(GESAMT_MAPPE_BLATT);
        // Column J holds the pupil's number and is hidden in the overview. The pupils' sheet ends
        // at D, so its missing entry reads as false.
        QCOMPARE(spalten[QStringLiteral("J")].toObject()[QStringLiteral("versteckt")].toBool(),
                 uebersicht);
        QVERIFY(!spalten[QStringLiteral("B")].toObject()[QStringLiteral("versteckt")].toBool());
        if (uebersicht) {
            // From the content: the short "Art" narrower than the capped description.
            const double art =
                spalten[QStringLiteral("D")].toObject()[QStringLiteral("breite")].toDouble();
            const double beschreibung =
                spalten[QStringLiteral("I")].toObject()[QStringLiteral("breite")].toDouble();
            // "Lernzielkontrolle" is the longest text in this column with 17 characters, which
            // gives the lower bound.
            QVERIFY2(art >= 17 && art < 25, qPrintable(QString::number(art)));
            // The column holds a text of the greatest cell length, so only a cap can keep the
            // width near 60.
            QVERIFY2(beschreibung >= 59 && beschreibung <= 62,
                     qPrintable(QString::number(beschreibung)));
        }
    }

    // LibreOffice Calc as a teacher opens the workbook: texts, numbers and dates.
    void calc_liest_die_typen() {
        const auto& u = blatt(m_geoeffnet, "klein", GESAMT_MAPPE_BLATT);
        // The heading and the seven results.
        QCOMPARE(u.size(), std::size_t(8));
        QCOMPARE(u[0],
                 QStringList({QStringLiteral("Datum"), QStringLiteral("Name"),
                              QStringLiteral("Fach/Thema"), QStringLiteral("Art"),
                              QStringLiteral("Punkte"), QStringLiteral("Fehler"),
                              QStringLiteral("Note"), QStringLiteral("Notenwert"),
                              QStringLiteral("Beschreibung"), QStringLiteral("Schüler-Nr.")}));
        // Raw values: a number comes without its format, a date as Calc's date.
        QCOMPARE(u[1].mid(0, 8), QStringList({QStringLiteral("03/07/2025 14:05:00"),
                                              QStringLiteral("Anna"),
                                              QStringLiteral("Mathe"),
                                              LZK,
                                              QStringLiteral("42"),
                                              {},
                                              QStringLiteral("2-"),
                                              QStringLiteral("2")}));
        QCOMPARE(u[2][5], QStringLiteral("3.5"));
        QCOMPARE(u[2][6], QStringLiteral("3+"));
        // The raw date has the month first: 03/07 is the 7th of March, the same day as "7.3.2025"
        // in the row.
        QCOMPARE(u[3][0], QStringLiteral("03/07/2025 09:05:00"));
        QCOMPARE(u[3][1], SONDERNAME);
        QCOMPARE(u[3][4], QStringLiteral("43.5"));
        QCOMPARE(u[4][0], QStringLiteral("Datum kaputt"));
        QCOMPARE(u[4][5], QStringLiteral("nan"));
        QCOMPARE(u[5][0], QStringLiteral("01.01.1899 10:00"));
        // Workbook XML uses _xHHHH_ as an escape for a character, and 0041 is "A". Written without
        // escaping the underscore, this text would come back as "A".
        QCOMPARE(u[6][2], QStringLiteral("_x0041_"));
        QCOMPARE(u[6][4], QStringLiteral("inf"));
        // The blanks around the grade must survive the XML, where they are easily lost.
        QCOMPARE(u[6][6], QStringLiteral(" 5 "));
        QCOMPARE(u[7][4], QStringLiteral("42.25"));
    }

    // The pupils' counts and averages: the stored results as a teacher sees
    // them, and the formulas themselves recalculated, both the overview's.
    void durchschnitte_data() {
        QTest::addColumn<bool>("neu_berechnet");
        QTest::newRow("wie geöffnet") << false;
        QTest::newRow("neu berechnet") << true;
    }
    void durchschnitte() {
        QFETCH(bool, neu_berechnet);
        const test::CalcBlaetter& b = neu_berechnet ? m_berechnet : m_geoeffnet;
        // The recalculating profile really recalculates: the stored 7 becomes 2.
        QCOMPARE(blatt(b, "kontrolle", "Kontrolle").at(1).at(0),
                 neu_berechnet ? QStringLiteral("2") : QStringLiteral("7"));

        const auto& s = blatt(b, "klein", SCHUELER_BLATT);
        // The heading, three groups, a blank row and the total: six rows.
        QCOMPARE(s.size(), std::size_t(1 + m_klein.gruppen.size() + 2));
        QCOMPARE(s[0],
                 QStringList({QStringLiteral("Nr."), QStringLiteral("Name"),
                              QStringLiteral("Ergebnisse"), QStringLiteral("Durchschnittsnote")}));
        for (std::size_t i = 0; i < m_klein.gruppen.size(); ++i) {
            const SchuelerGruppe& g = m_klein.gruppen[i];
            const QString titel = g.ohne_namen ? QStringLiteral("Ohne Namen") : g.name;
            // The expected average comes from the program's own statistics over exactly the rows
            // of this group, so the formula in the sheet and the program must agree.
            const Statistik st = _calc_stats(std::span<const UnifiedRow>(
                m_klein.rows.data() + g.von, std::size_t(g.bis - g.von)));
            // Number, name and count; for the second group that is 2, the special name and 5 - 2 =
            // 3.
            QCOMPARE(s[1 + i].mid(0, 3),
                     QStringList({QString::number(i + 1), titel, QString::number(g.bis - g.von)}));
            QVERIFY2(gleicher_schnitt(s[1 + i].at(3), st), qPrintable(s[1 + i].at(3)));
        }
        // The row between the last pupil and the total is empty in all four columns.
        QCOMPARE(s[1 + m_klein.gruppen.size()], QStringList({{}, {}, {}, {}}));
        QCOMPARE(s.back().mid(0, 3), QStringList({{},
                                                  QStringLiteral("Alle Ergebnisse"),
                                                  QString::number(m_klein.rows.size())}));
        // The total is taken over all rows, not as an average of the pupils' averages, which would
        // weigh small groups too heavily.
        QVERIFY2(gleicher_schnitt(s.back().at(3), _calc_stats(m_klein.rows)),
                 qPrintable(s.back().at(3)));
    }

    // A text longer than a cell holds is cut with "…", and the cut is named.
    void langer_text_gekuerzt() {
        QCOMPARE(m_kuerzungen.size(), std::size_t(1));
        QCOMPARE(m_kuerzungen[0].blatt, QString::fromUtf8(GESAMT_MAPPE_BLATT));
        // Counted as the spreadsheet shows it, from 1 with the heading: rows[5] is row 7. The
        // lists read back count from 0, hence at(6) further down for the same cell.
        QCOMPARE(m_kuerzungen[0].zeile, qsizetype(7));
        QCOMPARE(m_kuerzungen[0].spalte, QStringLiteral("Beschreibung"));
        QCOMPARE(mappe::kuerzungen_text(m_kuerzungen),
                 QStringLiteral("Blatt „Übersicht“, Zeile 7, „Beschreibung“"));
        const QString zelle = blatt(m_geoeffnet, "klein", GESAMT_MAPPE_BLATT).at(6).at(8);
        // The emoji would cross the limit: the cut falls before it.
        QCOMPARE(zelle, QString(mappe::HOECHSTE_TEXTLAENGE - 2, QLatin1Char('a')) + QChar(0x2026));
    }

    // An overview of 2 × 50,000 results opens, whole.
    void grosse_uebersicht_oeffnet() {
        const auto& u = blatt(m_geoeffnet, "gross", GESAMT_MAPPE_BLATT);
        // The heading and 100,000 results; fewer would mean that the reader or the writer stopped
        // early.
        QCOMPARE(u.size(), std::size_t(100001));
        const Fixtur gross = grosse_fixtur();
        QCOMPARE(u.back().at(1), gross.rows.back().name);
        const auto& s = blatt(m_geoeffnet, "gross", SCHUELER_BLATT);
        QCOMPARE(s.size(), std::size_t(1 + 30 + 2));
        QCOMPARE(s.back().at(2), QStringLiteral("100000"));
        QVERIFY2(gleicher_schnitt(s.back().at(3), _calc_stats(gross.rows)),
                 qPrintable(s.back().at(3)));
    }

    // The overview command writes the workbook with the table: the same
    // rows in the same order, each value where it belongs.
    void wie_die_tabelle() {
        // The table has one column for the value, the sheet has two, and "Notenwert" as well. So
        // the indices differ from column 4 on: the grade is 5 here and 6 there, the description 6
        // and 8. The headings differ too, which is why the loop starts at 1.
        const std::vector<QStringList> csv = lies_csv(test::lies_datendatei(GESAMT_CSV_FILE));
        const auto& u = blatt(m_geoeffnet, "befehl", GESAMT_MAPPE_BLATT);
        QCOMPARE(u.size(), csv.size());
        for (std::size_t i = 1; i < csv.size(); ++i) {
            const QStringList& c = csv[i];
            const QStringList& m = u[i];
            QCOMPARE(m.mid(1, 3), c.mid(1, 3)); // Name, Fach/Thema, Art
            // The kind decides which of the two columns must hold the value; the other one has to
            // be empty.
            const bool punkte = c[3] == LZK;
            // Compared as numbers, since the table has "42.0" where the raw cell text is "42".
            QCOMPARE(m[punkte ? 4 : 5].toDouble(), c[4].toDouble());
            QVERIFY(m[punkte ? 5 : 4].isEmpty());
            QCOMPARE(m[6], c[5]); // Note
            QCOMPARE(m[8], c[6]); // Beschreibung
            // The stamp as a date: the same day and minute.
            QCOMPARE(QDateTime::fromString(m[0], QStringLiteral("MM/dd/yyyy HH:mm:ss")),
                     QDateTime::fromString(c[0], QStringLiteral("dd.MM.yyyy HH:mm")));
        }
        const auto& s = blatt(m_geoeffnet, "befehl", SCHUELER_BLATT);
        // Five results give five groups, because "Lena" and "lena" count as different pupils.
        QCOMPARE(s.size(), std::size_t(1 + 5 + 2)); // Ber…, Jonas, Lena, lena, Ohne Namen
        // The group without names comes last, after all named pupils.
        QCOMPARE(s[5].at(1), QStringLiteral("Ohne Namen"));
    }

    // Which logged texts become number cells. Whatever gives no value stays text, so the rule has
    // to be strict: a half-read number would change a result without notice.
    void geloggte_zahlen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zahl");
        QTest::addColumn<double>("wert");
        QTest::newRow("42.0") << "42.0" << true << 42.0;
        QTest::newRow("43.5") << "43.5" << true << 43.5;
        QTest::newRow("-0.0") << "-0.0" << true << -0.0;
        QTest::newRow("1e+16") << "1e+16" << true << 1e16;
        QTest::newRow("1e-05") << "1e-05" << true << 1e-05;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        // Has the form of a number, but is larger than a double can hold (about 1.8e308).
        QTest::newRow("1e400 ist unendlich") << "1e400" << false << 0.0;
        QTest::newRow("Komma") << "42,5" << false << 0.0;
        QTest::newRow("Leerzeichen") << " 42.0" << false << 0.0;
        QTest::newRow("Plus") << "+4" << false << 0.0;
        QTest::newRow("Rest") << "4.0x" << false << 0.0;
        QTest::newRow("leer") << "" << false << 0.0;
        // Arabic-Indic digits are digits in Unicode, yet only 0 to 9 count here.
        QTest::newRow("Ziffern anderer Schrift") << "٤٢" << false << 0.0;
    }
    void geloggte_zahlen() {
        QFETCH(QString, text);
        QFETCH(bool, zahl);
        QFETCH(double, wert);
        const std::optional<double> z = geloggte_zahl(text);
        QCOMPARE(z.has_value(), zahl);
        // For texts that are no numbers, the value in the table is only a filler and is not
        // compared.
        if (zahl)
            QCOMPARE(*z, wert);
    }

    void kuerzen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hoechstens");
        QTest::addColumn<QString>("erwartet");
        // A text of exactly the greatest length stays as it is; "…" is added only when something
        // is cut.
        QTest::newRow("passt") << "abc" << 3 << "abc";
        QTest::newRow("zu lang") << "abcdef" << 4 << "abc…";
        // Lengths count UTF-16 units and "…" takes one of them. Of 4 units 3 are left, which would
        // be "ab" and half of the emoji, so it is dropped whole.
        QTest::newRow("Emoji nicht geteilt") << "ab😀cd" << 4 << "ab…";
        // Here the letter and its accent are two characters. Three units would keep the "e" and
        // lose the accent, so both go; with 5 allowed, as in the next row, both fit.
        QTest::newRow("Akzent beim Buchstaben") << QStringLiteral("abe\u0301cd") << 4 << "ab…";
        QTest::newRow("Akzent passt noch") << QStringLiteral("abe\u0301cd") << 5 << "abe\u0301…";
    }
    void kuerzen() {
        QFETCH(QString, text);
        QFETCH(int, hoechstens);
        QFETCH(QString, erwartet);
        QCOMPARE(mappe::gekuerzt(text, hoechstens), erwartet);
    }

    // Failures of the file come as the system's German reason; nothing
    // else is said about the file, which the caller names and removes.
    void fehler_der_datei() {
        try {
            // The folder "fehlt" does not exist and the writer does not create it, so opening the
            // file fails with ENOENT.
            schreibe_gesamt_arbeitsmappe(pfad("fehlt/mappe.xlsx"), m_klein.rows, m_klein.gruppen);
            QFAIL("kein Fehler");
        } catch (const mappe::MappenFehler& f) {
            QCOMPARE(f.grund(), systemfehler_text(ENOENT));
        }
    }

    // In the overview's set, a workbook that does not fit fails like the
    // table and the document would: the German reason naming the workbook,
    // all three old files byte-identical, nothing else left.
    void volle_platte_im_satz() {
        // 1 MiB: large enough for the old files and the filler, and small enough to fill quickly.
        ZW_KLEINES_DATEISYSTEM(platte, 1 << 20);
        const QString ordner = platte.pfad();
        const auto datei = [&](const char* name) {
            return ordner + u'/' + QString::fromUtf8(name);
        };
        // QVERIFY and QCOMPARE leave only this lambda on failure, not the test, and need it to
        // return nothing. The failure is still recorded.
        const auto lege_an = [](const QString& pfad, const QByteArray& inhalt) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(inhalt), inhalt.size());
        };
        lege_an(datei(GESAMT_CSV_FILE), "alte Tabelle");
        lege_an(datei(GESAMT_PDF_FILE), "altes PDF");
        lege_an(datei(GESAMT_XLSX_FILE), "alte Mappe");
        // Room for the table and the document, not for the workbook of
        // 2 × 50,000 results.
        QVERIFY(platte.fuelle() > 0);
        // Takes 64 KiB back from the file that fills the disk. That is plenty for the two short
        // texts and far too little for 100,000 rows.
        QVERIFY(QFile(ordner + QStringLiteral("/fueller"))
                    .resize(QFile(ordner + QStringLiteral("/fueller")).size() - 64 * 1024));
        // Listed after the filling, so that the filler is included, and with hidden files, so that
        // a leftover temporary file or journal would show up at the end.
        const QStringList vorher = QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        const Fixtur gross = grosse_fixtur();
        const QByteArray csv = "neue Tabelle", pdf = "neues PDF";
        NeuerInhalt mappe{datei(GESAMT_XLSX_FILE), {}};
        // The workbook is written straight to a path by this function, while the other two come as
        // finished bytes. It runs during schreibe_dateisatz() and uses the large rows by
        // reference, so they must live until then.
        mappe.schreibe_ueber_pfad = [&](const QString& pfad) {
            schreibe_gesamt_arbeitsmappe(pfad, gross.rows, gross.gruppen);
        };
        const NeuerInhalt satz[] = {
            {datei(GESAMT_CSV_FILE), einmal(csv)}, {datei(GESAMT_PDF_FILE), einmal(pdf)}, mappe};
        try {
            schreibe_dateisatz(satz, datei(GESAMT_JOURNAL_FILE));
            QFAIL("kein Fehler");
        } catch (const Fehler& f) {
            // The set turns the bare reason of the workbook writer into the full message with the
            // file's name. The name must be that of the target, not of some temporary file.
            QCOMPARE(f.beschreibung(),
                     QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                         .arg(QDir::toNativeSeparators(datei(GESAMT_XLSX_FILE)),
                              systemfehler_text(ENOSPC)));
        }
        // Returns a marker for a file that cannot be opened, so a lost file fails the comparison
        // visibly and is not mistaken for an empty one.
        const auto inhalt = [&](const char* name) {
            QFile f(datei(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
        };
        QCOMPARE(inhalt(GESAMT_CSV_FILE), QByteArray("alte Tabelle"));
        QCOMPARE(inhalt(GESAMT_PDF_FILE), QByteArray("altes PDF"));
        QCOMPARE(inhalt(GESAMT_XLSX_FILE), QByteArray("alte Mappe"));
        // The same names as before: no new file has stayed behind and none is gone.
        QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name), vorher);
    }

    // A workbook saved on its own (as a class sheet would) replaces the old
    // file only when it is complete.
    void einzeln_gespeichert() {
        const QString ziel = pfad("einzeln.xlsx");
        QFile alt(ziel);
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        mappe::Blatt b;
        b.name = QStringLiteral("Blatt");
        b.spalten = {{QStringLiteral("Name"), {}, true}};
        b.zeilen = 1;
        b.zeile = [](qsizetype, std::vector<mappe::Zelle>& z) {
            // Longer than a cell may be, so that the list of cuts must have one entry also when
            // saving this way.
            z[0] = mappe::Zelle::als_text(QString(40000, QLatin1Char('x')));
        };
        const auto gekuerzt = mappe::speichere_arbeitsmappe(ziel, {b});
        QCOMPARE(gekuerzt.size(), std::size_t(1));
        QFile neu(ziel);
        QVERIFY(neu.open(QIODevice::ReadOnly));
        // A workbook is a ZIP archive, and those begin with "PK"; the old content "alt" does not.
        QVERIFY(neu.readAll().startsWith("PK"));
        // The folder also holds the other workbooks, so only names with this beginning are listed.
        // A temporary file named after the target would appear here.
        QCOMPARE(QDir(m_ordner.path()).entryList({QStringLiteral("einzeln*")}, QDir::Files),
                 QStringList{QStringLiteral("einzeln.xlsx")});

        // A failure names the file and leaves the old one.
        b.name = QStringLiteral("[ungültig]");
        try {
            mappe::speichere_arbeitsmappe(ziel, {b});
            QFAIL("kein Fehler");
        } catch (const Fehler& f) {
            QVERIFY2(f.beschreibung().startsWith(
                         QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: ")
                             .arg(QDir::toNativeSeparators(ziel))),
                     qPrintable(f.beschreibung()));
        }
        // The file was read to its end above, so reading starts over.
        QVERIFY(neu.seek(0));
        QVERIFY(neu.readAll().startsWith("PK"));
        QCOMPARE(QDir(m_ordner.path()).entryList({QStringLiteral("einzeln*")}, QDir::Files),
                 QStringList{QStringLiteral("einzeln.xlsx")});
    }

    void volle_platte() {
        // Filled completely, with nothing given back, so even the small workbook cannot be
        // written. The writer is called directly here, and the error is therefore the bare reason
        // without a file name.
        ZW_KLEINES_DATEISYSTEM(klein, 64 * 1024);
        klein.fuelle();
        try {
            schreibe_gesamt_arbeitsmappe(klein.pfad() + QStringLiteral("/mappe.xlsx"), m_klein.rows,
                                         m_klein.gruppen);
            QFAIL("kein Fehler");
        } catch (const mappe::MappenFehler& f) {
            QCOMPARE(f.grund(), systemfehler_text(ENOSPC));
        }
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included below, after the class is complete.
ZW_TEST_MAIN(TestArbeitsmappe)
#include "test_arbeitsmappe.moc"
