#pragma once

#include "storage/dokument.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The frame every paper of the program is made in: the A4 page with the
// document's own margins, the footer with "Seite n von m", a table whose
// header comes again on every page, and the wrapping of long texts.
//
// A paper is made in two passes. Pass 1 lays it out into a page model of
// positioned texts, areas and lines, measured with font metrics and without
// any painter, so the page count is known before page 1 is painted. Pass 2
// paints the model page by page on any paged device: the PDF writer, or a
// printer, as it is. Lengths are device units at DPI (10 per point).
namespace zw::dokument {

// A document's page frame: its margins, and the footer's band between the
// content and the bottom margin.
struct Rahmen {
    qreal links = 0, oben = 0, rechts = 0, unten = 0;
    qreal fuss_hoehe = 0; // the footer's band, above the bottom margin
    qreal fuss_linie = 0; // the footer's rule, this far below the band's top
    qreal fuss_text = 0;  // the top of the footer's text, this far below the rule
    // "Seite n von m" on every page, or only when there is more than one.
    bool seitenzahl_immer = false;

    constexpr qreal inhalt_breite() const { return SEITE_BREITE - links - rechts; }
    constexpr qreal inhalt_unten() const { return SEITE_HOEHE - unten - fuss_hoehe; }
};

// What a page holds, in the order it is painted.
struct Text {
    QPointF grundlinie; // left end of the base line
    QString inhalt;
    QFont schrift;
    QColor farbe;
};
struct Flaeche {
    QRectF rechteck;
    QColor farbe;
};
struct Linie {
    QLineF linie;
    QPen stift;
};
using Element = std::variant<Text, Flaeche, Linie>;

struct Seite {
    std::vector<Element> elemente;
};

// The page model of a paper.
struct Seitenmodell {
    Seitenmodell(const QString& titel, const Rahmen& rahmen, const QString& fuss = {})
        : titel(titel), rahmen(rahmen), fuss(fuss) {}

    QString titel; // the document's title (the PDF's metadata)
    Rahmen rahmen; // margins and footer
    QString fuss;  // the footer's text on the left; empty: no footer at all
    QFont fuss_schrift = schrift(75);
    std::vector<Seite> seiten;
    // Papers of several parts each counted on their own (one pupil's pages):
    // per page its number from 0 and the pages of its part for "Seite n von
    // m". Empty: the pages of the whole paper are counted.
    std::vector<std::pair<int, int>> zaehlung;
};

class Setzer;

// A table: its header repeated at the top of every page it runs over, rows
// of one line (or of several, see `mehrzeilig`) in the light stripes, each
// cell's line cut with "…" where it does not fit its column.
struct Tabelle {
    QStringList kopf;
    QList<QStringList> zeilen;
    QList<bool> rechts;         // columns whose texts stand at the right
    std::vector<qreal> breiten; // each column's width, its padding included
    QFont kopf_schrift, zellen_schrift;
    qreal innen_x = 0, innen_y = 0; // padding of a cell's text, left and right / above
    qreal kopf_hoehe = 0, zeilen_hoehe = 0;
    qreal band_breite = 0;       // width of the header's band and the stripes; 0: the columns'
    bool kopf_wie_zellen = true; // header texts cut and aligned as the cells' (else left, whole)
    bool schlusslinie = false;   // a rule under the table's last row on each page
    // Cells whose text holds LF stand on several lines, one line spacing of
    // the cells' type apart; the row grows by as much, and a row that does
    // not fit below the last goes to the next page whole.
    bool mehrzeilig = false;
    // Drawn at the top of each page the table continues on, before its
    // header (a paper's head repeated); it moves the setter's `y` down.
    std::function<void(Setzer&)> folgekopf;
};

// The widths of columns as wide as their widest text (header in the
// header's type, cells in the cells'), each with `innen` added.
std::vector<qreal> natuerliche_breiten(const QStringList& kopf, const QList<QStringList>& zeilen,
                                       const QFont& kopf_schrift, const QFont& zellen_schrift,
                                       qreal innen);

// Pass 1: lays a paper out top to bottom into its page model. It starts on
// page 1 at the top margin; `y` is where the next block goes.
class Setzer {
public:
    explicit Setzer(Seitenmodell& modell);

    qreal y = 0;
    const Rahmen& rahmen() const { return m_m.rahmen; }
    qreal links() const { return m_m.rahmen.links; }
    qreal breite() const { return m_m.rahmen.inhalt_breite(); }
    qreal unten() const { return m_m.rahmen.inhalt_unten(); }

    // A text whose line box starts at `oben`.
    void text(const QFont& schrift, const QColor& farbe, qreal x, qreal oben, const QString& t);
    void text_auf_grundlinie(const QFont& schrift, const QColor& farbe, qreal x, qreal grundlinie,
                             const QString& t);
    void flaeche(const QRectF& rechteck, const QColor& farbe);
    void linie(const QLineF& linie, const QPen& stift);

    void neue_seite();

    // The table from `y` on: a page break before a row that would reach into
    // the footer, unless it is the page's first row.
    void tabelle(const Tabelle& t);

private:
    void _tabellenkopf(const Tabelle& t, qreal breite);
    void _zellen(const Tabelle& t, const QStringList& inhalt, const QFont& schrift,
                 bool wie_zellen);
    qreal _zeilen_hoehe(const Tabelle& t, const QStringList& inhalt) const;

    Seitenmodell& m_m;
};

// Sets a paged device up for A4 portrait without margins of its own (the
// papers draw their own); a PDF writer also gets `titel` with the program
// as its creator. The device keeps its resolution (see skaliere).
void richte_ein(QPagedPaintDevice& geraet, const QString& titel);

// A painter on `geraet` drawing in the units the papers are laid out in
// (DPI): a device of another resolution, a printer, gets them scaled.
void skaliere(QPainter& p, const QPagedPaintDevice& geraet);

// The footer of page `nummer` (from 0) of `seiten`: a rule over the
// content's width, `text` on the left and "Seite n von m" on the right.
void male_fuss(QPainter& p, const Rahmen& rahmen, const QFont& schrift, const QString& text,
               int nummer, int seiten);

// After each painted page: how many are done, of how many. It may throw to
// stop the painting (the device is then left unfinished).
using NachSeite = std::function<void(int fertig, int seiten)>;

// Pass 2: sets the device up and paints the model on it, one page after the
// other, each with its footer.
void male(const Seitenmodell& modell, QPagedPaintDevice& geraet, const NachSeite& nach_seite = {});

// A finished PDF document painted by `malen` on a PDF writer at DPI;
// `platz` bytes are reserved for it from the start.
QByteArray als_pdf(const std::function<void(QPagedPaintDevice&)>& malen, qsizetype platz = 0);

// The model painted into a finished PDF document.
QByteArray pdf_bytes(const Seitenmodell& modell, const NachSeite& nach_seite = {});

// Text wrapping.

// Whether `text` holds line breaks or other control characters that a cell
// can't show as they are.
bool braucht_reinigung(const QString& text);

// The text as a cell shows it: line breaks (CR LF, CR, LF, U+2028, U+2029)
// as LF between its paragraphs, other control characters as spaces.
QString zellen_absaetze(const QString& text);

// Texts longer than this many characters are never measured whole: Qt's text
// width is a 26.6 fixed-point number and wraps around beyond 2^25 pixels, so
// such a text could come out "narrow". They are wrapped in pieces instead,
// and no column is that wide anyway.
inline constexpr qsizetype LANGER_TEXT = 512;

// Called while a long text is wrapped, with the number of characters done
// since the last call; may throw to stop the work.
using Takt = std::function<void(qsizetype zeichen)>;

// Wraps `text` to `breite`: at line breaks of its own (CR LF, CR, LF), at
// word boundaries, and anywhere inside a word longer than the width. Other
// control characters become spaces. Never loses a character but trailing
// spaces of a line. Texts of any length are laid out piece by piece, so the
// cost grows with the length and no width overflows.
QStringList umbrechen(const QString& text, const QFont& schrift, qreal breite,
                      const Takt& takt = {});

} // namespace zw::dokument
