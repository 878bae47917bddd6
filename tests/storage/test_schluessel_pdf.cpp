/*
 * Checks the PDF output of the two key tables by building a SchluesselTabelle, rendering it and
 * reading the result back as page count, document info and text. Three tests work on bytes in
 * memory and pass the time stamp in. The last one saves through the data directory, so it depends
 * on the program's clock and on the folder's state, which init() resets before each test function.
 */
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "pdf_lesen.h"
#include "storage/schluessel_pdf.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>

using namespace zw;

class TestSchluesselPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() { test::leere_datenverzeichnis(); }

    void notenschluessel_eine_seite();
    void lange_tabelle_auf_mehreren_seiten();
    void text_ohne_ligaturen();
    void speichern_im_datenverzeichnis();
};

// Title, bounds, every row and the footer on one A4 page.
void TestSchluesselPdf::notenschluessel_eine_seite() {
    const SchluesselTabelle t = notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL);
    const QByteArray pdf = schluessel_pdf_bytes(t, QStringLiteral("07.03.2025 14:05"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(test::pdf_seiten(pdf), 1);
    QVERIFY(test::pdf_info(pdf).contains(QStringLiteral("(A4)")));
    const QString text = test::pdf_text(pdf);
    // The list matches whole lines only, while text.contains further down accepts a fragment. Each
    // line, like the expected note, goes through test::woerter so that both sides have the same
    // form.
    QStringList zeilen = text.split(u'\n');
    for (QString& z : zeilen)
        z = test::woerter(z);
    QVERIFY2(zeilen.contains(QStringLiteral("Notenschlüssel – 50 Punkte")), qPrintable(text));
    QVERIFY2(zeilen.contains(test::woerter(t.hinweise[0])), qPrintable(text));
    QVERIFY(zeilen.contains(QStringLiteral("Note Punkte von Punkte bis Prozent ab")));
    for (const QStringList& z : t.zeilen)
        QVERIFY2(zeilen.contains(z.join(u' ')), qPrintable(z.join(u' ')));
    QVERIFY2(text.contains(QStringLiteral("Zensurwerk - Kreidelicht")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("07.03.2025 14:05")));
    // A table that fits on one page carries no page number.
    QVERIFY(!text.contains(QStringLiteral("Seite 1")));
}

// An edited limits table of hundreds of codes: every row once, the header
// on every page, pages numbered.
void TestSchluesselPdf::lange_tabelle_auf_mehreren_seiten() {
    DiktatGrenzen grenzen;
    // The padded counter makes each code unique: i = 37 gives "2 Code 037" with the limit 18.5.
    for (int i = 0; i < 150; ++i)
        grenzen.setze(QStringLiteral("%1 Code %2").arg(1 + i % 6).arg(i, 3, 10, QLatin1Char('0')),
                      i / 2.0);
    const QByteArray pdf = schluessel_pdf_bytes(diktat_tabelle(grenzen), QStringLiteral("stempel"));
    const int n = test::pdf_seiten(pdf);
    QVERIFY2(n >= 3, qPrintable(QString::number(n)));
    const QString text = test::pdf_text(pdf);
    // The column heading stands in for the header row, so its count must equal the page count.
    QCOMPARE(text.count(QStringLiteral("Fehler bis")), n);
    QCOMPARE(text.count(QStringLiteral(" Code ")), 150);
    // Samples the codes 000, 037, 074, 111 and 148, spread from the first row to nearly the last.
    for (int i = 0; i < 150; i += 37)
        QVERIFY(text.contains(QStringLiteral("Code %1)").arg(i, 3, 10, QLatin1Char('0'))));
    // One arg() call fills both places, so with four pages this looks for "Seite 4 von 4", the
    // last page.
    QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(n)));
}

// The text layer holds the letters as typed: no ligature glyphs (U+FB00 to
// U+FB06), so a search for "ffi" finds the codes, in the rows and the title.
void TestSchluesselPdf::text_ohne_ligaturen() {
    DiktatGrenzen grenzen;
    const QStringList woerter = {QStringLiteral("offiziell"), QStringLiteral("Schiff"),
                                 QStringLiteral("Flug"), QStringLiteral("Stoffle"),
                                 QStringLiteral("fit")};
    for (int i = 0; i < woerter.size(); ++i)
        grenzen.setze(QStringLiteral("%1 %2").arg(1 + i).arg(woerter[i]), i);
    SchluesselTabelle t = diktat_tabelle(grenzen);
    t.titel = QStringLiteral("Fehlergrenzen – offiziell");
    const QString text = test::pdf_text(schluessel_pdf_bytes(t, QStringLiteral("stempel")));
    for (char16_t ligatur = 0xFB00; ligatur <= 0xFB06; ++ligatur)
        QVERIFY2(!text.contains(QChar(ligatur)), qPrintable(text));
    // The absence of ligatures would also hold for lost text, so the words themselves must be
    // found.
    for (const QString& wort : woerter)
        QVERIFY2(text.contains(wort), qPrintable(wort));
    QVERIFY(text.contains(QStringLiteral("Fehlergrenzen – offiziell")));
}

void TestSchluesselPdf::speichern_im_datenverzeichnis() {
    // A fixed clock makes the stamp in the saved file predictable; the empty function further down
    // ends this.
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
    const SchluesselTabelle t = notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL);
    const QString pfad = speichere_schluessel_pdf(t, NOTENSCHLUESSEL_PDF_FILE);
    QCOMPARE(pfad, datenpfad(NOTENSCHLUESSEL_PDF_FILE));
    const QByteArray pdf = test::lies_datendatei(NOTENSCHLUESSEL_PDF_FILE);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(test::pdf_text(pdf, 0, false).contains(QStringLiteral("Erstellt am 07.03.2025 14:05")));
    // The PDF must be the only file left, so a leftover temporary file would fail here.
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files), QStringList{"notenschluessel.pdf"});
    setze_uhr({});

    // A plain file where the data directory belongs: the failure names it.
    test::leere_datenverzeichnis();
    // Opening for writing creates the blocking file, which works only because the directory was
    // removed just before.
    QFile sperre(config_dir());
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    try {
        speichere_schluessel_pdf(diktat_tabelle(DIKTAT_DEFAULT), DIKTATGRENZEN_PDF_FILE);
        // Reached only when the save throws nothing.
        QFAIL("kein Fehler");
    } catch (const Fehler& f) {
        QVERIFY2(f.beschreibung().contains(QStringLiteral(".zensurwerk_demo")),
                 qPrintable(f.beschreibung()));
    }
    // Removed as a file, since leere_datenverzeichnis() deletes only a directory. Success also
    // shows that the failed save left the file in place.
    QVERIFY(QFile::remove(config_dir()));
}

// Points HOME at a temporary directory before the application and the test object exist, so the
// deletions above stay inside it.
ZW_TEST_MAIN(TestSchluesselPdf)
#include "test_schluessel_pdf.moc"
