#include "storage/uebersicht/layout.h"

#include "storage/uebersicht/pdf_text.h"

#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zw::pdf {

namespace {

// The width recorded for a text too long to be measured whole (it wraps in
// any column) and for one with line breaks of its own (it always wraps).
constexpr float ZU_LANG = 1e9f;
constexpr float MIT_UMBRUECHEN = -1.0f;

// Widths of texts; a log repeats its values, each is measured once (up to
// a bound, beyond which new values are measured each time).
class Messer {
public:
    explicit Messer(const QFont& schrift) : m_fm(schrift) {}
    float breite(const QString& text) {
        if (text.size() > LANGER_TEXT)
            return ZU_LANG;
        const auto it = m_breiten.constFind(text);
        if (it != m_breiten.constEnd())
            return *it;
        const float b = float(m_fm.horizontalAdvance(text));
        if (m_breiten.size() < 200000)
            m_breiten.insert(text, b);
        return b;
    }
    const QFontMetricsF& fm() const { return m_fm; }

private:
    QFontMetricsF m_fm;
    QHash<QString, float> m_breiten;
};

// How the widths of a column's texts are spread: counts in steps of a
// tenth of a point up to the content width, and the widest text.
class Verteilung {
public:
    void zaehle(float b) {
        ++m_anzahl;
        m_groesste = std::max(m_groesste, std::min(b, float(INHALT_BREITE)));
        const std::size_t fach = std::min(std::size_t(b / SCHRITT), FAECHER - 1);
        ++m_faecher[fach];
    }
    // The smallest width that `anteil` of the texts don't exceed.
    qreal quantil(double anteil) const {
        if (m_anzahl == 0)
            return 0;
        const qsizetype noetig = qsizetype(std::ceil(anteil * double(m_anzahl)));
        qsizetype summe = 0;
        for (std::size_t i = 0; i < FAECHER; ++i) {
            summe += m_faecher[i];
            if (summe >= noetig)
                return std::min(qreal(i + 1) * SCHRITT, qreal(m_groesste));
        }
        return m_groesste;
    }
    qreal groesste() const { return m_groesste; }

private:
    static constexpr qreal SCHRITT = 10;
    static constexpr std::size_t FAECHER = std::size_t(INHALT_BREITE / SCHRITT) + 2;
    std::array<qsizetype, FAECHER> m_faecher{};
    qsizetype m_anzahl = 0;
    float m_groesste = 0;
};

class Layouter {
public:
    Layouter(const UnifiedRows& rows, const SchuelerGruppen& gruppen, Seitenmodell& m,
             const Fortschrittsmeldung& fortschritt)
        : m_rows(rows), m_gruppen(gruppen), m_m(m), m_fortschritt(fortschritt), m_messer(m_s.zelle),
          m_kopf_fm(m_s.kopf), m_ueber_fm(m_s.ueberschrift), m_fort_fm(m_s.fortsetzung),
          m_zus_fm(m_s.zusammenfassung) {
        m_zeilenhoehe = m_messer.fm().lineSpacing();
        m_kopfhoehe = m_kopf_fm.lineSpacing() + 2 * ZELLE_Y + 10;
        m_zus_hoehe = 8 + 2 * (m_zus_fm.lineSpacing() + 2 * SPIEGEL_Y) + 2 * ZUSAMMENFASSUNG_RAND;
    }

    void los() {
        _messen();
        _spalten();
        _gruppen();
        _neue_seite();
        m_m.seiten.back().bloecke.push_back({BlockArt::Titel, m_y, TITEL_HOEHE});
        m_y += TITEL_HOEHE;
        for (int g = 0; g < int(m_m.gruppen.size()); ++g)
            _gruppe(g);
        _melde(1000);
    }

private:
    // Progress: measuring the cells is the first 30 %, the pages the rest,
    // counted in rows plus the characters of texts wrapped in pieces.
    void _melde(int promille) {
        if (m_fortschritt)
            m_fortschritt(promille, QString());
    }
    void _arbeit_getan(qsizetype einheiten) {
        m_getan += einheiten;
        if (m_getan - m_gemeldet >= 256) {
            m_gemeldet = m_getan;
            _melde_getan();
        }
    }
    // Short texts that wrap were not counted in advance: the count is capped.
    void _melde_getan() {
        const double anteil =
            double(std::min(m_getan, m_arbeit)) / double(std::max<qsizetype>(1, m_arbeit));
        _melde(300 + int(700.0 * anteil));
    }
    static constexpr qsizetype ZEICHEN_JE_EINHEIT = 64;

    // Pass over all cells: the shown texts of the numbers, the width of each
    // cell and how the widths of each column are spread.
    void _messen() {
        const std::size_t n = m_rows.size();
        m_breiten.resize(n);
        m_arbeit = qsizetype(n);
        QSet<QString> zahlen_gesehen; // logged numbers already converted (bounded)
        for (std::size_t r = 0; r < n; ++r) {
            if (r % 1024 == 1023)
                _melde(int(300 * qint64(r) / qint64(n)));
            const UnifiedRow& row = m_rows[r];
            for (int s = 0; s < SPALTEN; ++s) {
                const QString& geloggt = zelle(row, s);
                float& b = m_breiten[r][std::size_t(s)];
                if (geloggt.isEmpty()) {
                    b = 0;
                    continue;
                }
                const QString* text = &geloggt;
                if (s == PUNKTE || s == FEHLER) {
                    if (!zahlen_gesehen.contains(geloggt)) {
                        const QString deutsch = zahl_deutsch(geloggt);
                        if (deutsch != geloggt)
                            m_m.zahlen.insert(geloggt, deutsch);
                        if (zahlen_gesehen.size() < 65536)
                            zahlen_gesehen.insert(geloggt);
                    }
                    const auto gezeigt = m_m.zahlen.constFind(geloggt);
                    if (gezeigt != m_m.zahlen.constEnd())
                        text = &*gezeigt;
                }
                if (braucht_reinigung(*text)) {
                    b = MIT_UMBRUECHEN;
                    if (text->size() > LANGER_TEXT) {
                        m_arbeit += text->size() / ZEICHEN_JE_EINHEIT;
                        continue;
                    }
                    // Its paragraphs count like texts of their own.
                    const QString absaetze = zellen_absaetze(*text);
                    for (const QStringView absatz : QStringView(absaetze).tokenize(u'\n')) {
                        const QString a = absatz.toString();
                        const float breite = m_messer.breite(a);
                        m_verteilung[std::size_t(s)].zaehle(breite);
                        if (s == ART || s == FACH_THEMA || s == BESCHREIBUNG)
                            _laengstes_wort(s, a, breite);
                    }
                    continue;
                }
                b = m_messer.breite(*text);
                if (b == ZU_LANG)
                    m_arbeit += text->size() / ZEICHEN_JE_EINHEIT;
                m_verteilung[std::size_t(s)].zaehle(b);
                if (s == ART || s == FACH_THEMA || s == BESCHREIBUNG)
                    _laengstes_wort(s, *text, b);
            }
        }
    }

    // The widest word of a text column: the width below which its texts
    // would break inside words.
    void _laengstes_wort(int s, const QString& text, float ganz) {
        float& wort = m_wort[std::size_t(s)];
        if (ganz <= wort || ganz == ZU_LANG)
            return; // a long text wraps anyway; its words don't set a width
        if (!text.contains(u' ')) {
            wort = ganz;
            return;
        }
        for (const QStringView teil : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
            if (teil.size() > LANGER_TEXT) {
                wort = ZU_LANG;
                return;
            }
            wort = std::max(wort, float(m_messer.breite(teil.toString())));
        }
    }

    // Column widths from the content: the short columns (date, numbers,
    // grade) as wide as their widest text within a bound, the text columns
    // at least as wide as their longest word (within a bound); what is left
    // goes to the text columns that need it, in equal shares, first up to
    // the width 95 % of their texts fit in, then up to the widest text; the
    // rest to "Beschreibung". A text longer than its column's share wraps.
    void _spalten() {
        const auto& titel = spaltentitel();
        const qreal rand = 2 * ZELLE_X + 4;
        std::array<qreal, SPALTEN> mindestens{}, gut{}, ganz{};
        for (int s = 0; s < SPALTEN; ++s) {
            const std::size_t i = std::size_t(s);
            const qreal kopf = m_kopf_fm.horizontalAdvance(titel[i]);
            const Verteilung& v = m_verteilung[i];
            if (s == ART || s == FACH_THEMA || s == BESCHREIBUNG) {
                mindestens[i] =
                    std::max(kopf, std::min(qreal(m_wort[i]), INHALT_BREITE / 5)) + rand;
                gut[i] = std::max(mindestens[i], v.quantil(0.95) + rand);
                ganz[i] = std::max(gut[i], v.groesste() + rand);
            } else {
                const qreal grenze = s == DATUM ? INHALT_BREITE / 4 : INHALT_BREITE / 8;
                mindestens[i] = gut[i] = ganz[i] =
                    std::max(kopf, std::min(v.groesste(), grenze)) + rand;
            }
        }
        auto& b = m_m.spalten_breite;
        b = mindestens;
        qreal rest = INHALT_BREITE;
        for (const qreal w : b)
            rest -= w;
        if (rest < 0) {
            // Only with extreme texts in every column: everything shrinks alike.
            const qreal faktor = INHALT_BREITE / (INHALT_BREITE - rest);
            for (qreal& w : b)
                w *= faktor;
            rest = 0;
        }
        const auto verteile = [&](const std::array<qreal, SPALTEN>& ziel) {
            while (rest > 0.5) {
                int offen = 0;
                for (int s = 0; s < SPALTEN; ++s)
                    offen += b[std::size_t(s)] + 0.5 < ziel[std::size_t(s)] ? 1 : 0;
                if (offen == 0)
                    return;
                const qreal anteil = rest / offen;
                bool erreicht = false;
                for (int s = 0; s < SPALTEN; ++s) {
                    const std::size_t i = std::size_t(s);
                    const qreal fehlt = ziel[i] - b[i];
                    if (fehlt > 0.5 && fehlt <= anteil) {
                        b[i] = ziel[i];
                        rest -= fehlt;
                        erreicht = true;
                    }
                }
                if (erreicht)
                    continue;
                for (int s = 0; s < SPALTEN; ++s) {
                    if (b[std::size_t(s)] + 0.5 < ziel[std::size_t(s)])
                        b[std::size_t(s)] += anteil;
                }
                rest = 0;
            }
        };
        verteile(gut);
        verteile(ganz);
        b[BESCHREIBUNG] += rest;
        qreal x = RAND_LINKS;
        for (int i = 0; i < SPALTEN; ++i) {
            m_m.spalten_x[std::size_t(i)] = x;
            x += b[std::size_t(i)];
        }
    }

    void _gruppen() {
        for (const SchuelerGruppe& schueler : m_gruppen) {
            const qsizetype von = schueler.von, bis = schueler.bis;
            Gruppe g;
            g.titel = schueler.ohne_namen ? QStringLiteral("Ohne Namen") : schueler.name;
            g.von = von;
            g.bis = bis;
            g.statistik = _calc_stats(
                std::span<const UnifiedRow>(m_rows.data() + von, std::size_t(bis - von)));
            g.titelzeilen =
                umbrechen(g.titel.left(20 * LANGER_TEXT), m_s.ueberschrift, INHALT_BREITE, _takt());
            if (g.titelzeilen.size() > MAX_TITELZEILEN) {
                g.titelzeilen.resize(MAX_TITELZEILEN);
                g.titelzeilen.back() = m_ueber_fm.elidedText(g.titelzeilen.back() + u'…',
                                                             Qt::ElideRight, INHALT_BREITE);
            }
            m_m.gruppen.push_back(std::move(g));
        }
    }

    Takt _takt() {
        return [this](qsizetype zeichen) {
            m_zeichen += zeichen;
            if (m_zeichen >= ZEICHEN_JE_EINHEIT) {
                const qsizetype einheiten = m_zeichen / ZEICHEN_JE_EINHEIT;
                m_zeichen -= einheiten * ZEICHEN_JE_EINHEIT;
                m_getan += einheiten;
            }
            // Each piece is a moment of work: always a chance to cancel.
            _melde_getan();
        };
    }

    qreal _titelhoehe(const Gruppe& g) const {
        return qreal(g.titelzeilen.size()) * m_ueber_fm.lineSpacing() + 60;
    }

    qreal _hoehe(int textzeilen) const { return textzeilen * m_zeilenhoehe + 2 * ZELLE_Y; }

    // Lines of row `r`; records the lines of cells that don't fit one line.
    int _textzeilen(qsizetype r) {
        const UnifiedRow& row = m_rows[std::size_t(r)];
        const auto& breiten = m_breiten[std::size_t(r)];
        int zeilen = 1;
        std::array<QStringList, SPALTEN>* umbruch = nullptr;
        for (int s = 0; s < SPALTEN; ++s) {
            const float b = breiten[std::size_t(s)];
            const qreal innen = m_m.spalten_breite[std::size_t(s)] - 2 * ZELLE_X;
            if (b >= 0 && b <= innen)
                continue;
            if (!umbruch)
                umbruch = &m_m.umbrueche[r];
            (*umbruch)[std::size_t(s)] =
                umbrechen(zellentext(m_m, row, s), m_s.zelle, innen, _takt());
            zeilen = std::max(zeilen, int((*umbruch)[std::size_t(s)].size()));
        }
        return zeilen;
    }

    void _neue_seite() {
        m_m.seiten.emplace_back();
        m_y = RAND_OBEN;
        m_nur_kopf = true;
    }

    void _setze(Block b) {
        b.y = m_y;
        m_y += b.hoehe;
        m_m.seiten.back().bloecke.push_back(b);
    }

    // A new page that continues group `g`: its name, marked, and the table header.
    void _fortsetzungsseite(int g) {
        _neue_seite();
        Block u{BlockArt::Ueberschrift, 0, m_fort_fm.lineSpacing() + 60, g};
        u.fortsetzung = true;
        _setze(u);
        _setze({BlockArt::Tabellenkopf, 0, m_kopfhoehe, g});
        m_nur_kopf = true;
    }

    // How many of the group's rows from its `i`-th on go on this page below
    // `y`: all with the summary when they fit; otherwise as many as fit,
    // leaving MIN_ZEILEN_AM_UMBRUCH for the next page. Rows too tall for
    // that rule fill the page.
    qsizetype _passen(qsizetype i, qreal y) const {
        const qsizetype n = qsizetype(m_zeilen.size());
        const qreal platz = INHALT_UNTEN - y;
        qsizetype k = 0;
        qreal h = 0;
        while (i + k < n && h + _hoehe(m_zeilen[std::size_t(i + k)]) <= platz + 0.01)
            h += _hoehe(m_zeilen[std::size_t(i + k++)]);
        const qsizetype uebrig = n - i;
        if (k == uebrig && h + m_zus_hoehe <= platz + 0.01)
            return k;
        const qsizetype mit_regel = std::min(k, uebrig - MIN_ZEILEN_AM_UMBRUCH);
        if (mit_regel >= MIN_ZEILEN_AM_UMBRUCH)
            return mit_regel;
        if (k == uebrig && k > 1)
            return k - 1; // at least one row with the summary
        return k;
    }

    void _zeile(int g, qsizetype r, int erste, int anzahl) {
        Block b{BlockArt::Zeile, 0, _hoehe(anzahl), g, r};
        b.erste_textzeile = erste;
        b.textzeilen = anzahl;
        b.gestreift = (r - m_m.gruppen[std::size_t(g)].von) % 2 == 1;
        _setze(b);
        m_nur_kopf = false;
    }

    // A pupil's table. One that fits on a page never breaks: it goes on the
    // rest of this page or, when that is too short, on the next one. A
    // longer table starts here when the rule's first rows fit, and breaks
    // with at least MIN_ZEILEN_AM_UMBRUCH rows on each side of a break.
    void _gruppe(int g) {
        const Gruppe& gruppe = m_m.gruppen[std::size_t(g)];
        const qsizetype n = gruppe.bis - gruppe.von;
        m_zeilen.resize(std::size_t(n));
        qreal summe = 0;
        for (qsizetype i = 0; i < n; ++i) {
            m_zeilen[std::size_t(i)] = _textzeilen(gruppe.von + i);
            summe += _hoehe(m_zeilen[std::size_t(i)]);
            _arbeit_getan(1);
        }
        const qreal kopf = _titelhoehe(gruppe) + m_kopfhoehe;
        const qreal ganz = kopf + summe + m_zus_hoehe;
        if (!_seite_leer()) {
            const qreal oben = m_y + GRUPPEN_ABSTAND;
            if (oben + ganz > INHALT_UNTEN + 0.01 &&
                (ganz <= INHALT_UNTEN - RAND_OBEN ||
                 _passen(0, oben + kopf) < std::min<qsizetype>(n, MIN_ZEILEN_AM_UMBRUCH)))
                _neue_seite();
            else
                m_y = oben;
        }
        _setze({BlockArt::Ueberschrift, 0, _titelhoehe(gruppe), g});
        _setze({BlockArt::Tabellenkopf, 0, m_kopfhoehe, g});
        m_nur_kopf = true;

        qsizetype i = 0;
        while (i < n) {
            const qsizetype k = _passen(i, m_y);
            if (k == 0 && !m_nur_kopf) {
                _fortsetzungsseite(g);
                continue;
            }
            if (k == 0) {
                // A row taller than a page goes on over the next pages, line by line.
                const int zeilen = m_zeilen[std::size_t(i)];
                int erste = 0;
                for (;;) {
                    const int passt = std::max(
                        1, int(std::floor((INHALT_UNTEN - m_y - 2 * ZELLE_Y) / m_zeilenhoehe)));
                    const int hier = std::min(zeilen - erste, passt);
                    _zeile(g, gruppe.von + i, erste, hier);
                    erste += hier;
                    if (erste == zeilen)
                        break;
                    _fortsetzungsseite(g);
                }
                ++i;
                continue;
            }
            for (qsizetype j = 0; j < k; ++j)
                _zeile(g, gruppe.von + i + j, 0, m_zeilen[std::size_t(i + j)]);
            i += k;
            if (i < n)
                _fortsetzungsseite(g);
        }
        if (m_y + m_zus_hoehe > INHALT_UNTEN + 0.01) {
            _neue_seite();
            Block u{BlockArt::Ueberschrift, 0, m_fort_fm.lineSpacing() + 60, g};
            u.fortsetzung = true;
            _setze(u);
        }
        _setze({BlockArt::Zusammenfassung, 0, m_zus_hoehe, g});
        m_nur_kopf = false;
    }

    bool _seite_leer() const { return m_m.seiten.back().bloecke.empty(); }

    const UnifiedRows& m_rows;
    const SchuelerGruppen& m_gruppen;
    Seitenmodell& m_m;
    const Fortschrittsmeldung& m_fortschritt;
    Schriften m_s;
    Messer m_messer;
    QFontMetricsF m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
    qreal m_zeilenhoehe = 0, m_kopfhoehe = 0, m_zus_hoehe = 0;
    qreal m_y = 0;
    bool m_nur_kopf = true; // nothing below the table header on this page yet

    std::vector<std::array<float, SPALTEN>> m_breiten; // of each cell's shown text
    std::array<Verteilung, SPALTEN> m_verteilung;
    std::array<float, SPALTEN> m_wort{};
    std::vector<int> m_zeilen; // text lines of the current group's rows
    qsizetype m_arbeit = 0, m_getan = 0, m_gemeldet = 0, m_zeichen = 0;
};

} // namespace

const std::array<QString, SPALTEN>& spaltentitel() {
    static const std::array<QString, SPALTEN> titel = {
        QStringLiteral("Datum"),       QStringLiteral("Fach/Thema"), QStringLiteral("Art"),
        QStringLiteral("Punkte"),      QStringLiteral("Fehler"),     QStringLiteral("Note"),
        QStringLiteral("Beschreibung")};
    return titel;
}

const QString& zelle(const UnifiedRow& row, int spalte) {
    static const QString LEER;
    static const QString LERNZIELKONTROLLE = QStringLiteral("Lernzielkontrolle");
    switch (spalte) {
    case DATUM:
        return row.datum;
    case FACH_THEMA:
        return row.fach_thema;
    case ART:
        return row.art;
    case PUNKTE:
        return row.art == LERNZIELKONTROLLE ? row.punkte_fehler : LEER;
    case FEHLER:
        return row.art == LERNZIELKONTROLLE ? LEER : row.punkte_fehler;
    case NOTE:
        return row.note;
    default:
        return row.beschreibung;
    }
}

const QString& zellentext(const Seitenmodell& m, const UnifiedRow& row, int spalte) {
    const QString& text = zelle(row, spalte);
    if ((spalte == PUNKTE || spalte == FEHLER) && !text.isEmpty()) {
        const auto it = m.zahlen.constFind(text);
        if (it != m.zahlen.constEnd())
            return *it;
    }
    return text;
}

Seitenmodell gesamt_pdf_layout(const UnifiedRows& rows, const SchuelerGruppen& gruppen,
                               const QString& stempel, const Fortschrittsmeldung& fortschritt) {
    Seitenmodell m;
    m.zeilen = qsizetype(rows.size());
    m.gesamt = _calc_stats(rows);
    m.stempel = stempel;
    Layouter(rows, gruppen, m, fortschritt).los();
    return m;
}

} // namespace zw::pdf
