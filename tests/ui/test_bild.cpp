/*
 * Checks the Lanczos scaling of images and the loading of the logo built around it. The scaling
 * tests paint small synthetic images, pass them through skaliere_lanczos() and examine size,
 * format and single pixels, so that errors in weights, clamping or alpha show up as wrong numbers.
 * The logo tests work on files in a temporary folder of their own and look at both results of
 * lade_logo(): the pixmap and the error text. Rows come from the _data functions, and the tests
 * share no state.
 */
#include "sonderdateien.h"
#include "test_umgebung.h"
#include "ui/bild.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

using namespace zw;

namespace {

// The image keeps straight alpha, so a colour survives under alpha 0. The invisible red in
// transparenz_data() depends on this: a premultiplied format would store it as 0 and the test
// would prove nothing.
QImage einfarbig(QSize groesse, QColor farbe) {
    QImage bild(groesse, QImage::Format_ARGB32);
    bild.fill(farbe);
    return bild;
}

// A vertical edge: the left half in `links`, the right half in `rechts`.
QImage kante(QSize groesse, QColor links, QColor rechts) {
    // The whole image gets the right colour first, then the left half is painted over. The widths
    // used here are even, so the edge lies exactly in the middle, where kante_schwingt_ueber()
    // expects it.
    QImage bild = einfarbig(groesse, rechts);
    QPainter maler(&bild);
    maler.setCompositionMode(QPainter::CompositionMode_Source); // exact colour, no blending
    maler.fillRect(0, 0, groesse.width() / 2, groesse.height(), links);
    return bild;
}

// Red channel along the middle row.
QList<int> mittlere_zeile(const QImage& bild) {
    // One channel is enough because the callers use opaque greys, where red, green and blue are
    // equal. The middle row stands for the others, since the edge is vertical.
    QList<int> werte;
    for (int x = 0; x < bild.width(); ++x)
        werte.append(qRed(bild.pixel(x, bild.height() / 2)));
    return werte;
}

// The file is opened without the Text flag, so line ends and zero bytes in the content reach the
// disk unchanged.
QString schreibe_datei(const QTemporaryDir& ordner, const QString& name, const QByteArray& inhalt) {
    const QString pfad = ordner.filePath(name);
    QFile datei(pfad);
    if (datei.open(QIODevice::WriteOnly))
        datei.write(inhalt);
    return pfad;
}

} // namespace

class TestBild : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zielgroesse_data();
    void zielgroesse();
    void einfarbig_bleibt_einfarbig_data();
    void einfarbig_bleibt_einfarbig();
    void kante_schwingt_ueber_data();
    void kante_schwingt_ueber();
    void transparenz_data();
    void transparenz();
    void ungueltig_gibt_null_data();
    void ungueltig_gibt_null();
    void logo_laden_data();
    void logo_laden();
    void logo_fehler_data();
    void logo_fehler();
    void logo_sonderdateien_data();
    void logo_sonderdateien();
};

void TestBild::zielgroesse_data() {
    QTest::addColumn<QSize>("quelle");
    QTest::addColumn<QSize>("ziel");
    QTest::newRow("verkleinern 512 -> 150") << QSize(512, 512) << QSize(150, 150);
    QTest::newRow("vergroessern 10 -> 100") << QSize(10, 10) << QSize(100, 100);
    // The width shrinks from 40 to 7 while the height grows from 20 to 33, so each axis needs its
    // own scale.
    QTest::newRow("nicht quadratisch, Seitenverhaeltnis aufgegeben")
        << QSize(40, 20) << QSize(7, 33);
    QTest::newRow("1 Pixel -> 5x3") << QSize(1, 1) << QSize(5, 3);
    QTest::newRow("auf 1 Pixel") << QSize(30, 17) << QSize(1, 1);
    QTest::newRow("gleiche Groesse") << QSize(12, 9) << QSize(12, 9);
}

void TestBild::zielgroesse() {
    QFETCH(QSize, quelle);
    QFETCH(QSize, ziel);
    const QImage bild = skaliere_lanczos(einfarbig(quelle, Qt::red), ziel.width(), ziel.height());
    QVERIFY(!bild.isNull());
    QCOMPARE(bild.size(), ziel);
    // The result is premultiplied although the source is ARGB32. transparenz() relies on this
    // format when it reads the raw pixels.
    QCOMPARE(bild.format(), QImage::Format_ARGB32_Premultiplied);
}

// A uniform image must keep its colour at any scale, also at the borders where the filter reaches
// beyond the image. Weights that do not add up to one would make it brighter or darker.
void TestBild::einfarbig_bleibt_einfarbig_data() {
    QTest::addColumn<QColor>("farbe");
    QTest::addColumn<QSize>("quelle");
    QTest::addColumn<QSize>("ziel");
    const QColor deckend(200, 30, 90);
    const QColor halbdurchsichtig(40, 160, 220, 128);
    QTest::newRow("deckend verkleinert") << deckend << QSize(97, 61) << QSize(13, 29);
    QTest::newRow("deckend vergroessert") << deckend << QSize(5, 7) << QSize(64, 41);
    QTest::newRow("deckend 1 Pixel vergroessert") << deckend << QSize(1, 1) << QSize(9, 9);
    QTest::newRow("halbdurchsichtig verkleinert")
        << halbdurchsichtig << QSize(80, 80) << QSize(11, 11);
    QTest::newRow("halbdurchsichtig vergroessert")
        << halbdurchsichtig << QSize(3, 4) << QSize(50, 20);
}

void TestBild::einfarbig_bleibt_einfarbig() {
    QFETCH(QColor, farbe);
    QFETCH(QSize, quelle);
    QFETCH(QSize, ziel);
    // Converting back to straight alpha makes the channels comparable with the colour that went
    // in.
    const QImage bild = skaliere_lanczos(einfarbig(quelle, farbe), ziel.width(), ziel.height())
                            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(bild.size(), ziel);
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            const QColor p = bild.pixelColor(x, y);
            // One step of tolerance covers the rounding of premultiplied alpha: green 160 at alpha
            // 128 is stored as 160 * 128 / 255 = 80, which turns back into about 159.
            const auto nah = [](int a, int b) { return std::abs(a - b) <= 1; };
            if (!nah(p.red(), farbe.red()) || !nah(p.green(), farbe.green()) ||
                !nah(p.blue(), farbe.blue()) || !nah(p.alpha(), farbe.alpha()))
                QFAIL(qPrintable(QStringLiteral("Pixel (%1, %2) ist %3, erwartet %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(p.name(QColor::HexArgb), farbe.name(QColor::HexArgb))));
        }
    }
}

// Each pair of levels is both enlarged and reduced, because the filter spans a different number of
// source pixels in the two cases.
void TestBild::kante_schwingt_ueber_data() {
    QTest::addColumn<int>("dunkel");
    QTest::addColumn<int>("hell");
    QTest::addColumn<int>("quellbreite");
    QTest::addColumn<int>("zielbreite");
    // Grey levels leave room for the overshoot; black/white must be clamped.
    QTest::newRow("grau vergroessert") << 64 << 192 << 16 << 61;
    QTest::newRow("grau verkleinert") << 64 << 192 << 120 << 37;
    QTest::newRow("schwarz/weiss vergroessert") << 0 << 255 << 16 << 61;
    QTest::newRow("schwarz/weiss verkleinert") << 0 << 255 << 120 << 37;
}

void TestBild::kante_schwingt_ueber() {
    QFETCH(int, dunkel);
    QFETCH(int, hell);
    QFETCH(int, quellbreite);
    QFETCH(int, zielbreite);
    const QImage quelle =
        kante(QSize(quellbreite, 6), QColor(dunkel, dunkel, dunkel), QColor(hell, hell, hell));
    const QImage bild = skaliere_lanczos(quelle, zielbreite, 6);
    const QList<int> zeile = mittlere_zeile(bild);
    const int kleinster = *std::min_element(zeile.begin(), zeile.end());
    const int groesster = *std::max_element(zeile.begin(), zeile.end());

    // With 64 and 192 there is room on both sides, so the ringing must be visible in the values.
    // With 0 and 255 it would leave the range of a byte, and clamping must hold it at the ends.
    if (dunkel > 0) {
        // Lanczos rings: it under- and overshoots beside the edge.
        QVERIFY2(kleinster < dunkel, qPrintable(QString::number(kleinster)));
        QVERIFY2(groesster > hell, qPrintable(QString::number(groesster)));
    } else {
        // The overshoot is clamped to 0 and 255, not wrapped around.
        QCOMPARE(kleinster, 0);
        QCOMPARE(groesster, 255);
    }
    // Wrapping would put bright pixels on the dark side and vice versa: every
    // pixel whose centre lies left of the edge stays darker than the middle.
    const int mitte = (dunkel + hell) / 2;
    for (int x = 0; x < zielbreite; ++x) {
        // Maps the centre of a target pixel to source coordinates and subtracts the edge. For 16
        // -> 61, x = 30 gives 30.5 * 16 / 61 - 8 = 0: this pixel lies on the edge itself, belongs
        // to neither side and is skipped by the 0.01 margin. For 120 -> 37 the same holds for x =
        // 18.
        const double abstand = (x + 0.5) * quellbreite / zielbreite - quellbreite / 2.0;
        const QString ort = QStringLiteral("x=%1: %2").arg(x).arg(zeile[x]);
        if (abstand < -0.01)
            QVERIFY2(zeile[x] < mitte, qPrintable(ort));
        else if (abstand > 0.01)
            QVERIFY2(zeile[x] > mitte, qPrintable(ort));
    }
    // The ends of the row are far enough from the edge to show the plain source levels again,
    // without any ringing.
    QCOMPARE(zeile.first(), dunkel);
    QCOMPARE(zeile.last(), hell);

    // Not the bilinear filter of Qt's smooth scaling.
    const QList<int> bilinear = mittlere_zeile(
        quelle.scaled(zielbreite, 6, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // One pixel differing by more than 2 levels is enough. In the black and white rows the
    // extremes cannot tell the two filters apart, since a bilinear result also runs from 0 to 255,
    // so the whole row is compared.
    bool abweichung = false;
    for (int x = 0; x < zielbreite; ++x)
        abweichung = abweichung || std::abs(zeile[x] - bilinear[x]) > 2;
    QVERIFY(abweichung);
}

void TestBild::transparenz_data() {
    QTest::addColumn<QImage>("quelle");
    QTest::addColumn<QSize>("ziel");
    QTest::addColumn<bool>("ganz_transparent");
    // With alpha 0 throughout, the scaled result must not gain a visible pixel; the last column
    // tells the test which outcome to expect.
    const QImage leer = einfarbig(QSize(40, 30), Qt::transparent);
    // Invisible red beside opaque grey: without premultiplied alpha the red
    // would bleed into the grey pixels at the border.
    const QImage rot_unsichtbar =
        kante(QSize(40, 30), QColor(128, 128, 128, 255), QColor(255, 0, 0, 0));
    // Half-transparent white beside half-transparent black: the overshoot at
    // the edge must not make a colour exceed its alpha.
    const QImage halb = kante(QSize(40, 30), QColor(255, 255, 255, 128), QColor(0, 0, 0, 128));
    QTest::newRow("ganz transparent verkleinert") << leer << QSize(9, 7) << true;
    QTest::newRow("ganz transparent vergroessert") << leer << QSize(150, 150) << true;
    QTest::newRow("unsichtbares Rot verkleinert") << rot_unsichtbar << QSize(9, 7) << false;
    QTest::newRow("unsichtbares Rot vergroessert") << rot_unsichtbar << QSize(150, 150) << false;
    QTest::newRow("halbdurchsichtige Kante verkleinert") << halb << QSize(9, 7) << false;
    QTest::newRow("halbdurchsichtige Kante vergroessert") << halb << QSize(150, 150) << false;
}

void TestBild::transparenz() {
    QFETCH(QImage, quelle);
    QFETCH(QSize, ziel);
    QFETCH(bool, ganz_transparent);
    const QImage bild = skaliere_lanczos(quelle, ziel.width(), ziel.height());
    // Must come before the loop: the cast to QRgb below assumes 32 bits per pixel and
    // premultiplied colours.
    QCOMPARE(bild.format(), QImage::Format_ARGB32_Premultiplied);
    bool sichtbar = false;
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            // Greys stay grey (a tint shows as unequal channels) and valid
            // premultiplied pixels (no colour above alpha). Read raw, since
            // pixel() would unpremultiply.
            const QRgb p = reinterpret_cast<const QRgb*>(bild.constScanLine(y))[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p) || qRed(p) > qAlpha(p))
                QFAIL(qPrintable(QStringLiteral("Pixel (%1, %2) ist #%3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(p, 8, 16, QLatin1Char('0'))));
            // Without this flag a result that is wrongly transparent throughout would pass,
            // because a pixel of zeros satisfies the checks above.
            sichtbar = sichtbar || qAlpha(p) > 0;
        }
    }
    QCOMPARE(sichtbar, !ganz_transparent);
}

// Invalid input is answered with a null image, whether the source or the target size is at fault.
void TestBild::ungueltig_gibt_null_data() {
    QTest::addColumn<QImage>("quelle");
    QTest::addColumn<QSize>("ziel");
    const QImage gut = einfarbig(QSize(8, 8), Qt::blue);
    QTest::newRow("Nullbild") << QImage() << QSize(10, 10);
    // Qt builds a null image from a width of 0, even though a height and a format are given.
    QTest::newRow("leeres Bild") << QImage(0, 5, QImage::Format_ARGB32) << QSize(10, 10);
    QTest::newRow("Breite 0") << gut << QSize(0, 10);
    QTest::newRow("Hoehe 0") << gut << QSize(10, 0);
    QTest::newRow("negativ") << gut << QSize(-5, 5);
}

void TestBild::ungueltig_gibt_null() {
    QFETCH(QImage, quelle);
    QFETCH(QSize, ziel);
    QVERIFY(skaliere_lanczos(quelle, ziel.width(), ziel.height()).isNull());
}

void TestBild::logo_laden_data() {
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<int>("kante");
    QTest::newRow("Programmlogo, Startbild") << QStringLiteral(ZW_RESSOURCEN "/logo.png") << 150;
    QTest::newRow("Programmlogo, Kopfzeile") << QStringLiteral(ZW_RESSOURCEN "/logo.png") << 100;
    // The empty path is a marker: logo_laden() then creates its own picture, because the program's
    // logo does not cover this case.
    QTest::newRow("nicht quadratisches Bild") << QString() << 100;
}

void TestBild::logo_laden() {
    QFETCH(QString, pfad);
    QFETCH(int, kante);
    QTemporaryDir ordner;
    if (pfad.isEmpty()) {
        pfad = ordner.filePath(QStringLiteral("breit.png"));
        // A picture of 60 x 20 must come out as 100 x 100: lade_logo() fills the square and gives
        // up the aspect ratio.
        QVERIFY(einfarbig(QSize(60, 20), Qt::darkGreen).save(pfad));
    }
    // The text is set beforehand so that the last check can show that a successful load leaves it
    // alone, and does not even clear it.
    QString fehler = QStringLiteral("unberührt");
    const QPixmap logo = lade_logo(pfad, kante, &fehler);
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.size(), QSize(kante, kante));
    QCOMPARE(fehler, QStringLiteral("unberührt"));
}

void TestBild::logo_fehler_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("inhalt");
    // A flag of its own is needed because the missing file and the empty file both have empty
    // content.
    QTest::addColumn<bool>("anlegen");
    QTest::newRow("Datei fehlt") << QStringLiteral("fehlt.png") << QByteArray() << false;
    QTest::newRow("Text statt Bild")
        << QStringLiteral("text.png") << QByteArray("Das ist kein Bild.\n") << true;
    QTest::newRow("leere Datei") << QStringLiteral("leer.png") << QByteArray() << true;
    // The length is given because the content holds zero bytes: without it QByteArray would stop
    // at the first one and keep 8 of the 16 bytes. The data ends right after the name of the first
    // chunk, so the signature is valid but the picture cannot be read.
    QTest::newRow("abgeschnittenes PNG")
        << QStringLiteral("kaputt.png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
}

void TestBild::logo_fehler() {
    QFETCH(QString, name);
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, anlegen);
    QTemporaryDir ordner;
    const QString pfad = anlegen ? schreibe_datei(ordner, name, inhalt) : ordner.filePath(name);
    // The expected reason is taken from Qt itself instead of being written down here, so the test
    // does not depend on Qt's wording. read() has to come first, as it sets the error. The block
    // ends the reader, and with it its hold on the file, before lade_logo() opens the same path.
    QString erwarteter_grund;
    {
        QImageReader leser(pfad);
        QVERIFY(leser.read().isNull());
        erwarteter_grund = leser.errorString();
    }

    QString fehler;
    QVERIFY(lade_logo(pfad, 150, &fehler).isNull());
    // The message must name the file, say that it could not be read and give the reason, so each
    // part is checked separately.
    QVERIFY2(fehler.contains(pfad), qPrintable(fehler));
    QVERIFY2(fehler.contains(QStringLiteral("konnte nicht gelesen werden")), qPrintable(fehler));
    QVERIFY2(fehler.contains(erwarteter_grund), qPrintable(fehler));
    // Without a place for the description the failure is still a null pixmap.
    QVERIFY(lade_logo(pfad, 150, nullptr).isNull());
}

// A FIFO, a device, a folder, a dangling link or an oversized file named like
// the logo fails at once with its reason and is left as it was.
void TestBild::logo_sonderdateien_data() {
    QTest::addColumn<test::Sonderdatei>("art");
    // The rows come from a shared helper, so the column has to be declared before this call.
    test::sonderdateien_zeilen();
}

void TestBild::logo_sonderdateien() {
    QFETCH(test::Sonderdatei, art);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("logo.png"));
    // The size is calculated in 64 bits: 32 << 20 = 33554432 bytes. The object stays alive to the
    // end of the function, because it is asked at the end whether the file has changed.
    const test::SonderdateiAn datei(pfad, art, qint64(32) << 20);
    // If the setup failed, lade_logo() would return a null pixmap for the wrong reason.
    QVERIFY(datei.angelegt());
    QString fehler;
    QVERIFY(lade_logo(pfad, 150, &fehler).isNull());
    QVERIFY2(fehler.contains(pfad), qPrintable(fehler));
    QVERIFY2(fehler.contains(test::grund_fuer(art)), qPrintable(fehler));
    QVERIFY(datei.unveraendert());
}

ZW_TEST_MAIN(TestBild)
#include "test_bild.moc"
