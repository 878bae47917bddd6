#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// What the program's documents share (the grading key's PDF, the class
// test's papers, the total overview): the A4 page, the type, the form
// of logged numbers, and how a finished document replaces the old one. The
// frame they are laid out and painted in is dokument_rahmen.h.
namespace zw::dokument {

// Lengths are device units of the PDF writer at 720 dpi (10 per point).
inline constexpr int DPI = 720;
inline constexpr qreal SEITE_BREITE = 210.0 / 25.4 * DPI; // A4 portrait
inline constexpr qreal SEITE_HOEHE = 297.0 / 25.4 * DPI;

// The documents' type at `pixel` device units: DejaVu Sans as outlines, so
// the PDF embeds the font and shows the same everywhere. It draws without
// ligatures, so the text layer holds the letters as typed ("ff", not
// U+FB00) and a search finds them; kerning stays on. Hinted by default;
// the grading key keeps the unhinted widths its columns were always
// measured with.
QFont schrift(int pixel, bool fett = false,
              QFont::HintingPreference hinting = QFont::PreferFullHinting);

// Points or errors in German form when `geloggt` is a number exactly as the
// program writes one into a result log ("43.5" → "43,5", "42.0" → "42");
// anything else (hand-edited, exponent form, "inf", text) comes back as it
// is.
QString zahl_deutsch(const QString& geloggt);

// Puts a finished document in place of `dateiname` in the data directory
// (created when missing), atomically: the old document stays whole until
// the new one is complete. Returns the path; throws Fehler naming the file.
QString ersetze_dokument(const char* dateiname, const QByteArray& bytes);

} // namespace zw::dokument
