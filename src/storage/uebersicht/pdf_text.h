#pragma once

#include "common/zahlen.h" // anzahl_text, the documents' counts
#include "storage/dokument_rahmen.h"

#include <QFont>
#include <QString>

namespace zw {
struct Statistik;
}

// The overview document's type and text: its fonts, the wrapping of long
// cell texts (the document frame's) and the German form of its numbers.
// Shared by the layout and the painting pass.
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

// The wrapping of long cell texts is the document frame's.
using dokument::braucht_reinigung;
using dokument::LANGER_TEXT;
using dokument::Takt;
using dokument::umbrechen;
using dokument::zellen_absaetze;

// The average grade with two decimals and a decimal comma ("3,83"), "–" when
// no grade counts.
QString schnitt_text(const Statistik& s);
// The documents' German numbers, shared with the other documents.
using dokument::zahl_deutsch;

} // namespace zw::pdf
