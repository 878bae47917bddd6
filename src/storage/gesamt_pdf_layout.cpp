/*
 * Turns the ordered rows into a page model: column widths, groups of rows and, for each page, a
 * list of blocks with their vertical position and height. gesamt_pdf_layout fills in the totals
 * and lets Layouter do the rest: it fixes the columns, forms the groups, then places group after
 * group downwards, opening pages as they run out. The shared state is the cursor m_y and the flag
 * m_nur_kopf, which decide where a page breaks. Column widths must exist before a row is measured,
 * because its line count depends on them.
 */
#include "storage/gesamt_pdf_layout.h"

#include "storage/gesamt_pdf_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zw::pdf {

namespace {

// Widths of texts; a log repeats its values, each is measured once.
class Messer {
public:
    explicit Messer(const QFont& schrift) : m_fm(schrift) {}
    qreal breite(const QString& text) {
        // The full text is the key, so a hit costs one hash lookup instead of shaping the text
        // again.
        const auto it = m_breiten.constFind(text);
        if (it != m_breiten.constEnd())
            return *it;
        const qreal b = m_fm.horizontalAdvance(text);
        m_breiten.insert(text, b);
        return b;
    }
    const QFontMetricsF& fm() const { return m_fm; }

private:
    QFontMetricsF m_fm;
    QHash<QString, qreal> m_breiten;
};

class Layouter {
public:
    Layouter(const UnifiedRows& rows, Seitenmodell& m)
        : m_rows(rows), m_m(m), m_messer(m_s.zelle), m_kopf_fm(m_s.kopf),
          m_ueber_fm(m_s.ueberschrift), m_fort_fm(m_s.fortsetzung), m_zus_fm(m_s.zusammenfassung) {
        m_zeilenhoehe = m_messer.fm().lineSpacing();
        m_kopfhoehe = m_kopf_fm.lineSpacing() + 2 * ZELLE_Y + 10;
        m_zus_hoehe = m_zus_fm.lineSpacing() + 2 * ZELLE_Y + 20;
    }

    // The title is the first block of page one, so the first group finds that page not empty and
    // keeps its distance from it. Without rows the result is this single page.
    void los() {
        _spalten();
        _gruppen();
        _neue_seite();
        m_m.seiten.back().bloecke.push_back({BlockArt::Titel, m_y, TITEL_HOEHE});
        m_y += TITEL_HOEHE;
        for (int g = 0; g < int(m_m.gruppen.size()); ++g)
            _gruppe(g);
    }

private:
    void _spalten() {
        const auto& titel = spaltentitel();
        // The wider of the column's title and a sample text, plus the padding on both sides and 4
        // units to spare. Longer cell texts don't widen the column, they are wrapped.
        const auto mindestens = [&](int spalte, const QString& muster) {
            return std::max(m_kopf_fm.horizontalAdvance(titel[std::size_t(spalte)]),
                            m_messer.fm().horizontalAdvance(muster)) +
                   2 * ZELLE_X + 4;
        };
        auto& b = m_m.spalten_breite;
        b[0] = mindestens(0, QStringLiteral("00.00.0000 00:00"));
        b[2] = std::max(mindestens(2, QStringLiteral("Lernzielkontrolle")),
                        mindestens(2, QStringLiteral("klassisches Diktat")));
        b[3] = mindestens(3, QStringLiteral("000.0"));
        b[4] = mindestens(4, QStringLiteral("0-"));
        const qreal rest = INHALT_BREITE - b[0] - b[2] - b[3] - b[4];
        // Columns 1 and 5 share what the fixed columns leave. Column 5 takes the remainder after
        // rounding down, so the widths add up to INHALT_BREITE: a rest of 1001 gives 420 and 581.
        b[1] = std::floor(rest * 0.42);
        b[5] = rest - b[1];
        qreal x = RAND_LINKS;
        for (int i = 0; i < SPALTEN; ++i) {
            m_m.spalten_x[std::size_t(i)] = x;
            x += b[std::size_t(i)];
        }
    }

    // Groups are runs of neighbouring rows, so the rows must arrive ordered by student; a name
    // that turns up again later would start a second group. The range is half open: `von` belongs
    // to the group, `bis` is the first row after it.
    void _gruppen() {
        const qsizetype n = qsizetype(m_rows.size());
        qsizetype von = 0;
        while (von < n) {
            const bool ohne = _ohne_namen(m_rows[std::size_t(von)].name);
            qsizetype bis = von + 1;
            while (bis < n && (ohne ? _ohne_namen(m_rows[std::size_t(bis)].name)
                                    : _gleicher_schueler(m_rows[std::size_t(bis)].name,
                                                         m_rows[std::size_t(von)].name)))
                ++bis;
            Gruppe g;
            g.titel = ohne ? QStringLiteral("Ohne Namen") : m_rows[std::size_t(von)].name;
            g.von = von;
            g.bis = bis;
            g.statistik = _calc_stats(UnifiedRows(m_rows.begin() + von, m_rows.begin() + bis));
            g.titelzeilen = umbrechen(g.titel, m_s.ueberschrift, INHALT_BREITE);
            if (g.titelzeilen.size() > MAX_TITELZEILEN) {
                g.titelzeilen.resize(MAX_TITELZEILEN);
                // The ellipsis is added before eliding because elidedText leaves a text that fits
                // unchanged; a shortened title would otherwise show no sign of the cut.
                g.titelzeilen.back() = m_ueber_fm.elidedText(g.titelzeilen.back() + u'…',
                                                             Qt::ElideRight, INHALT_BREITE);
            }
            m_m.gruppen.push_back(std::move(g));
            von = bis;
        }
    }

    qreal _titelhoehe(const Gruppe& g) const {
        return qreal(g.titelzeilen.size()) * m_ueber_fm.lineSpacing() + 60;
    }

    // Lines of row `r`; records the lines of cells that don't fit one line.
    int _textzeilen(qsizetype r) {
        const UnifiedRow& row = m_rows[std::size_t(r)];
        int zeilen = 1;
        std::array<QStringList, SPALTEN>* umbruch = nullptr;
        for (int s = 0; s < SPALTEN; ++s) {
            const QString& text = zelle(row, s);
            const qreal innen = m_m.spalten_breite[std::size_t(s)] - 2 * ZELLE_X;
            // A text with control characters goes straight to umbrechen: its own line breaks count
            // even if its width would fit.
            const bool reinigen = braucht_reinigung(text);
            if (!reinigen) {
                const qreal b = m_messer.breite(text);
                if (b <= innen) {
                    if (s == 3 || s == 4)
                        m_m.breiten.insert(text, b);
                    continue;
                }
            }
            // The entry is created at the first cell that needs wrapping, so a row whose cells all
            // fit leaves none in m_m.umbrueche.
            if (!umbruch)
                umbruch = &m_m.umbrueche[r];
            (*umbruch)[std::size_t(s)] = umbrechen(text, m_s.zelle, innen);
            zeilen = std::max(zeilen, int((*umbruch)[std::size_t(s)].size()));
        }
        return zeilen;
    }

    void _neue_seite() {
        m_m.seiten.emplace_back();
        m_y = RAND_OBEN;
        m_nur_kopf = true;
    }

    // Sets `b` at the cursor and moves the cursor below it; the y passed in is overwritten, which
    // is why callers give 0.
    void _setze(Block b) {
        b.y = m_y;
        m_y += b.hoehe;
        m_m.seiten.back().bloecke.push_back(b);
    }

    // A new page that continues group `g`: its name, marked, and the table header.
    void _fortsetzungsseite(int g) {
        _neue_seite();
        Block u{BlockArt::Ueberschrift, 0, m_fort_fm.lineSpacing() + 50, g};
        u.fortsetzung = true;
        _setze(u);
        _setze({BlockArt::Tabellenkopf, 0, m_kopfhoehe, g});
        m_nur_kopf = true;
    }

    void _gruppe(int g) {
        const Gruppe& gruppe = m_m.gruppen[std::size_t(g)];
        const qreal zeilenrand = 2 * ZELLE_Y;
        // Keep heading, table header and first row (and, for a single row,
        // the summary) together on one page.
        const int erste = _textzeilen(gruppe.von);
        // A first row taller than a page counts only with the room a fresh page has below heading
        // and table header, since its remaining lines continue on later pages.
        qreal bedarf = GRUPPEN_ABSTAND + _titelhoehe(gruppe) + m_kopfhoehe +
                       std::min(qreal(erste) * m_zeilenhoehe + zeilenrand,
                                INHALT_UNTEN - RAND_OBEN - _titelhoehe(gruppe) - m_kopfhoehe);
        if (gruppe.bis - gruppe.von == 1)
            bedarf += m_zus_hoehe;
        if (m_y + bedarf > INHALT_UNTEN && !_seite_leer())
            _neue_seite();
        if (!_seite_leer())
            m_y += GRUPPEN_ABSTAND;
        _setze({BlockArt::Ueberschrift, 0, _titelhoehe(gruppe), g});
        _setze({BlockArt::Tabellenkopf, 0, m_kopfhoehe, g});
        m_nur_kopf = true;

        for (qsizetype r = gruppe.von; r < gruppe.bis; ++r) {
            // The first row was already measured for the page decision; its count is reused so
            // that its cells are not wrapped twice.
            const int zeilen = r == gruppe.von ? erste : _textzeilen(r);
            const qreal hoehe = zeilen * m_zeilenhoehe + zeilenrand;
            // The last row asks for the summary's room as well, so both move to the next page
            // together.
            const qreal danach = r + 1 == gruppe.bis ? m_zus_hoehe : 0;
            // Directly below a table header the row stays even if it is too tall: a new page would
            // offer no more room and leave a header without rows behind.
            if (m_y + hoehe + danach > INHALT_UNTEN && !m_nur_kopf)
                _fortsetzungsseite(g);
            const bool streifen = (r - gruppe.von) % 2 == 1;
            // A row taller than what is left of a fresh page continues on
            // the next pages, line by line.
            int erste_zeile = 0;
            while (erste_zeile < zeilen) {
                // At least one line is placed each time, or the loop would never end when no line
                // fits. With 100 units left after padding and lines of 30, three fit; a row of
                // eight lines leaves five for the following pages.
                const int passt =
                    std::max(1, int(std::floor((INHALT_UNTEN - m_y - zeilenrand) / m_zeilenhoehe)));
                const int hier = std::min(zeilen - erste_zeile, passt);
                Block b{BlockArt::Zeile, 0, hier * m_zeilenhoehe + zeilenrand, g, r};
                b.erste_textzeile = erste_zeile;
                b.textzeilen = hier;
                b.gestreift = streifen;
                _setze(b);
                m_nur_kopf = false;
                erste_zeile += hier;
                if (erste_zeile < zeilen)
                    _fortsetzungsseite(g);
            }
        }
        // Reached, for example, when the last piece of a split row fills the page. No table header
        // is repeated here, as no rows follow.
        if (m_y + m_zus_hoehe > INHALT_UNTEN) {
            _neue_seite();
            Block u{BlockArt::Ueberschrift, 0, m_fort_fm.lineSpacing() + 50, g};
            u.fortsetzung = true;
            _setze(u);
        }
        _setze({BlockArt::Zusammenfassung, 0, m_zus_hoehe, g});
        m_nur_kopf = false;
    }

    bool _seite_leer() const { return m_m.seiten.back().bloecke.empty(); }

    const UnifiedRows& m_rows;
    Seitenmodell& m_m;
    // Must stay declared before m_messer and the font metrics: members are initialised in
    // declaration order, and those are built from these fonts.
    Schriften m_s;
    Messer m_messer;
    QFontMetricsF m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
    qreal m_zeilenhoehe = 0, m_kopfhoehe = 0, m_zus_hoehe = 0;
    qreal m_y = 0;
    bool m_nur_kopf = true; // nothing below the table header on this page yet
};

} // namespace

const std::array<QString, SPALTEN>& spaltentitel() {
    static const std::array<QString, SPALTEN> titel = {
        QStringLiteral("Datum"), QStringLiteral("Fach/Thema"),
        QStringLiteral("Art"),   QStringLiteral("Punkte/Fehler"),
        QStringLiteral("Note"),  QStringLiteral("Beschreibung")};
    return titel;
}

// Column numbers match the order in spaltentitel; any number outside 0 to 4 gives the description.
// The reference points into `row` and is valid only as long as it.
const QString& zelle(const UnifiedRow& row, int spalte) {
    switch (spalte) {
    case 0:
        return row.datum;
    case 1:
        return row.fach_thema;
    case 2:
        return row.art;
    case 3:
        return row.punkte_fehler;
    case 4:
        return row.note;
    default:
        return row.beschreibung;
    }
}

// Groups and row blocks refer to `rows` by index, so the model is only meaningful together with
// the same rows in the same order.
Seitenmodell gesamt_pdf_layout(const UnifiedRows& rows, const QString& stempel) {
    Seitenmodell m;
    m.zeilen = qsizetype(rows.size());
    m.gesamt = _calc_stats(rows);
    m.stempel = stempel;
    Layouter(rows, m).los();
    return m;
}

} // namespace zw::pdf
