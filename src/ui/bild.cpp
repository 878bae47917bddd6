#include "ui/bild.h"

#include "common/datei.h"
#include "common/dateifehler.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zw {

namespace {

constexpr double LANCZOS_A = 3.0;

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= LANCZOS_A)
        return 0.0;
    const double px = std::numbers::pi * x;
    return LANCZOS_A * std::sin(px) * std::sin(px / LANCZOS_A) / (px * px);
}

// The filter taps of one pass: output pixel i reads the source pixels
// start[i] .. start[i] + anzahl[i] - 1 with the weights at gewicht[i * breite].
struct Taps {
    std::vector<int> start;
    std::vector<int> anzahl;
    std::vector<float> gewicht;
    int breite = 0;
};

Taps _berechne_taps(int ein, int aus) {
    Taps taps;
    taps.start.resize(aus);
    taps.anzahl.resize(aus);
    if (ein == aus) {
        // Same size: the kernel hits the source pixels at whole distances,
        // where it is exactly 1 and 0, so the pass is a copy.
        taps.breite = 1;
        taps.gewicht.assign(aus, 1.0f);
        for (int i = 0; i < aus; ++i) {
            taps.start[i] = i;
            taps.anzahl[i] = 1;
        }
        return taps;
    }

    const double skala = static_cast<double>(ein) / aus;
    // When shrinking, the kernel is stretched over skala source pixels so it
    // averages all of them instead of skipping some (no aliasing).
    const double dehnung = std::max(skala, 1.0);
    const double reichweite = LANCZOS_A * dehnung;
    taps.breite = static_cast<int>(std::ceil(2.0 * reichweite)) + 2;
    taps.gewicht.assign(static_cast<std::size_t>(aus) * taps.breite, 0.0f);

    std::vector<double> roh(taps.breite);
    for (int i = 0; i < aus; ++i) {
        const double mitte = (i + 0.5) * skala; // in source coordinates
        const int von = std::max(0, static_cast<int>(std::ceil(mitte - reichweite - 0.5)));
        const int bis = std::min(ein - 1, static_cast<int>(std::floor(mitte + reichweite - 0.5)));
        const int n = std::clamp(bis - von + 1, 0, taps.breite);
        double summe = 0.0;
        for (int k = 0; k < n; ++k) {
            roh[k] = lanczos3((von + k + 0.5 - mitte) / dehnung);
            summe += roh[k];
        }
        float* ziel = &taps.gewicht[static_cast<std::size_t>(i) * taps.breite];
        if (n == 0 || std::abs(summe) < 1e-12) {
            // Cannot happen for a Lanczos kernel over at least one pixel;
            // fall back to the nearest pixel instead of dividing by zero.
            taps.start[i] = std::clamp(static_cast<int>(mitte), 0, ein - 1);
            taps.anzahl[i] = 1;
            ziel[0] = 1.0f;
            continue;
        }
        // Normalised, so a uniform area keeps its exact colour, also at the
        // borders where part of the kernel falls outside the image.
        taps.start[i] = von;
        taps.anzahl[i] = n;
        for (int k = 0; k < n; ++k)
            ziel[k] = static_cast<float>(roh[k] / summe);
    }
    return taps;
}

int _runde(float wert, int hoechstens) {
    return std::clamp(static_cast<int>(std::lround(wert)), 0, hoechstens);
}

} // namespace

QImage skaliere_lanczos(const QImage& quelle, int breite, int hoehe) {
    if (quelle.isNull() || quelle.width() <= 0 || quelle.height() <= 0 || breite <= 0 || hoehe <= 0)
        return {};
    const QImage ein = quelle.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage aus(breite, hoehe, QImage::Format_ARGB32_Premultiplied);
    if (ein.isNull() || aus.isNull())
        return {};

    const int ein_breite = ein.width();
    const int ein_hoehe = ein.height();
    const Taps waagerecht = _berechne_taps(ein_breite, breite);
    const Taps senkrecht = _berechne_taps(ein_hoehe, hoehe);

    // Horizontal pass into a float buffer (breite × ein_hoehe, channels
    // A, R, G, B), so the vertical pass works on unrounded values.
    const std::size_t zeilen_laenge = static_cast<std::size_t>(breite) * 4;
    std::vector<float> zwischen(zeilen_laenge * ein_hoehe);
    for (int y = 0; y < ein_hoehe; ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(ein.constScanLine(y));
        float* ziel = &zwischen[zeilen_laenge * y];
        for (int x = 0; x < breite; ++x) {
            const float* w = &waagerecht.gewicht[static_cast<std::size_t>(x) * waagerecht.breite];
            const QRgb* p = zeile + waagerecht.start[x];
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < waagerecht.anzahl[x]; ++k) {
                a += w[k] * qAlpha(p[k]);
                r += w[k] * qRed(p[k]);
                g += w[k] * qGreen(p[k]);
                b += w[k] * qBlue(p[k]);
            }
            ziel[4 * x] = a;
            ziel[4 * x + 1] = r;
            ziel[4 * x + 2] = g;
            ziel[4 * x + 3] = b;
        }
    }

    // Vertical pass, row by row, accumulating whole source rows.
    std::vector<float> summe(zeilen_laenge);
    for (int y = 0; y < hoehe; ++y) {
        std::fill(summe.begin(), summe.end(), 0.0f);
        const float* w = &senkrecht.gewicht[static_cast<std::size_t>(y) * senkrecht.breite];
        for (int k = 0; k < senkrecht.anzahl[y]; ++k) {
            const float* quellzeile = &zwischen[zeilen_laenge * (senkrecht.start[y] + k)];
            for (std::size_t i = 0; i < zeilen_laenge; ++i)
                summe[i] += w[k] * quellzeile[i];
        }
        auto* ziel = reinterpret_cast<QRgb*>(aus.scanLine(y));
        for (int x = 0; x < breite; ++x) {
            // The kernel's negative lobes over- and undershoot at hard edges.
            // Clamp alpha to 0..255 and each colour to 0..alpha, so the
            // result stays a valid premultiplied pixel.
            const int a = _runde(summe[4 * x], 255);
            ziel[x] = qRgba(_runde(summe[4 * x + 1], a), _runde(summe[4 * x + 2], a),
                            _runde(summe[4 * x + 3], a), a);
        }
    }
    return aus;
}

bool lies_bild(const QString& pfad, QImage& bild, QString* fehler) {
    // Only a regular file of a sensible size, read without waiting: a FIFO
    // or a device named like the picture must never stop the start.
    constexpr qint64 HOECHSTENS = 32 << 20;
    BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, HOECHSTENS);
    QString grund;
    if (gelesen.fehlt()) {
        // Nothing there: the image reader's own words for it.
        QImageReader leser(pfad);
        if (leser.read(&bild))
            return true;
        grund = leser.errorString();
    } else if (!gelesen) {
        // "Es": the picture.
        grund =
            gelesen.zu_gross() ? zu_gross_text(HOECHSTENS, QStringLiteral("Es")) : gelesen.grund;
    } else {
        QBuffer puffer(&gelesen.bytes);
        QImageReader leser(&puffer);
        if (leser.read(&bild))
            return true;
        grund = leser.errorString();
    }
    if (fehler)
        *fehler = QStringLiteral("Das Bild „%1“ konnte nicht gelesen werden: %2").arg(pfad, grund);
    return false;
}

QPixmap lade_logo(const QString& pfad, int kante, QString* fehler) {
    auto melde = [fehler](QString text) {
        if (fehler)
            *fehler = std::move(text);
    };
    QImage bild;
    if (!lies_bild(pfad, bild, fehler))
        return {};
    const QImage skaliert = skaliere_lanczos(bild, kante, kante);
    if (skaliert.isNull()) {
        melde(QStringLiteral("Das Bild „%1“ konnte nicht auf %2 × %2 Pixel skaliert werden.")
                  .arg(pfad)
                  .arg(kante));
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(skaliert);
    if (pixmap.isNull())
        melde(QStringLiteral("Das Bild „%1“ konnte nicht angezeigt werden.").arg(pfad));
    return pixmap;
}

} // namespace zw
