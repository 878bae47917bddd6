/*
 * Lays out a grading table as pages and passes the page model on as PDF bytes or as a saved
 * document. The pages are built in one pass: fonts and column widths first, then title, notes and
 * table from top to bottom, with the setter's y as the running position. The bytes are made from
 * that same page model, so a printed copy and the PDF share one layout. Only saving reads the
 * clock; otherwise the caller supplies the stamp.
 */
#include "storage/schluessel_pdf.h"

#include "common/konstanten.h"
#include "common/uhr.h"
#include "storage/dokument_rahmen.h"
#include "storage/pdf_farben.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace zw {

namespace {

// The key's page: 20 mm margins all round, the footer in the band above
// the bottom one.
constexpr qreal RAND = 20.0 / 25.4 * dokument::DPI;
constexpr dokument::Rahmen RAHMEN{RAND, RAND, RAND, RAND, 300, 100, 60, false};
constexpr qreal ZELLE_X = 110; // inner padding left and right of a cell
constexpr qreal ZELLE_Y = 45;  // above and below a row's text

QFont schrift(int pixel, bool fett = false) {
    // Without hinting, glyphs are not fitted to one device's pixel grid, so the measured column
    // widths keep their proportions on another device.
    return dokument::schrift(pixel, fett, QFont::PreferNoHinting);
}
using pdf::FARBE_AKZENT;
using pdf::FARBE_GRAU;

// The table's columns: as wide as their widest text, all of them together
// at most the content's width (the text columns give up what is missing).
std::vector<qreal> _spaltenbreiten(const SchluesselTabelle& t, const QFont& kopf,
                                   const QFont& zelle) {
    std::vector<qreal> breiten =
        dokument::natuerliche_breiten(t.kopf, t.zeilen, kopf, zelle, 2 * ZELLE_X);
    const qreal inhalt = RAHMEN.inhalt_breite();
    qreal summe = 0, text_summe = 0;
    for (std::size_t i = 0; i < breiten.size(); ++i) {
        summe += breiten[i];
        // A column without an entry in `rechts` counts as a text column, since value() then yields
        // false.
        if (!t.rechts.value(qsizetype(i)))
            text_summe += breiten[i];
    }
    if (summe > inhalt && text_summe > 0) {
        // The text columns share the excess in proportion to their widths. With a content width of
        // 9000, a sum of 10000 and 4000 of it text, the factor is 0.75 and a text column of 2000
        // becomes 1500. An excess larger than the text gives 0 instead of a negative factor, and
        // the lower bound of 440 below decides.
        const qreal faktor = std::max(0.0, 1 - (summe - inhalt) / text_summe);
        for (std::size_t i = 0; i < breiten.size(); ++i) {
            if (!t.rechts.value(qsizetype(i)))
                breiten[i] = std::max(4 * ZELLE_X, breiten[i] * faktor);
        }
    }
    return breiten;
}

} // namespace

dokument::Seitenmodell schluessel_seiten(const SchluesselTabelle& t, const QString& stempel) {
    const QFont titel = schrift(200, true), hinweis = schrift(100);
    dokument::Tabelle tabelle;
    tabelle.kopf = t.kopf;
    tabelle.zeilen = t.zeilen;
    tabelle.rechts = t.rechts;
    tabelle.kopf_schrift = schrift(110, true);
    tabelle.zellen_schrift = schrift(115);
    // Measured with the fonts the table is set in, so both must be assigned before this call.
    tabelle.breiten = _spaltenbreiten(t, tabelle.kopf_schrift, tabelle.zellen_schrift);
    tabelle.innen_x = ZELLE_X;
    tabelle.innen_y = ZELLE_Y;
    // Room for a single line of text plus the padding above and below; the heights do not depend
    // on the cells' contents.
    tabelle.kopf_hoehe = QFontMetricsF(tabelle.kopf_schrift).lineSpacing() + 2 * ZELLE_Y;
    tabelle.zeilen_hoehe = QFontMetricsF(tabelle.zellen_schrift).lineSpacing() + 2 * ZELLE_Y;
    tabelle.schlusslinie = true;

    dokument::Seitenmodell modell(
        t.titel, RAHMEN,
        QStringLiteral("%1   ·   Version %2   ·   Erstellt am %3").arg(APP_NAME, VERSION, stempel));
    modell.fuss_schrift = schrift(75);
    // The setter draws into `modell`, which is why the model is what gets returned at the end.
    dokument::Setzer s(modell);
    const QFontMetricsF titel_fm(titel), hinweis_fm(hinweis);
    s.text(titel, FARBE_AKZENT, s.links(), s.y, t.titel);
    s.y += titel_fm.lineSpacing() + 80;
    for (const QString& zeile : t.hinweise) {
        s.text(hinweis, FARBE_GRAU, s.links(), s.y, zeile);
        s.y += hinweis_fm.lineSpacing();
    }
    s.y += 160;
    s.tabelle(tabelle);
    return modell;
}

QByteArray schluessel_pdf_bytes(const SchluesselTabelle& t, const QString& stempel) {
    return dokument::pdf_bytes(schluessel_seiten(t, stempel));
}

QString speichere_schluessel_pdf(const SchluesselTabelle& tabelle, const char* dateiname) {
    return dokument::ersetze_dokument(dateiname,
                                      schluessel_pdf_bytes(tabelle, zeitstempel(jetzt())));
}

} // namespace zw
