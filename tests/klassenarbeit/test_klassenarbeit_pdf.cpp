// The class test's page for the principal and the pupils' slips, read back
// with poppler as a reader of the documents would.

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "pdf_lesen.h"
#include "test_umgebung.h"

using namespace zw;

namespace {

const QDateTime JETZT(QDate(2026, 12, 16), QTime(14, 5));

Klassenarbeit klasse(int schueler) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = QStringLiteral("Klassenarbeit Nr. 2 – Brüche und Dezimalzahlen");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.maximalpunkte = QStringLiteral("40");
    for (int i = 0; i < schueler; ++i)
        b.zeilen.push_back({QStringLiteral("Schüler%1 Effi").arg(i + 1),
                            i == 1 ? QString() : QString::number((i * 7) % 41),
                            {}});
    return b;
}

} // namespace

class TestKlassenarbeitPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seite_fuer_die_schulleitung();
    void namensliste_auf_folgeseiten();
    void einleger_je_schueler();
    void diktat_und_dateien();
    void ohne_notenwert();
    void prozente_in_jedem_medium_data();
    void prozente_in_jedem_medium();
    void aufgabenanalyse();
};

void TestKlassenarbeitPdf::seite_fuer_die_schulleitung() {
    const Klassenarbeit b = klasse(10);
    const QByteArray pdf =
        klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Drittel, QStringLiteral("16.12.2026 14:05"));
    QCOMPARE(test::pdf_seiten(pdf), 1);
    const QString text = test::woerter(test::pdf_text(pdf));
    const Kennzahlen k = berechne_kennzahlen(b, bewerte_alle(b), Genehmigungsgrenze::Drittel);
    for (const QString& teil :
         {QStringLiteral("Klassenarbeit Nr. 2 – Brüche und Dezimalzahlen"),
          QStringLiteral("Fach: Mathematik"), QStringLiteral("Klasse: 7b"),
          QStringLiteral("Datum: 16.12.2026"), QStringLiteral("Maximalpunkte: 40"),
          QStringLiteral("Notenschlüssel"), QStringLiteral("1 sehr gut: 39,5 – 40 Punkte"),
          QStringLiteral("Notenspiegel"),
          QStringLiteral("Durchschnitt %1 (ganze Noten)")
              .arg(hundertstel_text(*k.durchschnitt_hundertstel)),
          QStringLiteral("Anteil der Noten 5 und 6 ") + anteil_text(k.anzahl_5_6, k.benotet),
          QStringLiteral("Genehmigungsgrenze mehr als ein Drittel"),
          QStringLiteral("Teilnahme 10 Schüler, 9 benotet, 1 fehlt"),
          QStringLiteral("Kenntnis genommen: Datum, Unterschrift der Schulleitung"),
          QStringLiteral("Datum, Unterschrift der Lehrkraft")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n---\n") + text));
    QCOMPARE(text.contains(QStringLiteral("Genehmigung der Schulleitung.")), k.ueber_grenze);
    // No ligatures in the text layer, fonts embedded, no names on page 1.
    QVERIFY(text.contains(QStringLiteral("Effi")) == false);
    const QString fonts = test::pdf_schriften(pdf);
    QVERIFY2(test::schriften_eingebettet(fonts), qPrintable(fonts));
}

void TestKlassenarbeitPdf::namensliste_auf_folgeseiten() {
    Klassenarbeit b = klasse(70);
    b.mit_namensliste = true;
    const QByteArray pdf = klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, QString());
    const int n = test::pdf_seiten(pdf);
    QVERIFY2(n >= 3, qPrintable(QString::number(n)));
    if (!qEnvironmentVariableIsEmpty("ZW_PDF_ABLAGE")) {
        QFile a(qEnvironmentVariable("ZW_PDF_ABLAGE") + QStringLiteral("/seite.pdf"));
        if (a.open(QIODevice::WriteOnly))
            a.write(pdf);
        QFile e(qEnvironmentVariable("ZW_PDF_ABLAGE") + QStringLiteral("/einleger.pdf"));
        if (e.open(QIODevice::WriteOnly))
            e.write(einleger_pdf_bytes(b, QString()));
    }
    const QString alles = test::pdf_text(pdf);
    for (int i = 1; i <= 70; ++i)
        QVERIFY2(alles.contains(QStringLiteral("Schüler%1 Effi\n").arg(i)) ||
                     alles.contains(QStringLiteral("Schüler%1 Effi ").arg(i)),
                 qPrintable(QString::number(i)));
    QCOMPARE(alles.count(QStringLiteral("Effi")), 70); // "ff" as two letters: no ligature
    QVERIFY(test::woerter(test::pdf_text(pdf, 2))
                .contains(QStringLiteral("Namensliste Name Punkte Note Notentext Prozent")));
    QVERIFY(test::woerter(test::pdf_text(pdf, 3))
                .startsWith(QStringLiteral("Name Punkte Note Notentext Prozent")));
    QVERIFY(alles.contains(QStringLiteral("Seite %1 von %1").arg(n)));
    // The absent pupil is listed as absent.
    QVERIFY(test::woerter(alles).contains(QStringLiteral("Schüler2 Effi fehlt")));
}

// One slip per graded pupil, with that pupil's name and no other.
void TestKlassenarbeitPdf::einleger_je_schueler() {
    const Klassenarbeit b = klasse(10);
    const QByteArray pdf = einleger_pdf_bytes(b, QString());
    QCOMPARE(test::pdf_seiten(pdf), 3); // 9 graded, 4 per page
    const std::vector<Bewertung> bw = bewerte_alle(b);
    const Kennzahlen k = berechne_kennzahlen(b, bw, Genehmigungsgrenze::Keine);
    int gefunden = 0;
    for (int seite = 1; seite <= 3; ++seite) {
        const QString text = test::woerter(test::pdf_text(pdf, seite));
        for (std::size_t i = 0; i < b.zeilen.size(); ++i) {
            const QString name = b.zeilen[i].name + QLatin1Char(' ');
            if (!text.contains(name))
                continue;
            ++gefunden;
            QVERIFY(bw[i].art == Bewertung::Art::Benotet);
            QVERIFY2(text.contains(QStringLiteral("%1 von 40 Punkten").arg(b.zeilen[i].wert)),
                     qPrintable(text));
            QVERIFY(text.contains(bw[i].text));
        }
        QVERIFY(text.contains(QStringLiteral("Klassendurchschnitt: %1")
                                  .arg(hundertstel_text(*k.durchschnitt_hundertstel))));
        QVERIFY(text.contains(QStringLiteral("Notenspiegel der Klasse – 1: %1 2: %2")
                                  .arg(k.spiegel[0])
                                  .arg(k.spiegel[1])));
        QVERIFY(text.contains(QStringLiteral("Unterschrift einer/eines Erziehungsberechtigten")));
    }
    QCOMPARE(gefunden, 9);
    QVERIFY(!test::woerter(test::pdf_text(pdf)).contains(QStringLiteral("Schüler2 Effi")));
    // Rendered as an image, every page has ink.
    QVERIFY(test::pdf_bild(pdf, 1, 30).size() > 0);
}

void TestKlassenarbeitPdf::diktat_und_dateien() {
    test::leere_datenverzeichnis();
    Klassenarbeit b = neue_klassenarbeit(Modus::Diktat, JETZT);
    b.thema = QStringLiteral("Bäume im Herbst");
    b.zeilen = {{QStringLiteral("Jonas"), QStringLiteral("3"), {}}};
    const QString seite = speichere_klassenarbeit_pdf(b, Genehmigungsgrenze::Keine);
    const QString einleger = speichere_einleger_pdf(b);
    QCOMPARE(seite, datenpfad(KLASSENARBEIT_PDF_FILE));
    QCOMPARE(einleger, datenpfad(EINLEGER_PDF_FILE));
    QFile f(seite);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = test::woerter(test::pdf_text(f.readAll()));
    QVERIFY2(text.contains(QStringLiteral("Fehlergrenzen")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("1 sehr gut: bis 0,5 Fehler")));
    QVERIFY(text.contains(QStringLiteral("Thema: Bäume im Herbst")));
    QVERIFY(text.contains(QStringLiteral("Art: klassisches Diktat")));
    QFile e(einleger);
    QVERIFY(e.open(QIODevice::ReadOnly));
    QVERIFY(
        test::woerter(test::pdf_text(e.readAll())).contains(QStringLiteral("Ergebnis: 3 Fehler")));
}

// A code without a base grade ("x") is graded but counts in no figure: the
// page shows it apart and takes the share of 5 and 6 of the others.
void TestKlassenarbeitPdf::ohne_notenwert() {
    Klassenarbeit b = neue_klassenarbeit(Modus::Diktat, JETZT);
    b.grenzen = DiktatGrenzen();
    b.grenzen.setze(QStringLiteral("x"), 0);
    b.grenzen.setze(QStringLiteral("5"), 1);
    b.zeilen = {{QStringLiteral("Jonas"), QStringLiteral("0"), {}},
                {QStringLiteral("Mia"), QStringLiteral("1"), {}}};
    const QString text = test::woerter(test::pdf_text(
        klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Drittel, QStringLiteral("x"))));
    for (const QString& teil :
         {QStringLiteral("Teilnahme 2 Schüler, 2 benotet, 0 fehlt, ohne Notenwert: 1"),
          QStringLiteral("Anteil der Noten 5 und 6 1 von 1 (100 %)"),
          QStringLiteral("Durchschnitt 5,00 (ganze Noten)")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n---\n") + text));
}

// Window column, panel, page and slip round the same way: half up from
// the exact fraction (the stored double of 8.5/40·100 lies below 21.25).
void TestKlassenarbeitPdf::prozente_in_jedem_medium_data() {
    QTest::addColumn<QString>("punkte");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("8,5 von 40") << "8,5"
                                << "40" << QStringLiteral("21,3 %");
    QTest::newRow("16,5 von 40") << "16,5"
                                 << "40" << QStringLiteral("41,3 %");
    QTest::newRow("1 von 16") << "1"
                              << "16" << QStringLiteral("6,3 %");
    QTest::newRow("2,3 von 8") << "2,3"
                               << "8" << QStringLiteral("28,8 %");
    QTest::newRow("1 von 3") << "1"
                             << "3" << QStringLiteral("33,3 %");
}

void TestKlassenarbeitPdf::prozente_in_jedem_medium() {
    QFETCH(QString, punkte);
    QFETCH(QString, maximum);
    QFETCH(QString, erwartet);
    Klassenarbeit b = klasse(0);
    b.maximalpunkte = maximum;
    b.zeilen.push_back({QStringLiteral("Effi Briest"), punkte, {}});
    const std::vector<Bewertung> bw = bewerte_alle(b);
    const Kennzahlen k = berechne_kennzahlen(b, bw, Genehmigungsgrenze::Keine);

    QString spalte;
    for (const Spalte& c : spalten(b, Spalte::Tabelle))
        if (c.schluessel == QLatin1String("prozent"))
            spalte = c.text(ZeilenSicht{b, b.zeilen[0], bw[0]});
    QCOMPARE(spalte, erwartet);

    QString tafel;
    for (const Kennzahl& z : kennzahlen(b, k, Genehmigungsgrenze::Keine))
        if (z.schluessel == QLatin1String("mittel_prozent"))
            tafel = z.text;
    QCOMPARE(tafel, erwartet);

    const QString seite = test::woerter(test::pdf_text(
        klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, QStringLiteral("16.12.2026"))));
    QVERIFY2(seite.contains(QStringLiteral("(%1)").arg(erwartet)), qPrintable(seite));
    const QString einleger = test::woerter(test::pdf_text(einleger_pdf_bytes(b, QString())));
    QVERIFY2(einleger.contains(QStringLiteral("(%1)").arg(erwartet)), qPrintable(einleger));
}

// Per task the mean points of the graded rows and their share of the
// task's maximum, in the panel (a line per task) and on the page.
void TestKlassenarbeitPdf::aufgabenanalyse() {
    Klassenarbeit b = klasse(0);
    b.aufgaben = {{QStringLiteral("Bruchrechnung"), 10}, {QString(), 30}};
    const auto zeile = [&](const char* name, QString a1, QString a2) {
        b.zeilen.push_back({QString::fromUtf8(name), {}, {std::move(a1), std::move(a2)}});
    };
    zeile("Anna", "8,5", "20");
    zeile("Ben", "7", "");      // an empty task counts 0
    zeile("Cem", "11", "30");   // above the task's maximum: invalid, left out
    zeile("Dana", "", "");      // absent
    zeile("Emil", "0,25", "1"); // 15,75 of 10 → 52,5 %; 21 of 30 → 23,3 %
    const Kennzahlen k = berechne_kennzahlen(b, bewerte_alle(b), Genehmigungsgrenze::Keine);
    QCOMPARE(k.benotet, 3);
    const std::vector<Kennzahl> liste = kennzahlen(b, k, Genehmigungsgrenze::Keine);
    QStringList tafel;
    for (const KennzahlZeilenText& z : kennzahl_zeilen(liste, &Kennzahl::fenster))
        if (z.zeile.startsWith(QLatin1String("lbl_aufgabe")))
            tafel << z.zeile + u'=' + z.teile.join(u'|');
    QCOMPARE(tafel, (QStringList{QStringLiteral("lbl_aufgabe1=Bruchrechnung: 5,25 von 10 Punkten "
                                                "(52,5 %)"),
                                 QStringLiteral("lbl_aufgabe2=Aufgabe 2: 7,00 von 30 Punkten "
                                                "(23,3 %)")}));
    const QString seite = test::woerter(test::pdf_text(
        klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, QStringLiteral("16.12.2026"))));
    QVERIFY2(seite.contains(QStringLiteral("Aufgabenanalyse Bruchrechnung: 5,25 von 10 Punkten "
                                           "(52,5 %), Aufgabe 2: 7,00 von 30 Punkten (23,3 %)")),
             qPrintable(seite));
    // Without a graded row the lines are empty and the page leaves them out.
    Klassenarbeit leer = b;
    leer.zeilen.resize(4);
    leer.zeilen.erase(leer.zeilen.begin(), leer.zeilen.begin() + 3);
    const Kennzahlen kl = berechne_kennzahlen(leer, bewerte_alle(leer), Genehmigungsgrenze::Keine);
    for (const Kennzahl& z : kennzahlen(leer, kl, Genehmigungsgrenze::Keine))
        if (z.schluessel.startsWith(QLatin1String("aufgabe")))
            QVERIFY(!z.zahl && z.seite.wert.isEmpty());
}

ZW_TEST_MAIN(TestKlassenarbeitPdf)
#include "test_klassenarbeit_pdf.moc"
