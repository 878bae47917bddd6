// Draws the program logo: a green chalkboard in a wooden frame with a chalk
// "1+". Run it once after changing the drawing and commit the PNG:
//
//     logo_zeichnen resources/logo.png
//
// Everything is drawn from paths (no fonts) with a fixed random seed, so the
// same source gives the same picture on every machine.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int KANTE = 512;
constexpr double RAND = 20;          // transparent margin around the frame
constexpr double RAHMEN = 44;        // width of the wooden frame
constexpr double RADIUS_AUSSEN = 60; // rounded outer corners
constexpr double RADIUS_INNEN = 18;

std::mt19937 zufallsquelle(20240517u);

double zufall(double von, double bis) {
    return von + (bis - von) * (zufallsquelle() / 4294967296.0);
}

QRectF aussen() {
    return {RAND, RAND, KANTE - 2 * RAND, KANTE - 2 * RAND};
}
QRectF innen() {
    return aussen().adjusted(RAHMEN, RAHMEN, -RAHMEN, -RAHMEN);
}

QPainterPath abgerundet(const QRectF& r, double radius) {
    QPainterPath pfad;
    pfad.addRoundedRect(r, radius, radius);
    return pfad;
}

// A wavy grain line from a to b (in the bar's own direction).
QPainterPath maserung(QPointF a, QPointF b, double amplitude, double wellen, double phase) {
    QPainterPath pfad(a);
    const QPointF d = b - a;
    const double laenge = std::hypot(d.x(), d.y());
    const QPointF normale(-d.y() / laenge, d.x() / laenge);
    constexpr int SCHRITTE = 64;
    for (int i = 1; i <= SCHRITTE; ++i) {
        const double t = static_cast<double>(i) / SCHRITTE;
        const double aus = amplitude * std::sin(phase + t * wellen * 2 * std::numbers::pi);
        pfad.lineTo(a + d * t + normale * aus);
    }
    return pfad;
}

void zeichne_rahmen(QPainter& p) {
    const QRectF a = aussen();
    const QRectF i = innen();
    const QPainterPath ring = abgerundet(a, RADIUS_AUSSEN) - abgerundet(i, RADIUS_INNEN);

    // The four mitred bars, each with the grain running along it. The bars
    // reach past the inner corners along the mitre (the board covers the
    // overlap), so the rounded inner corners leave no gap.
    const QRectF k = i.adjusted(RADIUS_INNEN, RADIUS_INNEN, -RADIUS_INNEN, -RADIUS_INNEN);
    struct Leiste {
        QPolygonF flaeche;
        QPointF start, ende; // grain direction
        QPointF quer;        // from the outer to the inner edge
        QColor hell, dunkel;
    };
    const Leiste leisten[] = {
        {QPolygonF{a.topLeft(), a.topRight(), k.topRight(), k.topLeft()}, a.topLeft(), a.topRight(),
         QPointF(0, RAHMEN), QColor(0xc0, 0x86, 0x4f), QColor(0x8a, 0x55, 0x2b)},
        {QPolygonF{a.bottomLeft(), a.bottomRight(), k.bottomRight(), k.bottomLeft()},
         a.bottomLeft(), a.bottomRight(), QPointF(0, -RAHMEN), QColor(0xa8, 0x70, 0x3e),
         QColor(0x6e, 0x40, 0x1f)},
        {QPolygonF{a.topLeft(), a.bottomLeft(), k.bottomLeft(), k.topLeft()}, a.topLeft(),
         a.bottomLeft(), QPointF(RAHMEN, 0), QColor(0xb8, 0x7d, 0x47), QColor(0x7d, 0x4a, 0x25)},
        {QPolygonF{a.topRight(), a.bottomRight(), k.bottomRight(), k.topRight()}, a.topRight(),
         a.bottomRight(), QPointF(-RAHMEN, 0), QColor(0xa4, 0x6b, 0x3a), QColor(0x70, 0x42, 0x20)},
    };

    p.save();
    p.setClipPath(ring);
    for (const Leiste& l : leisten) {
        QPainterPath flaeche;
        flaeche.addPolygon(l.flaeche);
        flaeche.closeSubpath();

        // Rounded profile: light in the middle of the bar, darker at its edges.
        const QPointF mitte_aussen = l.start;
        QLinearGradient profil(mitte_aussen, mitte_aussen + l.quer);
        profil.setColorAt(0.0, l.dunkel);
        profil.setColorAt(0.35, l.hell);
        profil.setColorAt(0.7, l.hell.darker(108));
        profil.setColorAt(1.0, l.dunkel.darker(115));
        p.fillPath(flaeche, profil);

        p.save();
        p.setClipPath(flaeche, Qt::IntersectClip);
        for (int n = 0; n < 11; ++n) {
            const double tiefe = (n + zufall(0.2, 0.8)) / 11.0;
            const QPointF versatz = l.quer * tiefe;
            QColor farbe = l.dunkel.darker(static_cast<int>(zufall(105, 130)));
            farbe.setAlpha(static_cast<int>(zufall(70, 140)));
            p.setPen(QPen(farbe, zufall(1.0, 2.6), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(maserung(l.start + versatz, l.ende + versatz, zufall(0.8, 2.4),
                                zufall(1.5, 3.5), zufall(0, 6.28)));
        }
        // A knot in the wood on two of the bars.
        if (&l == &leisten[0] || &l == &leisten[3]) {
            const QPointF ast = l.start + (l.ende - l.start) * 0.68 + l.quer * 0.45;
            for (int ring_nr = 3; ring_nr >= 1; --ring_nr) {
                QColor farbe = l.dunkel.darker(120);
                farbe.setAlpha(90);
                p.setPen(QPen(farbe, 1.4));
                p.setBrush(Qt::NoBrush);
                const double rx = 4.0 * ring_nr + 2, ry = 2.2 * ring_nr + 1;
                const bool quer_liegend = std::abs(l.quer.y()) > 0;
                p.drawEllipse(ast, quer_liegend ? rx : ry, quer_liegend ? ry : rx);
            }
        }
        p.restore();
    }

    // Mitre joints.
    p.setPen(QPen(QColor(0x4a, 0x2a, 0x12, 150), 1.6));
    p.drawLine(a.topLeft(), k.topLeft());
    p.drawLine(a.topRight(), k.topRight());
    p.drawLine(a.bottomLeft(), k.bottomLeft());
    p.drawLine(a.bottomRight(), k.bottomRight());
    p.restore();

    // Highlight on the outer edge, dark line on the outer and inner rims.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x3e, 0x22, 0x0e, 220), 3));
    p.drawPath(abgerundet(a.adjusted(1.5, 1.5, -1.5, -1.5), RADIUS_AUSSEN - 1.5));
    p.setPen(QPen(QColor(0xff, 0xe2, 0xb8, 90), 2));
    p.drawPath(abgerundet(a.adjusted(5, 5, -5, -5), RADIUS_AUSSEN - 5));
    p.setPen(QPen(QColor(0x3e, 0x22, 0x0e, 230), 3));
    p.drawPath(abgerundet(i, RADIUS_INNEN));
}

void zeichne_tafel(QPainter& p) {
    const QRectF i = innen();
    const QPainterPath tafel = abgerundet(i, RADIUS_INNEN);

    QRadialGradient gruen(i.center() + QPointF(-30, -40), i.width() * 0.75);
    gruen.setColorAt(0.0, QColor(0x3a, 0x7d, 0x58));
    gruen.setColorAt(0.6, QColor(0x2b, 0x63, 0x45));
    gruen.setColorAt(1.0, QColor(0x1c, 0x45, 0x30));
    p.fillPath(tafel, gruen);

    p.save();
    p.setClipPath(tafel);
    // Traces of wiped-off chalk.
    for (int n = 0; n < 7; ++n) {
        const QPointF mitte(zufall(i.left() + 40, i.right() - 40),
                            zufall(i.top() + 40, i.bottom() - 40));
        QRadialGradient wisch(mitte, zufall(50, 110));
        wisch.setColorAt(0.0, QColor(255, 255, 255, static_cast<int>(zufall(10, 22))));
        wisch.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(wisch);
        p.drawEllipse(mitte, 120.0, 60.0);
    }
    // The frame's shadow on the board.
    QLinearGradient schatten(i.topLeft(), i.topLeft() + QPointF(0, 18));
    schatten.setColorAt(0.0, QColor(0, 0, 0, 110));
    schatten.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(i.left(), i.top(), i.width(), 18), schatten);
    QLinearGradient schatten_links(i.topLeft(), i.topLeft() + QPointF(14, 0));
    schatten_links.setColorAt(0.0, QColor(0, 0, 0, 80));
    schatten_links.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(i.left(), i.top(), 14, i.height()), schatten_links);
    p.restore();
}

// Chalk: the strokes are drawn on their own layer several times with a little
// jitter, then specks are rubbed out, which gives the grainy, dry look.
void zeichne_kreide(QPainter& p) {
    QImage schicht(KANTE, KANTE, QImage::Format_ARGB32_Premultiplied);
    schicht.fill(Qt::transparent);
    {
        QPainter k(&schicht);
        k.setRenderHint(QPainter::Antialiasing);

        QPainterPath eins;
        eins.moveTo(170, 196);
        eins.quadTo(200, 178, 226, 140);
        eins.lineTo(224, 372);

        QPainterPath plus;
        plus.moveTo(270, 262);
        plus.lineTo(374, 256);
        plus.moveTo(320, 206);
        plus.lineTo(324, 314);

        QPainterPath strich;
        strich.moveTo(150, 404);
        strich.quadTo(260, 388, 372, 398);

        const struct {
            const QPainterPath* pfad;
            double breite;
        } striche[] = {{&eins, 30}, {&plus, 28}, {&strich, 12}};
        for (const auto& s : striche) {
            for (int lage = 0; lage < 5; ++lage) {
                k.save();
                k.translate(zufall(-1.6, 1.6), zufall(-1.6, 1.6));
                k.setPen(QPen(QColor(250, 250, 244, lage == 0 ? 235 : 70),
                              s.breite * zufall(0.9, 1.05), Qt::SolidLine, Qt::RoundCap,
                              Qt::RoundJoin));
                k.drawPath(*s.pfad);
                k.restore();
            }
        }

        k.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        k.setPen(Qt::NoPen);
        for (int n = 0; n < 3200; ++n) {
            const QPointF ort(zufall(140, 390), zufall(125, 420));
            k.setBrush(QColor(0, 0, 0, static_cast<int>(zufall(40, 170))));
            const double r = zufall(0.5, 1.8);
            k.drawEllipse(ort, r, r * zufall(0.5, 1.0));
        }
    }
    p.drawImage(0, 0, schicht);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream fehler(stderr);
    if (argc != 2) {
        fehler << "Aufruf: logo_zeichnen ZIELDATEI.png" << Qt::endl;
        return 2;
    }

    QImage bild(KANTE, KANTE, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    {
        QPainter p(&bild);
        p.setRenderHint(QPainter::Antialiasing);
        // Soft drop shadow under the frame.
        for (int n = 6; n >= 1; --n) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawPath(abgerundet(aussen().translated(0, 4).adjusted(-n, -n + 2, n, n),
                                  RADIUS_AUSSEN + n));
        }
        zeichne_rahmen(p);
        zeichne_tafel(p);
        zeichne_kreide(p);
    }

    const QString ziel = QString::fromLocal8Bit(argv[1]);
    if (!bild.convertToFormat(QImage::Format_ARGB32).save(ziel, "PNG")) {
        fehler << "Konnte " << ziel << " nicht schreiben." << Qt::endl;
        return 1;
    }
    return 0;
}
