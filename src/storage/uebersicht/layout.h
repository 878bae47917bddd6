#pragma once

#include "storage/dokument_rahmen.h"
#include "storage/gesamtuebersicht.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zw {

// Pass 1 of the overview document: the ordered rows laid out into a page
// model of positioned blocks, measured with font metrics and without any
// painter, so the page breaks are known (and testable) before anything is
// drawn; the painting pass (uebersicht/pdf.h) then knows the page count for
// "Seite n von m" from the start.
//
// Lengths are device units of the PDF writer at 720 dpi (10 per point).
namespace pdf {

inline constexpr int DPI = dokument::DPI;
inline constexpr qreal SEITE_BREITE = dokument::SEITE_BREITE; // A4 portrait
inline constexpr qreal SEITE_HOEHE = dokument::SEITE_HOEHE;

// Page frame: 15 mm left and right, the content from 480 units below the
// top, the footer's band of 330 units (its rule 120 below the band's top)
// above a bottom margin of 400; "Seite n von m" on every page.
inline constexpr dokument::Rahmen RAHMEN{425, 480, 425, 400, 330, 120, 60, true};
inline constexpr qreal RAND_OBEN = RAHMEN.oben;   // top of the content
inline constexpr qreal RAND_UNTEN = RAHMEN.unten; // below the footer
inline constexpr qreal FUSS_HOEHE = RAHMEN.fuss_hoehe;
inline constexpr qreal INHALT_UNTEN = RAHMEN.inhalt_unten();
inline constexpr qreal RAND_LINKS = RAHMEN.links;
inline constexpr qreal RAND_RECHTS = RAHMEN.rechts;
inline constexpr qreal INHALT_BREITE = RAHMEN.inhalt_breite();

// Table.
inline constexpr qreal ZELLE_X = 32;          // inner padding left and right of a cell
inline constexpr qreal ZELLE_Y = 24;          // inner padding above and below a row's text
inline constexpr qreal GRUPPEN_ABSTAND = 260; // space above a pupil's heading
inline constexpr qreal TITEL_HOEHE = 2700;

// A pupil's summary: its grade distribution is a small table of two rows
// (grades over counts) of six cells.
inline constexpr qreal SPIEGEL_Y = 10;            // padding above and below a cell's text
inline constexpr qreal SPIEGEL_FELD = 300;        // least width of a cell (more for long counts)
inline constexpr qreal ZUSAMMENFASSUNG_RAND = 30; // above and below the table

// A table that is broken over pages keeps at least this many rows on each
// side of every break (fewer only where its rows are too tall for it).
inline constexpr int MIN_ZEILEN_AM_UMBRUCH = 3;

// A heading longer than this many lines is cut with "…" (a name of whole
// paragraphs is no name; the table's texts are never cut).
inline constexpr int MAX_TITELZEILEN = 3;

// The table's columns. Points (rows of kind "Lernzielkontrolle") and errors
// (all other rows) have a column each.
enum Spalte { DATUM, FACH_THEMA, ART, PUNKTE, FEHLER, NOTE, BESCHREIBUNG, SPALTEN };

enum class BlockArt {
    Titel,          // title, program, stamp and overall summary with the bar chart (page 1)
    Ueberschrift,   // a pupil's heading (on a continuation page: the name marked as continued)
    Tabellenkopf,   // the table header, repeated after every page break
    Zeile,          // one row, or the part of a long row that fits on this page
    Zusammenfassung // the pupil's summary line
};

struct Block {
    BlockArt art;
    qreal y = 0; // top edge
    qreal hoehe = 0;
    int gruppe = -1;          // index into Seitenmodell::gruppen
    qsizetype zeile = -1;     // row index (Zeile)
    int erste_textzeile = 0;  // first text line of the row on this page
    int textzeilen = 1;       // text lines of the row on this page
    bool fortsetzung = false; // heading of a group continued from an earlier page
    bool gestreift = false;   // row with the light background
};

struct Seite {
    std::vector<Block> bloecke;
};

struct Gruppe {
    QString titel;              // the name, or "Ohne Namen"
    QStringList titelzeilen;    // the title wrapped to the page width
    qsizetype von = 0, bis = 0; // rows [von, bis)
    Statistik statistik;
};

struct Seitenmodell {
    std::vector<Gruppe> gruppen;
    std::vector<Seite> seiten;
    Statistik gesamt;
    qsizetype zeilen = 0;
    QString stempel; // creation stamp shown on the title and in the footer
    std::array<qreal, SPALTEN> spalten_x{};
    std::array<qreal, SPALTEN> spalten_breite{};
    // The lines of cells that need more than one line (or cleaning of
    // control characters), by row index; every other cell is its text.
    QHash<qsizetype, std::array<QStringList, SPALTEN>> umbrueche;
    // Points and errors whose German form differs from the logged text
    // ("43.5" → "43,5"), by the logged text.
    QHash<QString, QString> zahlen;
};

// The column headers.
const std::array<QString, SPALTEN>& spaltentitel();
// The logged text of a row's column: a row fills either "Punkte" or
// "Fehler", the other is empty.
const QString& zelle(const UnifiedRow& row, int spalte);
// The text the document shows in a row's column (numbers in German form).
const QString& zellentext(const Seitenmodell& m, const UnifiedRow& row, int spalte);

// Pass 1: `rows` ordered and `gruppen` their groups, as
// _ordne_nach_schueler gives them. `fortschritt` gets 0..1000 over the work,
// often enough that a cancel thrown from it takes effect at once at any size
// of the rows and of their texts.
Seitenmodell gesamt_pdf_layout(const UnifiedRows& rows, const SchuelerGruppen& gruppen,
                               const QString& stempel, const Fortschrittsmeldung& fortschritt = {});

} // namespace pdf
} // namespace zw
