// The gradebook's papers read back with pdftotext (each pupil's
// Leistungsstand shows that pupil's grades only; the Gewichtung names every
// rule), the copied report table safe against formula import, and the
// workbook recalculated by LibreOffice Calc giving the program's shown
// totals and suggestions.

#include "notenbuch/notenbuch_mappe.h"
#include "notenbuch/notenbuch_papiere.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "notenbuch_aufbau.h"
#include "pdf_lesen.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"

#include <QRandomGenerator>

using namespace zw;
using zw::test::Aufbau;
using zw::test::IM_ERSTEN;
using zw::test::IM_ZWEITEN;

// Lets whole groups stand in a data column of gewichtung_data().
Q_DECLARE_METATYPE(zw::Lerngruppe)

namespace {

// A group of `n` pupils and `spalten` columns drawn from `seed`: codes (some
// empty, some not a grade), weights 0 to 10, areas, dates in both halves,
// the tendency and the rounding rule; some half-year decisions.
Lerngruppe _zufall(const QString& vorlage_name, quint32 seed, int n = 30, int spalten = 20) {
    // Everything random comes from this one generator, so the seed decides the group. One more
    // draw anywhere changes all values drawn after it.
    QRandomGenerator z(seed);
    Aufbau a(vorlage_name, n);
    Regeln& r = a.g.regeln;
    r.tendenz = Tendenz(z.bounded(4));
    r.rundung = Rundung(z.bounded(3));
    // The conditions are tested from left to right, so a draw happens only for a group with
    // several areas and without the GSO rule, whose areas stay as the preset has them. About half
    // of those get a new weight of 1 to 5 for one area.
    if (!r.bayern_gso && r.bereiche.size() > 1 && z.bounded(2) == 0)
        r.bereiche[std::size_t(z.bounded(int(r.bereiche.size())))].gewicht = 1 + z.bounded(5);
    const QStringList& codes = punkte_codes();
    for (int c = 0; c < spalten; ++c) {
        QStringList zeile;
        for (int i = 0; i < n; ++i) {
            // Of 20 equally likely values, 0 leaves the cell empty, 1 writes "2x", which is no
            // grade, and the other 18 pick one of the first 15 codes.
            const int w = z.bounded(20);
            zeile << (w == 0 ? QString() : w == 1 ? QStringLiteral("2x") : codes[z.bounded(15)]);
        }
        // bounded(364) gives 0 to 363, so the dates run from 1 August 2026 to 30 July 2027 and
        // fall into both halves of the school year.
        const QDate datum = QDate(2026, 8, 1).addDays(z.bounded(364));
        // The kind matters for the GSO rule, which changes from the third Schulaufgabe on. About
        // one column in four gets it, so groups fall on both sides of that switch.
        const QString art = (r.bayern_gso && z.bounded(4) == 0) ? QStringLiteral("Schulaufgabe")
                                                                : QStringLiteral("Test");
        a.spalte(z.bounded(int(r.bereiche.size())), zeile, z.bounded(11), datum, art);
    }
    // Pupils 0, 3, 6 and so on are decided and the others not, so the workbook is written with
    // both.
    for (int i = 0; i < n; i += 3)
        a.entscheide(i, Zeitpunkt::Halbjahr, 1 + z.bounded(6), QStringLiteral("Grund"));
    // The last pupil has left. The workbook leaves out that row, and mappe_neu_berechnet() has to
    // skip the same pupil to stay in step.
    a.g.schueler[std::size_t(n - 1)].ausgetreten = true;
    return a.g;
}

// The gradebook tables' groups near x,50, under each rounding rule.
std::vector<std::pair<QString, Lerngruppe>> _x50_gruppen() {
    std::vector<std::pair<QString, Lerngruppe>> gruppen;
    // Takes the group by value and stores a copy for each rounding rule. The number of the rule
    // ends the name, as in "x65_27-0", and the name later becomes the file name and the key of the
    // sheet, so it must be unique.
    const auto mit = [&](const QString& name, Aufbau a) {
        for (const Rundung r :
             {Rundung::SchlechtereNote, Rundung::BessereNote, Rundung::LehrkraftEntscheidet}) {
            a.g.regeln.rundung = r;
            gruppen.emplace_back(QStringLiteral("%1-%2").arg(name).arg(int(r)), a.g);
        }
    };
    // By thirds, the first area gives (5/3 + 2·2 + 3·8/3) / 6 = 41/18 and the second (5/3 + 2·8/3
    // + 4·3) / 7 = 19/7. Their mean is 629/252 = 2,496…, which lies below 2,5 but is shown as
    // 2,50.
    mit(QStringLiteral("x629_252"), std::move(Aufbau()
                                                  .note(0, QStringLiteral("2+"), 1)
                                                  .note(0, QStringLiteral("2"), 2)
                                                  .note(0, QStringLiteral("3+"), 3)
                                                  .note(1, QStringLiteral("2+"), 1)
                                                  .note(1, QStringLiteral("3+"), 2)
                                                  .note(1, QStringLiteral("3"), 4)));
    // With tenths, 2+ is 1,7, 2- is 2,3 and 3+ is 2,7. The areas give 12,4 / 5 = 2,48 and 17,7 / 7
    // = 2,528…, their mean 1753/700 = 2,504…. This one lies above 2,5 and is shown as 2,50 too.
    mit(QStringLiteral("x1753_700"),
        std::move(Aufbau()
                      .regeln([](Regeln& r) { r.tendenz = Tendenz::DreiZehntel; })
                      .note(0, QStringLiteral("2+"), 2)
                      .note(0, QStringLiteral("3"), 3)
                      .note(1, QStringLiteral("2-"), 3)
                      .note(1, QStringLiteral("3+"), 4)));
    // The second area counts twice: (1 + 2·10/3 + 3·11/3) / 6 = 28/9, and (1 + 2·28/9) / 3 = 65/27
    // = 2,407…, shown as 2,41.
    mit(QStringLiteral("x65_27"),
        std::move(Aufbau()
                      .regeln([](Regeln& r) { setze_bereichsgewicht(r, 1, 2); })
                      .note(0, QStringLiteral("1"))
                      .note(1, QStringLiteral("1"), 1)
                      .note(1, QStringLiteral("3-"), 2)
                      .note(1, QStringLiteral("4+"), 3)));
    // (3·2,7 + 8·3 + 9·2) / 20 = 50,1 / 20 = 2,505 exactly, which has to be shown as 2,51. A
    // binary floating-point number can't hold 2,505, so a careless calculation could end at 2,50,
    // where the x,50 rule would apply.
    mit(QStringLiteral("x2505"),
        std::move(Aufbau(QStringLiteral("Nur schriftlich"))
                      .regeln([](Regeln& r) { r.tendenz = Tendenz::DreiZehntel; })
                      .note(0, QStringLiteral("3+"), 3)
                      .note(0, QStringLiteral("3"), 8)
                      .note(0, QStringLiteral("2"), 9)));
    // A shown 2,50 in the year: half-year 2 and a second half of 2,75, 1 : 1.
    mit(QStringLiteral("jahr"), std::move(Aufbau()
                                              .regeln([](Regeln& r) {
                                                  r.jahr = Jahresmodus::EinsZuEins;
                                                  r.tendenz = Tendenz::Viertel;
                                              })
                                              .note(0, QStringLiteral("2"))
                                              .note(0, QStringLiteral("3+"), 1, IM_ZWEITEN)
                                              .note(1, QStringLiteral("3+"), 1, IM_ZWEITEN)));
    return gruppen;
}

} // namespace

// The tests build their groups in memory. The papers are compared with text taken from the PDF,
// and the workbook with what berechne() gives for the same group.
class TestNotenbuchPapiere : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every page of the Leistungsstand belongs to one pupil and shows that
    // pupil's grades, and no other pupil's name or grade.
    void leistungsstand_nur_eigene_noten() {
        Aufbau a(EIGENE_GEWICHTUNG, 3);
        // Full names that share no word, so a search for one can't hit another pupil's page by
        // chance.
        a.g.schueler[0].anzeigename = QStringLiteral("Anton Richter");
        a.g.schueler[1].anzeigename = QStringLiteral("Berit Lang");
        a.g.schueler[2].anzeigename = QStringLiteral("Cem Arslan");
        // The three columns have the weights 2, 1 and 0. An empty entry gives its pupil no line,
        // which is why only the second pupil has three codes below.
        a.spalte(0, {"1-", "4+", ""}, 2, QDate(2026, 9, 14), QStringLiteral("Klassenarbeit"));
        a.spalte(1, {"2", "5", "3-"}, 1, QDate(2026, 10, 2), QStringLiteral("Referat"));
        a.spalte(1, {"", "6", "2+"}, 0, QDate(2026, 11, 20), QStringLiteral("Mitarbeit"));
        const Lerngruppe g = a;
        const QByteArray pdf = leistungsstand_pdf_bytes(g, Zeitpunkt::Halbjahr, QDate(2026, 12, 1));
        QCOMPARE(test::pdf_seiten(pdf), 3);
        const QStringList namen{"Anton Richter", "Berit Lang", "Cem Arslan"};
        // Each pupil's codes; "4+" and "1-" appear for one pupil only.
        const QList<QStringList> eigene{{"1-", "2"}, {"4+", "5", "6"}, {"3-", "2+"}};
        const QList<QStringList> fremde{
            {"4+", "5", "6", "3-", "2+"}, {"1-", "3-", "2+"}, {"1-", "4+", "5", "6"}};
        for (int s = 0; s < 3; ++s) {
            // Pages are counted from 1, pupils from 0.
            const QString text = test::pdf_text(pdf, s + 1);
            QVERIFY2(text.contains(u"Leistungsstand (vorläufig)"), qPrintable(text));
            QVERIFY(text.contains(namen[s]));
            for (int o = 0; o < 3; ++o) {
                if (o != s)
                    QVERIFY2(!text.contains(namen[o]), qPrintable(text));
            }
            // The grade column's cells, as pdftotext lays the table out: the
            // code is the last word of a line that starts with the date.
            QStringList codes;
            for (const QString& zeile : text.split(u'\n')) {
                const QString t = zeile.trimmed();
                // Only lines that start with a day in 2026 are taken as grades, so the columns of
                // this test have to be dated in that year. The last word of such a line is the
                // code.
                if (QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.2026 "))
                        .match(t)
                        .hasMatch())
                    codes << t.section(QRegularExpression(QStringLiteral("\\s+")), -1)
                                 .remove(QStringLiteral("(zählt"))
                                 .trimmed();
            }
            // The whole list is compared, in the order of the dates. A missing grade fails here,
            // and so does an additional one from another pupil.
            QCOMPARE(codes, eigene[s]);
            // The expected total and suggestion come from berechne(), so the paper can't differ
            // from what the program calculates. Each pupil has a counting grade and thus a
            // suggestion; with none, value_or(0) would look for a 0.
            const Ergebnis e = berechne(g, s, Zeitpunkt::Halbjahr);
            QVERIFY2(text.contains(QStringLiteral("Gesamt (vorläufig): %1").arg(e.gesamt_text)),
                     qPrintable(text));
            QVERIFY(text.contains(
                QStringLiteral("Vorschlag (vorläufig): %1").arg(e.vorschlag.value_or(0))));
        }
        // Berit's Mitarbeit counts nowhere and says so.
        QVERIFY(test::pdf_text(pdf, 2).contains(u"0 (zählt nicht)"));
    }

    void leistungsstand_viele_noten_laufen_ueber_seiten() {
        Aufbau a(EIGENE_GEWICHTUNG, 2);
        // 80 columns, 40 for each area, on the days from 1 September to 19 November 2026. All of
        // them lie before the date of the paper.
        for (int i = 0; i < 80; ++i)
            a.spalte(i % 2, {"2", "3"}, 1, QDate(2026, 9, 1).addDays(i));
        const dokument::Seitenmodell m =
            leistungsstand_seiten(a.g, Zeitpunkt::Halbjahr, QDate(2026, 12, 1));
        const QByteArray pdf = dokument::pdf_bytes(m);
        const int seiten = test::pdf_seiten(pdf);
        // With the equal shares checked below, four pages mean at least two for each pupil, so a
        // table really does run over a page break.
        QVERIFY(seiten >= 4);
        // Every page names its pupil and no other, and each pupil's pages
        // are counted on their own.
        int kind1 = 0, kind2 = 0;
        QStringList zaehlung;
        for (int s = 1; s <= seiten; ++s) {
            const QString text = test::pdf_text(pdf, s);
            // For two bools != is an exclusive or: a page with both names fails, and so does a
            // page with neither.
            QVERIFY(text.contains(u"Kind 1") != text.contains(u"Kind 2"));
            (text.contains(u"Kind 1") ? kind1 : kind2) += 1;
            zaehlung << QRegularExpression(QStringLiteral("Seite \\d+ von \\d+"))
                            .match(text)
                            .captured(0);
        }
        QCOMPARE(kind1, kind2);
        QStringList erwartet;
        // With two pages each this expects "Seite 1 von 2", "Seite 2 von 2" and the same again. So
        // the count starts anew with the second pupil, and the total is that pupil's pages and not
        // those of the document.
        for (int k = 0; k < 2; ++k) {
            for (int s = 1; s <= kind1; ++s)
                erwartet << QStringLiteral("Seite %1 von %2").arg(s).arg(kind1);
        }
        QCOMPARE(zaehlung, erwartet);
    }

    // The Gewichtung names every rule of the group.
    void gewichtung_data() {
        QTest::addColumn<Lerngruppe>("gruppe");
        QTest::addColumn<QStringList>("erwartet");
        // The conversion to Lerngruppe is written out because the type of the value must be that
        // of the column. Two areas of weight 1 give 50 % each. The paper prints a real minus sign
        // in "2−", unlike the hyphen of the code "2-".
        QTest::newRow("Eigene Gewichtung")
            << Lerngruppe(Aufbau())
            << QStringList{"schriftlich: 50 % (Gewicht 1)",
                           "mündlich und sonstige: 50 % (Gewicht 1)",
                           "Klassenarbeit (Gewicht 1)",
                           "Referat (Gewicht 1)",
                           "je ⅓ Note: 2+ zählt 1,67, 2− zählt 2,33",
                           "2,505 wird 2,51",
                           "x,50 zur schlechteren Note (2,50 wird 3)",
                           "im Verhältnis 1 : 2",
                           "Vorlage: Eigene Gewichtung",
                           "Bekanntgegeben am 14.09.2026"};
        Aufbau hessen(QStringLiteral("Hessen Nebenfach (schriftlich ⅓)"));
        // Area weights 1 and 2 give 1/3 = 33,3 % and 2/3 = 66,7 %. markiere_geaendert() comes
        // after the changes and stands for the "(geändert)" expected beside the preset's name.
        hessen.regeln([](Regeln& r) {
            r.tendenz = Tendenz::Viertel;
            r.rundung = Rundung::BessereNote;
            r.jahr = Jahresmodus::DreiZuSieben;
            markiere_geaendert(r);
        });
        // A kind of the teacher's own, used by a column only. It has to appear in the list of
        // kinds with that column's weight 3.
        hessen.spalte(1, {"2"}, 3, IM_ERSTEN, QStringLiteral("Lesetagebuch"));
        QTest::newRow("Hessen geändert, eigene Art")
            << Lerngruppe(hessen)
            << QStringList{"schriftlich: 33,3 % (Gewicht 1)",
                           "mündlich und sonstige: 66,7 % (Gewicht 2)",
                           "Lesetagebuch (Gewicht 3)",
                           "2+ zählt 1,75, 2− zählt 2,25",
                           "x,50 zur besseren Note (2,50 wird 2)",
                           "im Verhältnis 3 : 7",
                           "(geändert)"};
        QTest::newRow("Bayern Gymnasium")
            << Lerngruppe(Aufbau(QStringLiteral("Bayern Gymnasium (GSO § 28)")))
            << QStringList{"ab der dritten Schulaufgabe", "2 : 1", "Schulaufgabe (Gewicht 1)"};
        // This preset has a single area, so the paper says so in a sentence and the year is taken
        // from all grades together.
        QTest::newRow("Bayern Realschule")
            << Lerngruppe(Aufbau(QStringLiteral("Bayern Realschule")))
            << QStringList{"Ein Bereich „Leistungen“", "Schulaufgabe (Gewicht 2)",
                           "aus allen Noten des Schuljahres"};
        QTest::newRow("Niedersachsen, Lehrkraft entscheidet")
            << Lerngruppe(
                   Aufbau(QStringLiteral("Niedersachsen (ganze Noten)")).regeln([](Regeln& r) {
                       // Here the tendency is the preset's own and only the rounding is changed,
                       // so one row covers the wording for whole grades and the one for a decision
                       // by the teacher.
                       r.rundung = Rundung::LehrkraftEntscheidet;
                   }))
            << QStringList{"„+“ und „−“ zählen nicht", "Bei x,50 entscheidet die Lehrkraft"};
    }
    void gewichtung() {
        QFETCH(Lerngruppe, gruppe);
        QFETCH(QStringList, erwartet);
        const QByteArray pdf = gewichtung_pdf_bytes(gruppe, QDate(2026, 9, 14));
        // The paper has to fit on one page, also with the longest set of rules above.
        QCOMPARE(test::pdf_seiten(pdf), 1);
        // Lines joined, so a wrapped rule is found whole.
        const QString text = test::pdf_text(pdf, 1, false).simplified();
        // The rule looked for and the whole text are printed on failure, as the row alone doesn't
        // tell which rule is missing.
        for (const QString& e : erwartet)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("\n") + text));
        QVERIFY(gewichtung_pdf_bytes(gruppe, std::nullopt).size() > 0);
        // Without a date the paper leaves a line to fill in by hand.
        QVERIFY(test::pdf_text(gewichtung_pdf_bytes(gruppe, std::nullopt), 1)
                    .contains(u"Bekanntgegeben am ____"));
    }

    // A cell that starts with =, +, - or @ would be taken as a formula by a spreadsheet, so it
    // gets an apostrophe in front. Only the first character matters.
    void formelsicher_data() {
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("kopiert");
        QTest::newRow("Formel") << "=1+1"
                                << "'=1+1";
        QTest::newRow("Plus") << "+49 30"
                              << "'+49 30";
        QTest::newRow("Minus") << "-2"
                               << "'-2";
        QTest::newRow("At") << "@SUMME(A1)"
                            << "'@SUMME(A1)";
        // A single hyphen is no formula and stays, although longer texts that start with one are
        // changed.
        QTest::newRow("Strich allein bleibt") << "-"
                                              << "-";
        // The code starts with a digit. An apostrophe here would spoil each grade with a minus in
        // the copied table.
        QTest::newRow("Note 2- bleibt") << "2-"
                                        << "2-";
        QTest::newRow("leer") << ""
                              << "";
    }
    void formelsicher() {
        QFETCH(QString, zelle);
        QFETCH(QString, kopiert);
        // The test function has the same name and hides the free function inside the class, so the
        // call needs its namespace.
        QCOMPARE(zw::formelsicher(zelle), kopiert);
    }

    void kopieren_sicher() {
        Aufbau a(EIGENE_GEWICHTUNG, 2);
        // The name holds a formula and quotation marks: the first needs the apostrophe, the second
        // the escaping in HTML.
        a.g.schueler[0].anzeigename = QStringLiteral("=HYPERLINK(\"x\")");
        a.note(0, QStringLiteral("2-")).note(1, QStringLiteral("3"));
        a.entscheide(0, Zeitpunkt::Halbjahr, 2, QStringLiteral("-mündlich stark"));
        const SchluesselTabelle t = notenbuch_bericht_tabelle(a.g, Zeitpunkt::Halbjahr);
        // The names of the areas stand between "Name" and "Gesamt", one column for each, so the
        // number of columns depends on the group.
        QCOMPARE(t.kopf, (QStringList{"Name", "schriftlich", "mündlich und sonstige", "Gesamt",
                                      "Vorschlag", "Zeugnisnote", "Begründung", "Hinweise"}));
        // By thirds, 2- is 7/3 = 2,33, and (7/3 + 3) / 2 = 8/3 is shown as 2,67 with the
        // suggestion 3. The last value is the grade decided above, 2, so it has to come from the
        // decision and not from the suggestion.
        QCOMPARE(t.zeilen[0].mid(1, 5), (QStringList{"2,33 (1)", "3,00 (1)", "2,67", "3", "2"}));
        const QString tsv = notenbuch_kopie_tsv(t);
        QVERIFY(tsv.contains(u"'=HYPERLINK(\"x\")\t"));
        // The reason is typed by the teacher and must be treated like the name. The tabs on both
        // sides show that the apostrophe is the first character of its cell.
        QVERIFY(tsv.contains(u"\t'-mündlich stark\t"));
        QVERIFY(notenbuch_kopie_html(t).contains(u"<td>'=HYPERLINK(&quot;x&quot;)</td>"));
    }

    // Types as openpyxl reads them: codes are texts with their values as
    // numbers beside them, the head holds areas and weights, the report
    // grades are formulas; the panes are frozen under the header rows.
    void mappe_zellen() {
        ZW_BRAUCHT_TABELLENKALKULATION();
        // Removes the folder with the workbook at the end of the test, so it has to live until the
        // file has been read.
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("z.xlsx"));
        Aufbau a(EIGENE_GEWICHTUNG, 2);
        // The second entry looks like a formula but is no grade. It has to arrive in the workbook
        // as plain text.
        a.spalte(1, {"2+", "=1+1"}, 3, IM_ERSTEN, QStringLiteral("Referat"));
        QVERIFY(speichere_notenbuch_mappe(pfad, a.g).empty());
        QString fehler;
        const QJsonObject m = test::openpyxl_lesen(pfad, fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // Rows and columns are counted from 0 here: row 4, column 4 is the cell E5.
        const auto zelle = [&](const char* blatt, int z, int s) {
            return test::openpyxl_zelle(m, QString::fromLatin1(blatt), z, s);
        };
        const QVariant text(QStringLiteral("mündlich und sonstige"));
        test::pruefe_zelle(zelle("Noten", 0, 1), text, QStringLiteral("s"), QStringLiteral("@"));
        test::pruefe_zelle(zelle("Noten", 0, 2), 2.0, QStringLiteral("n"), QStringLiteral("0"));
        // The weight of the column as a number in C2, not as a text, so that formulas can count
        // with it.
        test::pruefe_zelle(zelle("Noten", 1, 2), 3.0, QStringLiteral("n"), QStringLiteral("0"));
        test::pruefe_zelle(zelle("Noten", 3, 2), QVariant(QStringLiteral("Referat")),
                           QStringLiteral("s"), QStringLiteral("@"));
        // The test gave no title, so the column is called by its kind and a number.
        test::pruefe_zelle(zelle("Noten", 4, 1), QVariant(QStringLiteral("Referat 1")),
                           QStringLiteral("s"), QStringLiteral("General"));
        test::pruefe_zelle(zelle("Noten", 5, 1), QVariant(QStringLiteral("2+")),
                           QStringLiteral("s"), QStringLiteral("@"));
        // By thirds, 2+ is 5/3, the same as 100/60. The cell holds the unrounded value, and only
        // its format shows two places.
        test::pruefe_zelle(zelle("Noten", 5, 2), 100.0 / 60, QStringLiteral("n"),
                           QStringLiteral("0.00"));
        // A cell that is no grade stays text and has no value.
        test::pruefe_zelle(zelle("Noten", 6, 1), QVariant(QStringLiteral("=1+1")),
                           QStringLiteral("s"), QStringLiteral("@"));
        QVERIFY(zelle("Noten", 6, 2)[QStringLiteral("v")].isNull());
        // E5 is the shown total of the first pupil. It rounds the exact total in D5 to two places
        // and stays empty when D5 is empty, so a pupil without grades doesn't get a 0.
        const QJsonObject gezeigt = zelle("Zeugnisnoten", 4, 4);
        QCOMPARE(gezeigt[QStringLiteral("t")].toString(), QStringLiteral("f"));
        QVERIFY(
            gezeigt[QStringLiteral("v")].toString().startsWith(u"=IF(D5=\"\",\"\",ROUND(D5,2))"));
        // A6 keeps the five rows above it in view, so the first pupil's row, index 5 above, is the
        // first that scrolls. The report sheet has four header rows, hence A5.
        QCOMPARE(m[QStringLiteral("Noten")][QStringLiteral("fixiert")].toString(),
                 QStringLiteral("A6"));
        QCOMPARE(m[QStringLiteral("Zeugnisnoten")][QStringLiteral("fixiert")].toString(),
                 QStringLiteral("A5"));
    }

    // The workbook recalculated by LibreOffice gives the program's shown
    // totals and suggestions, for random groups of every preset and the x,50
    // cases, at both moments.
    void mappe_neu_berechnet() {
        ZW_BRAUCHT_TABELLENKALKULATION();
        QTemporaryDir ordner;
        std::vector<std::pair<QString, Lerngruppe>> faelle = _x50_gruppen();
        // Each random group takes the next seed, so two groups of one preset differ. The seeds go
        // by position, so a preset inserted in the list gives those after it other groups.
        quint32 seed = 36;
        for (const QString& v : vorlagen()) {
            // The names use the index of the preset, as the preset's own name has characters such
            // as "§" and "⅓" that don't belong in a file name.
            for (int k = 0; k < 2; ++k)
                faelle.emplace_back(QStringLiteral("v%1-%2").arg(vorlagen().indexOf(v)).arg(k),
                                    _zufall(v, seed++));
        }
        // The Bavarian switch inside one group: three Schulaufgaben in the first half.
        {
            Aufbau a(QStringLiteral("Bayern Gymnasium (GSO § 28)"), 3);
            // Three Schulaufgaben on three consecutive days reach the number at which the rule
            // changes. The second pupil has no grade in any of them and only the "3" of the other
            // area, so a total with one empty area is covered too.
            for (int i = 0; i < 3; ++i)
                a.spalte(0, {"2", "", "4+"}, 1, IM_ERSTEN.addDays(i),
                         QStringLiteral("Schulaufgabe"));
            a.spalte(1, {"1", "3", "5-"});
            faelle.emplace_back(QStringLiteral("bayern3"), a.g);
        }
        QStringList dateien;
        // All workbooks are written first and then read together, so each of the two ways of
        // reading below needs a single call of calc_lesen().
        for (const auto& [name, g] : faelle) {
            const QString pfad = ordner.filePath(name + QStringLiteral(".xlsx"));
            QVERIFY(speichere_notenbuch_mappe(pfad, g).empty());
            dateien << pfad;
        }
        // Recalculated, and as a teacher opens it (the stored results).
        int verglichen = 0;
        for (const auto art : {test::Berechnung::NeuBerechnet, test::Berechnung::WieGeoeffnet}) {
            QString fehler;
            const test::CalcBlaetter berechnet = test::calc_lesen(dateien, art, fehler);
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
            for (const auto& [name, g] : faelle) {
                const std::vector<QStringList> blatt =
                    berechnet.value(name + QStringLiteral("-Zeugnisnoten"));
                // Rows 0 to 3 are the header, so more than four means that there is at least one
                // pupil and that blatt[3] may be read.
                QVERIFY2(blatt.size() > 4, qPrintable(name));
                const QStringList& kopf = blatt[3];
                for (const Zeitpunkt z : {Zeitpunkt::Halbjahr, Zeitpunkt::Schuljahr}) {
                    const QString vor = z == Zeitpunkt::Halbjahr ? QStringLiteral("Halbjahr: ")
                                                                 : QStringLiteral("Schuljahr: ");
                    // The columns are found by their titles, because their places depend on the
                    // group. indexOf() gives -1 for a missing title, which the check below turns
                    // into a failure.
                    const qsizetype gezeigt = kopf.indexOf(vor + QStringLiteral("Gesamt gezeigt"));
                    const qsizetype vorschlag = kopf.indexOf(vor + QStringLiteral("Vorschlag"));
                    QVERIFY(gezeigt > 0 && vorschlag > 0);
                    // Counts the rows of the sheet on its own. It moves on only for pupils who are
                    // still there, while `i` runs through all of them. Using `i` for both would
                    // compare the wrong pupils after one who has left.
                    int zeile = 4;
                    for (int i = 0; i < int(g.schueler.size()); ++i) {
                        if (g.schueler[std::size_t(i)].ausgetreten)
                            continue;
                        const Ergebnis e = berechne(g, i, z);
                        const QStringList& r = blatt[std::size_t(zeile++)];
                        // `zeile` has moved on already, so the message gives the row as the
                        // spreadsheet counts it: index 4 is reported as row 5.
                        const QString ort = QStringLiteral("%1 %2 Zeile %3: %4")
                                                .arg(name, vor)
                                                .arg(zeile)
                                                .arg(r.join(u';'));
                        // value() gives an empty string when the row is shorter than the header,
                        // as with empty cells at its end.
                        const QString calc_gezeigt = r.value(gezeigt);
                        // Compared as whole hundredths, since "2.5" and "2.50" are the same total:
                        // both give 250. A pupil without a total must have an empty cell, not a 0.
                        if (e.gesamt_hundertstel)
                            QVERIFY2(
                                qRound64(calc_gezeigt.toDouble() * 100) == *e.gesamt_hundertstel &&
                                    !calc_gezeigt.isEmpty(),
                                qPrintable(ort + QStringLiteral(" Programm ") + e.gesamt_text));
                        else
                            QVERIFY2(calc_gezeigt.isEmpty(), qPrintable(ort));
                        // No suggestion has to be an empty cell. That also covers a total of x,50
                        // under the rule that leaves the decision to the teacher.
                        QVERIFY2(r.value(vorschlag) ==
                                     (e.vorschlag ? QString::number(*e.vorschlag) : QString()),
                                 qPrintable(ort));
                        ++verglichen;
                    }
                }
            }
        }
        // Guards against loops that ran over too little and so passed without comparing. The
        // product is 1856, and 29 is what remains of a random group of 30 after its last pupil has
        // left.
        QVERIFY(verglichen > 2 * 16 * 29 * 2);
    }
};

// As the class is defined in this .cpp, the output of moc has to be included after it.
ZW_TEST_MAIN(TestNotenbuchPapiere)
#include "test_notenbuch_papiere.moc"
