/*
 * Lays out a grading table on A4 pages with QPainter and returns the PDF as bytes, or stores those
 * bytes as a document under a given name. Column widths and line heights are measured with the
 * same fonts that later draw the text. A first pass over the rows only decides which row opens
 * each page; the second draws from that list, so both have to advance y by the same heights.
 */
#include "storage/schluessel_pdf.h"

#include "common/konstanten.h"
#include "common/uhr.h"
#include "storage/dokument.h"
#include "storage/pdf_farben.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace zw {

namespace {

// Device units of the writer: 720 dpi, 10 per point.
using dokument::DPI;
using dokument::SEITE_BREITE; // A4 portrait
using dokument::SEITE_HOEHE;
// 20 mm in device units: 20 / 25.4 * 720 is about 567.
constexpr qreal RAND = 20.0 / 25.4 * DPI;
constexpr qreal INHALT_BREITE = SEITE_BREITE - 2 * RAND;
constexpr qreal FUSS_HOEHE = 300;
// Lowest edge for a table row; the 300 units (30 pt) between it and the bottom margin belong to
// the footer.
constexpr qreal INHALT_UNTEN = SEITE_HOEHE - RAND - FUSS_HOEHE;
constexpr qreal ZELLE_X = 110; // inner padding left and right of a cell
constexpr qreal ZELLE_Y = 45;  // above and below a row's text

using pdf::FARBE_AKZENT;
using pdf::FARBE_GRAU;
using pdf::FARBE_KOPF;
using pdf::FARBE_LINIE;
using pdf::FARBE_STREIFEN;
using pdf::FARBE_TEXT;

// Sizes are in pixels, which are device units here: 115 gives 11.5 pt at 720 dpi. The metrics
// objects are built without the writer, so a size in points would be resolved against another
// resolution and the measured widths would not fit the page.
QFont _schrift(int pixel, bool fett = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

struct Schriften {
    QFont titel = _schrift(200, true);
    QFont hinweis = _schrift(100);
    QFont kopf = _schrift(110, true);
    QFont zelle = _schrift(115);
    QFont fuss = _schrift(75);
};

// The table's columns: as wide as their widest text, all of them together
// at most the content's width (the text columns give up what is missing).
std::vector<qreal> _spaltenbreiten(const SchluesselTabelle& t, const Schriften& s) {
    const QFontMetricsF kopf(s.kopf), zelle(s.zelle);
    std::vector<qreal> breiten;
    for (qsizetype i = 0; i < t.kopf.size(); ++i) {
        qreal b = kopf.horizontalAdvance(t.kopf[i]);
        // value() yields an empty string where a row has fewer cells than the header, so short
        // rows are allowed.
        for (const QStringList& z : t.zeilen)
            b = std::max(b, zelle.horizontalAdvance(z.value(i)));
        breiten.push_back(b + 2 * ZELLE_X);
    }
    qreal summe = 0, text_summe = 0;
    for (std::size_t i = 0; i < breiten.size(); ++i) {
        summe += breiten[i];
        if (!t.rechts.value(qsizetype(i)))
            text_summe += breiten[i];
    }
    if (summe > INHALT_BREITE && text_summe > 0) {
        // Only left-aligned columns shrink, in proportion to their width. With 600 units too many
        // and text columns of 3000 together the factor is 0.8, and a column of 2000 becomes 1600.
        // The lower bound of 0 applies when the excess is larger than all text columns together.
        const qreal faktor = std::max(0.0, 1 - (summe - INHALT_BREITE) / text_summe);
        for (std::size_t i = 0; i < breiten.size(); ++i) {
            // The floor of 440 units leaves 220 for text between the two paddings.
            if (!t.rechts.value(qsizetype(i)))
                breiten[i] = std::max(4 * ZELLE_X, breiten[i] * faktor);
        }
    }
    return breiten;
}

} // namespace

QByteArray schluessel_pdf_bytes(const SchluesselTabelle& t, const QString& stempel) {
    const Schriften s;
    const QFontMetricsF titel_fm(s.titel), hinweis_fm(s.hinweis), kopf_fm(s.kopf),
        zelle_fm(s.zelle), fuss_fm(s.fuss);
    const std::vector<qreal> breiten = _spaltenbreiten(t, s);
    const qreal zeilenhoehe = zelle_fm.lineSpacing() + 2 * ZELLE_Y;
    const qreal kopfhoehe = kopf_fm.lineSpacing() + 2 * ZELLE_Y;
    qreal tabellen_breite = 0;
    for (const qreal b : breiten)
        tabellen_breite += b;

    // Pass 1: the first row of every page, so the footer knows the page count.
    const qreal titel_unten = RAND + titel_fm.lineSpacing() + 80 +
                              qreal(t.hinweise.size()) * hinweis_fm.lineSpacing() + 160;
    // Entry n is the first row of page n. Starting with 0 gives even a table without rows one
    // page, with title, header and footer.
    std::vector<qsizetype> seiten_anfang{0};
    {
        qreal y = titel_unten + kopfhoehe;
        for (qsizetype r = 0; r < t.zeilen.size(); ++r) {
            // The second condition gives each page at least one row: a row that does not fit even
            // at the top of its page is placed there instead of opening page after page.
            if (y + zeilenhoehe > INHALT_UNTEN && r > seiten_anfang.back()) {
                seiten_anfang.push_back(r);
                // Later pages have no title, so their rows start right below the repeated header.
                y = RAND + kopfhoehe;
            }
            y += zeilenhoehe;
        }
    }
    const int seiten = int(seiten_anfang.size());

    QByteArray pdf;
    QBuffer puffer(&pdf);
    puffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and the writer before the buffer they write to is closed.
        QPdfWriter writer(&puffer);
        dokument::richte_a4_ein(writer, t.titel);
        QPainter p(&writer);
        p.setRenderHint(QPainter::TextAntialiasing);
        // drawText takes the baseline, not the top edge, which is why callers add the font's
        // ascent to y.
        const auto text = [&p](const QFont& f, const QColor& farbe, qreal x, qreal grundlinie,
                               const QString& inhalt) {
            p.setFont(f);
            p.setPen(farbe);
            p.drawText(QPointF(x, grundlinie), inhalt);
        };
        // One row of cells: texts left or right in their column, cut with
        // "…" where a column had to give up width.
        const auto zellen = [&](const QStringList& inhalt, qreal y, const QFont& f,
                                const QFontMetricsF& fm) {
            qreal x = RAND;
            for (std::size_t i = 0; i < breiten.size(); ++i) {
                const qreal innen = breiten[i] - 2 * ZELLE_X;
                const QString zelle =
                    fm.elidedText(inhalt.value(qsizetype(i)), Qt::ElideRight, innen);
                // Measured after the text was cut, so the right edge is exact. In a column of 1000
                // units 780 remain inside; a number 300 wide is shifted by 480 and ends 110 before
                // the column's edge.
                const qreal versatz =
                    t.rechts.value(qsizetype(i)) ? innen - fm.horizontalAdvance(zelle) : 0;
                text(f, FARBE_TEXT, x + ZELLE_X + versatz, y + ZELLE_Y + fm.ascent(), zelle);
                x += breiten[i];
            }
        };

        for (int seite = 0; seite < seiten; ++seite) {
            // The writer already starts on a first page; calling newPage() for it too would leave
            // a blank sheet in front.
            if (seite > 0)
                writer.newPage();
            qreal y = RAND;
            if (seite == 0) {
                text(s.titel, FARBE_AKZENT, RAND, y + titel_fm.ascent(), t.titel);
                y += titel_fm.lineSpacing() + 80;
                for (const QString& zeile : t.hinweise) {
                    text(s.hinweis, FARBE_GRAU, RAND, y + hinweis_fm.ascent(), zeile);
                    y += hinweis_fm.lineSpacing();
                }
                y = titel_unten;
            }
            p.fillRect(QRectF(RAND, y, tabellen_breite, kopfhoehe), FARBE_KOPF);
            zellen(t.kopf, y, s.kopf, kopf_fm);
            y += kopfhoehe;
            const qsizetype ende =
                seite + 1 < seiten ? seiten_anfang[std::size_t(seite) + 1] : t.zeilen.size();
            for (qsizetype r = seiten_anfang[std::size_t(seite)]; r < ende; ++r) {
                // The stripe follows the row's index in the whole table, not its place on the
                // page, so the alternation carries on across a page break.
                if (r % 2 == 1)
                    p.fillRect(QRectF(RAND, y, tabellen_breite, zeilenhoehe), FARBE_STREIFEN);
                zellen(t.zeilen[r], y, s.zelle, zelle_fm);
                y += zeilenhoehe;
            }
            p.fillRect(QRectF(RAND, y, tabellen_breite, 6), FARBE_LINIE);

            // Equals INHALT_UNTEN + 100, so the footer line stays 10 pt below the lowest possible
            // row and at the same height on each page.
            const qreal fuss_y = SEITE_HOEHE - RAND - FUSS_HOEHE + 100;
            p.fillRect(QRectF(RAND, fuss_y, INHALT_BREITE, 6), FARBE_LINIE);
            const qreal grundlinie = fuss_y + 60 + fuss_fm.ascent();
            text(s.fuss, FARBE_GRAU, RAND, grundlinie,
                 QStringLiteral("%1   ·   Version %2   ·   Erstellt am %3")
                     .arg(APP_NAME, VERSION, stempel));
            if (seiten > 1) {
                const QString nummer = QStringLiteral("Seite %1 von %2").arg(seite + 1).arg(seiten);
                text(s.fuss, FARBE_GRAU, RAND + INHALT_BREITE - fuss_fm.horizontalAdvance(nummer),
                     grundlinie, nummer);
            }
        }
        // Ending the painter completes the PDF in the buffer; the bytes are whole only after this.
        p.end();
    }
    puffer.close();
    return pdf;
}

// The whole PDF is built in memory before the file is replaced, and its stamp is the time of this
// call.
QString speichere_schluessel_pdf(const SchluesselTabelle& tabelle, const char* dateiname) {
    return dokument::ersetze_dokument(dateiname,
                                      schluessel_pdf_bytes(tabelle, zeitstempel(jetzt())));
}

} // namespace zw
