#pragma once

#include "common/zahlen.h" // anzahl_text, the documents' counts
#include "storage/dokument.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

namespace zw {
struct Statistik;
}

// The overview document's type and text: its fonts, the wrapping of long
// cell texts and the German form of its numbers. Shared by the layout and
// the painting pass.
namespace zw::pdf {

// The document's fonts, in device units of the PDF writer (720 dpi, so 90
// units are 9 pt). All of them draw without ligatures, so the text layer
// holds the letters as typed ("ff", not U+FB00) and a search finds them;
// kerning stays on.
struct Schriften {
    QFont titel, untertitel, kennzahl, kennzahl_fett, ueberschrift, fortsetzung, kopf, zelle,
        zusammenfassung, zusammenfassung_fett, fuss, balken;
    Schriften();
};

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

// The average grade with two decimals and a decimal comma ("3,83"), "–" when
// no grade counts.
QString schnitt_text(const Statistik& s);
// The documents' German numbers, shared with the other documents.
using dokument::zahl_deutsch;

} // namespace zw::pdf
