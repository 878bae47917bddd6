#include "storage/gesamt_pdf.h"

#include "common/konstanten.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace zw::pdf {

namespace {

// Page frame.
constexpr qreal RAND_LINKS = 510; // 18 mm
constexpr qreal RAND_RECHTS = 510;
constexpr qreal INHALT_BREITE = SEITE_BREITE - RAND_LINKS - RAND_RECHTS;

// Table.
constexpr qreal ZELLE_X = 45;          // inner padding left and right of a cell
constexpr qreal ZELLE_Y = 24;          // inner padding above and below a row's text
constexpr qreal GRUPPEN_ABSTAND = 230; // space above a pupil's heading
constexpr qreal TITEL_HOEHE = 2700;

// A heading longer than this many lines is cut with "…" (a name of whole
// paragraphs is no name; the table's texts are never cut).
constexpr int MAX_TITELZEILEN = 3;

const QString SCHRIFT = QStringLiteral("DejaVu Sans");

QFont _schrift(int pixel, bool fett = false) {
    QFont f(SCHRIFT);
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setKerning(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

struct Schriften {
    QFont titel = _schrift(260, true);
    QFont untertitel = _schrift(100);
    QFont kennzahl = _schrift(95);
    QFont kennzahl_fett = _schrift(95, true);
    QFont ueberschrift = _schrift(135, true);
    QFont fortsetzung = _schrift(95, true);
    QFont kopf = _schrift(75, true);
    QFont zelle = _schrift(80);
    QFont zusammenfassung = _schrift(75);
    QFont fuss = _schrift(70);
    QFont balken = _schrift(75);
};

const QColor FARBE_TEXT(0x1f, 0x29, 0x33);
const QColor FARBE_AKZENT(0x1f, 0x4e, 0x79);
const QColor FARBE_GRAU(0x55, 0x5f, 0x6b);
const QColor FARBE_KOPF(0xdc, 0xe6, 0xf0);
const QColor FARBE_STREIFEN(0xf3, 0xf6, 0xf9);
const QColor FARBE_LINIE(0xb8, 0xc4, 0xd0);
const QColor FARBE_BALKEN(0x3d, 0x6f, 0xa5);

QString _zahl(qsizetype n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

QString _schnitt(const Statistik& s) {
    if (s.count == 0)
        return QStringLiteral("–");
    return QLocale(QLocale::German, QLocale::Germany).toString(s.avg, 'f', 2);
}

QString _spiegel_text(const Statistik& s) {
    QStringList teile;
    for (int note = 1; note <= 6; ++note)
        teile.append(QStringLiteral("%1: %2").arg(note).arg(s.spiegel[std::size_t(note - 1)]));
    return teile.join(QStringLiteral("   "));
}

QString _zusammenfassung_text(const Gruppe& g) {
    const qsizetype n = g.bis - g.von;
    return QStringLiteral("%1 %2   ·   Durchschnitt: %3   ·   Notenspiegel   %4")
        .arg(_zahl(n), n == 1 ? QStringLiteral("Ergebnis") : QStringLiteral("Ergebnisse"),
             _schnitt(g.statistik), _spiegel_text(g.statistik));
}

bool _braucht_reinigung(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// Wraps `text` to `breite`: at line breaks of its own (CR LF, CR, LF), at
// word boundaries, and anywhere inside a word longer than the width. Other
// control characters become spaces. Never loses a character but trailing
// spaces of a line.
QStringList _umbrechen(const QString& text, const QFont& schrift, qreal breite) {
    QStringList zeilen;
    QString sauber = text;
    sauber.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : sauber) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if ((c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7f)
            c = u' ';
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& absatz : sauber.split(u'\n')) {
        if (absatz.isEmpty()) {
            zeilen.append(QString());
            continue;
        }
        QTextLayout layout(absatz, schrift);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine zeile = layout.createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(breite);
            QString stueck = absatz.mid(zeile.textStart(), zeile.textLength());
            while (stueck.endsWith(u' ') && stueck.size() > 1)
                stueck.chop(1);
            zeilen.append(stueck);
        }
        layout.endLayout();
    }
    return zeilen;
}

// Widths of texts; a log repeats its values, each is measured once.
class Messer {
public:
    explicit Messer(const QFont& schrift) : m_fm(schrift) {}
    qreal breite(const QString& text) {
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
        b[1] = std::floor(rest * 0.42);
        b[5] = rest - b[1];
        qreal x = RAND_LINKS;
        for (int i = 0; i < SPALTEN; ++i) {
            m_m.spalten_x[std::size_t(i)] = x;
            x += b[std::size_t(i)];
        }
    }

    void _gruppen() {
        const qsizetype n = qsizetype(m_rows.size());
        qsizetype von = 0;
        while (von < n) {
            const bool ohne = _ohne_namen(m_rows[std::size_t(von)].name);
            qsizetype bis = von + 1;
            while (bis < n &&
                   (ohne ? _ohne_namen(m_rows[std::size_t(bis)].name)
                         : m_rows[std::size_t(bis)].name == m_rows[std::size_t(von)].name))
                ++bis;
            Gruppe g;
            g.titel = ohne ? QStringLiteral("Ohne Namen") : m_rows[std::size_t(von)].name;
            g.von = von;
            g.bis = bis;
            g.statistik = _calc_stats(UnifiedRows(m_rows.begin() + von, m_rows.begin() + bis));
            g.titelzeilen = _umbrechen(g.titel, m_s.ueberschrift, INHALT_BREITE);
            if (g.titelzeilen.size() > MAX_TITELZEILEN) {
                g.titelzeilen.resize(MAX_TITELZEILEN);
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
            const bool reinigen = _braucht_reinigung(text);
            if (!reinigen) {
                const qreal b = m_messer.breite(text);
                if (b <= innen) {
                    if (s == 3 || s == 4)
                        m_m.breiten.insert(text, b);
                    continue;
                }
            }
            if (!umbruch)
                umbruch = &m_m.umbrueche[r];
            (*umbruch)[std::size_t(s)] = _umbrechen(text, m_s.zelle, innen);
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
            const int zeilen = r == gruppe.von ? erste : _textzeilen(r);
            const qreal hoehe = zeilen * m_zeilenhoehe + zeilenrand;
            const qreal danach = r + 1 == gruppe.bis ? m_zus_hoehe : 0;
            if (m_y + hoehe + danach > INHALT_UNTEN && !m_nur_kopf)
                _fortsetzungsseite(g);
            const bool streifen = (r - gruppe.von) % 2 == 1;
            // A row taller than what is left of a fresh page continues on
            // the next pages, line by line.
            int erste_zeile = 0;
            while (erste_zeile < zeilen) {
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
    Schriften m_s;
    Messer m_messer;
    QFontMetricsF m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
    qreal m_zeilenhoehe = 0, m_kopfhoehe = 0, m_zus_hoehe = 0;
    qreal m_y = 0;
    bool m_nur_kopf = true; // nothing below the table header on this page yet
};

class Maler {
public:
    Maler(const UnifiedRows& rows, const Seitenmodell& m, QPainter& p)
        : m_rows(rows), m_m(m), m_p(p), m_zelle_fm(m_s.zelle), m_kopf_fm(m_s.kopf),
          m_ueber_fm(m_s.ueberschrift), m_fort_fm(m_s.fortsetzung), m_zus_fm(m_s.zusammenfassung) {}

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
        auto it = m_laeufe.constFind(t);
        if (it == m_laeufe.constEnd()) {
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
            {QStringLiteral("Ergebnisse"), _zahl(m_m.zeilen)},
            {QStringLiteral("Schülerinnen und Schüler"), _zahl(schueler)},
        };
        if (ohne > 0)
            kennzahlen.push_back({QStringLiteral("Ergebnisse ohne Namen"), _zahl(ohne)});
        kennzahlen.push_back({QStringLiteral("Gewertete Noten"), _zahl(s.count)});
        kennzahlen.push_back({QStringLiteral("Durchschnittsnote"), _schnitt(s)});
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
        const qreal grund = b.y + b.hoehe - 100 - bfm.lineSpacing();
        const qreal max_hoehe = grund - (oben + kfm.lineSpacing() + 100 + bfm.lineSpacing());
        const int groesster = *std::max_element(s.spiegel.begin(), s.spiegel.end());
        const qreal fach = breite / 6;
        const qreal balken = fach * 0.6;
        m_p.setPen(QPen(FARBE_LINIE, 8));
        m_p.drawLine(QPointF(links, grund), QPointF(links + breite, grund));
        for (int i = 0; i < 6; ++i) {
            const int anzahl = s.spiegel[std::size_t(i)];
            const qreal h = groesster > 0 ? max_hoehe * anzahl / groesster : 0;
            const qreal x = links + i * fach + (fach - balken) / 2;
            if (h > 0)
                m_p.fillRect(QRectF(x, grund - h, balken, h), FARBE_BALKEN);
            const QString zahl = _zahl(anzahl);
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
            _text(m_s.fortsetzung, FARBE_GRAU, RAND_LINKS, b.y + m_fort_fm.ascent(),
                  m_fort_fm.elidedText(g.titel, Qt::ElideRight, INHALT_BREITE - 1400) +
                      QStringLiteral(" (Fortsetzung)"));
            return;
        }
        qreal y = b.y;
        for (const QString& zeile : g.titelzeilen) {
            _text(m_s.ueberschrift, FARBE_AKZENT, RAND_LINKS, y + m_ueber_fm.ascent(), zeile);
            y += m_ueber_fm.lineSpacing();
        }
        m_p.fillRect(QRectF(RAND_LINKS, y + 12, INHALT_BREITE, 10), FARBE_AKZENT);
    }

    void _tabellenkopf(const Block& b) {
        m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe - 10), FARBE_KOPF);
        const qreal grundlinie = b.y + ZELLE_Y + m_kopf_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s)
            _text(m_s.kopf, FARBE_TEXT, m_m.spalten_x[std::size_t(s)] + ZELLE_X, grundlinie,
                  spaltentitel()[std::size_t(s)]);
    }

    void _zeile(const Block& b) {
        if (b.gestreift)
            m_p.fillRect(QRectF(RAND_LINKS, b.y, INHALT_BREITE, b.hoehe), FARBE_STREIFEN);
        const UnifiedRow& row = m_rows[std::size_t(b.zeile)];
        const auto umbruch = m_m.umbrueche.constFind(b.zeile);
        const qreal grundlinie = b.y + ZELLE_Y + m_zelle_fm.ascent();
        for (int s = 0; s < SPALTEN; ++s) {
            const qreal x = m_m.spalten_x[std::size_t(s)] + ZELLE_X;
            const QStringList* zeilen = nullptr;
            if (umbruch != m_m.umbrueche.constEnd() && !(*umbruch)[std::size_t(s)].isEmpty())
                zeilen = &(*umbruch)[std::size_t(s)];
            if (!zeilen) {
                if (b.erste_textzeile > 0)
                    continue;
                const QString& text = zelle(row, s);
                if (text.isEmpty())
                    continue;
                qreal versatz = 0;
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
        const qreal y = SEITE_HOEHE - RAND_UNTEN - FUSS_HOEHE + 120;
        m_p.fillRect(QRectF(RAND_LINKS, y, INHALT_BREITE, 6), FARBE_LINIE);
        const qreal grundlinie = y + 60 + fm.ascent();
        _text(m_s.fuss, FARBE_GRAU, RAND_LINKS, grundlinie,
              QStringLiteral("Gesamtübersicht   ·   %1   ·   %2").arg(APP_NAME, m_m.stempel));
        const QString seite =
            QStringLiteral("Seite %1 von %2").arg(nummer + 1).arg(m_m.seiten.size());
        _text(m_s.fuss, FARBE_GRAU, RAND_LINKS + INHALT_BREITE - fm.horizontalAdvance(seite),
              grundlinie, seite);
    }

    const UnifiedRows& m_rows;
    const Seitenmodell& m_m;
    QPainter& m_p;
    Schriften m_s;
    QFontMetricsF m_zelle_fm, m_kopf_fm, m_ueber_fm, m_fort_fm, m_zus_fm;
};

} // namespace

const std::array<QString, SPALTEN>& spaltentitel() {
    static const std::array<QString, SPALTEN> titel = {
        QStringLiteral("Datum"), QStringLiteral("Fach/Thema"),
        QStringLiteral("Art"),   QStringLiteral("Punkte/Fehler"),
        QStringLiteral("Note"),  QStringLiteral("Beschreibung")};
    return titel;
}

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

Seitenmodell gesamt_pdf_layout(const UnifiedRows& rows, const QString& stempel) {
    Seitenmodell m;
    m.zeilen = qsizetype(rows.size());
    m.gesamt = _calc_stats(rows);
    m.stempel = stempel;
    Layouter(rows, m).los();
    return m;
}

QByteArray gesamt_pdf_bytes(const UnifiedRows& rows, const Seitenmodell& modell,
                            const Fortschritt& fortschritt) {
    // Room for about 6 KB per page from the start saves copying a growing buffer.
    QByteArray pdf;
    pdf.reserve(qsizetype(modell.seiten.size()) * 6000 + 300000);
    QBuffer puffer(&pdf);
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&puffer);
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
            if (i > 0)
                writer.newPage();
            maler.seite(i);
            if (fortschritt && (i % 16 == 15 || i + 1 == seiten))
                fortschritt(int(qint64(i + 1) * 1000 / seiten),
                            QStringLiteral("Seite %1 von %2").arg(i + 1).arg(seiten));
        }
        painter.end();
    }
    puffer.close();
    return pdf;
}

} // namespace zw::pdf
