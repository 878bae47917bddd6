#pragma once

#include <QColor>

// The colours of the program's documents (the overview, the grading key and
// the class sheet's papers), so all look like one family.
namespace zw::pdf {

inline const QColor FARBE_TEXT(0x1f, 0x29, 0x33);
inline const QColor FARBE_AKZENT(0x1f, 0x4e, 0x79);
inline const QColor FARBE_GRAU(0x55, 0x5f, 0x6b);
inline const QColor FARBE_KOPF(0xdc, 0xe6, 0xf0);
inline const QColor FARBE_STREIFEN(0xf3, 0xf6, 0xf9);
inline const QColor FARBE_LINIE(0xb8, 0xc4, 0xd0);
inline const QColor FARBE_BALKEN(0x3d, 0x6f, 0xa5);

} // namespace zw::pdf
