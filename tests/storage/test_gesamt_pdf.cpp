#include "common/pfade.h"
#include "common/uhr.h"
#include "storage/csv_lesen.h"
#include "storage/gesamt_pdf.h"
#include "storage/gesamtuebersicht.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace zw;
using namespace zw::pdf;

namespace {

// Rows of groups of the given sizes, in overview order; each row's
// description is unique ("<name> #<n>").
UnifiedRows gruppen(const QList<int>& groessen) {
    UnifiedRows rows;
    for (qsizetype g = 0; g < groessen.size(); ++g) {
        const QString name = QStringLiteral("Schüler %1").arg(g, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < groessen[g]; ++i)
            rows.push_back({QStringLiteral("07.03.2025 10:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                            name, QStringLiteral("Mathematik"), QStringLiteral("Lernzielkontrolle"),
                            QStringLiteral("42.0"), QStringLiteral("2-"),
                            QStringLiteral("%1 #%2").arg(name).arg(i)});
    }
    return rows;
}

QString text_von(const QString& pdf, int seite = 0) {
    QProcess p;
    QStringList argumente{QStringLiteral("-layout")};
    if (seite > 0)
        argumente << QStringLiteral("-f") << QString::number(seite) << QStringLiteral("-l")
                  << QString::number(seite);
    p.start(QStringLiteral("pdftotext"), argumente << pdf << QStringLiteral("-"));
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext fehlgeschlagen: %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestGesamtPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() {
        setze_uhr({});
        test::leere_datenverzeichnis();
    }

    void seitenmodell_data();
    void seitenmodell();
    void lange_texte_umbrochen();
    void pdf_aus_den_protokollen();
    void ohne_zeilen_nichts_geschrieben();
};

void TestGesamtPdf::initTestCase() {
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
}

// The page model keeps its promises for tables of every length: nothing below
// the content area, a heading never without its table header and first row,
// the header on every page with rows, every row once and in order, a summary
// after each group's last row.
void TestGesamtPdf::seitenmodell_data() {
    QTest::addColumn<QList<int>>("groessen");
    QTest::newRow("eine zeile") << QList<int>{1};
    QTest::newRow("lange tabelle") << QList<int>{230};
    QList<int> viele;
    for (int i = 0; i < 120; ++i)
        viele.append(1 + (i * 7) % 13);
    QTest::newRow("viele kleine gruppen") << viele;
    QList<int> grenzfaelle;
    for (int i = 30; i < 75; ++i)
        grenzfaelle.append(i); // each ending at another height of its page
    QTest::newRow("jede hoehe am seitenende") << grenzfaelle;
}

void TestGesamtPdf::seitenmodell() {
    QFETCH(QList<int>, groessen);
    const UnifiedRows rows = gruppen(groessen);
    const Seitenmodell m = gesamt_pdf_layout(rows, QStringLiteral("07.03.2025 14:05"));

    QCOMPARE(qsizetype(m.gruppen.size()), groessen.size());
    QCOMPARE(m.seiten.front().bloecke.front().art, BlockArt::Titel);
    qsizetype naechste_zeile = 0;
    std::vector<int> zusammenfassungen(m.gruppen.size());
    for (std::size_t s = 0; s < m.seiten.size(); ++s) {
        const auto& b = m.seiten[s].bloecke;
        QVERIFY2(!b.empty(), qPrintable(QStringLiteral("Seite %1 leer").arg(s + 1)));
        bool kopf_gesehen = false;
        qreal unten = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            const QString wo = QStringLiteral("Seite %1, Block %2").arg(s + 1).arg(i);
            QVERIFY2(b[i].y >= unten - 0.01, qPrintable(wo + QStringLiteral(" überlappt")));
            QVERIFY2(b[i].y >= RAND_OBEN, qPrintable(wo));
            unten = b[i].y + b[i].hoehe;
            QVERIFY2(unten <= INHALT_UNTEN + 0.01, qPrintable(wo + QStringLiteral(" zu tief")));
            switch (b[i].art) {
            case BlockArt::Ueberschrift:
                if (!b[i].fortsetzung) {
                    QVERIFY2(i + 2 < b.size() && b[i + 1].art == BlockArt::Tabellenkopf &&
                                 b[i + 2].art == BlockArt::Zeile,
                             qPrintable(wo + QStringLiteral(": Überschrift allein")));
                } else {
                    QCOMPARE(i, std::size_t(0));
                }
                break;
            case BlockArt::Tabellenkopf:
                kopf_gesehen = true;
                break;
            case BlockArt::Zeile: {
                QVERIFY2(kopf_gesehen, qPrintable(wo + QStringLiteral(": Zeile ohne Kopf")));
                QCOMPARE(b[i].zeile, naechste_zeile);
                QCOMPARE(b[i].erste_textzeile, 0);
                ++naechste_zeile;
                break;
            }
            case BlockArt::Zusammenfassung: {
                const Gruppe& g = m.gruppen[std::size_t(b[i].gruppe)];
                QCOMPARE(naechste_zeile, g.bis);
                ++zusammenfassungen[std::size_t(b[i].gruppe)];
                break;
            }
            case BlockArt::Titel:
                QCOMPARE(s, std::size_t(0));
                break;
            }
        }
    }
    QCOMPARE(naechste_zeile, qsizetype(rows.size()));
    for (int z : zusammenfassungen)
        QCOMPARE(z, 1);
}

// Texts wider than their column wrap; a row taller than a page goes on over
// the next pages, line by line; nothing is lost.
void TestGesamtPdf::lange_texte_umbrochen() {
    UnifiedRows rows = gruppen({3});
    QString lang;
    for (int i = 0; i < 900; ++i)
        lang += QStringLiteral("Wort%1 ").arg(i);
    rows[1].beschreibung = lang.trimmed();
    rows[1].fach_thema = QStringLiteral("Ein_sehr_langes_Thema_ohne_jede_Lücke_das_nicht_passt\r\n"
                                        "zweite Zeile\tmit Tab");
    const Seitenmodell m = gesamt_pdf_layout(rows, QStringLiteral("07.03.2025 14:05"));

    const auto& zellen = m.umbrueche.value(1);
    QVERIFY(zellen[BESCHREIBUNG].size() > 100);
    QCOMPARE(zellen[BESCHREIBUNG].join(QLatin1Char(' ')), lang.trimmed());
    QVERIFY(zellen[FACH_THEMA].size() >= 3);
    QCOMPARE(
        zellen[FACH_THEMA].join(QString()).remove(QLatin1Char(' ')),
        QStringLiteral("Ein_sehr_langes_Thema_ohne_jede_Lücke_das_nicht_passtzweiteZeilemitTab"));
    QVERIFY(!m.umbrueche.contains(0));

    // Row 1 spans pages: its pieces follow each other without gap or overlap.
    int zeilen = 0, stuecke = 0;
    for (const Seite& s : m.seiten) {
        for (const Block& b : s.bloecke) {
            if (b.art == BlockArt::Zeile && b.zeile == 1) {
                QCOMPARE(b.erste_textzeile, zeilen);
                zeilen += b.textzeilen;
                ++stuecke;
                QVERIFY(b.y + b.hoehe <= INHALT_UNTEN + 0.01);
            }
        }
    }
    QCOMPARE(zeilen, int(zellen[BESCHREIBUNG].size()));
    QVERIFY(stuecke >= 2);
}

// The whole operation from two logs: both files, the same order in both, and
// a PDF whose text holds every heading in order, every row, the page numbers
// and the repeated table header, in embedded fonts.
void TestGesamtPdf::pdf_aus_den_protokollen() {
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    for (int i = 0; i < 70; ++i)
        noten += QStringLiteral("%1.03.2025 10:00;Zimmermann;Mathe;%2.0;2;Eintrag Z%3\r\n")
                     .arg(1 + i % 28)
                     .arg(i)
                     .arg(i)
                     .toUtf8();
    noten += "07.03.2025 09:00;\xC3\x96mer;\"Physik; Optik\";12.5;3+;befriedigend (3+)\r\n"
             "07.03.2025 09:01;-;Kunst;1.0;6;ungen\xC3\xBCgend (6)\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    test::lege_datendatei_an(
        DIKTAT_EXPORT_FILE,
        "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
        "08.03.2025 11:00;Zo\xC3\xAB;Der Igel;H\xC3\xB6rdiktat;3.0;3+;Zoe eins\r\n"
        "01.03.2025 11:00;Anna;B\xC3\xA4ume;;0.0;1;Anna eins\r\n"
        "02.03.2025 11:00;;Wald;Umdrehdiktat;9.0;5;ohne Namen\r\n");

    const GesamtErgebnis e = erstelle_gesamtuebersicht();
    QCOMPARE(e.zeilen, qsizetype(75));
    QCOMPARE(e.schueler, qsizetype(4));
    QVERIFY(e.seiten >= 3);

    // The CSV holds the rows in the PDF's order.
    const std::vector<QStringList> csv = lies_csv(test::lies_datendatei(GESAMT_CSV_FILE));
    QCOMPARE(csv.size(), std::size_t(76));
    QStringList namen;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        if (namen.isEmpty() || namen.back() != csv[i][1])
            namen.append(csv[i][1]);
    }
    QCOMPARE(namen, (QStringList{"Anna", QStringLiteral("Ömer"), "Zimmermann",
                                 QStringLiteral("Zoë"), "", "-"}));

    const QString pdf = datenpfad(GESAMT_PDF_FILE);
    QVERIFY(test::lies_datendatei(GESAMT_PDF_FILE).startsWith("%PDF-"));
    const QString text = text_von(pdf);
    qsizetype pos = text.indexOf(QStringLiteral("Gesamtübersicht"));
    QVERIFY(pos >= 0);
    QVERIFY(text.contains(QStringLiteral("Version 1.5.2 (Demo)")));
    QVERIFY(text.contains(QStringLiteral("Erstellt am 07.03.2025 14:05")));
    QVERIFY(text.contains(QStringLiteral("Seite 1 von %1").arg(e.seiten)));
    QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(e.seiten)));
    for (const QString& kopf :
         {QStringLiteral("Anna"), QStringLiteral("Ömer"), QStringLiteral("Zimmermann"),
          QStringLiteral("Zoë"), QStringLiteral("Ohne Namen")}) {
        const qsizetype hier = text.indexOf(
            QRegularExpression(QStringLiteral("^ *%1 *$").arg(QRegularExpression::escape(kopf)),
                               QRegularExpression::MultilineOption),
            pos);
        QVERIFY2(hier > pos, qPrintable(kopf));
        pos = hier;
    }
    for (int i = 0; i < 70; ++i)
        QVERIFY2(text.contains(QStringLiteral("Eintrag Z%1\n").arg(i)),
                 qPrintable(QString::number(i)));
    for (const QString& t : {QStringLiteral("Zoe eins"), QStringLiteral("Anna eins"),
                             QStringLiteral("ohne Namen"), QStringLiteral("ungenügend (6)"),
                             QStringLiteral("Physik; Optik"), QStringLiteral("Hördiktat")})
        QVERIFY2(text.contains(t), qPrintable(t));

    // Zimmermann's long table goes on over a page break with its header again.
    const QString seite2 = text_von(pdf, 2);
    QVERIFY2(seite2.contains(QStringLiteral("Zimmermann (Fortsetzung)")), qPrintable(seite2));
    for (const QString& spalte : spaltentitel())
        QVERIFY2(seite2.contains(spalte), qPrintable(spalte));

    // Fonts are embedded.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(30000));
    const QStringList zeilen =
        QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!zeilen.isEmpty());
    for (const QString& z : zeilen)
        QVERIFY2(z.contains(QStringLiteral("DejaVuSans")) &&
                     z.simplified().split(u' ').at(4) == QStringLiteral("yes"),
                 qPrintable(z));
}

// Without a row, nothing is written and an earlier overview stays.
void TestGesamtPdf::ohne_zeilen_nichts_geschrieben() {
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n;;\r\n");
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alt");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "alt");
    QCOMPARE(erstelle_gesamtuebersicht().zeilen, qsizetype(0));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alt"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("alt"));
}

ZW_TEST_MAIN(TestGesamtPdf)
#include "test_gesamt_pdf.moc"
