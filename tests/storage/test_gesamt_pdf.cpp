#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "pdf_lesen.h"
#include "storage/csv_lesen.h"
#include "storage/gesamtuebersicht.h"
#include "storage/uebersicht/pdf.h"
#include "storage/uebersicht/pdf_text.h"
#include "test_umgebung.h"

#include <QDir>
#include <QFile>

using namespace zw;
using namespace zw::pdf;

namespace {

// The groups of rows that are in overview order already: each run of one
// name, the rows without a name as one group.
SchuelerGruppen folge_gruppen(const UnifiedRows& rows) {
    // The rows are scanned once and not sorted, so a name that returns after another one opens a
    // second group. Callers therefore have to pass rows that already stand together by name.
    SchuelerGruppen gruppen;
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const QString& name = rows[std::size_t(i)].name;
        const bool ohne = _ohne_namen(name);
        // For a row without a name the name comparison is skipped, so "" followed by "-" stays in
        // one group although the texts differ, provided _ohne_namen holds for both. The empty
        // check comes first because back() on an empty container is undefined.
        if (gruppen.empty() || gruppen.back().ohne_namen != ohne ||
            (!ohne && gruppen.back().name != name))
            gruppen.push_back({ohne ? QString() : name, ohne, i, i});
        // bis is exclusive. The group is pushed with both bounds at i and extended here, so a
        // group of rows 4 to 6 ends up as 4 and 7, and the next group starts at 7.
        gruppen.back().bis = i + 1;
    }
    return gruppen;
}

// Rows of groups of the given sizes, in overview order; each row's
// description is unique ("<name> #<n>").
UnifiedRows gruppen(const QList<int>& groessen) {
    // A size of 0 would yield no row and hence no group, while the page model test expects as many
    // groups as sizes; sizes must be at least 1.
    UnifiedRows rows;
    for (qsizetype g = 0; g < groessen.size(); ++g) {
        // Padding to three digits keeps the names in text order as well: "Schüler 009" comes
        // before "Schüler 010". This holds up to 1000 groups.
        const QString name = QStringLiteral("Schüler %1").arg(g, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < groessen[g]; ++i)
            rows.push_back({QStringLiteral("07.03.2025 10:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                            name, QStringLiteral("Mathematik"), QStringLiteral("Lernzielkontrolle"),
                            QStringLiteral("42.0"), QStringLiteral("2-"),
                            QStringLiteral("%1 #%2").arg(name).arg(i)});
    }
    return rows;
}

} // namespace

// Qt Test calls the private slots: initTestCase once at the start, init before each test function
// and each of its data rows, cleanupTestCase once at the end. A slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestGesamtPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { test::leere_datenverzeichnis(); }
    void cleanupTestCase() {
        // Hands over an empty function in place of the fixed clock, so the lambda from
        // initTestCase isn't kept beyond the tests.
        setze_uhr({});
        test::leere_datenverzeichnis();
    }

    void seitenmodell_data();
    void seitenmodell();
    void spalten_nach_inhalt();
    void zahl_deutsch_data();
    void zahl_deutsch();
    void punkte_und_fehler_getrennt();
    void lange_texte_umbrochen();
    void riesige_zelle_ganz_und_abbrechbar();
    void pdf_aus_den_protokollen();
    void viele_verschiedene_werte();
    void abbruch_beim_einteilen_schreibt_nichts();
    void abbruch_beim_speichern_laesst_beide_alt();
    void ohne_zeilen_nichts_geschrieben();
};

// Fixes the time to 7 March 2025, 14:05. The full export test looks for exactly this stamp in the
// text "Erstellt am 07.03.2025 14:05"; change both together.
void TestGesamtPdf::initTestCase() {
    setze_uhr([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5)); });
}

// The page model keeps its promises for tables of every length: nothing below
// the content area, a heading never without its table header and first row,
// the header on every page with rows, every row once and in order, a summary
// after each group's last row. A table that fits on a page is never broken,
// and goes to a new page only when it doesn't fit on the rest of the last
// one; a longer table keeps at least three rows on each side of every break.
void TestGesamtPdf::seitenmodell_data() {
    QTest::addColumn<QList<int>>("groessen");
    QTest::newRow("eine zeile") << QList<int>{1};
    QTest::newRow("lange tabelle") << QList<int>{230};
    // 7 and 13 have no common factor, so the sizes run through all values from 1 to 13 before they
    // repeat: 1, 8, 2, 9 and so on.
    QList<int> viele;
    for (int i = 0; i < 120; ++i)
        viele.append(1 + (i * 7) % 13);
    QTest::newRow("viele kleine gruppen") << viele;
    QList<int> grenzfaelle;
    for (int i = 30; i < 75; ++i)
        grenzfaelle.append(i); // each ending at another height of its page
    QTest::newRow("jede hoehe am seitenende") << grenzfaelle;
    // After the insert there are 31 groups with 280 rows. The long table stands in the middle, so
    // small groups come both before and after a table that has to be broken.
    QList<int> klasse(30, 6);
    klasse.insert(17, 100);
    QTest::newRow("30 mal 6 und eine lange") << klasse;
}

// Works in two passes over the pages: the first checks each block against its neighbours and the
// running row count, the second adds up each group by page to judge where tables were broken. A
// failed check leaves the function at once, so the second pass can rely on what the first has
// shown.
void TestGesamtPdf::seitenmodell() {
    QFETCH(QList<int>, groessen);
    const UnifiedRows rows = gruppen(groessen);
    const Seitenmodell m =
        gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("07.03.2025 14:05"));

    QCOMPARE(qsizetype(m.gruppen.size()), groessen.size());
    QCOMPARE(m.seiten.front().bloecke.front().art, BlockArt::Titel);
    // Index of the row that has to come next, carried across pages. A skipped, doubled or swapped
    // row makes the comparison at the next row block fail.
    qsizetype naechste_zeile = 0;
    std::vector<int> zusammenfassungen(m.gruppen.size());
    for (std::size_t s = 0; s < m.seiten.size(); ++s) {
        const auto& b = m.seiten[s].bloecke;
        QVERIFY2(!b.empty(), qPrintable(QStringLiteral("Seite %1 leer").arg(s + 1)));
        // Reset on each page, which is what forces the table header to be repeated after a page
        // break. Within a page one header is enough to satisfy it.
        bool kopf_gesehen = false;
        // Lower edge of the block before. Each block must start at or below it; the 0.01 allows
        // for rounding in the added heights.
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
                    // Checks the size first, since the two following blocks are read by index. A
                    // heading as the last or last but one block of a page therefore fails here
                    // instead of reading past the end.
                    QVERIFY2(i + 2 < b.size() && b[i + 1].art == BlockArt::Tabellenkopf &&
                                 b[i + 2].art == BlockArt::Zeile,
                             qPrintable(wo + QStringLiteral(": Überschrift allein")));
                } else {
                    // A continued heading is allowed just as the first block of its page, because
                    // it exists to name a table that began earlier.
                    QCOMPARE(i, std::size_t(0));
                }
                break;
            case BlockArt::Tabellenkopf:
                kopf_gesehen = true;
                break;
            case BlockArt::Zeile: {
                QVERIFY2(kopf_gesehen, qPrintable(wo + QStringLiteral(": Zeile ohne Kopf")));
                QCOMPARE(b[i].zeile, naechste_zeile);
                // With these short texts a row fits on one page, so a block must begin with the
                // first text line of its row. Rows that are split over pages are covered by
                // lange_texte_umbrochen.
                QCOMPARE(b[i].erste_textzeile, 0);
                ++naechste_zeile;
                break;
            }
            case BlockArt::Zusammenfassung: {
                const Gruppe& g = m.gruppen[std::size_t(b[i].gruppe)];
                // bis is exclusive and naechste_zeile has already moved past the last row drawn,
                // so equality means the summary follows directly on the last row of its own group.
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
    // Completes the order check: without it, rows missing at the very end would go unnoticed. The
    // loop below does the same for summaries, since a group without one never reaches the case
    // above.
    QCOMPARE(naechste_zeile, qsizetype(rows.size()));
    for (int z : zusammenfassungen)
        QCOMPARE(z, 1);

    // Each group's blocks by page: its rows there, and its height unbroken.
    struct Teil {
        std::size_t seite;
        int zeilen = 0;
    };
    std::vector<std::vector<Teil>> teile(m.gruppen.size());
    std::vector<qreal> hoehe(m.gruppen.size(), 0);
    for (std::size_t s = 0; s < m.seiten.size(); ++s) {
        for (const Block& b : m.seiten[s].bloecke) {
            // Blocks with a negative gruppe belong to no group; as an index into teile they would
            // be out of range.
            if (b.gruppe < 0)
                continue;
            auto& t = teile[std::size_t(b.gruppe)];
            // Opens a new part when the group appears on a page for the first time, so the number
            // of parts is the number of pages the group touches.
            if (t.empty() || t.back().seite != s)
                t.push_back({s});
            if (b.art == BlockArt::Zeile)
                ++t.back().zeilen;
            // Continued headings and the table header on a group's second and later pages exist
            // because of the break. Leaving them out gives the height the table would have in one
            // piece, which decides below whether it had to be broken at all.
            const bool wiederholt =
                b.fortsetzung || (b.art == BlockArt::Tabellenkopf && t.size() > 1);
            if (!wiederholt)
                hoehe[std::size_t(b.gruppe)] += b.hoehe;
        }
    }
    // Full height of the content area of a page. The title on page 1 isn't subtracted, so a table
    // that fits an empty page but not the space under the title must move on whole.
    const qreal seite_hoch = INHALT_UNTEN - RAND_OBEN;
    for (std::size_t g = 0; g < m.gruppen.size(); ++g) {
        const QString wer = m.gruppen[g].titel;
        if (hoehe[g] <= seite_hoch) {
            QVERIFY2(teile[g].size() == 1, qPrintable(wer + QStringLiteral(" geteilt")));
            // On a new page only when the rest of the last page was too short.
            const std::size_t s = teile[g].front().seite;
            const auto& bloecke = m.seiten[s].bloecke;
            // Applies to a group that opens a page other than the first. Only there is a page
            // before it whose leftover space can be compared; a group further down a page follows
            // another one and needs no reason for its place.
            if (s > 0 && bloecke.front().gruppe == int(g) && !bloecke.front().fortsetzung) {
                const Block& davor = m.seiten[s - 1].bloecke.back();
                // Example: if the last block before ends 100 above INHALT_UNTEN, gap and table
                // together must be more than 100 high, or the new page was wasted.
                QVERIFY2(davor.y + davor.hoehe + GRUPPEN_ABSTAND + hoehe[g] > INHALT_UNTEN,
                         qPrintable(wer + QStringLiteral(" unnötig auf neuer Seite")));
            }
        } else {
            QVERIFY2(teile[g].size() > 1, qPrintable(wer));
            // Each part is checked, including the first and the last. A part with just the
            // heading, or a last page holding nothing but the summary, counts 0 rows and fails.
            for (const Teil& t : teile[g])
                QVERIFY2(t.zeilen >= MIN_ZEILEN_AM_UMBRUCH,
                         qPrintable(QStringLiteral("%1: %2 Zeilen auf Seite %3")
                                        .arg(wer)
                                        .arg(t.zeilen)
                                        .arg(t.seite + 1)));
        }
    }
}

// Columns take the width their texts need: a class's usual texts all fit one
// line; an overlong subject wraps in its own column and nothing else does.
void TestGesamtPdf::spalten_nach_inhalt() {
    UnifiedRows rows;
    const QStringList faecher = {QStringLiteral("Mathematik – Bruchrechnen"),
                                 QStringLiteral("Sachunterricht – Wasser"),
                                 QStringLiteral("Englisch – Vokabeltest")};
    // Each child gets two rows, 2i and 2i + 1, so the rows are in group order without sorting. Row
    // 7, lengthened below, is the second row of "Kind 3".
    for (int i = 0; i < 30; ++i) {
        const QString name = QStringLiteral("Kind %1").arg(i);
        rows.push_back({QStringLiteral("21.09.2024 12:36"), name, faecher[i % 3],
                        QStringLiteral("Lernzielkontrolle"), QStringLiteral("1234.5"),
                        QStringLiteral("2-"), QStringLiteral("befriedigend (3+)")});
        rows.push_back({QStringLiteral("26.09.2024 13:45"), name, QStringLiteral("Der Igel"),
                        QStringLiteral("klassisches Diktat"), QStringLiteral("16.0"),
                        QStringLiteral("4-"), QStringLiteral("ausreichend (4-)")});
    }
    // umbrueche lists the rows with at least one wrapped cell, so an empty one means that each
    // text fitted on its line.
    QVERIFY(gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x")).umbrueche.isEmpty());

    rows[7].fach_thema = QStringLiteral("Ein Thema, das so lang ist, dass es in keiner Spalte "
                                        "dieser Tabelle auf eine Zeile passen könnte, gleich "
                                        "wie breit sie wird");
    const Seitenmodell m = gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x"));
    // The same rows now differ in one cell, so any further key would mean that the long subject
    // took width away from the other columns.
    QCOMPARE(m.umbrueche.keys(), QList<qsizetype>{7});
    for (int s = 0; s < SPALTEN; ++s)
        QCOMPARE(m.umbrueche[7][std::size_t(s)].size() > 1, s == FACH_THEMA);
    // First column starts at the left margin and the last ends at the right one: the widths follow
    // the contents but still add up to the full content width.
    QCOMPARE(m.spalten_x[0], RAND_LINKS);
    QCOMPARE(m.spalten_x[SPALTEN - 1] + m.spalten_breite[SPALTEN - 1], RAND_LINKS + INHALT_BREITE);
}

void TestGesamtPdf::zahl_deutsch_data() {
    QTest::addColumn<QString>("geloggt");
    QTest::addColumn<QString>("gezeigt");
    // These rows have the form that is converted: the point becomes a comma and a fraction of just
    // ".0" is dropped, so "42.0" gives "42" while "12.25" keeps both digits. No thousands
    // separator is added, as "1234.5" shows.
    QTest::newRow("bruch") << "43.5"
                           << "43,5";
    QTest::newRow("ganz") << "42.0"
                          << "42";
    QTest::newRow("null") << "0.0"
                          << "0";
    QTest::newRow("zwei stellen") << "12.25"
                                  << "12,25";
    QTest::newRow("kleiner als eins") << "0.0001"
                                      << "0,0001";
    QTest::newRow("negativ") << "-3.5"
                             << "-3,5";
    QTest::newRow("gross") << "1234.5"
                           << "1234,5";
    // Not as the program writes numbers: shown as logged.
    QTest::newRow("ohne punkt") << "42"
                                << "42";
    QTest::newRow("null am ende") << "42.50"
                                  << "42.50";
    QTest::newRow("null vorn") << "042.5"
                               << "042.5";
    QTest::newRow("komma") << "4,5"
                           << "4,5";
    QTest::newRow("exponent") << "1e+16"
                              << "1e+16";
    QTest::newRow("unendlich") << "inf"
                               << "inf";
    QTest::newRow("leerzeichen") << " 42.0"
                                 << " 42.0";
    QTest::newRow("text") << "fehlt"
                          << "fehlt";
    QTest::newRow("leer") << ""
                          << "";
    QTest::newRow("nur punkt") << "5."
                               << "5.";
}

// Calls the conversion directly, without a layout. Texts that aren't in the expected number form
// must come back unchanged, down to a leading blank, so that nothing logged by hand is altered.
void TestGesamtPdf::zahl_deutsch() {
    QFETCH(QString, geloggt);
    QFETCH(QString, gezeigt);
    QCOMPARE(zw::pdf::zahl_deutsch(geloggt), gezeigt);
}

// A points row fills "Punkte", every other row "Fehler", each in German form.
void TestGesamtPdf::punkte_und_fehler_getrennt() {
    const UnifiedRows rows = {
        {"07.03.2025 10:00", "Anna", "Mathe", "Lernzielkontrolle", "43.5", "2", "gut (2)"},
        {"07.03.2025 11:00", "Anna", "Igel", "Diktat", "5.0", "3", "befriedigend (3)"},
        {"07.03.2025 12:00", "Anna", "Igel", "Hördiktat", "4,5", "3", "von Hand"}};
    // The model is needed because zellentext takes it along with the row. The kind of test decides
    // the column: "Lernzielkontrolle" goes to Punkte, "Diktat" and "Hördiktat" to Fehler, and the
    // other column stays empty.
    const Seitenmodell m = gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x"));
    QCOMPARE(spaltentitel()[PUNKTE], QStringLiteral("Punkte"));
    QCOMPARE(spaltentitel()[FEHLER], QStringLiteral("Fehler"));
    const QStringList punkte = {zellentext(m, rows[0], PUNKTE), zellentext(m, rows[1], PUNKTE),
                                zellentext(m, rows[2], PUNKTE)};
    const QStringList fehler = {zellentext(m, rows[0], FEHLER), zellentext(m, rows[1], FEHLER),
                                zellentext(m, rows[2], FEHLER)};
    QCOMPARE(punkte, (QStringList{"43,5", "", ""}));
    QCOMPARE(fehler, (QStringList{"", "5", "4,5"}));
}

// Texts wider than their column wrap; a row taller than a page goes on over
// the next pages, line by line; nothing is lost.
void TestGesamtPdf::lange_texte_umbrochen() {
    // Three rows in one group; the middle one is overloaded, so row 0 can show that its neighbours
    // aren't affected.
    UnifiedRows rows = gruppen({3});
    QString lang;
    for (int i = 0; i < 900; ++i)
        lang += QStringLiteral("Wort%1 ").arg(i);
    rows[1].beschreibung = lang.trimmed();
    // Three cases in one cell: a word too long for the column and without a blank to break at, a
    // line break of two characters, and a tab.
    rows[1].fach_thema = QStringLiteral("Ein_sehr_langes_Thema_ohne_jede_Lücke_das_nicht_passt\r\n"
                                        "zweite Zeile\tmit Tab");
    const Seitenmodell m =
        gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("07.03.2025 14:05"));

    const auto& zellen = m.umbrueche.value(1);
    QVERIFY(zellen[BESCHREIBUNG].size() > 100);
    // Each wrapped line gives up exactly one blank at its end, so joining with single blanks must
    // restore the text. A lost or doubled word would show here.
    QCOMPARE(zellen[BESCHREIBUNG].join(QLatin1Char(' ')), lang.trimmed());
    QVERIFY(zellen[FACH_THEMA].size() >= 3);
    // Here lines may break inside the long word, where a joining blank would be wrong. So the
    // lines are joined directly and blanks removed on both sides; a carriage return, line feed or
    // tab left in the cell would still make the comparison fail.
    QCOMPARE(
        zellen[FACH_THEMA].join(QString()).remove(QLatin1Char(' ')),
        QStringLiteral("Ein_sehr_langes_Thema_ohne_jede_Lücke_das_nicht_passtzweiteZeilemitTab"));
    QVERIFY(!m.umbrueche.contains(0));

    // Row 1 spans pages: its pieces follow each other without gap or overlap.
    int zeilen = 0, stuecke = 0;
    for (const Seite& s : m.seiten) {
        for (const Block& b : s.bloecke) {
            if (b.art == BlockArt::Zeile && b.zeile == 1) {
                // A piece has to start at the text line where the piece before stopped: after
                // pieces of 40 and 50 lines, the third starts at 90.
                QCOMPARE(b.erste_textzeile, zeilen);
                zeilen += b.textzeilen;
                ++stuecke;
                QVERIFY(b.y + b.hoehe <= INHALT_UNTEN + 0.01);
            }
        }
    }
    // The description is the tallest cell of the row, so its number of lines is the number of text
    // lines the whole row needs.
    QCOMPARE(zeilen, int(zellen[BESCHREIBUNG].size()));
    QVERIFY(stuecke >= 2);
}

// A cell of about 1 MiB (209,715 words) is wrapped whole, however wide Qt
// would measure it; the layout reports progress while it wraps that one cell,
// and a report that throws (the command's cancel) ends the layout at once.
void TestGesamtPdf::riesige_zelle_ganz_und_abbrechbar() {
    QString lang;
    // Both words are four letters plus a blank, so the text has 209,715 × 5 = 1,048,575 characters
    // before the last blank is cut off. The cut matters, as the joined lines below carry no
    // trailing blank.
    lang.reserve(209715 * 5);
    for (int i = 0; i < 209715; ++i)
        lang += i % 1000 == 999 ? QStringLiteral("Ende ") : QStringLiteral("Wort ");
    lang.chop(1);
    UnifiedRows rows = gruppen({4});
    rows[2].beschreibung = lang;

    QList<int> stand;
    const Seitenmodell m =
        gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x"),
                          [&](int promille, const QString&) { stand.append(promille); });
    const QStringList zeilen = m.umbrueche.value(2)[BESCHREIBUNG];
    QVERIFY(zeilen.size() > 10000);
    QCOMPARE(zeilen.join(QLatin1Char(' ')), lang);
    QVERIFY2(stand.size() > 100, qPrintable(QString::number(stand.size())));
    // Equal values in a row are allowed; the progress just may not go back. It's counted in
    // thousandths, and the last report must be the full 1000.
    QVERIFY(std::is_sorted(stand.begin(), stand.end()));
    QVERIFY(stand.front() >= 0);
    QCOMPARE(stand.back(), 1000);

    // Has no base class, so a handler for std::exception further down wouldn't catch it and the
    // throw reaches the test.
    struct Abbruch {};
    int meldungen = 0;
    QVERIFY_THROWS_EXCEPTION(Abbruch,
                             gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x"),
                                               [&](int promille, const QString&) {
                                                   // The counter rises just for reports above 300,
                                                   // because && skips the right side otherwise. The
                                                   // throw thus comes in the middle of the work, and a
                                                   // count still at 5 afterwards shows that no later
                                                   // report of that kind was made.
                                                   if (promille > 300 && ++meldungen == 5)
                                                       throw Abbruch{};
                                               }));
    QCOMPARE(meldungen, 5);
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
             "07.03.2025 09:01;-;Kunst;1.0;6;ungen\xC3\xBCgend (6)\r\n"
             "07.03.2025 09:02;Effi Hoffmann;Stoffkunde;43.5;2;schafft es auffallend gut\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    test::lege_datendatei_an(
        DIKTAT_EXPORT_FILE,
        "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
        "08.03.2025 11:00;Zo\xC3\xAB;Der Igel;H\xC3\xB6rdiktat;3.0;3+;Zoe eins\r\n"
        "01.03.2025 11:00;Anna;B\xC3\xA4ume;;0.0;1;Anna eins\r\n"
        "02.03.2025 11:00;;Wald;Umdrehdiktat;9.0;5;ohne Namen\r\n");

    const GesamtErgebnis e = combine_csvs_and_export_pdf_grouped_by_student();
    QCOMPARE(e.zeilen, qsizetype(76));
    QCOMPARE(e.schueler, qsizetype(5));
    QVERIFY(e.seiten >= 3);

    // The CSV holds the rows in the PDF's order.
    const std::vector<QStringList> csv = lies_csv(test::lies_datendatei(GESAMT_CSV_FILE));
    QCOMPARE(csv.size(), std::size_t(77));
    QStringList namen;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        if (namen.isEmpty() || namen.back() != csv[i][1])
            namen.append(csv[i][1]);
    }
    QCOMPARE(namen, (QStringList{"Anna", "Effi Hoffmann", QStringLiteral("Ömer"), "Zimmermann",
                                 QStringLiteral("Zoë"), "", "-"}));

    const QString pdf = datenpfad(GESAMT_PDF_FILE);
    QVERIFY(test::lies_datendatei(GESAMT_PDF_FILE).startsWith("%PDF-"));
    const QString text = test::pdf_text_der_datei(pdf);
    qsizetype pos = text.indexOf(QStringLiteral("Gesamtübersicht"));
    QVERIFY(pos >= 0);
    QVERIFY(text.contains(QStringLiteral("Version ") + VERSION));
    QVERIFY(text.contains(QStringLiteral("Erstellt am 07.03.2025 14:05")));
    QVERIFY(text.contains(QStringLiteral("Seite 1 von %1").arg(e.seiten)));
    QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(e.seiten)));
    for (const QString& kopf :
         {QStringLiteral("Anna"), QStringLiteral("Effi Hoffmann"), QStringLiteral("Ömer"),
          QStringLiteral("Zimmermann"), QStringLiteral("Zoë"), QStringLiteral("Ohne Namen")}) {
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

    // The text layer holds the letters as typed: no ligature glyphs, so a
    // search for "Hoffmann" finds the heading and the cells.
    QCOMPARE(text.count(QStringLiteral("Hoffmann")), 1);
    for (const QString& t :
         {QStringLiteral("Stoffkunde"), QStringLiteral("schafft es auffallend gut")})
        QVERIFY2(text.contains(t), qPrintable(t));
    for (char16_t ligatur = 0xFB00; ligatur <= 0xFB06; ++ligatur)
        QVERIFY(!text.contains(QChar(ligatur)));
    // Numbers in German form, points and errors in columns of their own.
    const auto zeile_mit = [&](const QString& t) {
        const qsizetype i = text.indexOf(t);
        const qsizetype anfang = text.lastIndexOf(u'\n', i) + 1;
        return text.mid(anfang, text.indexOf(u'\n', i) - anfang).simplified();
    };
    QCOMPARE(zeile_mit(QStringLiteral("Physik; Optik")),
             QStringLiteral(
                 "07.03.2025 09:00 Physik; Optik Lernzielkontrolle 12,5 3+ befriedigend (3+)"));
    QCOMPARE(zeile_mit(QStringLiteral("Zoe eins")),
             QStringLiteral("08.03.2025 11:00 Der Igel Hördiktat 3 3+ Zoe eins"));
    QCOMPARE(zeile_mit(QStringLiteral("Eintrag Z7\n")),
             QStringLiteral("8.03.2025 10:00 Mathe Lernzielkontrolle 7 2 Eintrag Z7"));

    // Zimmermann's long table goes on over a page break with its header again.
    const QString seite2 = test::pdf_text_der_datei(pdf, 2);
    QVERIFY2(seite2.contains(QStringLiteral("Zimmermann (Fortsetzung)")), qPrintable(seite2));
    for (const QString& spalte : spaltentitel())
        QVERIFY2(seite2.contains(spalte), qPrintable(spalte));

    // Fonts are embedded.
    const QStringList zeilen =
        test::pdf_schriften_der_datei(pdf).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!zeilen.isEmpty());
    for (const QString& z : zeilen)
        QVERIFY2(z.contains(QStringLiteral("DejaVuSans")) &&
                     z.simplified().split(u' ').at(4) == QStringLiteral("yes"),
                 qPrintable(z));
}

// Cells whose values hardly repeat (a stamp and a description in every row)
// are drawn as well as the ones that do, long after the painter's store of
// shaped values is full: same text, same places, words apart.
void TestGesamtPdf::viele_verschiedene_werte() {
    UnifiedRows rows;
    for (int i = 0; i < 12000; ++i)
        rows.push_back({QStringLiteral("%1.%2.2024 %3:%4")
                            .arg(1 + i % 28)
                            .arg(1 + i / 28 % 12)
                            .arg(i / 336 % 24)
                            .arg(i % 60, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Lena"), QStringLiteral("Mathe"),
                        QStringLiteral("Lernzielkontrolle"), QStringLiteral("%1.5").arg(i % 50),
                        QStringLiteral("2"), QStringLiteral("Eintrag %1 von Lena").arg(i)});
    const Seitenmodell m = gesamt_pdf_layout(rows, folge_gruppen(rows), QStringLiteral("x"));
    QFile datei(QDir::temp().filePath(QStringLiteral("viele_werte.pdf")));
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.write(gesamt_pdf_bytes(rows, m));
    datei.close();
    const QString text = test::pdf_text_der_datei(datei.fileName(), int(m.seiten.size()) - 1);
    datei.remove();
    for (const int i : {11950, 11962, 11973})
        QVERIFY2(
            text.contains(QRegularExpression(
                QStringLiteral("\\n *%1 +Mathe +Lernzielkontrolle +%2,5 +2 +Eintrag %3 von Lena\\n")
                    .arg(QRegularExpression::escape(rows[std::size_t(i)].datum))
                    .arg(i % 50)
                    .arg(i))),
            qPrintable(QString::number(i) + u'\n' + text));
}

// A cancel while the pages are laid out (the report throws) writes nothing.
void TestGesamtPdf::abbruch_beim_einteilen_schreibt_nichts() {
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    // The description is about 500,000 characters long, so that laying out this one row gives the
    // several progress reports the test needs.
    noten += "07.03.2025 10:00;Anna;Mathe;42.0;2;" + QByteArray("Wort ").repeated(100000) + "\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    // An old PDF is present but no old CSV: the first shows that nothing is overwritten, the
    // second that nothing is created.
    test::lege_datendatei_an(GESAMT_PDF_FILE, "alt");
    struct Abbruch {};
    QStringList schritte;
    QVERIFY_THROWS_EXCEPTION(
        Abbruch, combine_csvs_and_export_pdf_grouped_by_student([&](int, const QString& schritt) {
            schritte.append(schritt);
            // Throws at the third report of the layout step, once that work is under way. The step
            // is recognised by its displayed text, so a new wording there must be carried over
            // here.
            if (schritte.count(schritt) == 3 &&
                schritt == QStringLiteral("Die Seiten werden eingeteilt …"))
                throw Abbruch{};
        }));
    QCOMPARE(schritte.last(), QStringLiteral("Die Seiten werden eingeteilt …"));
    QVERIFY(!QFile::exists(datenpfad(GESAMT_CSV_FILE)));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("alt"));
}

// A cancel while the files are written (a report between two pieces
// throws) leaves both earlier files and no temporary file.
void TestGesamtPdf::abbruch_beim_speichern_laesst_beide_alt() {
    QByteArray noten = "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n";
    // 8000 rows with 300 names make the outputs large enough for the saving step to report at
    // least three times, which the throw depends on.
    for (int i = 0; i < 8000; ++i)
        noten += "07.03.2025 10:00;Schueler " + QByteArray::number(i % 300) +
                 ";Mathe;42.0;2;gut (2) mit einer laengeren Beschreibung\r\n";
    test::lege_datendatei_an(EXPORT_FILE, noten);
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alt");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "alt");
    struct Abbruch {};
    int berichte = 0;
    QVERIFY_THROWS_EXCEPTION(
        Abbruch, combine_csvs_and_export_pdf_grouped_by_student([&](int, const QString& schritt) {
            if (schritt == QStringLiteral("Die Dateien werden gespeichert …") && ++berichte == 3)
                throw Abbruch{};
        }));
    // Also proves that the throw really came from the saving step and that the step made no
    // further report after it.
    QCOMPARE(berichte, 3);
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alt"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("alt"));
    // The three files are the log and the two old overviews. Hidden files are counted as well, so
    // a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(config_dir()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Without a row, nothing is written and an earlier overview stays.
void TestGesamtPdf::ohne_zeilen_nichts_geschrieben() {
    // The log has a header and one line of empty fields. That line must not count as a row, so the
    // result is 0 rows without an exception.
    test::lege_datendatei_an(EXPORT_FILE, "Datum;Name;Fach;Punkte;Note;Beschreibung\r\n;;\r\n");
    test::lege_datendatei_an(GESAMT_CSV_FILE, "alt");
    test::lege_datendatei_an(GESAMT_PDF_FILE, "alt");
    QCOMPARE(combine_csvs_and_export_pdf_grouped_by_student().zeilen, qsizetype(0));
    QCOMPARE(test::lies_datendatei(GESAMT_CSV_FILE), QByteArray("alt"));
    QCOMPARE(test::lies_datendatei(GESAMT_PDF_FILE), QByteArray("alt"));
}

// The include that follows is needed because a class with Q_OBJECT defined in a .cpp file gets its
// moc code from there; it has to come after the class.
ZW_TEST_MAIN(TestGesamtPdf)
#include "test_gesamt_pdf.moc"
