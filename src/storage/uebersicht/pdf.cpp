/*
 * Paints a finished page model onto a paged device: the layout is already settled, so the code
 * turns blocks into text, lines and filled rectangles at given places. male_gesamt prepares the
 * device and its painter, then has one Maler paint page after page; gesamt_pdf_bytes runs the same
 * path into a PDF in memory. For each page, seite hands the blocks to the method for their kind
 * and ends with the footer. Table cells take a longer way than other text: they are shaped through
 * caches, gathered over a row and drawn together at its end.
 */
#include "storage/uebersicht/pdf.h"

#include "common/konstanten.h"
#include "storage/pdf_farben.h"
#include "storage/uebersicht/pdf_text.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace zw::pdf {

namespace {

// One object serves the whole document, so the shaping caches, the gathered fonts and the width of
// the summary columns carry over from page to page.
class Maler {
public:
    Maler(const UnifiedRows& rows, const Seitenmodell& m, QPainter& p)
        : m_rows(rows), m_m(m), m_p(p), m_zelle_fm(m_s.zelle), m_kopf_fm(m_s.kopf),
          m_ueber_fm(m_s.ueberschrift), m_fort_fm(m_s.fortsetzung), m_zus_fm(m_s.zusammenfassung) {
        m_leerzeichen = m_zelle_fm.horizontalAdvance(QLatin1Char(' '));
        // The grade table's cells hold the largest count of the document.
        int groesste = 0;
        // Without groups the largest count stays 0 and the column keeps its least width.
        for (const Gruppe& g : m_m.gruppen)
            groesste = std::max(groesste, *std::max_element(g.statistik.spiegel.begin(),
                                                            g.statistik.spiegel.end()));
        // The widest count in bold plus 100 units of air, but at least SPIEGEL_FELD. One width for
        // the document keeps the summary tables in line with each other.
        m_spiegel_feld = std::max(
            SPIEGEL_FELD,
            QFontMetricsF(m_s.zusammenfassung_fett).horizontalAdvance(anzahl_text(groesste)) + 100);
    }

    // `nummer` counts from 0 and must be a page of the model; it is not checked here.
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
    void _text(const QFont& f, const QColor& farbe, qreal x, qreal grundlinie, const QString& t) {
        // Font and pen are set only when they differ from the painter's state, since many texts in
        // a row share them.
        if (m_p.font() != f)
            m_p.setFont(f);
        // Only the colour is compared: text is filled with it, and the pen's width plays no part.
        if (m_p.pen().color() != farbe)
            m_p.setPen(farbe);
        m_p.drawText(QPointF(x, grundlinie), t);
    }

    // The glyph runs of a text shaped once, with its width.
    struct Laeufe {
        QList<QGlyphRun> laeufe;
        // Distance from the layout's top to its baseline. Glyph positions count from the top, so
        // callers subtract it from the baseline they want.
        qreal ascent = 0;
        qreal breite = 0;
    };

    // Table cells repeat their values (grades, kinds, subjects, names), so
    // each value is shaped once and drawn from its glyph runs; the cache
    // stops growing at a bound. Returns nullptr for a new value when full.
    const Laeufe* _laeufe(QHash<QString, Laeufe>& cache, const QString& t) {
        auto it = cache.constFind(t);
        if (it != cache.constEnd())
            return &*it;
        if (cache.size() >= MAX_LAEUFE)
            return nullptr;
        // Shaping uses the cell font alone, so neither cache can serve text in another font.
        QTextLayout layout(t, m_s.zelle);
        layout.beginLayout();
        QTextLine zeile = layout.createLine();
        layout.endLayout();
        Laeufe l{layout.glyphRuns(), zeile.isValid() ? zeile.ascent() : 0,
                 zeile.isValid() ? zeile.naturalTextWidth() : 0};
        // The pointer holds only until the next insertion into the same cache; a caller uses it at
        // once or copies the entry.
        return &*cache.insert(t, std::move(l));
    }

    // Whether a text may be drawn word by word: left-to-right scripts only,
    // which shape within words and run on in reading order.
    static bool _wortweise(const QString& t) {
        // The test sees UTF-16 units: surrogates and signs such as "–" (U+2013) also lie above the
        // bound, so texts with them are drawn whole.
        for (const QChar c : t) {
            if (c.unicode() >= 0x0590)
                return false;
        }
        return true;
    }

    enum class Ausrichtung { Links, Rechts, Mitte };

    // A cell's text within [x, x + innen] on `grundlinie`.
    void _zellentext(qreal x, qreal innen, qreal grundlinie, const QString& t,
                     Ausrichtung ausrichtung = Ausrichtung::Links) {
        // Distance from `x` to the text's start. With 500 units of room and a text of 300 it is
        // 200 on the right, 100 in the middle and 0 on the left; a text wider than the room gives
        // a negative value unless it is set left.
        const auto versatz = [&](qreal breite) {
            switch (ausrichtung) {
            case Ausrichtung::Rechts:
                return innen - breite;
            case Ausrichtung::Mitte:
                return (innen - breite) / 2;
            default:
                return qreal(0);
            }
        };
        // Set before gathering, because _sammle draws some runs at once and they take the current
        // pen.
        if (m_p.pen().color() != FARBE_TEXT)
            m_p.setPen(FARBE_TEXT);
        if (const Laeufe* l = _laeufe(m_laeufe, t)) {
            _sammle(*l, QPointF(x + versatz(l->breite), grundlinie - l->ascent));
            return;
        }
        // Values that rarely repeat (stamps above all) once the cache is
        // full: their words repeat ("07.03.2025", "14:05"), so they are
        // drawn word by word from a cache of words.
        if (_wortweise(t)) {
            // Copies (their lists are shared, not copied): an insertion
            // into the cache may move the entries already found.
            m_woerter_hier.clear();
            // Running width of the words so far, which is also the offset of the next word from
            // the text's start.
            qreal breite = 0;
            bool alle = true;
            for (const QStringView wort : QStringView(t).tokenize(u' ')) {
                // The list is tested, not the width: after a leading space the width is still 0,
                // yet the space must count.
                if (!m_woerter_hier.empty())
                    breite += m_leerzeichen;
                // Neighbouring or leading spaces yield empty parts. They draw nothing but need an
                // entry: " a" splits into "" and "a", and the entry for "" makes "a" start one
                // space further right.
                if (wort.isEmpty()) {
                    m_woerter_hier.push_back({Laeufe{}, breite});
                    continue;
                }
                const Laeufe* l = _laeufe(m_woerter, wort.toString());
                // The word cache is full too. Nothing has been gathered yet, so the text can still
                // be drawn whole below without appearing twice.
                if (!l) {
                    alle = false;
                    break;
                }
                m_woerter_hier.push_back({*l, breite});
                breite += l->breite;
            }
            if (alle) {
                // The alignment needs the full width, so the words are placed only after the last
                // one has been measured.
                const qreal links = x + versatz(breite);
                for (const auto& [l, wo] : m_woerter_hier)
                    _sammle(l, QPointF(links + wo, grundlinie - l.ascent));
                return;
            }
        }
        // Last resort: shaped anew for this one use and drawn at once, not gathered with the row.
        _text(m_s.zelle, FARBE_TEXT, x + versatz(m_zelle_fm.horizontalAdvance(t)), grundlinie, t);
    }

    // The glyphs of a row's cells are gathered into one glyph run per font
    // and drawn together at the row's end: the PDF gets one text object per
    // row instead of one per cell, which it writes and compresses faster.
    struct Sammlung {
        // The two lists run in parallel: the glyph at an index of `glyphen` stands at the same
        // index of `orte`, in page coordinates.
        QRawFont schrift;
        QList<quint32> glyphen;
        QList<QPointF> orte;
    };
    // One entry per font met so far. Entries stay for later rows; only their lists are emptied.
    std::vector<Sammlung> m_sammlungen;

    // `oben` is the left end of the layout's top edge, not of the baseline.
    void _sammle(const Laeufe& l, QPointF oben) {
        for (const QGlyphRun& lauf : l.laeufe) {
            // The gathered run carries no flags, so a run that has some would lose them there.
            if (lauf.flags() != QGlyphRun::GlyphRunFlags()) {
                m_p.drawGlyphRun(oben, lauf); // right-to-left and the like: as shaped
                continue;
            }
            const QRawFont schrift = lauf.rawFont();
            auto it = std::find_if(m_sammlungen.begin(), m_sammlungen.end(),
                                   [&](const Sammlung& s) { return s.schrift == schrift; });
            if (it == m_sammlungen.end()) {
                // Adding an entry may move the others and leaves `it` invalid, so it is set again.
                m_sammlungen.push_back({schrift, {}, {}});
                it = m_sammlungen.end() - 1;
            }
            it->glyphen.append(lauf.glyphIndexes());
            // Positions are relative to their own layout. A glyph at (12, 80) of a text placed at
            // (500, 1000) is stored as (512, 1080), which lets the joint run be drawn from the
            // origin.
            for (const QPointF& ort : lauf.positions())
                it->orte.append(ort + oben);
        }
    }

    // Must run before the row's painting ends: glyphs left over would come out with the next row,
    // perhaps on another page.
    void _zeichne_gesammelt() {
        if (m_p.pen().color() != FARBE_TEXT)
            m_p.setPen(FARBE_TEXT);
        for (Sammlung& s : m_sammlungen) {
            // A font used by an earlier row only has nothing to draw in this one.
            if (s.glyphen.isEmpty())
                continue;
            QGlyphRun lauf;
            lauf.setRawFont(s.schrift);
            lauf.setGlyphIndexes(s.glyphen);
            lauf.setPositions(s.orte);
            m_p.drawGlyphRun(QPointF(0, 0), lauf);
            s.glyphen.resize(0);
            s.orte.resize(0);
        }
    }

    // The bound holds for each of the two caches by itself, so words can still be added when the
    // cache of whole values is full.
    static constexpr qsizetype MAX_LAEUFE = 20000;
    QHash<QString, Laeufe> m_laeufe, m_woerter;
    qreal m_spiegel_feld = SPIEGEL_FELD;
    // The words of the cell in hand with their offsets from the text's start; a member so that its
    // memory is used again for the next cell.
    std::vector<std::pair<Laeufe, qreal>> m_woerter_hier;
    qreal m_leerzeichen = 0;

    // `y` runs down the block. Text is placed by its baseline, so a line's ascent is added before
    // drawing and its descent after.
    void _titel(const Block& b) {
        const QFontMetricsF titel_fm(m_s.titel);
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
        // The first row of a group speaks for all of it, so a group must hold at least one row.
        // The nameless count is assigned, not added up, which relies on those rows forming a
        // single group.
        for (const Gruppe& g : m_m.gruppen) {
            if (_ohne_namen(m_rows[std::size_t(g.von)].name))
                ohne = g.bis - g.von;
            else
                ++schueler;
        }
        const QFontMetricsF kfm(m_s.kennzahl);
        const qreal oben = y;
        struct Kennzahl {
            QString name, wert;
        };
        std::vector<Kennzahl> kennzahlen = {
            {QStringLiteral("Ergebnisse"), anzahl_text(m_m.zeilen)},
            {QStringLiteral("Schülerinnen und Schüler"), anzahl_text(schueler)},
        };
        if (ohne > 0)
            kennzahlen.push_back({QStringLiteral("Ergebnisse ohne Namen"), anzahl_text(ohne)});
        kennzahlen.push_back({QStringLiteral("Gewertete Noten"), anzahl_text(s.count)});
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
        // The axis is measured up from the block's lower edge, so the height given by the layout
        // decides how tall the bars can get.
        const qreal grund = b.y + b.hoehe - 100 - bfm.lineSpacing();
        // What remains above the axis after the heading, a gap and a line for the count over the
        // tallest bar.
        const qreal max_hoehe = grund - (oben + kfm.lineSpacing() + 100 + bfm.lineSpacing());
        const int groesster = *std::max_element(s.spiegel.begin(), s.spiegel.end());
        const qreal fach = breite / 6;
        // A bar fills 60 % of its share: of 600 units it takes 360, with 120 free on either side.
        const qreal balken = fach * 0.6;
        m_p.setPen(QPen(FARBE_LINIE, 8));
        m_p.drawLine(QPointF(links, grund), QPointF(links + breite, grund));
        for (int i = 0; i < 6; ++i) {
            const int anzahl = s.spiegel[std::size_t(i)];
            // The product is a floating-point number, so nothing is cut off: with 900 units of
            // height, a count of 4 beside a largest of 10 gives 360. Without any grades the check
            // avoids dividing by zero.
            const qreal h = groesster > 0 ? max_hoehe * anzahl / groesster : 0;
            const qreal x = links + i * fach + (fach - balken) / 2;
            if (h > 0)
                m_p.fillRect(QRectF(x, grund - h, balken, h), FARBE_BALKEN);
            const QString zahl = anzahl_text(anzahl);
            // The count is centred just above its bar; a grade that does not occur shows its 0
            // just above the axis.
            _text(m_s.balken, FARBE_TEXT, x + (balken - bfm.horizontalAdvance(zahl)) / 2,
                  grund - h - 40 - bfm.descent(), zahl);
            const QString note = QString::number(i + 1);
            _text(m_s.kennzahl_fett, FARBE_TEXT, x + (balken - kfm.horizontalAdvance(note)) / 2,
                  grund + 40 + kfm.ascent(), note);
        }
    }

    void _ueberschrift(const Block& b) {
        const Gruppe& g = m_m.gruppen[std::size_t(b.gruppe)];
        if (b.fortsetzung) {
            // The title is shortened to leave 1400 units for the suffix, which is added after the
            // cut and so stays whole.
            _text(m_s.fortsetzung, FARBE_GRAU, RAND_LINKS, b.y + m_fort_fm.ascent(),
                  m_fort_fm.elidedText(g.titel, Qt::ElideRight, INHALT_BREITE - 1400) +
                      QStringLiteral(" (Fortsetzung)"));
            return;
        }
        // The full heading prints the title lines as wrapped by the layout; the rule follows the
        // last of them, wherever that ends.
        qreal y = b.y;
        for (const QString& zeile : g.titelzeilen) {
            _text(m_s.ueberschrift, FARBE_AKZENT, RAND_LINKS, y + m_ueber_fm.ascent(), zeile);
            y += m_ueber_fm.lineSpacing();
        }
        m_p.fillRect(QRectF(RAND_LINKS, y + 12, INHALT_BREITE, 10), FARBE_AKZENT);
    }

    // Used for the column titles and the cells alike, so a title lines up with the values below
    // it.
    static Ausrichtung _ausrichtung(int spalte) {
        return spalte == PUNKTE || spalte == FEHLER ? Ausrichtung::Rechts
               : spalte == NOTE                     ? Ausrichtung::Mitte
                                                    : Ausrichtung::Links;
    }

    void _tabellenkopf(const Block& b) {
        // The fill stops 10 units short of the block's end and leaves a thin gap above what
        // follows.
        m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe - 10), FARBE_KOPF);
        const qreal grundlinie = b.y + ZELLE_Y + m_kopf_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s) {
            const QString& titel = spaltentitel()[std::size_t(s)];
            const qreal innen = m_m.spalten_breite[std::size_t(s)] - 2 * ZELLE_X;
            // Measured and drawn directly, since the caches hold text shaped in the cell font.
            const qreal breite = m_kopf_fm.horizontalAdvance(titel);
            const Ausrichtung a = _ausrichtung(s);
            const qreal versatz = a == Ausrichtung::Rechts  ? innen - breite
                                  : a == Ausrichtung::Mitte ? (innen - breite) / 2
                                                            : 0;
            _text(m_s.kopf, FARBE_TEXT, m_m.spalten_x[std::size_t(s)] + ZELLE_X + versatz,
                  grundlinie, titel);
        }
    }

    // Paints one slice of a row: `textzeilen` lines from `erste_textzeile` on, so a tall row can
    // be spread over several blocks.
    void _zeile(const Block& b) {
        // The stripe comes first, or it would cover the text.
        if (b.gestreift)
            m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe), FARBE_STREIFEN);
        const UnifiedRow& row = m_rows[std::size_t(b.zeile)];
        // Wrapped lines are looked up by row number. A row without an entry, or a column whose
        // list is empty, has its text on a single line.
        const auto umbruch = m_m.umbrueche.constFind(b.zeile);
        const qreal grundlinie = b.y + ZELLE_Y + m_zelle_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s) {
            const qreal x = m_m.spalten_x[std::size_t(s)] + ZELLE_X;
            const qreal innen = m_m.spalten_breite[std::size_t(s)] - 2 * ZELLE_X;
            const QStringList* zeilen = nullptr;
            if (umbruch != m_m.umbrueche.constEnd() && !(*umbruch)[std::size_t(s)].isEmpty())
                zeilen = &(*umbruch)[std::size_t(s)];
            if (!zeilen) {
                // A single-line cell belongs to the row's first slice and is not repeated in later
                // ones.
                if (b.erste_textzeile > 0)
                    continue;
                const QString& text = zellentext(m_m, row, s);
                if (!text.isEmpty())
                    _zellentext(x, innen, grundlinie, text, _ausrichtung(s));
                continue;
            }
            const int ende = std::min(int(zeilen->size()), b.erste_textzeile + b.textzeilen);
            for (int i = b.erste_textzeile; i < ende; ++i)
                _zellentext(x, innen,
                            grundlinie + (i - b.erste_textzeile) * m_zelle_fm.lineSpacing(),
                            zeilen->at(i), _ausrichtung(s));
        }
        _zeichne_gesammelt();
    }

    // The pupil's summary under the table: the number of results and the
    // average grade on the left; on the right the grade distribution as a
    // small table of the grades 1 to 6 over their counts, at the same place
    // in every summary of the document.
    void _zusammenfassung(const Block& b) {
        const Gruppe& g = m_m.gruppen[std::size_t(b.gruppe)];
        m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, 8), FARBE_LINIE);
        const QFontMetricsF fett(m_s.zusammenfassung_fett);
        const qreal zeile = m_zus_fm.lineSpacing() + 2 * SPIEGEL_Y;
        // Centres the two table rows in the space below the 8-unit rule: a block of 408 with rows
        // of 150 leaves 100, so the table starts 50 below the rule.
        const qreal oben = b.y + 8 + (b.hoehe - 8 - 2 * zeile) / 2;
        const auto grundlinie = [&](qreal zeile_oben) {
            return zeile_oben + SPIEGEL_Y + m_zus_fm.ascent();
        };
        // Baseline of the single-line texts, centred on the border between the two rows. With an
        // ascent of 80 and a descent of 20 it lies 30 below the border, and the text reaches 50 to
        // either side.
        const qreal mitte = oben + zeile + (m_zus_fm.ascent() - m_zus_fm.descent()) / 2;

        const qsizetype n = g.bis - g.von;
        qreal x = RAND_LINKS + ZELLE_X;
        // Appends a piece of text and moves `x` to its end, so the calls must follow in reading
        // order; the final `x` decides below whether the table's title fits.
        const auto teil = [&](const QFont& f, const QColor& farbe, const QString& t) {
            _text(f, farbe, x, mitte, t);
            x += QFontMetricsF(f).horizontalAdvance(t);
        };
        teil(m_s.zusammenfassung_fett, FARBE_TEXT, anzahl_text(n));
        teil(m_s.zusammenfassung, FARBE_GRAU,
             n == 1 ? QStringLiteral(" Ergebnis") : QStringLiteral(" Ergebnisse"));
        teil(m_s.zusammenfassung, FARBE_GRAU, QStringLiteral("      Durchschnittsnote "));
        teil(m_s.zusammenfassung_fett, FARBE_TEXT, schnitt_text(g.statistik));

        const qreal feld = m_spiegel_feld;
        // Counted back from the right edge of the content, so the table ends flush with it.
        const qreal links = RAND_LINKS + INHALT_BREITE - 6 * feld;
        const QString titel = QStringLiteral("Notenspiegel");
        const qreal titel_x = links - 90 - m_zus_fm.horizontalAdvance(titel);
        if (titel_x >= x + 90) // left out only beside counts of many digits
            _text(m_s.zusammenfassung, FARBE_GRAU, titel_x, mitte, titel);
        m_p.fillRect(QRectF(links, oben, 6 * feld, zeile), FARBE_KOPF);
        for (int note = 1; note <= 6; ++note) {
            const qreal fx = links + (note - 1) * feld;
            // The separators are 6 units wide, centred on the column border, and run through both
            // rows.
            if (note > 1)
                m_p.fillRect(QRectF(fx - 3, oben, 6, 2 * zeile), FARBE_LINIE);
            const QString ziffer = QString::number(note);
            _text(m_s.zusammenfassung_fett, FARBE_AKZENT,
                  fx + (feld - fett.horizontalAdvance(ziffer)) / 2, grundlinie(oben), ziffer);
            const int anzahl = g.statistik.spiegel[std::size_t(note - 1)];
            const QString zahl = anzahl_text(anzahl);
            // Counts of 0 are set regular and grey. The width is measured in the same font that
            // draws, or the number would sit off centre.
            const QFont& f = anzahl > 0 ? m_s.zusammenfassung_fett : m_s.zusammenfassung;
            _text(f, anzahl > 0 ? FARBE_TEXT : FARBE_GRAU,
                  fx + (feld - QFontMetricsF(f).horizontalAdvance(zahl)) / 2,
                  grundlinie(oben + zeile), zahl);
        }
        m_p.fillRect(QRectF(links, oben + 2 * zeile - 4, 6 * feld, 6), FARBE_LINIE);
    }

    // The page total comes from the finished model, so it is known from the first page on.
    void _fuss(int nummer) {
        dokument::male_fuss(
            m_p, RAHMEN, m_s.fuss,
            QStringLiteral("Gesamtübersicht   ·   %1   ·   %2").arg(APP_NAME, m_m.stempel), nummer,
            int(m_m.seiten.size()));
    }

    // Rows, model and painter are only referenced and must outlive this object. The model refers
    // to rows by index, so `m_rows` must have the order the layout was made from.
    const UnifiedRows& m_rows;
    const Seitenmodell& m_m;
    QPainter& m_p;
    // Must stay ahead of the metrics: members are initialised in the order of their declaration,
    // and the metrics read these fonts.
    Schriften m_s;
    QFontMetricsF m_zelle_fm, m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
};

} // namespace

void male_gesamt(const UnifiedRows& rows, const Seitenmodell& modell, QPagedPaintDevice& geraet,
                 const Fortschrittsmeldung& fortschritt) {
    dokument::richte_ein(geraet, QStringLiteral("Gesamtübersicht"));
    // Starting the painter opens the first page, which is why the loop asks for a new page only
    // from the second one on.
    QPainter painter(&geraet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    dokument::skaliere(painter, geraet);
    Maler maler(rows, modell, painter);
    const int seiten = int(modell.seiten.size());
    for (int i = 0; i < seiten; ++i) {
        if (i > 0)
            geraet.newPage();
        maler.seite(i);
        // Reports after every 16th page and after the last. With 40 pages that gives 400, 800 and
        // 1000; the 64-bit product cannot overflow, and an empty callback is skipped.
        if (fortschritt && (i % 16 == 15 || i + 1 == seiten))
            fortschritt(int(qint64(i + 1) * 1000 / seiten),
                        QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten));
    }
    painter.end();
}

// The size is only an estimate: 100 pages reserve 900000 bytes.
QByteArray gesamt_pdf_bytes(const UnifiedRows& rows, const Seitenmodell& modell,
                            const Fortschrittsmeldung& fortschritt) {
    // Room for about 6 KB per page from the start saves copying a growing buffer.
    return dokument::als_pdf(
        [&](QPagedPaintDevice& geraet) { male_gesamt(rows, modell, geraet, fortschritt); },
        qsizetype(modell.seiten.size()) * 6000 + 300000);
}

} // namespace zw::pdf
