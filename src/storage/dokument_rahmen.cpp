/*
 * Lays documents out as a model of pages and then paints that model onto a paged device. In the
 * first pass Setzer appends texts, areas and lines to the model's last page while y moves down; in
 * the second, male walks the finished pages, so a footer can name the total number of pages.
 * als_pdf gives the second pass a PDF writer over memory. natuerliche_breiten and umbrechen
 * measure and wrap text for layout. Positions are units of 720 dpi from the page's corner, and
 * elements are painted in the order they were added, so a background must come before its text.
 */
#include "storage/dokument_rahmen.h"

#include "common/konstanten.h"
#include "storage/pdf_farben.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>

namespace zw::dokument {

namespace {

// Font and pen are set only when they differ from the painter's, which spares repeated state
// changes when neighbouring texts look alike.
void _male_element(QPainter& p, const Element& e) {
    if (const auto* t = std::get_if<Text>(&e)) {
        if (p.font() != t->schrift)
            p.setFont(t->schrift);
        // A text's pen is its colour alone (a dashed line may come before).
        if (p.pen() != QPen(t->farbe))
            p.setPen(t->farbe);
        p.drawText(t->grundlinie, t->inhalt);
    } else if (const auto* f = std::get_if<Flaeche>(&e)) {
        p.fillRect(f->rechteck, f->farbe);
    } else if (const auto* l = std::get_if<Linie>(&e)) {
        p.setPen(l->stift);
        p.drawLine(l->linie);
    }
}

} // namespace

// The width a column needs so that nothing in it is cut. `innen` is added once per column and so
// has to hold the padding of both sides: a head of 300, a widest cell of 420 and 80 of padding
// give 500. Rows shorter than the head count as empty there.
std::vector<qreal> natuerliche_breiten(const QStringList& kopf, const QList<QStringList>& zeilen,
                                       const QFont& kopf_schrift, const QFont& zellen_schrift,
                                       qreal innen) {
    const QFontMetricsF kopf_fm(kopf_schrift), zelle_fm(zellen_schrift);
    std::vector<qreal> breiten;
    for (qsizetype i = 0; i < kopf.size(); ++i) {
        qreal b = kopf_fm.horizontalAdvance(kopf[i]);
        for (const QStringList& z : zeilen)
            b = std::max(b, zelle_fm.horizontalAdvance(z.value(i)));
        breiten.push_back(b + innen);
    }
    return breiten;
}

// Pass 1.

Setzer::Setzer(Seitenmodell& modell) : m_m(modell) {
    // The drawing methods write to seiten.back(), which needs at least one page to exist.
    m_m.seiten.emplace_back();
    y = m_m.rahmen.oben;
}

// Takes the top edge of the text and adds the font's ascent to reach the baseline: a top of 1000
// and an ascent of 110 give 1110. Like the other drawing methods it leaves y alone; the caller
// moves it.
void Setzer::text(const QFont& schrift, const QColor& farbe, qreal x, qreal oben,
                  const QString& t) {
    text_auf_grundlinie(schrift, farbe, x, oben + QFontMetricsF(schrift).ascent(), t);
}

void Setzer::text_auf_grundlinie(const QFont& schrift, const QColor& farbe, qreal x,
                                 qreal grundlinie, const QString& t) {
    m_m.seiten.back().elemente.push_back(Text{QPointF(x, grundlinie), t, schrift, farbe});
}

void Setzer::flaeche(const QRectF& rechteck, const QColor& farbe) {
    m_m.seiten.back().elemente.push_back(Flaeche{rechteck, farbe});
}

void Setzer::linie(const QLineF& l, const QPen& stift) {
    m_m.seiten.back().elemente.push_back(Linie{l, stift});
}

// Only starts the page and resets y; repeating a table's head is up to tabelle.
void Setzer::neue_seite() {
    m_m.seiten.emplace_back();
    y = m_m.rahmen.oben;
}

void Setzer::_zellen(const Tabelle& t, const QStringList& inhalt, const QFont& schrift,
                     bool wie_zellen) {
    const QFontMetricsF fm(schrift);
    qreal x = links();
    for (std::size_t i = 0; i < t.breiten.size(); ++i) {
        const qsizetype s = qsizetype(i);
        // A row is cut to its column and aligned; a head that isn't set like the cells is drawn on
        // the left at full length.
        if (wie_zellen) {
            const qreal innen = t.breiten[i] - 2 * t.innen_x;
            const QStringList zeilen = t.mehrzeilig ? inhalt.value(s).split(QLatin1Char('\n'))
                                                    : QStringList{inhalt.value(s)};
            qreal oben = y + t.innen_y;
            for (const QString& z : zeilen) {
                // The text is shortened first and measured afterwards, so a right-aligned cell
                // ends at the edge with what is really drawn: 920 of room and a text of 300 give
                // an offset of 620.
                const QString zelle = fm.elidedText(z, Qt::ElideRight, innen);
                const qreal versatz = t.rechts.value(s) ? innen - fm.horizontalAdvance(zelle) : 0;
                text_auf_grundlinie(schrift, pdf::FARBE_TEXT, x + t.innen_x + versatz,
                                    oben + fm.ascent(), zelle);
                // The same step that _zeilen_hoehe adds per extra line; both have to change
                // together or lines run out of their row.
                oben += fm.lineSpacing();
            }
        } else {
            text_auf_grundlinie(schrift, pdf::FARBE_TEXT, x + t.innen_x,
                                y + t.innen_y + fm.ascent(), inhalt.value(s));
        }
        x += t.breiten[i];
    }
}

// The cell with the most lines decides. With zeilen_hoehe 180 and a line spacing of 140, a row of
// three lines is 180 + 2 * 140 = 460 high.
qreal Setzer::_zeilen_hoehe(const Tabelle& t, const QStringList& inhalt) const {
    if (!t.mehrzeilig)
        return t.zeilen_hoehe;
    qsizetype zeilen = 1;
    for (const QString& zelle : inhalt)
        zeilen = std::max(zeilen, zelle.count(QLatin1Char('\n')) + 1);
    return t.zeilen_hoehe + qreal(zeilen - 1) * QFontMetricsF(t.zellen_schrift).lineSpacing();
}

void Setzer::_tabellenkopf(const Tabelle& t, qreal breite) {
    flaeche(QRectF(links(), y, breite, t.kopf_hoehe), pdf::FARBE_KOPF);
    _zellen(t, t.kopf, t.kopf_schrift, t.kopf_wie_zellen);
    y += t.kopf_hoehe;
}

void Setzer::tabelle(const Tabelle& t) {
    // A band width of 0 means that head, stripes and closing line are as wide as the columns
    // together.
    qreal breite = t.band_breite;
    if (breite <= 0) {
        for (const qreal b : t.breiten)
            breite += b;
    }
    _tabellenkopf(t, breite);
    qsizetype auf_der_seite = 0;
    for (qsizetype r = 0; r < t.zeilen.size(); ++r) {
        const qreal hoehe = _zeilen_hoehe(t, t.zeilen[r]);
        // At y 7900 a row of 200 passes a lower edge of 8000 and moves to a new page. The second
        // condition keeps a row taller than a page from leaving a page with nothing but the head
        // before it.
        if (y + hoehe > unten() && auf_der_seite > 0) {
            if (t.schlusslinie)
                flaeche(QRectF(links(), y, breite, 6), pdf::FARBE_LINIE);
            neue_seite();
            // The callback may draw on the new page and move y; the repeated head follows at the y
            // it leaves.
            if (t.folgekopf)
                t.folgekopf(*this);
            _tabellenkopf(t, breite);
            auf_der_seite = 0;
        }
        // Counted over the whole table, so the stripes keep alternating across a page break. The
        // stripe is added before the cells because it would cover them otherwise.
        if (r % 2 == 1)
            flaeche(QRectF(links(), y, breite, hoehe), pdf::FARBE_STREIFEN);
        _zellen(t, t.zeilen[r], t.zellen_schrift, true);
        y += hoehe;
        ++auf_der_seite;
    }
    if (t.schlusslinie)
        flaeche(QRectF(links(), y, breite, 6), pdf::FARBE_LINIE);
}

// Pass 2.

void richte_ein(QPagedPaintDevice& geraet, const QString& titel) {
    // Title and creator are set on a PDF writer only; another paged device just gets the page
    // layout.
    if (auto* writer = dynamic_cast<QPdfWriter*>(&geraet)) {
        writer->setTitle(titel);
        writer->setCreator(QStringLiteral("%1 %2").arg(APP_NAME, VERSION));
    }
    // With no margins the painter's origin is the corner of the sheet, which the model's
    // coordinates assume. male calls this before the painter begins, so the first page has the
    // layout too.
    geraet.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void skaliere(QPainter& p, const QPagedPaintDevice& geraet) {
    // A device of 1200 dpi is scaled by 1200 / 720; one that already runs at 720 dpi is left
    // unscaled.
    if (geraet.logicalDpiX() != DPI || geraet.logicalDpiY() != DPI)
        p.scale(qreal(geraet.logicalDpiX()) / DPI, qreal(geraet.logicalDpiY()) / DPI);
}

void male_fuss(QPainter& p, const Rahmen& r, const QFont& f, const QString& text, int nummer,
               int seiten) {
    const QFontMetricsF fm(f);
    // Measured up from the sheet's lower edge: with unten 400, fuss_hoehe 300 and fuss_linie 50
    // the line lies 650 above it.
    const qreal y = SEITE_HOEHE - r.unten - r.fuss_hoehe + r.fuss_linie;
    p.fillRect(QRectF(r.links, y, r.inhalt_breite(), 6), pdf::FARBE_LINIE);
    const qreal grundlinie = y + r.fuss_text + fm.ascent();
    p.setFont(f);
    p.setPen(pdf::FARBE_GRAU);
    p.drawText(QPointF(r.links, grundlinie), text);
    // `nummer` counts from 0, so 0 of 3 prints "Seite 1 von 3". A single page has no number unless
    // the frame asks for one.
    if (seiten > 1 || r.seitenzahl_immer) {
        const QString seite = QStringLiteral("Seite %1 von %2").arg(nummer + 1).arg(seiten);
        p.drawText(QPointF(r.links + r.inhalt_breite() - fm.horizontalAdvance(seite), grundlinie),
                   seite);
    }
}

void male(const Seitenmodell& modell, QPagedPaintDevice& geraet, const NachSeite& nach_seite) {
    richte_ein(geraet, modell.titel);
    QPainter p(&geraet);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    skaliere(p, geraet);
    const int seiten = int(modell.seiten.size());
    for (int i = 0; i < seiten; ++i) {
        // The painter already stands on the first page; a call before it would put out an empty
        // one.
        if (i > 0)
            geraet.newPage();
        for (const Element& e : modell.seiten[std::size_t(i)].elemente)
            _male_element(p, e);
        if (!modell.fuss.isEmpty()) {
            // Pages with an entry in zaehlung use its number and total, so parts of one document
            // can be counted separately: {0, 2} on the third page prints "Seite 1 von 2". Pages
            // beyond the list use their place in the whole.
            const bool eigene = std::size_t(i) < modell.zaehlung.size();
            const auto [nummer, von] =
                eigene ? modell.zaehlung[std::size_t(i)] : std::pair{i, seiten};
            male_fuss(p, modell.rahmen, modell.fuss_schrift, modell.fuss, nummer, von);
        }
        if (nach_seite)
            nach_seite(i + 1, seiten);
    }
    p.end();
}

// `platz` is memory reserved in advance, not a limit; the array still grows when the document is
// larger.
QByteArray als_pdf(const std::function<void(QPagedPaintDevice&)>& malen, qsizetype platz) {
    QByteArray pdf;
    pdf.reserve(platz);
    QBuffer puffer(&pdf);
    puffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer it writes to is closed. The
        // resolution is set before painting, so model units equal device units.
        QPdfWriter writer(&puffer);
        writer.setResolution(DPI);
        malen(writer);
    }
    puffer.close();
    return pdf;
}

QByteArray pdf_bytes(const Seitenmodell& modell, const NachSeite& nach_seite) {
    return als_pdf([&](QPagedPaintDevice& geraet) { male(modell, geraet, nach_seite); });
}

// Text wrapping.

namespace {

// A paragraph (no line breaks of its own) is laid out in pieces of about
// this many characters. The last line of a piece may still grow, so it is
// carried over to the front of the next piece: the lines come out as if the
// paragraph had been laid out whole.
constexpr qsizetype STUECK = 2048;

// Appends the wrapped lines to `zeilen`. An empty paragraph adds nothing, so umbrechen adds the
// blank line itself.
void _absatz(QStringView absatz, const QFont& schrift, qreal breite, const Takt& takt,
             QStringList& zeilen) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString stueck;
    std::vector<std::pair<qsizetype, qsizetype>> spannen;
    qsizetype pos = 0;
    while (pos < absatz.size()) {
        qsizetype ende = std::min(absatz.size(), pos + STUECK);
        if (ende < absatz.size()) {
            // End the piece after a space near its end; without one, never
            // inside a surrogate pair or before a combining mark.
            qsizetype nach_leer = ende;
            // Looks back at most 256 characters for a space. The fallback below stops at pos + 1,
            // so each round takes at least one character and the loop ends.
            while (nach_leer > ende - 256 && absatz[nach_leer - 1] != u' ')
                --nach_leer;
            if (nach_leer > ende - 256)
                ende = nach_leer;
            else
                while (ende > pos + 1 && (absatz[ende].isLowSurrogate() || absatz[ende].isMark()))
                    --ende;
        }
        const bool letztes = ende == absatz.size();
        // `stueck` still holds the line carried over from the round before; the new text continues
        // it.
        stueck.append(absatz.mid(pos, ende - pos));

        QTextLayout layout(stueck, schrift);
        layout.setTextOption(option);
        spannen.clear();
        layout.beginLayout();
        for (;;) {
            QTextLine zeile = layout.createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(breite);
            spannen.emplace_back(zeile.textStart(), zeile.textLength());
        }
        layout.endLayout();

        // If a piece that isn't the last gives 30 lines, 29 are finished and the 30th is carried.
        // A single line is carried until the piece reaches 8 * 2048 = 16384 characters and is then
        // put out as it is.
        std::size_t fertig = spannen.size();
        // A piece that made a single line (zero-width characters, say) is
        // carried whole, up to a bound that keeps the work linear.
        if (!letztes)
            fertig = fertig > 1 ? fertig - 1 : (stueck.size() < 8 * STUECK ? 0 : fertig);
        for (std::size_t i = 0; i < fertig; ++i) {
            QString text = stueck.mid(spannen[i].first, spannen[i].second);
            // Drops the spaces at which a line was broken; a line of spaces alone keeps one.
            while (text.endsWith(u' ') && text.size() > 1)
                text.chop(1);
            zeilen.append(std::move(text));
        }
        stueck = fertig < spannen.size() ? stueck.mid(spannen[fertig].first) : QString();
        // Reports only characters newly read, not those carried, so the reports add up to the
        // paragraph's length.
        if (takt)
            takt(ende - pos);
        pos = ende;
    }
}

} // namespace

// Line breaks and tabs count too, so false also means that the text is a single paragraph.
bool braucht_reinigung(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

QString zellen_absaetze(const QString& text) {
    QString sauber = text;
    // Has to come before the loop, which would otherwise turn the CR and the LF into two line
    // breaks.
    sauber.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : sauber) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if ((c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7f)
            c = u' ';
    }
    return sauber;
}

QStringList umbrechen(const QString& text, const QFont& schrift, qreal breite, const Takt& takt) {
    QStringList zeilen;
    // Text without control characters is wrapped directly, without the copy that zellen_absaetze
    // makes.
    if (!braucht_reinigung(text)) {
        if (text.isEmpty())
            zeilen.append(QString());
        else
            _absatz(text, schrift, breite, takt, zeilen);
        return zeilen;
    }
    const QString sauber = zellen_absaetze(text);
    // Empty pieces are kept, so "a\n\nb" gives three lines and a final line break gives an empty
    // last one. The views point into `sauber`, which has to outlive the loop.
    for (const QStringView absatz : QStringView(sauber).tokenize(u'\n')) {
        if (absatz.isEmpty())
            zeilen.append(QString());
        else
            _absatz(absatz, schrift, breite, takt, zeilen);
    }
    return zeilen;
}

} // namespace zw::dokument
