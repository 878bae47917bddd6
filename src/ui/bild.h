#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace zw {

// Scales `quelle` to exactly `breite` × `hoehe` pixels with a separable
// Lanczos-3 filter, ignoring the aspect ratio. Qt's own smooth scaling is
// bilinear and blurs the logo; Lanczos keeps its edges crisp.
//
// The filter runs on premultiplied alpha, so the colour of fully transparent
// pixels never bleeds into visible ones. The result is in
// QImage::Format_ARGB32_Premultiplied, every colour channel clamped to
// 0..alpha (the filter's ringing can overshoot; clamping keeps the pixels
// valid). A null or empty source or a non-positive target size gives a null
// image.
QImage skaliere_lanczos(const QImage& quelle, int breite, int hoehe);

// Reads the image file `pfad` into `bild`: only a regular file of at most
// 32 MiB, opened without waiting, so a FIFO or device at the path fails at
// once. On failure returns false and, if `fehler` is given, stores a German
// description naming the file there.
bool lies_bild(const QString& pfad, QImage& bild, QString* fehler = nullptr);

// Reads the image file `pfad` (see lies_bild) and scales it with skaliere_lanczos to a square
// of `kante` pixels. On failure returns a null pixmap and, if `fehler` is
// given, stores a German description naming the file there.
QPixmap lade_logo(const QString& pfad, int kante, QString* fehler = nullptr);

} // namespace zw
