// Dates as typed into the class sheet's date field.

#include "common/datum_eingabe.h"
#include "test_umgebung.h"

#include <QTest>

using namespace zw;

class TestDatumEingabe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lesen_data();
    void lesen();
};

void TestDatumEingabe::lesen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("datum");
    const QDate d(2026, 12, 18);
    QTest::newRow("TT.MM.JJJJ") << "18.12.2026" << d;
    // The two-digit year 26 has to come out as 2026, not 1926, here and in the TTMMJJ row.
    QTest::newRow("TT.MM.JJ") << "18.12.26" << d;
    QTest::newRow("TTMMJJJJ") << "18122026" << d;
    QTest::newRow("TTMMJJ") << "181226" << d;
    // Day and month may have one digit, and the day comes first: 1.2. is 1 February, not 2
    // January.
    QTest::newRow("einstellig") << "1.2.2026" << QDate(2026, 2, 1);
    QTest::newRow("Leerzeichen außen") << " 18.12.2026 " << d;
    QTest::newRow("Schaltjahr") << "29.02.2028" << QDate(2028, 2, 29);
    // Never another date: what the calendar lacks or is cut short is none.
    QTest::newRow("kein 29. Februar") << "29.02.2026" << QDate();
    QTest::newRow("31. Februar") << "31.02.2026" << QDate();
    QTest::newRow("Monat 13") << "18.13.2026" << QDate();
    QTest::newRow("Tag 0") << "00.12.2026" << QDate();
    QTest::newRow("ohne Jahr") << "18.12." << QDate();
    QTest::newRow("nur der Tag") << "18" << QDate();
    QTest::newRow("dreistelliges Jahr") << "18.12.202" << QDate();
    // Without dots the length decides: six digits hold a two-digit year, eight a four-digit one,
    // and seven leave open which digit is missing.
    QTest::newRow("sieben Ziffern") << "1812202" << QDate();
    QTest::newRow("ISO") << "2026-12-18" << QDate();
    QTest::newRow("leer") << "" << QDate();
    QTest::newRow("Buchstaben") << "18.Dez.2026" << QDate();
}

void TestDatumEingabe::lesen() {
    QFETCH(QString, text);
    QFETCH(QDate, datum);
    QCOMPARE(lese_datum(text), datum);
    // An error text has to be there exactly when no date comes out, so the two functions can't
    // disagree; empty input counts as an error too.
    QCOMPARE(datum_fehler(text).isEmpty(), datum.isValid());
}

ZW_TEST_MAIN(TestDatumEingabe)
#include "test_datum_eingabe.moc"
