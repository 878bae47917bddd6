// The class test's page for the principal and the pupils' slips, read back
// with poppler as a reader of the documents would.

#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "notenbuch/konferenzliste.h"
#include "pdf_lesen.h"
#include "test_umgebung.h"

#include <QFontMetricsF>

using namespace zw;

namespace {

// A fixed time keeps the expected text stable: the date line on the page is compared with "Datum:
// 16.12.2026", which must not depend on the day the test runs.
const QDateTime JETZT(QDate(2026, 12, 16), QTime(14, 5));

// Class with known results out of 40 points. For ten pupils the values are 0, none, 14, 21, 28,
// 35, 1, 8, 15 and 22, so nine are graded.
Klassenarbeit klasse(int schueler) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = QStringLiteral("Klassenarbeit Nr. 2 – Brüche und Dezimalzahlen");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.maximalpunkte = QStringLiteral("40");
    // Names count from 1 while i counts from 0: i == 1 is "Schüler2", whose empty value makes that
    // pupil absent. The modulus 41 keeps the points within 0 to 40; i = 6 gives 42 % 41 = 1.
    for (int i = 0; i < schueler; ++i)
        b.zeilen.push_back({QStringLiteral("Schüler%1 Effi").arg(i + 1),
                            i == 1 ? QString() : QString::number((i * 7) % 41),
                            {}});
    return b;
}

// The texts a page model sets, each with the box its glyphs take.
std::vector<std::pair<QRectF, QString>> texte_der_seite(const dokument::Seite& seite) {
    std::vector<std::pair<QRectF, QString>> texte;
    for (const dokument::Element& e : seite.elemente) {
        if (const auto* t = std::get_if<dokument::Text>(&e)) {
            const QFontMetricsF fm(t->schrift);
            texte.push_back({QRectF(t->grundlinie.x(), t->grundlinie.y() - fm.ascent(),
                                    fm.horizontalAdvance(t->inhalt), fm.ascent() + fm.descent()),
                             t->inhalt});
        }
    }
    return texte;
}

// The first two texts whose boxes overlap, "a / b", or nothing (lines set
// one below the other may touch).
QString ueberdeckung(const std::vector<std::pair<QRectF, QString>>& texte) {
    for (std::size_t i = 0; i < texte.size(); ++i)
        for (std::size_t j = i + 1; j < texte.size(); ++j)
            if (texte[i].first.adjusted(1, 1, -1, -1).intersects(texte[j].first))
                return texte[i].second + QStringLiteral(" / ") + texte[j].second;
    return {};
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
    void teilnahme_data();
    void teilnahme();
    void lehrkraft_und_schule();
    void einleger_fuer_die_eltern();
    void einleger_lange_namen_data();
    void einleger_lange_namen();
    void namensliste_lange_namen_data();
    void namensliste_lange_namen();
    void prozente_in_jedem_medium_data();
    void prozente_in_jedem_medium();
    void aufgabenanalyse();
    void schluessel_und_aufgaben_im_satz_data();
    void schluessel_und_aufgaben_im_satz();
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
    // Every page of the list says which test, class, subject and date it
    // belongs to, above the table's header.
    for (int seite = 2; seite <= n; ++seite) {
        const QString text = test::woerter(test::pdf_text(pdf, seite));
        QVERIFY2(text.startsWith(QStringLiteral(
                     "Namensliste – Klassenarbeit Nr. 2 – Brüche und Dezimalzahlen Fach: "
                     "Mathematik · Klasse: 7b · Datum: 16.12.2026 · Maximalpunkte: 40 Name "
                     "Punkte Note Notentext Prozent")),
                 qPrintable(text));
    }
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
    // The 6 is every count above the 5-'s 15,5.
    QVERIFY2(text.contains(QStringLiteral("6 ungenügend: ab 16 Fehler")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("bis 16 Fehler")));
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
         {QStringLiteral("Teilnahme 2 Schüler, 2 benotet (davon 1 ohne Notenwert), 0 fehlen"),
          QStringLiteral("Anteil der Noten 5 und 6 1 von 1 (100 %)"),
          QStringLiteral("Durchschnitt 5,00 (ganze Noten)")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n---\n") + text));
}

// The page's "Teilnahme": every row counted once, the graded without a
// value inside the graded, the absent in singular or plural, the invalid
// named when there are any.
void TestKlassenarbeitPdf::teilnahme_data() {
    QTest::addColumn<int>("benotet");
    QTest::addColumn<int>("ohne");
    QTest::addColumn<int>("fehlen");
    QTest::addColumn<int>("ungueltig");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Klasse von 28")
        << 23 << 1 << 2 << 2
        << QStringLiteral("Teilnahme 28 Schüler, 24 benotet (davon 1 ohne Notenwert), 2 fehlen, "
                          "2 ungültig");
    QTest::newRow("je einer") << 1 << 0 << 1 << 1
                              << QStringLiteral(
                                     "Teilnahme 3 Schüler, 1 benotet, 1 fehlt, 1 ungültig");
    QTest::newRow("alle da") << 2 << 0 << 0 << 0
                             << QStringLiteral("Teilnahme 2 Schüler, 2 benotet, 0 fehlen Datum,");
}

void TestKlassenarbeitPdf::teilnahme() {
    QFETCH(int, benotet);
    QFETCH(int, ohne);
    QFETCH(int, fehlen);
    QFETCH(int, ungueltig);
    QFETCH(QString, erwartet);
    Klassenarbeit b = neue_klassenarbeit(Modus::Diktat, JETZT);
    b.grenzen = DiktatGrenzen();
    b.grenzen.setze(QStringLiteral("x"), 0);
    b.grenzen.setze(QStringLiteral("3"), 5);
    const auto zeilen = [&](int anzahl, const QString& wert) {
        for (int i = 0; i < anzahl; ++i)
            b.zeilen.push_back({QStringLiteral("Kind%1").arg(b.zeilen.size() + 1), wert, {}});
    };
    zeilen(benotet, QStringLiteral("2"));
    zeilen(ohne, QStringLiteral("0"));
    zeilen(fehlen, QString());
    zeilen(ungueltig, QStringLiteral("zwei"));
    const QString text = test::woerter(
        test::pdf_text(klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, QStringLiteral("x"))));
    QVERIFY2(text.contains(erwartet), qPrintable(text));
}

// The teacher and the school remembered in the data folder's settings
// stand in the head of the page and of every slip.
void TestKlassenarbeitPdf::lehrkraft_und_schule() {
    test::leere_datenverzeichnis();
    setze_einstellung(EINSTELLUNG_LEHRKRAFT, QStringLiteral("Frau Dr. Weber"));
    setze_einstellung(EINSTELLUNG_SCHULE, QStringLiteral("Gesamtschule am Hafen"));
    const Klassenarbeit b = klasse(3);
    const QString seite =
        test::woerter(test::pdf_text(klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, {})));
    const QString einleger = test::woerter(test::pdf_text(einleger_pdf_bytes(b, {})));
    for (const QString& text : {seite, einleger}) {
        QVERIFY2(text.contains(QStringLiteral("Lehrkraft: Frau Dr. Weber")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Schule: Gesamtschule am Hafen")), qPrintable(text));
    }
    QCOMPARE(einleger.count(QStringLiteral("Lehrkraft: Frau Dr. Weber")), 2);
    // Forgotten, they are gone from the papers.
    setze_einstellung(EINSTELLUNG_LEHRKRAFT, QString());
    setze_einstellung(EINSTELLUNG_SCHULE, QString());
    QVERIFY(!test::woerter(test::pdf_text(einleger_pdf_bytes(b, {})))
                 .contains(QStringLiteral("Lehrkraft")));
}

// A slip names each task's points and speaks to the parents.
void TestKlassenarbeitPdf::einleger_fuer_die_eltern() {
    Klassenarbeit b = klasse(0);
    b.aufgaben = {{QStringLiteral("Aufgabe 1"), 10}, {QStringLiteral("Textaufgabe"), 30}};
    b.zeilen = {{QStringLiteral("Jonas"), {}, {QStringLiteral("7,5"), QStringLiteral("20")}},
                {QStringLiteral("Mia"), {}, {QStringLiteral("10"), QString()}}};
    const QString text = test::woerter(test::pdf_text(einleger_pdf_bytes(b, {})));
    for (const QString& teil :
         {QStringLiteral("Aufgaben – Aufgabe 1: 7,5 von 10 Textaufgabe: 20 von 30"),
          QStringLiteral("Aufgaben – Aufgabe 1: 10 von 10 Textaufgabe: – von 30"),
          QStringLiteral("Klassendurchschnitt: ")})
        QVERIFY2(text.contains(teil), qPrintable(teil + QStringLiteral("\n---\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("ganze Noten")), qPrintable(text));
}

// Long names wrap, the longest are cut with "…", and no text of a slip
// reaches into another slip or its signature line; direction controls in a
// name don't turn its letters round.
void TestKlassenarbeitPdf::einleger_lange_namen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gelesen"); // what a reader finds on the slip
    const QString lang = QStringLiteral("Maximiliane-Charlotte Friederike Ottilie "
                                        "von Hohenzollern-Sigmaringen zu Wittgenstein-"
                                        "Berleburg und Schwarzenberg-Hohenlohe Effi");
    QTest::newRow("120 Zeichen") << lang << lang;
    QTest::newRow("10 000 Zeichen")
        << QStringLiteral("Langname ").repeated(1111).left(10000) << QStringLiteral("Langname");
    QTest::newRow("U+202E") << QStringLiteral("\u202EAnna Berg") << QStringLiteral("Anna Berg");
}

void TestKlassenarbeitPdf::einleger_lange_namen() {
    QFETCH(QString, name);
    QFETCH(QString, gelesen);
    Klassenarbeit b = klasse(6);
    for (std::size_t i = 0; i < b.zeilen.size(); i += 2)
        b.zeilen[i].name = name;
    b.aufgaben = {{QStringLiteral("Aufgabe 1"), 20}, {QStringLiteral("Aufgabe 2"), 20}};
    for (Schueler& z : b.zeilen)
        z.aufgaben = {QStringLiteral("10"), QStringLiteral("5")};
    b.zeilen[1].aufgaben = {}; // absent
    const QByteArray pdf = einleger_pdf_bytes(b, {});
    if (!qEnvironmentVariableIsEmpty("ZW_PDF_ABLAGE")) {
        QFile a(qEnvironmentVariable("ZW_PDF_ABLAGE") +
                QStringLiteral("/einleger_%1.pdf").arg(QString::number(name.size())));
        if (a.open(QIODevice::WriteOnly))
            a.write(pdf);
    }
    // Read in reading order (without the layout, the grade beside the name
    // would stand between its lines).
    const QString text = test::woerter(test::pdf_text(pdf, 0, false));
    QVERIFY2(text.contains(gelesen), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Unterschrift einer/eines Erziehungsberechtigten")), 5);

    const dokument::Seitenmodell modell = einleger_seiten(b, {});
    for (const dokument::Seite& seite : modell.seiten) {
        std::vector<qreal> schnitte, unterschriften;
        for (const dokument::Element& e : seite.elemente) {
            if (const auto* l = std::get_if<dokument::Linie>(&e))
                schnitte.push_back(l->linie.y1());
            else if (const auto* f = std::get_if<dokument::Flaeche>(&e))
                unterschriften.push_back(f->rechteck.top());
        }
        const auto texte = texte_der_seite(seite);
        std::sort(schnitte.begin(), schnitte.end());
        for (const auto& [box, inhalt] : texte) {
            QVERIFY2(box.right() <= dokument::SEITE_BREITE, qPrintable(inhalt));
            // Inside one slip, and above or below its signature line.
            const auto unten = std::upper_bound(schnitte.begin(), schnitte.end(), box.top());
            QVERIFY2(unten != schnitte.begin() && unten != schnitte.end(), qPrintable(inhalt));
            QVERIFY2(box.bottom() <= *unten, qPrintable(inhalt));
            for (const qreal u : unterschriften) {
                if (u > *(unten - 1) && u < *unten)
                    QVERIFY2(box.bottom() <= u || box.top() >= u + 5, qPrintable(inhalt));
            }
        }
        const QString zugleich = ueberdeckung(texte);
        QVERIFY2(zugleich.isEmpty(), qPrintable(zugleich));
    }
}

// In the name list a long name wraps within its row, which grows: a name
// of 120 characters and one at the sheet's limit stand there whole, only one
// far beyond it is cut with "…", a name that fits stays on one line, and no
// text reaches into another row, another column or the footer.
void TestKlassenarbeitPdf::namensliste_lange_namen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gelesen"); // what a reader finds in the list
    QTest::addColumn<bool>("gekuerzt");
    QTest::addColumn<int>("jeder"); // every how many'th pupil has the name
    const QString lang = QStringLiteral("Maximiliane-Charlotte Friederike Ottilie "
                                        "von Hohenzollern-Sigmaringen zu Wittgenstein-"
                                        "Berleburg und Schwarzenberg-Hohenlohe Effi");
    // Every name alike: the column is as wide as the name, which fits on
    // one line.
    QTest::newRow("kurze Namen") << QStringLiteral("Anton Richter")
                                 << QStringLiteral("Anton Richter") << false << 1;
    QTest::newRow("120 Zeichen") << lang << lang << false << 3;
    const QString grenze =
        QStringLiteral("Wilhelmine ").repeated(20).left(KLASSENARBEIT_HOECHSTENS_ZEICHEN - 5) +
        QStringLiteral(" Effi");
    QTest::newRow("200 Zeichen") << grenze << grenze << false << 3;
    QTest::newRow("10 000 Zeichen") << QStringLiteral("Langname ").repeated(1111).left(10000)
                                    << QStringLiteral("Langname") << true << 3;
}

void TestKlassenarbeitPdf::namensliste_lange_namen() {
    QFETCH(QString, name);
    QFETCH(QString, gelesen);
    QFETCH(bool, gekuerzt);
    QFETCH(int, jeder);
    Klassenarbeit b = klasse(40);
    b.mit_namensliste = true;
    for (std::size_t i = 0; i < b.zeilen.size(); i += std::size_t(jeder))
        b.zeilen[i].name = name;
    const QByteArray pdf = klassenarbeit_pdf_bytes(b, Genehmigungsgrenze::Keine, QString());
    if (!qEnvironmentVariableIsEmpty("ZW_PDF_ABLAGE")) {
        QFile a(qEnvironmentVariable("ZW_PDF_ABLAGE") +
                QStringLiteral("/namensliste_%1.pdf").arg(QString::number(name.size())));
        if (a.open(QIODevice::WriteOnly))
            a.write(pdf);
    }
    // In reading order the lines of one name follow each other (the reader
    // joins a line ending in a hyphen to the next, without it).
    const QString text = test::woerter(test::pdf_text(pdf, 0, false));
    QVERIFY2(QString(text).remove(u'-').contains(QString(gelesen).remove(u'-')),
             qPrintable(text.mid(text.indexOf(QStringLiteral("Namensliste")), 3000)));
    QCOMPARE(text.count(QChar(0x2026)) > 0, gekuerzt);

    const dokument::Seitenmodell modell = klassenarbeit_seiten(b, Genehmigungsgrenze::Keine, {});
    QVERIFY(modell.seiten.size() >= 2);
    // Names that fit stand on one line each.
    QStringList zeilen;
    for (const dokument::Seite& seite : modell.seiten)
        for (const dokument::Element& e : seite.elemente)
            if (const auto* t = std::get_if<dokument::Text>(&e))
                zeilen << t->inhalt;
    for (const Schueler& s : b.zeilen)
        if (s.name != name || jeder == 1)
            QVERIFY2(zeilen.contains(s.name), qPrintable(s.name));
    for (std::size_t s = 1; s < modell.seiten.size(); ++s) {
        const auto texte = texte_der_seite(modell.seiten[s]);
        for (const auto& [box, inhalt] : texte) {
            QVERIFY2(box.left() >= modell.rahmen.links - 1 &&
                         box.right() <= dokument::SEITE_BREITE - modell.rahmen.rechts + 1,
                     qPrintable(inhalt));
            QVERIFY2(box.bottom() <= modell.rahmen.inhalt_unten(), qPrintable(inhalt));
        }
        const QString zugleich = ueberdeckung(texte);
        QVERIFY2(zugleich.isEmpty(), qPrintable(zugleich));
    }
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

// The key on the principal's page: no grade's range runs into the next
// grade's word, whatever the maximum and the cuts, and every text stays
// within the page's width. The task analysis and the slips' task points
// stand whole: a line breaks between two tasks, never inside "4 von 10".
void TestKlassenarbeitPdf::schluessel_und_aufgaben_im_satz_data() {
    QTest::addColumn<int>("modus");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("aufgaben");
    QTest::newRow("50 Punkte, Viertel im Schlüssel") << int(Modus::Punkte) << "50" << 4;
    QTest::newRow("100 Punkte, 92/81/67/50/30") << int(Modus::Punkte) << "100" << 7;
    QTest::newRow("ein großes Maximum") << int(Modus::Punkte) << "123456789,5" << 0;
    QTest::newRow("Diktat") << int(Modus::Diktat) << "" << 0;
}

void TestKlassenarbeitPdf::schluessel_und_aufgaben_im_satz() {
    QFETCH(int, modus);
    QFETCH(QString, maximum);
    QFETCH(int, aufgaben);
    Klassenarbeit b = neue_klassenarbeit(Modus(modus), JETZT);
    b.titel = QStringLiteral("Bruchrechnung");
    b.klasse = QStringLiteral("7b");
    if (b.modus == Modus::Punkte) {
        b.maximalpunkte = maximum;
        if (maximum == QLatin1String("50"))
            b.schluessel = {{1, 97.5}, {2, 80.5}, {3, 65.5}, {4, 47.5}, {5, 21.5}};
        else
            b.schluessel = {{1, 92}, {2, 81}, {3, 67}, {4, 50}, {5, 30}};
        for (int a = 0; a < aufgaben; ++a)
            b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(a + 1), 10});
    }
    for (int i = 0; i < 3; ++i) {
        QStringList punkte;
        for (int a = 0; a < aufgaben; ++a)
            punkte << QString::number((i + a) % 11);
        b.zeilen.push_back({QStringLiteral("Schüler%1 Effi").arg(i + 1),
                            aufgaben ? QString() : QString::number(3 * i + 1), punkte});
    }

    const dokument::Seitenmodell seite = klassenarbeit_seiten(b, Genehmigungsgrenze::Keine, {});
    const auto texte = texte_der_seite(seite.seiten.front());
    for (const auto& [box, inhalt] : texte)
        QVERIFY2(box.right() <= dokument::SEITE_BREITE - seite.rahmen.rechts + 1,
                 qPrintable(inhalt));
    const QString zugleich = ueberdeckung(texte);
    QVERIFY2(zugleich.isEmpty(), qPrintable(zugleich));

    if (aufgaben == 0)
        return;
    // The task analysis beside it: each task's figure whole on its line.
    int analysiert = 0;
    for (const auto& [box, inhalt] : texte)
        if (inhalt.startsWith(QStringLiteral("Aufgabe "))) {
            QCOMPARE(inhalt.count(QStringLiteral(" von ")), inhalt.count(QStringLiteral(": ")));
            analysiert += int(inhalt.count(QStringLiteral(" von ")));
        }
    QCOMPARE(analysiert, aufgaben);
    int stuecke = 0;
    for (const dokument::Seite& s : einleger_seiten(b, {}).seiten)
        for (const auto& [box, inhalt] : texte_der_seite(s)) {
            if (!inhalt.contains(QStringLiteral(" von ")) ||
                inhalt.contains(QStringLiteral("Punkten")))
                continue;
            // As many "von" as tasks begun on the line: each stands whole.
            QCOMPARE(inhalt.count(QStringLiteral(" von ")), inhalt.count(QStringLiteral(": ")));
            stuecke += int(inhalt.count(QStringLiteral(" von ")));
        }
    QCOMPARE(stuecke, 3 * aufgaben);
}
