// The class sheet described once: a column, a figure and an approval limit
// added as one row each reach the table model, the copy, the PDF and the
// workbook; and what the sheet copies stays text in a spreadsheet.

#include "grading/notenschluessel.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_mappe.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "pdf_lesen.h"
#include "tabellenkalkulation.h"
#include "test_umgebung.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace zw;

namespace {

// Fixed moment handed to neue_klassenarbeit, so the sheets built here don't depend on the clock of
// the machine running the tests.
const QDateTime JETZT(QDate(2026, 12, 16), QTime(14, 5));

// Builds a points sheet from short rows of {name, points}. QStringList::value gives an empty
// string where an entry is missing, so a row with only a name is allowed; the third member of each
// row stays empty.
Klassenarbeit punkte_blatt(const QList<QStringList>& zeilen) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    // With 40 as the maximum the percentages expected below are exact: 37 points give 92,5 %, 20
    // give 50,0 % and 10 give 25,0 %.
    b.maximalpunkte = QStringLiteral("40");
    b.mit_namensliste = true;
    for (const QStringList& z : zeilen)
        b.zeilen.push_back({z.value(0), z.value(1), {}});
    return b;
}

// True only if the file opened and took the whole text. The sizes are compared in UTF-8 bytes
// because one character can need several. Without the Text flag the "\r\n" line ends go out
// unchanged, and the QFile closes on return, so the import reads a complete file.
bool _schreibe(const QString& pfad, const QString& text) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// The rows that one test adds to the description, taken out again at its end.
struct Zusatz {
    // The sizes are taken when the object is built, so it must exist before the first push_back;
    // rows added earlier would count as part of the normal tables.
    std::size_t spalten = spalten_tabelle().size();
    std::size_t kennzahlen = kennzahlen_tabelle().size();
    std::size_t grenzen = genehmigungsgrenzen().size();
    // Shrinking to the old sizes drops just what was appended at the end. As a destructor it also
    // runs when a failing QCOMPARE or QVERIFY returns early, so the shared tables never carry test
    // rows into another test.
    ~Zusatz() {
        spalten_tabelle().resize(spalten);
        kennzahlen_tabelle().resize(kennzahlen);
        genehmigungsgrenzen().resize(grenzen);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here. They share no members; the one state
// they have in common is the description tables, which the last test extends and Zusatz restores.
class TestKlassenarbeitBeschreibung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formen_aus_der_tendenz();
    // Qt Test pairs this with kopie_als_text by the _data suffix and runs that slot once for each
    // row added here.
    void kopie_als_text_data();
    void kopie_als_text();
    void kopie_der_tabelle();
    void kopie_in_libreoffice();
    void eine_zeile_je_neuerung();
};

// The forms of the average step by the core's tendencies: "2+" as 1,75
// and as 1,7 (the 0.3 row, never a third).
void TestKlassenarbeitBeschreibung::formen_aus_der_tendenz() {
    QCOMPARE(form_zeile(DurchschnittsForm::Ganz).schritt, Tendenz::Keine);
    QCOMPARE(form_zeile(DurchschnittsForm::Viertel).schritt, Tendenz::Viertel);
    QCOMPARE(form_zeile(DurchschnittsForm::Drittel).schritt, Tendenz::DreiZehntel);
    // Grade values are whole hundredths: "2+" is 200 - 30 = 170, where a true third would give
    // 167.
    QCOMPARE(*notenwert_hundertstel(QStringLiteral("2+"), DurchschnittsForm::Drittel), 170);
    // A minus makes the value larger, as a worse grade is a higher number: 200 + 25 = 225.
    QCOMPARE(*notenwert_hundertstel(QStringLiteral("2-"), DurchschnittsForm::Viertel), 225);
    // Walks the whole table, so a form added later is checked too: looking up its text by the enum
    // value must lead back to the same row's text.
    for (const FormZeile& f : durchschnitts_formen()) {
        QCOMPARE(form_text(f.form), f.text);
        QVERIFY(!f.schluessel.isEmpty());
    }
}

void TestKlassenarbeitBeschreibung::kopie_als_text_data() {
    QTest::addColumn<QString>("zelle");
    QTest::addColumn<QString>("kopiert");
    // Each row pairs the raw cell with the text expected in the copy. A leading =, +, - or @ gets
    // an apostrophe in front, which makes a spreadsheet take the cell as text.
    QTest::newRow("Formel") << "=1+1"
                            << "'=1+1";
    QTest::newRow("Verweis") << "=HYPERLINK(\"http://127.0.0.1/x\",\"klick\")"
                             << "'=HYPERLINK(\"http://127.0.0.1/x\",\"klick\")";
    QTest::newRow("DDE") << "=cmd|' /C calc'!A0"
                         << "'=cmd|' /C calc'!A0";
    QTest::newRow("plus") << "+49 170 123"
                          << "'+49 170 123";
    QTest::newRow("minus") << "-Minus"
                           << "'-Minus";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    // A lone hyphen is the exception to the leading minus: it is no formula and stays as it is.
    QTest::newRow("Platzhalter") << "-"
                                 << "-";
    // An empty cell must stay empty and not turn into a single apostrophe.
    QTest::newRow("leer") << ""
                          << "";
    QTest::newRow("Name") << "Anna-Lena"
                          << "Anna-Lena";
    // Here the sign comes last. Grades with a tendency start with a digit and so are copied
    // unchanged.
    QTest::newRow("Note mit Tendenz") << "2-"
                                      << "2-";
    QTest::newRow("Gleich in der Mitte") << "a=b"
                                         << "a=b";
    // The en dash is a different character from the hyphen-minus and starts no formula.
    QTest::newRow("Gedankenstrich") << "–"
                                    << "–";
}

void TestKlassenarbeitBeschreibung::kopie_als_text() {
    QFETCH(QString, zelle);
    QFETCH(QString, kopiert);
    QCOMPARE(als_text_kopiert(zelle), kopiert);
}

// "Kopieren" guards every cell of its HTML and its text; the PDF's name
// list (the same table unguarded) shows the names as they are.
void TestKlassenarbeitBeschreibung::kopie_der_tabelle() {
    // The five rows cover a name that needs the guard twice with points and once without, the bare
    // hyphen, and points that are not a number.
    const Klassenarbeit b =
        punkte_blatt({{"=1+1", "37"}, {"-", "20"}, {"@Ida", ""}, {"Ole", "abc"}, {"+Pia", "10"}});
    const std::vector<Bewertung> bw = bewerte_alle(b);
    const SchluesselTabelle t = kopier_tabelle(b, bw);
    const auto zeile = [&](int i) { return bw[std::size_t(i)]; };
    // Grades and their texts are filled in from the evaluation, so this test doesn't depend on the
    // grading key; percentages and layout are spelled out. Missing and invalid points both leave
    // the points cell empty: "abc" itself does not reach the copy.
    const QString erwartet = QStringLiteral("Name\tPunkte\tNote\tNotentext\tProzent\r\n"
                                            "'=1+1\t37\t%1\t%2\t92,5 %\r\n"
                                            "-\t20\t%3\t%4\t50,0 %\r\n"
                                            "'@Ida\t\tfehlt\t\t\r\n"
                                            "Ole\t\tungültig\t\t\r\n"
                                            "'+Pia\t10\t%5\t%6\t25,0 %\r\n")
                                 .arg(zeile(0).note, zeile(0).text, zeile(1).note, zeile(1).text,
                                      zeile(4).note, zeile(4).text);
    QCOMPARE(tabelle_tsv(t), erwartet);
    const QString html = tabelle_html(t);
    QVERIFY(html.contains(QStringLiteral("<td>'=1+1</td>")));
    QVERIFY(html.contains(QStringLiteral("<td>'@Ida</td>")));
    QVERIFY(html.contains(QStringLiteral("<td>-</td>")));
    // The same sheet and evaluation give the bare name here, so the apostrophe is added for the
    // copy alone and not stored in the data.
    QCOMPARE(ergebnis_tabelle(b, bw).zeilen[0][0], QStringLiteral("=1+1"));
}

// Formula-like names in the copy, imported by LibreOffice with formula
// evaluation on (HTML as a pasted page, the text as pasted text), stay
// text; the same names unguarded do become formulas there.
void TestKlassenarbeitBeschreibung::kopie_in_libreoffice() {
    ZW_BRAUCHT_TABELLENKALKULATION();
    const QStringList namen = {QStringLiteral("=HYPERLINK(\"http://127.0.0.1/x\",\"klick\")"),
                               QStringLiteral("=1+1"),
                               QStringLiteral("=cmd|' /C calc'!A0"),
                               QStringLiteral("+1+1"),
                               QStringLiteral("-1+1"),
                               QStringLiteral("@SUM(1+1)"),
                               QStringLiteral("-")};
    QList<QStringList> zeilen;
    for (const QString& n : namen)
        zeilen.append({n, QStringLiteral("30")});
    const Klassenarbeit b = punkte_blatt(zeilen);
    const std::vector<Bewertung> bw = bewerte_alle(b);
    // Both tables come from the same evaluation and differ in the guard, so a different import
    // result can be put down to it.
    const SchluesselTabelle kopie = kopier_tabelle(b, bw), roh = ergebnis_tabelle(b, bw);

    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString d = ordner.path() + QLatin1Char('/');
    QVERIFY(_schreibe(d + QStringLiteral("kopie_html.html"), tabelle_html(kopie)));
    QVERIFY(_schreibe(d + QStringLiteral("kopie_text.csv"), tabelle_tsv(kopie)));
    QVERIFY(_schreibe(d + QStringLiteral("roh_html.html"), tabelle_html(roh)));
    QVERIFY(_schreibe(d + QStringLiteral("roh_text.csv"), tabelle_tsv(roh)));
    QString fehler;
    // The order matters: the loop below treats indexes 0 and 1 as guarded and 2 and 3 as raw.
    const QStringList mappen = test::calc_importieren(
        {d + QStringLiteral("kopie_html.html"), d + QStringLiteral("kopie_text.csv"),
         d + QStringLiteral("roh_html.html"), d + QStringLiteral("roh_text.csv")},
        ordner.path(), fehler);
    QVERIFY2(mappen.size() == 4, qPrintable(fehler));
    for (int m = 0; m < 4; ++m) {
        const QJsonObject mappe = test::openpyxl_lesen(mappen[m], fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // The sheet's name is read from the workbook, so the test needs no assumption about what
        // the import calls it.
        const QString blatt = mappe[QStringLiteral("blaetter")].toArray()[0].toString();
        int formeln = 0;
        for (int i = 0; i < namen.size(); ++i) {
            // Row 0 holds the headings, so name i stands in row i + 1; column 0 is the name
            // column.
            const QJsonObject zelle = test::openpyxl_zelle(mappe, blatt, i + 1, 0);
            if (zelle[QStringLiteral("t")].toString() == QStringLiteral("f"))
                ++formeln;
            else if (m < 2)
                // As copied (with its apostrophe) or without it, but a text.
                QVERIFY2(zelle[QStringLiteral("t")].toString() == QStringLiteral("s") &&
                             (zelle[QStringLiteral("v")].toString() == als_text_kopiert(namen[i]) ||
                              zelle[QStringLiteral("v")].toString() == namen[i]),
                         qPrintable(mappen[m] + QStringLiteral(": ") + namen[i]));
        }
        // The raw files are the counter-check: if they produced no formula either, the zero for
        // the guarded ones would prove nothing. More than zero is enough, as the bare hyphen is
        // not expected to become one.
        if (m < 2)
            QCOMPARE(formeln, 0);
        else
            QVERIFY2(formeln > 0, qPrintable(mappen[m])); // the import evaluates formulas
    }
}

// One row in each table: a computed column, a figure over it and a limit.
// Each is found in the table model, the copy, the PDF's text and the
// workbook (recalculated by LibreOffice: the figure's formula is right).
void TestKlassenarbeitBeschreibung::eine_zeile_je_neuerung() {
    // Must stand before the first push_back, as it remembers the table sizes on construction.
    const Zusatz zusatz;
    // A table entry is a function that appends its column to the list it is given; this one
    // ignores the sheet and always adds the column.
    spalten_tabelle().push_back([](const Klassenarbeit&, std::vector<Spalte>& s) {
        Spalte c;
        c.schluessel = QStringLiteral("bestanden");
        c.titel = QStringLiteral("Bestanden");
        c.text = [](const ZeilenSicht& z) {
            const std::optional<int> g = grundnote(z.bewertung.note);
            // Without a grade the cell stays empty instead of "nein", so a pupil who was absent,
            // like Emil below, doesn't count as failed.
            if (z.bewertung.art != Bewertung::Art::Benotet || !g)
                return QString();
            return *g <= 4 ? QStringLiteral("ja") : QStringLiteral("nein");
        };
        c.mappe = {c.titel, {}, true};
        // The closure keeps its own copy of the text function because c is moved into the list
        // right after; a reference to c would dangle. An empty text becomes a truly empty cell.
        c.zelle = [t = c.text](const ZeilenSicht& z) {
            const QString text = t(z);
            return text.isEmpty() ? mappe::Zelle::leer() : mappe::Zelle::als_text(text);
        };
        s.push_back(std::move(c));
    });
    kennzahlen_tabelle().push_back([](const KennzahlKontext& c, std::vector<Kennzahl>& l) {
        int n = 0;
        // The comparison adds 1 or 0. A graded row without a base grade falls back to 6 and so is
        // not counted as passed.
        for (const Bewertung& b : bewerte_alle(c.blatt))
            n += b.art == Bewertung::Art::Benotet && grundnote(b.note).value_or(6) <= 4;
        Kennzahl k;
        k.schluessel = QStringLiteral("bestanden");
        k.name = QStringLiteral("bestanden");
        k.text = QString::number(n);
        k.zahl = n;
        // [bestanden] refers to the column by its key, and "ja" must match the text that column
        // writes. Changing either one alone would make the recalculated figure differ from n.
        k.formel = QStringLiteral("COUNTIF([bestanden],\"ja\")");
        k.format = QStringLiteral("0");
        k.fenster = {2, QStringLiteral("lbl_zahlen"), QStringLiteral("bestanden"), k.text};
        k.seite = {3, QStringLiteral("Teilnahme"), {}, QStringLiteral("%1 bestanden").arg(n)};
        l.push_back(std::move(k));
    });
    // Taken before the push_back, so the new enum value equals the index its row is about to get;
    // afterwards the size would be one too high.
    const auto VIERTEL = Genehmigungsgrenze(int(genehmigungsgrenzen().size()));
    // The limit is the fraction 1/4, and the workbook formula multiplies instead of dividing: with
    // 2 of 4 grades it checks 2*4 > 4. Exactly a quarter, 1*4 > 4, is not above the limit.
    genehmigungsgrenzen().push_back({VIERTEL, QStringLiteral("ein Viertel"),
                                     QStringLiteral("mehr als ein Viertel"), 1, 4,
                                     QStringLiteral("%1*4>%2")});

    // 2 of 4 with a grade are 5 or 6: above a quarter, not above a half.
    const Klassenarbeit b = punkte_blatt(
        {{"Anton", "37"}, {"Berit", "10"}, {"Cem", "30"}, {"Dora", "5"}, {"Emil", ""}});
    const std::vector<Bewertung> bw = bewerte_alle(b);
    const Kennzahlen k = berechne_kennzahlen(b, bw, VIERTEL);
    QVERIFY(k.ueber_grenze);
    // The half is strict as well: 2 of 4 is exactly half and therefore not above it.
    QVERIFY(!ueber_grenze(k.anzahl_5_6, k.mit_notenwert(), Genehmigungsgrenze::Haelfte));
    QCOMPARE(grenze_text(VIERTEL), QStringLiteral("mehr als ein Viertel"));

    // The table model.
    KlassenarbeitModell modell;
    modell.setze_blatt(b);
    // The added description row is the last one, so its column is the last in the model.
    const int spalte = modell.columnCount() - 1;
    QCOMPARE(modell.headerData(spalte, Qt::Horizontal).toString(), QStringLiteral("Bestanden"));
    QCOMPARE(modell.data(modell.index(0, spalte)).toString(), QStringLiteral("ja"));
    QCOMPARE(modell.data(modell.index(1, spalte)).toString(), QStringLiteral("nein"));
    QVERIFY(!(modell.flags(modell.index(0, spalte)) & Qt::ItemIsEditable));

    // The copy.
    const QString tsv = tabelle_tsv(kopier_tabelle(b, bw));
    QVERIFY2(
        tsv.startsWith(QStringLiteral("Name\tPunkte\tNote\tNotentext\tProzent\tBestanden\r\n")),
        qPrintable(tsv));
    // Anton's line: 37 of 40 points are 92,5 %, followed directly by the new column and the line
    // end.
    QVERIFY2(tsv.contains(QStringLiteral("\t92,5 %\tja\r\n")), qPrintable(tsv));

    // The PDF: the figure and the limit on the page, the column in the name list.
    const QByteArray pdf = klassenarbeit_pdf_bytes(b, VIERTEL, QStringLiteral("16.12.2026 14:05"));
    const QString seite = test::woerter(test::pdf_text(pdf, 1));
    // The first text shows the new figure joining the existing "Teilnahme" line: 5 pupils are 4
    // graded and 1 absent, and 2 of the graded passed, Anton and Cem.
    for (const QString& teil :
         {QStringLiteral("Teilnahme 5 Schüler, 4 benotet, 1 fehlt, 2 bestanden"),
          QStringLiteral("Genehmigungsgrenze mehr als ein Viertel"),
          QStringLiteral("liegt über der Grenze")})
        QVERIFY2(seite.contains(teil), qPrintable(teil + QStringLiteral("\n---\n") + seite));
    const QString liste = test::woerter(test::pdf_text(pdf, 2));
    QVERIFY2(liste.contains(QStringLiteral("Prozent Bestanden")), qPrintable(liste));
    QVERIFY2(liste.contains(QStringLiteral("Berit")) && liste.contains(QStringLiteral("nein")),
             qPrintable(liste));

    // The workbook, every formula recalculated.
    ZW_BRAUCHT_TABELLENKALKULATION();
    // From here on a spreadsheet program is needed; the checks on model, copy and PDF come first
    // so that they don't depend on one.
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.path() + QStringLiteral("/neu.xlsx");
    speichere_klassenarbeit_mappe(pfad, b, bw, VIERTEL);
    QString fehler;
    // Recalculated values are read, so the figure checked below comes from the COUNTIF formula and
    // not from the number the test computed itself.
    const test::CalcBlaetter blaetter =
        test::calc_lesen({pfad}, test::Berechnung::NeuBerechnet, fehler);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    // The key begins with the base name of the saved file, so it has to change along with pfad. An
    // unknown key gives an empty list, which the row check below catches.
    const std::vector<QStringList> zellen = blaetter.value(QStringLiteral("neu-Klassenarbeit"));
    // The head stands above the table.
    const auto kopf = std::find_if(zellen.begin(), zellen.end(), [](const QStringList& z) {
        return z.value(0) == QStringLiteral("Name");
    });
    // Ensures the heading and two rows after it exist before kopf[1] and kopf[2] are read. If
    // "Name" isn't found the distance is 0 and the test stops here.
    QVERIFY(zellen.end() - kopf > 2);
    // Index 6 here, though the copy has the column at index 5: the workbook has one more column
    // before it.
    QCOMPARE(kopf[0].value(6), QStringLiteral("Bestanden"));
    QCOMPARE(kopf[1].value(6), QStringLiteral("ja"));
    QCOMPARE(kopf[2].value(6), QStringLiteral("nein"));
    // Looks up the sheet's lines by their first cell, with the second as value. A repeated first
    // cell overwrites the earlier one, so this suits labels that occur once.
    QHash<QString, QString> werte;
    for (const QStringList& z : zellen)
        werte.insert(z.value(0), z.value(1));
    QCOMPARE(werte.value(QStringLiteral("bestanden")), QStringLiteral("2"));
    QVERIFY(werte.contains(QStringLiteral("Genehmigungsgrenze: mehr als ein Viertel")));
    QVERIFY(werte.contains(QStringLiteral("⚠ Anteil der Noten 5 und 6 mehr als ein Viertel – die "
                                          "Klassenarbeit braucht die Genehmigung der "
                                          "Schulleitung.")));
}

// A QGuiApplication is needed because Qt's font handling, used when text is drawn into the PDF,
// doesn't work with a plain QCoreApplication.
ZW_TEST_MAIN_MIT(TestKlassenarbeitBeschreibung, QGuiApplication)
#include "test_klassenarbeit_beschreibung.moc"
