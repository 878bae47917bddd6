#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zw {
struct Statistik;
}

// The overview document's type and text: its fonts, the wrapping of long
// cell texts and the German form of its numbers. Shared by the layout and
// the painting pass.
namespace zw::pdf {

// The document's fonts, in device units of the PDF writer (720 dpi).
struct Schriften {
    QFont titel, untertitel, kennzahl, kennzahl_fett, ueberschrift, fortsetzung, kopf, zelle,
        zusammenfassung, fuss, balken;
    Schriften();
};

// Whether `text` holds line breaks or other control characters that a cell
// can't show as they are.
bool braucht_reinigung(const QString& text);

// Wraps `text` to `breite`: at line breaks of its own (CR LF, CR, LF), at
// word boundaries, and anywhere inside a word longer than the width. Other
// control characters become spaces. Never loses a character but trailing
// spaces of a line.
QStringList umbrechen(const QString& text, const QFont& schrift, qreal breite);

// A count with German thousands separators ("40.000").
QString zahl_text(qsizetype n);
// The average grade with two decimals and a decimal comma ("3,83"), "–" when
// no grade counts.
QString schnitt_text(const Statistik& s);

} // namespace zw::pdf
