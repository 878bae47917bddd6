// The texts of the overview command's success box, without widgets: the
// counts in German form, the three files, and the hints on look-alike names
// and on texts the workbook cut.

#include "common/pfade.h"
#include "test_umgebung.h"
#include "ui/gesamtuebersicht_text.h"

#include <QDir>

using namespace zw;

// Each row from ergebnis_text_data describes one overview result and the wording expected for it;
// Qt Test pairs the two slots by the _data suffix and runs ergebnis_text once per row. That slot
// fills a GesamtErgebnis from the row and compares the complete text with a fixed frame into which
// the row's counts and hints are set. Columns are fetched by name and type, so a change to one in
// the data slot needs the same change in the QFETCH lines.
class TestGesamtuebersichtText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ergebnis_text_data();
    void ergebnis_text();
};

namespace {

// The leading blank line belongs to the hint itself, so it can follow the PDF's path or the hint
// on cut texts without a separator added by the row.
const QString NAMEN_ANFANG = QStringLiteral(
    "\n\nHinweis: Diese Namen unterscheiden sich nur in Groß- und Kleinschreibung oder in "
    "Leerzeichen und stehen deshalb getrennt:\n");
const QString NAMEN_ENDE = QStringLiteral(
    "\nIst dieselbe Person gemeint, bitte den Namen in der Ergebnistabelle angleichen.");

// `anzahl` cut texts, one per row of the overview sheet from row 2 on.
std::vector<mappe::Kuerzung> kuerzungen(int anzahl) {
    std::vector<mappe::Kuerzung> k;
    // The loop gives rows 2, 3 and 4 for a count of 3, and an empty list for 0, which the rows
    // without a hint on cut texts rely on.
    for (int i = 0; i < anzahl; ++i)
        k.push_back({QStringLiteral("Übersicht"), i + 2, QStringLiteral("Beschreibung")});
    return k;
}

} // namespace

void TestGesamtuebersichtText::ergebnis_text_data() {
    // The values streamed into a row must have exactly the column's type: a bare 4 is an int and
    // would not match, hence the qsizetype(...) casts below.
    QTest::addColumn<qsizetype>("zeilen");
    QTest::addColumn<qsizetype>("schueler");
    QTest::addColumn<int>("seiten");
    QTest::addColumn<QList<QStringList>>("aehnlich");
    QTest::addColumn<int>("gekuerzt");
    QTest::addColumn<QString>("zahlen");   // the three counts as the box shows them
    QTest::addColumn<QString>("hinweise"); // what follows the PDF's path

    QTest::newRow("ohne Hinweise") << qsizetype(4) << qsizetype(2) << 1 << QList<QStringList>{} << 0
                                   << QStringLiteral("4\nSchülerinnen und Schüler: 2\n"
                                                     "Seiten im PDF: 1")
                                   << QString();
    QTest::newRow("Tausender mit Punkt")
        << qsizetype(80000) << qsizetype(1234) << 2345 << QList<QStringList>{} << 0
        << QStringLiteral("80.000\nSchülerinnen und Schüler: 1.234\nSeiten im PDF: 2.345")
        << QString();
    QTest::newRow("ähnliche Namen")
        << qsizetype(3) << qsizetype(2) << 1
        << QList<QStringList>{{QStringLiteral("lena"), QStringLiteral("Lena")}} << 0
        << QStringLiteral("3\nSchülerinnen und Schüler: 2\nSeiten im PDF: 1")
        << NAMEN_ANFANG + QStringLiteral("„lena“, „Lena“") + NAMEN_ENDE;

    // Twelve groups are two more than the text lists: the first ten appear as lines, and a single
    // "…" line stands for the rest.
    QList<QStringList> zwoelf;
    QStringList zehn_zeilen;
    for (int i = 1; i <= 12; ++i) {
        // Pads to two digits, so 1 becomes "01" and 12 stays "12".
        const QString nr = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // Three spellings per number, with a double space, a small k and the plain form; 12 groups
        // of 3 make the 36 pupils of the row.
        zwoelf.append({QStringLiteral("Kind  ") + nr, QStringLiteral("kind ") + nr,
                       QStringLiteral("Kind ") + nr});
        if (i <= 10)
            zehn_zeilen << QStringLiteral("„Kind  %1“, „kind %1“, „Kind %1“").arg(nr);
    }
    QTest::newRow("höchstens zehn Sätze")
        << qsizetype(36) << qsizetype(36) << 1 << zwoelf << 0
        << QStringLiteral("36\nSchülerinnen und Schüler: 36\nSeiten im PDF: 1")
        << NAMEN_ANFANG + zehn_zeilen.join(u'\n') + QStringLiteral("\n…") + NAMEN_ENDE;

    const QString gekuerzt_anfang = QStringLiteral("\n\nHinweis: In der Arbeitsmappe ");
    const QString gekuerzt_mitte =
        QStringLiteral(" mit „…“ gekürzt, weil eine Zelle höchstens 32.767 Zeichen fasst "
                       "(Tabelle und PDF enthalten den ganzen Text): ");
    // A single cut takes the singular "wurde ein Text" and names its one place without a
    // remainder.
    QTest::newRow("ein Text gekürzt")
        << qsizetype(1) << qsizetype(1) << 1 << QList<QStringList>{} << 1
        << QStringLiteral("1\nSchülerinnen und Schüler: 1\nSeiten im PDF: 1")
        << gekuerzt_anfang + QStringLiteral("wurde ein Text") + gekuerzt_mitte +
               QStringLiteral("Blatt „Übersicht“, Zeile 2, „Beschreibung“.");
    // Only the first three places are named, so 1500 cuts leave 1497 others. With both hints
    // present, the one on the workbook comes before the names.
    QTest::newRow("viele Texte gekürzt, dazu ähnliche Namen")
        << qsizetype(2000) << qsizetype(2) << 40
        << QList<QStringList>{{QStringLiteral("Anna  Lena"), QStringLiteral("Anna Lena")}} << 1500
        << QStringLiteral("2.000\nSchülerinnen und Schüler: 2\nSeiten im PDF: 40")
        << gekuerzt_anfang + QStringLiteral("wurden 1.500 Texte") + gekuerzt_mitte +
               QStringLiteral("Blatt „Übersicht“, Zeile 2, „Beschreibung“; Blatt „Übersicht“, "
                              "Zeile 3, „Beschreibung“; Blatt „Übersicht“, Zeile 4, "
                              "„Beschreibung“ und 1497 weitere.") +
               NAMEN_ANFANG + QStringLiteral("„Anna  Lena“, „Anna Lena“") + NAMEN_ENDE;
}

// The whole text, byte for byte: the hints stand after the PDF's path, the
// workbook's first.
void TestGesamtuebersichtText::ergebnis_text() {
    QFETCH(qsizetype, zeilen);
    QFETCH(qsizetype, schueler);
    QFETCH(int, seiten);
    QFETCH(QList<QStringList>, aehnlich);
    QFETCH(int, gekuerzt);
    QFETCH(QString, zahlen);
    QFETCH(QString, hinweise);
    GesamtErgebnis e;
    e.zeilen = zeilen;
    e.schueler = schueler;
    e.seiten = seiten;
    e.aehnliche_namen = aehnlich;
    e.gekuerzt = kuerzungen(gekuerzt);

    // The zw:: is needed because the plain name would find this test slot. The call to arg binds
    // only to the literal with the three paths, and passing them together keeps a "%" inside one
    // path from being taken for a placeholder.
    QCOMPARE(zw::ergebnis_text(e),
             QStringLiteral("Die Gesamtübersicht wurde erstellt.\n\nErgebnisse: ") + zahlen +
                 QStringLiteral("\n\nTabelle:\n%1\n\nArbeitsmappe:\n%2\n\nPDF:\n%3")
                     .arg(QDir::toNativeSeparators(datenpfad(GESAMT_CSV_FILE)),
                          QDir::toNativeSeparators(datenpfad(GESAMT_XLSX_FILE)),
                          QDir::toNativeSeparators(datenpfad(GESAMT_PDF_FILE))) +
                 hinweise);
}

ZW_TEST_MAIN(TestGesamtuebersichtText)
#include "test_gesamtuebersicht_text.moc"
