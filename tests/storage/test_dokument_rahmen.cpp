// The document frame: a table laid out into the page model over pages (its
// header on each), and the papers painted on other paged devices than the
// program's PDF writer, a printer among them.

#include "klassenarbeit/klassenarbeit_pdf.h"
#include "pdf_lesen.h"
#include "storage/dokument_rahmen.h"
#include "storage/pdf_farben.h"
#include "storage/schluessel_pdf.h"
#include "storage/uebersicht/pdf.h"
#include "test_umgebung.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>

#include <functional>

using namespace zw;
using namespace zw::dokument;

namespace {

constexpr Rahmen RAHMEN{500, 400, 500, 400, 300, 100, 60, false};
constexpr qreal INNEN_X = 80, INNEN_Y = 30;

Tabelle tabelle(int zeilen) {
    Tabelle t;
    t.kopf = {QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Punkte")};
    t.rechts = {false, false, true};
    for (int i = 0; i < zeilen; ++i)
        t.zeilen.append({QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                         i == 4 ? QStringLiteral("Ein Name, der nicht in seine Spalte passt")
                                : QStringLiteral("Effi Offenbach"),
                         QStringLiteral("%1,5").arg(i)});
    t.kopf_schrift = schrift(100, true);
    t.zellen_schrift = schrift(100);
    t.breiten = {600, 1500, 900};
    t.innen_x = INNEN_X;
    t.innen_y = INNEN_Y;
    t.kopf_hoehe = t.zeilen_hoehe = QFontMetricsF(t.zellen_schrift).lineSpacing() + 2 * INNEN_Y;
    t.schlusslinie = true;
    return t;
}

// A heading and a table of `zeilen` rows, the footer numbered.
Seitenmodell modell(int zeilen) {
    Seitenmodell m(QStringLiteral("Probe"), RAHMEN, QStringLiteral("Fuß"));
    Setzer s(m);
    s.text(schrift(200, true), pdf::FARBE_AKZENT, s.links(), s.y, QStringLiteral("Überschrift"));
    s.y += 400;
    s.tabelle(tabelle(zeilen));
    return m;
}

// Where pdftotext finds the words of page `seite`, in points: the corners
// of their boxes, in reading order.
std::vector<double> wortecken(const QByteArray& pdf, int seite) {
    const test::PdfDatei datei(pdf);
    const QString boxen =
        test::poppler_text(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-bbox")}
                                                            << test::nur_seite(seite)
                                                            << datei.pfad() << QStringLiteral("-"));
    std::vector<double> ecken;
    static const QRegularExpression ecke(QStringLiteral("[xy]M(?:in|ax)=\"([0-9.]+)\""));
    for (const QRegularExpressionMatch& m : ecke.globalMatch(boxen))
        ecken.push_back(m.captured(1).toDouble());
    return ecken;
}

std::vector<const Text*> texte(const Seite& seite) {
    std::vector<const Text*> t;
    for (const Element& e : seite.elemente)
        if (const auto* text = std::get_if<Text>(&e))
            t.push_back(text);
    return t;
}

} // namespace

class TestDokumentRahmen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabelle_ueber_seiten();
    void andere_geraete_data();
    void andere_geraete();
};

// Every row once and in order; each page opens its part of the table with
// the header's band and texts; nothing reaches into the footer; a page
// breaks only where the next row would have reached into it. A text too
// wide for its column is cut with "…", a right column's text ends at the
// column's padding.
void TestDokumentRahmen::tabelle_ueber_seiten() {
    const int n = 150;
    const Seitenmodell m = modell(n);
    const Tabelle t = tabelle(n);
    QVERIFY2(m.seiten.size() >= 3, qPrintable(QString::number(m.seiten.size())));
    int naechste = 1;
    for (std::size_t s = 0; s < m.seiten.size(); ++s) {
        const Seite& seite = m.seiten[s];
        const std::vector<const Text*> t_seite = texte(seite);
        // The header: its band, then its three texts, at the top of a
        // following page.
        qsizetype band = -1;
        for (std::size_t i = 0; i < seite.elemente.size() && band < 0; ++i) {
            const auto* f = std::get_if<Flaeche>(&seite.elemente[i]);
            if (f && f->farbe == pdf::FARBE_KOPF)
                band = qsizetype(i);
        }
        QVERIFY(band >= 0);
        const QRectF kopf = std::get<Flaeche>(seite.elemente[std::size_t(band)]).rechteck;
        if (s > 0)
            QCOMPARE(kopf.top(), RAHMEN.oben);
        QCOMPARE(kopf.width(), 3000.0);
        qreal unterste = 0;
        int kopftexte = 0;
        for (const Text* text : t_seite) {
            if (text->inhalt == QLatin1String("Nr") || text->inhalt == QLatin1String("Name") ||
                text->inhalt == QLatin1String("Punkte")) {
                ++kopftexte;
                continue;
            }
            unterste = std::max(unterste, text->grundlinie.y());
            if (text->grundlinie.x() == RAHMEN.links + INNEN_X && text->inhalt.size() == 3 &&
                text->inhalt[0].isDigit()) {
                QCOMPARE(text->inhalt.toInt(), naechste);
                ++naechste;
            }
        }
        QCOMPARE(kopftexte, 3);
        for (const Element& e : seite.elemente)
            if (const auto* f = std::get_if<Flaeche>(&e))
                QVERIFY(f->rechteck.bottom() <= RAHMEN.inhalt_unten() + 0.01);
        // A page ends because the next row would not have fit.
        if (s + 1 < m.seiten.size()) {
            const qreal zeile_unten =
                unterste - QFontMetricsF(t.zellen_schrift).ascent() - INNEN_Y + t.zeilen_hoehe;
            QVERIFY(zeile_unten + t.zeilen_hoehe > RAHMEN.inhalt_unten());
        }
    }
    QCOMPARE(naechste, n + 1);

    const std::vector<const Text*> erste = texte(m.seiten[0]);
    const QFontMetricsF fm(t.zellen_schrift);
    bool gekuerzt = false, rechts = false;
    for (const Text* text : erste) {
        if (text->inhalt.startsWith(QLatin1String("Ein Name"))) {
            gekuerzt = text->inhalt.endsWith(u'…') &&
                       fm.horizontalAdvance(text->inhalt) <= 1500 - 2 * INNEN_X;
        }
        if (text->inhalt == QLatin1String("7,5"))
            rechts = qAbs(text->grundlinie.x() + fm.horizontalAdvance(text->inhalt) -
                          (RAHMEN.links + 3000 - INNEN_X)) < 0.01;
    }
    QVERIFY(gekuerzt);
    QVERIFY(rechts);
}

// A paper: how it is painted on a device, and the program's PDF of it.
struct Papier {
    std::function<void(QPagedPaintDevice&)> malen;
    QByteArray pdf;
};

// The overview's rows for a few pupils, in its order.
struct Uebersicht {
    UnifiedRows rows;
    SchuelerGruppen gruppen;
    pdf::Seitenmodell seiten;
    Uebersicht() {
        for (int i = 0; i < 120; ++i)
            rows.push_back(
                {QStringLiteral("%1.03.2025 14:05").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("Schülerin %1").arg(i % 5), QStringLiteral("Mathematik"),
                 QStringLiteral("Lernzielkontrolle"), QStringLiteral("%1.5").arg(i % 40),
                 QString::number(1 + i % 6), QStringLiteral("Brüche")});
        gruppen = _ordne_nach_schueler(rows);
        seiten = pdf::gesamt_pdf_layout(rows, gruppen, QStringLiteral("07.03.2025 14:05"));
    }
};

// The papers of the program, each as its page model.
Seitenmodell papier(const QString& name) {
    if (name == QLatin1String("notenschluessel"))
        return schluessel_seiten(notenschluessel_tabelle(50, DEFAULT_SCHLUESSEL),
                                 QStringLiteral("07.03.2025 14:05"));
    if (name == QLatin1String("klassenarbeit")) {
        Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, QDateTime(QDate(2026, 12, 16), {}));
        b.titel = QStringLiteral("Klassenarbeit Nr. 2");
        b.maximalpunkte = QStringLiteral("40");
        for (int i = 0; i < 60; ++i)
            b.zeilen.push_back(
                {QStringLiteral("Schüler %1").arg(i + 1), QString::number(i % 41), {}});
        b.mit_namensliste = true;
        return klassenarbeit_seiten(b, Genehmigungsgrenze::Drittel, QStringLiteral("stempel"));
    }
    return modell(150);
}

void TestDokumentRahmen::andere_geraete_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("geraet");
    QTest::newRow("Probe, PDF-Schreiber mit 300 dpi")
        << QStringLiteral("probe") << QStringLiteral("pdf300");
    QTest::newRow("Probe, Drucker (PDF-Ausgabe, hohe Auflösung)")
        << QStringLiteral("probe") << QStringLiteral("drucker");
    QTest::newRow("Notenschlüssel, Drucker")
        << QStringLiteral("notenschluessel") << QStringLiteral("drucker");
    QTest::newRow("Klassenarbeit mit Namensliste, Drucker")
        << QStringLiteral("klassenarbeit") << QStringLiteral("drucker");
    QTest::newRow("Gesamtübersicht, Drucker")
        << QStringLiteral("gesamtuebersicht") << QStringLiteral("drucker");
}

// A paper painted on another device than the PDF writer at the frame's
// resolution: A4, the same pages with the same text, line by line, each
// word where it stands in the program's PDF, and each page's "Seite n von
// m".
void TestDokumentRahmen::andere_geraete() {
    QFETCH(QString, name);
    QFETCH(QString, geraet);
    const Uebersicht uebersicht;
    Papier p;
    const Seitenmodell m = papier(name);
    if (name == QLatin1String("gesamtuebersicht")) {
        p.malen = [&](QPagedPaintDevice& g) {
            pdf::male_gesamt(uebersicht.rows, uebersicht.seiten, g);
        };
        p.pdf = pdf::gesamt_pdf_bytes(uebersicht.rows, uebersicht.seiten);
    } else {
        p.malen = [&](QPagedPaintDevice& g) { male(m, g); };
        p.pdf = pdf_bytes(m);
    }
    const QByteArray& vorbild = p.pdf;
    const int seiten = test::pdf_seiten(vorbild);
    QVERIFY(seiten >= 1);

    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath(QStringLiteral("geraet.pdf"));
    if (geraet == QLatin1String("pdf300")) {
        QPdfWriter writer(pfad);
        writer.setResolution(300);
        p.malen(writer);
        QCOMPARE(writer.resolution(), 300);
    } else {
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pfad);
        QVERIFY(drucker.resolution() != DPI);
        p.malen(drucker);
    }
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QCOMPARE(test::pdf_seiten(pdf), seiten);
    QVERIFY(test::pdf_info(pdf).contains(QStringLiteral("(A4)")));
    std::size_t woerter = 0;
    for (int s = 1; s <= seiten; ++s) {
        const QString text = test::pdf_text(pdf, s);
        QCOMPARE(text, test::pdf_text(vorbild, s));
        if (seiten > 1)
            QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(s).arg(seiten)));
        const std::vector<double> ecken = wortecken(pdf, s), soll = wortecken(vorbild, s);
        QVERIFY(!soll.empty());
        woerter += soll.size() / 4;
        QCOMPARE(ecken.size(), soll.size());
        for (std::size_t i = 0; i < soll.size(); ++i)
            QVERIFY2(qAbs(ecken[i] - soll[i]) < 0.2,
                     qPrintable(QStringLiteral("%1 statt %2").arg(ecken[i]).arg(soll[i])));
    }
    QVERIFY2(woerter > 100, qPrintable(QString::number(woerter)));
}

ZW_TEST_MAIN(TestDokumentRahmen)
#include "test_dokument_rahmen.moc"
