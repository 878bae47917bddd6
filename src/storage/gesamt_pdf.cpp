/*
 * Draws a finished page model as a PDF and returns its bytes. The model already decides which
 * blocks stand on which page, where they start and how cell texts are wrapped; the code here only
 * paints them and adds a footer. The outer function sets up writer and painter and walks through
 * the pages in order, while one painter object is kept for the whole run so that its fonts,
 * metrics and cached cell texts are shared by the pages. Rows and model must outlive that object
 * and match each other, since blocks refer to rows and groups by index.
 */
#include "storage/gesamt_pdf.h"

#include "common/konstanten.h"
#include "storage/gesamt_pdf_text.h"

#include <QBuffer>
#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace zw::pdf {

namespace {

const QColor FARBE_TEXT(0x1f, 0x29, 0x33);
const QColor FARBE_AKZENT(0x1f, 0x4e, 0x79);
const QColor FARBE_GRAU(0x55, 0x5f, 0x6b);
const QColor FARBE_KOPF(0xdc, 0xe6, 0xf0);
const QColor FARBE_STREIFEN(0xf3, 0xf6, 0xf9);
const QColor FARBE_LINIE(0xb8, 0xc4, 0xd0);
const QColor FARBE_BALKEN(0x3d, 0x6f, 0xa5);

QString _spiegel_text(const Statistik& s) {
    QStringList teile;
    // Grades count from 1 and the array from 0, so grade 1 is read from spiegel[0].
    for (int note = 1; note <= 6; ++note)
        teile.append(QStringLiteral("%1: %2").arg(note).arg(s.spiegel[std::size_t(note - 1)]));
    return teile.join(QStringLiteral("   "));
}

QString _zusammenfassung_text(const Gruppe& g) {
    // Counts the group's rows from `von` up to, but not including, `bis`. The average and the
    // distribution cover graded rows only, so their counts may add up to less than this number.
    const qsizetype n = g.bis - g.von;
    return QStringLiteral("%1 %2   ·   Durchschnitt: %3   ·   Notenspiegel   %4")
        .arg(zahl_text(n), n == 1 ? QStringLiteral("Ergebnis") : QStringLiteral("Ergebnisse"),
             schnitt_text(g.statistik), _spiegel_text(g.statistik));
}

class Maler {
public:
    Maler(const UnifiedRows& rows, const Seitenmodell& m, QPainter& p)
        : m_rows(rows), m_m(m), m_p(p), m_zelle_fm(m_s.zelle), m_kopf_fm(m_s.kopf),
          m_ueber_fm(m_s.ueberschrift), m_fort_fm(m_s.fortsetzung), m_zus_fm(m_s.zusammenfassung) {}

    // Paints one page, counted from 0. Blocks are drawn in the model's order at their own
    // positions; the footer doesn't depend on them.
    void seite(int nummer) {
        const Seite& seite = m_m.seiten[std::size_t(nummer)];
        for (const Block& b : seite.bloecke) {
            switch (b.art) {
            case BlockArt::Titel:
                _titel(b);
                break;
            case BlockArt::Ueberschrift:
                _ueberschrift(b);
                break;
            case BlockArt::Tabellenkopf:
                _tabellenkopf(b);
                break;
            case BlockArt::Zeile:
                _zeile(b);
                break;
            case BlockArt::Zusammenfassung:
                _zusammenfassung(b);
                break;
            }
        }
        _fuss(nummer);
    }

private:
    // `grundlinie` is the text's baseline, not its top, so callers add the font's ascent to the
    // top edge. Font and pen are set only when they differ from the painter's current ones, which
    // saves state changes over many short texts.
    void _text(const QFont& f, const QColor& farbe, qreal x, qreal grundlinie, const QString& t) {
        if (m_p.font() != f)
            m_p.setFont(f);
        if (m_p.pen().color() != farbe)
            m_p.setPen(farbe);
        m_p.drawText(QPointF(x, grundlinie), t);
    }

    // A table cell's text. The cells repeat their values (grades, kinds,
    // subjects, names), so each value is shaped once into glyph runs and
    // drawn from those; the cache stops growing at a bound.
    void _zellentext(qreal x, qreal grundlinie, const QString& t) {
        // The text alone is the key, which works because the cells share one font. A second cell
        // font would have to become part of the key, or texts would appear in the font that was
        // cached first.
        auto it = m_laeufe.constFind(t);
        if (it == m_laeufe.constEnd()) {
            // Once the cache is full, a new text is drawn directly; texts already in it still come
            // from the cache.
            if (m_laeufe.size() >= MAX_LAEUFE) {
                _text(m_s.zelle, FARBE_TEXT, x, grundlinie, t);
                return;
            }
            QTextLayout layout(t, m_s.zelle);
            layout.beginLayout();
            QTextLine zeile = layout.createLine();
            layout.endLayout();
            Laeufe l{layout.glyphRuns(), zeile.isValid() ? zeile.ascent() : 0};
            it = m_laeufe.insert(t, std::move(l));
        }
        if (m_p.pen().color() != FARBE_TEXT)
            m_p.setPen(FARBE_TEXT);
        // The glyph positions count from the top of the laid-out line, whose baseline lies
        // `ascent` below it. Taking the ascent off puts the baseline on `grundlinie`, the same
        // place _text would use.
        const QPointF oben(x, grundlinie - it->ascent);
        for (const QGlyphRun& lauf : it->laeufe)
            m_p.drawGlyphRun(oben, lauf);
    }

    struct Laeufe {
        QList<QGlyphRun> laeufe;
        qreal ascent = 0;
    };
    static constexpr qsizetype MAX_LAEUFE = 20000;
    QHash<QString, Laeufe> m_laeufe;

    void _titel(const Block& b) {
        const QFontMetricsF titel_fm(m_s.titel);
        // From here `y` alternates between baselines and edges: adding an ascent leads from a top
        // edge to the baseline, adding a descent leads from there to the lower edge, and the plain
        // numbers are gaps.
        qreal y = b.y + titel_fm.ascent();
        _text(m_s.titel, FARBE_AKZENT, RAND_LINKS, y, QStringLiteral("Gesamtübersicht"));
        y += titel_fm.descent() + 90;
        const QFontMetricsF fm(m_s.untertitel);
        y += fm.ascent();
        _text(m_s.untertitel, FARBE_GRAU, RAND_LINKS, y,
              QStringLiteral("%1   ·   Version %2").arg(APP_NAME, VERSION));
        y += fm.lineSpacing();
        _text(m_s.untertitel, FARBE_GRAU, RAND_LINKS, y,
              QStringLiteral("Erstellt am %1").arg(m_m.stempel));
        y += fm.descent() + 120;
        m_p.fillRect(QRectF(RAND_LINKS, y, INHALT_BREITE, 16), FARBE_AKZENT);
        y += 200;

        // Key figures on the left, the grade distribution on the right.
        const Statistik& s = m_m.gesamt;
        qsizetype schueler = 0, ohne = 0;
        // A group's first row stands for its name, so a group must hold at least one row. The
        // group without a name is not counted as a pupil; its size is assigned, not added up,
        // which relies on there being at most one such group.
        for (const Gruppe& g : m_m.gruppen) {
            if (_ohne_namen(m_rows[std::size_t(g.von)].name))
                ohne = g.bis - g.von;
            else
                ++schueler;
        }
        const QFontMetricsF kfm(m_s.kennzahl);
        // The upper edge shared by the key figures and the chart; `y` moves on while the figures
        // are drawn.
        const qreal oben = y;
        struct Kennzahl {
            QString name, wert;
        };
        std::vector<Kennzahl> kennzahlen = {
            {QStringLiteral("Ergebnisse"), zahl_text(m_m.zeilen)},
            {QStringLiteral("Schülerinnen und Schüler"), zahl_text(schueler)},
        };
        if (ohne > 0)
            kennzahlen.push_back({QStringLiteral("Ergebnisse ohne Namen"), zahl_text(ohne)});
        kennzahlen.push_back({QStringLiteral("Gewertete Noten"), zahl_text(s.count)});
        kennzahlen.push_back({QStringLiteral("Durchschnittsnote"), schnitt_text(s)});
        for (const Kennzahl& k : kennzahlen) {
            y += kfm.ascent();
            _text(m_s.kennzahl, FARBE_GRAU, RAND_LINKS, y, k.name);
            _text(m_s.kennzahl_fett, FARBE_TEXT, RAND_LINKS + 1500, y, k.wert);
            y += kfm.descent() + 110;
        }

        // Bar chart: one bar per grade, its height relative to the largest count.
        const qreal links = RAND_LINKS + 2400;
        const qreal breite = INHALT_BREITE - 2400;
        const QFontMetricsF bfm(m_s.balken);
        _text(m_s.kennzahl_fett, FARBE_TEXT, links, oben + kfm.ascent(),
              QStringLiteral("Notenspiegel"));
        // The axis is placed from the block's lower edge upwards, leaving room below it for the
        // grade digits. The greatest bar height is what then remains under the chart's heading and
        // the count above the tallest bar.
        const qreal grund = b.y + b.hoehe - 100 - bfm.lineSpacing();
        const qreal max_hoehe = grund - (oben + kfm.lineSpacing() + 100 + bfm.lineSpacing());
        const int groesster = *std::max_element(s.spiegel.begin(), s.spiegel.end());
        const qreal fach = breite / 6;
        // A bar takes 60 % of its sixth of the width and is centred in it, so 20 % stays free on
        // either side.
        const qreal balken = fach * 0.6;
        m_p.setPen(QPen(FARBE_LINIE, 8));
        m_p.drawLine(QPointF(links, grund), QPointF(links + breite, grund));
        for (int i = 0; i < 6; ++i) {
            const int anzahl = s.spiegel[std::size_t(i)];
            // With a largest count of 10, a grade given 5 times gets half of `max_hoehe`. Without
            // any graded row the largest count is 0; the test then avoids dividing by zero, and
            // the chart shows the axis with six zeros.
            const qreal h = groesster > 0 ? max_hoehe * anzahl / groesster : 0;
            const qreal x = links + i * fach + (fach - balken) / 2;
            if (h > 0)
                m_p.fillRect(QRectF(x, grund - h, balken, h), FARBE_BALKEN);
            const QString zahl = zahl_text(anzahl);
            _text(m_s.balken, FARBE_TEXT, x + (balken - bfm.horizontalAdvance(zahl)) / 2,
                  grund - h - 40 - bfm.descent(), zahl);
            const QString note = QString::number(i + 1);
            _text(m_s.kennzahl_fett, FARBE_TEXT, x + (balken - kfm.horizontalAdvance(note)) / 2,
                  grund + 40 + kfm.ascent(), note);
        }
    }

    void _ueberschrift(const Block& b) {
        const Gruppe& g = m_m.gruppen[std::size_t(b.gruppe)];
        // On a continuation the title is cut to a single line, and 1400 units of the width are
        // kept free for the suffix. The suffix is added after the cut so that it isn't shortened
        // itself.
        if (b.fortsetzung) {
            _text(m_s.fortsetzung, FARBE_GRAU, RAND_LINKS, b.y + m_fort_fm.ascent(),
                  m_fort_fm.elidedText(g.titel, Qt::ElideRight, INHALT_BREITE - 1400) +
                      QStringLiteral(" (Fortsetzung)"));
            return;
        }
        qreal y = b.y;
        // The title was already broken into lines by the model; the rule is drawn below the last
        // one, so it moves down with their number.
        for (const QString& zeile : g.titelzeilen) {
            _text(m_s.ueberschrift, FARBE_AKZENT, RAND_LINKS, y + m_ueber_fm.ascent(), zeile);
            y += m_ueber_fm.lineSpacing();
        }
        m_p.fillRect(QRectF(RAND_LINKS, y + 12, INHALT_BREITE, 10), FARBE_AKZENT);
    }

    void _tabellenkopf(const Block& b) {
        // The fill ends 10 units above the block's lower edge, which leaves a narrow gap before
        // the rows.
        m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe - 10), FARBE_KOPF);
        const qreal grundlinie = b.y + ZELLE_Y + m_kopf_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s)
            _text(m_s.kopf, FARBE_TEXT, m_m.spalten_x[std::size_t(s)] + ZELLE_X, grundlinie,
                  spaltentitel()[std::size_t(s)]);
    }

    // Draws one table row, or the part of it that belongs on this page. A row may be spread over
    // several blocks, each naming its first text line and how many it shows.
    void _zeile(const Block& b) {
        if (b.gestreift)
            m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe), FARBE_STREIFEN);
        const UnifiedRow& row = m_rows[std::size_t(b.zeile)];
        // A row without an entry has no wrapped cells. In a row with an entry, an empty list marks
        // a cell that stays on one line.
        const auto umbruch = m_m.umbrueche.constFind(b.zeile);
        const qreal grundlinie = b.y + ZELLE_Y + m_zelle_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s) {
            const qreal x = m_m.spalten_x[std::size_t(s)] + ZELLE_X;
            const QStringList* zeilen = nullptr;
            if (umbruch != m_m.umbrueche.constEnd() && !(*umbruch)[std::size_t(s)].isEmpty())
                zeilen = &(*umbruch)[std::size_t(s)];
            if (!zeilen) {
                // A cell of one line belongs to the row's first part; without this test it would
                // be repeated in the later parts.
                if (b.erste_textzeile > 0)
                    continue;
                const QString& text = zelle(row, s);
                if (text.isEmpty())
                    continue;
                qreal versatz = 0;
                // The column with index 3 is set to the right and the one with index 4 is centred.
                // With 1000 units inside the cell and a text 400 wide, the shifts are 600 and 300.
                // The widths are looked up by text in the model, so the model has to be made with
                // the same cell font.
                const qreal innen = m_m.spalten_breite[std::size_t(s)] - 2 * ZELLE_X;
                if (s == 3)
                    versatz = innen - m_m.breiten.value(text);
                else if (s == 4)
                    versatz = (innen - m_m.breiten.value(text)) / 2;
                _zellentext(x + versatz, grundlinie, text);
                continue;
            }
            const int ende = std::min(int(zeilen->size()), b.erste_textzeile + b.textzeilen);
            for (int i = b.erste_textzeile; i < ende; ++i)
                _zellentext(x, grundlinie + (i - b.erste_textzeile) * m_zelle_fm.lineSpacing(),
                            zeilen->at(i));
        }
    }

    void _zusammenfassung(const Block& b) {
        const Gruppe& g = m_m.gruppen[std::size_t(b.gruppe)];
        m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, 8), FARBE_LINIE);
        _text(m_s.zusammenfassung, FARBE_GRAU, RAND_LINKS + ZELLE_X,
              b.y + ZELLE_Y + 20 + m_zus_fm.ascent(), _zusammenfassung_text(g));
    }

    void _fuss(int nummer) {
        const QFontMetricsF fm(m_s.fuss);
        // Measured from the lower edge of the page, so the footer stands at the same height
        // however full the page is.
        const qreal y = SEITE_HOEHE - RAND_UNTEN - FUSS_HOEHE + 120;
        m_p.fillRect(QRectF(RAND_LINKS, y, INHALT_BREITE, 6), FARBE_LINIE);
        const qreal grundlinie = y + 60 + fm.ascent();
        _text(m_s.fuss, FARBE_GRAU, RAND_LINKS, grundlinie,
              QStringLiteral("Gesamtübersicht   ·   %1   ·   %2").arg(APP_NAME, m_m.stempel));
        // The total is known on the first page already because the model is complete before
        // drawing begins.
        const QString seite =
            QStringLiteral("Seite %1 von %2").arg(nummer + 1).arg(m_m.seiten.size());
        _text(m_s.fuss, FARBE_GRAU, RAND_LINKS + INHALT_BREITE - fm.horizontalAdvance(seite),
              grundlinie, seite);
    }

    const UnifiedRows& m_rows;
    const Seitenmodell& m_m;
    QPainter& m_p;
    // Has to be declared before the metrics below: members are initialised in the order of their
    // declaration, and the metrics are built from these fonts.
    Schriften m_s;
    QFontMetricsF m_zelle_fm, m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
};

} // namespace

QByteArray gesamt_pdf_bytes(const UnifiedRows& rows, const Seitenmodell& modell,
                            const Fortschritt& fortschritt) {
    // Room for about 6 KB per page from the start saves copying a growing buffer.
    QByteArray pdf;
    // For 100 pages this reserves 900000 bytes; a larger document still grows the buffer as
    // needed.
    pdf.reserve(qsizetype(modell.seiten.size()) * 6000 + 300000);
    QBuffer puffer(&pdf);
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&puffer);
        // Resolution and page layout are set before the painter starts. The drawing positions
        // include the margins already, so the page itself has none; a margin here would shift
        // everything.
        writer.setResolution(DPI);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Gesamtübersicht"));
        writer.setCreator(QStringLiteral("%1 %2").arg(APP_NAME, VERSION));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Maler maler(rows, modell, painter);
        const int seiten = int(modell.seiten.size());
        for (int i = 0; i < seiten; ++i) {
            // The writer starts with its first page open, so a new page is begun only before the
            // later ones; doing it for the first too would leave a blank page in front.
            if (i > 0)
                writer.newPage();
            maler.seite(i);
            // Reports after every 16th page and after the last. With 40 pages that is after pages
            // 16, 32 and 40, with 400, 800 and 1000. The 64-bit product keeps a large page number
            // from overflowing.
            if (fortschritt && (i % 16 == 15 || i + 1 == seiten))
                fortschritt(int(qint64(i + 1) * 1000 / seiten),
                            QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten));
        }
        // Ending the painter finishes the document, and the writer is gone at the end of this
        // scope. Both have to happen while the buffer is still open, since the last parts of the
        // PDF are written then.
        painter.end();
    }
    puffer.close();
    return pdf;
}

} // namespace zw::pdf
