// Writes the program icon in one size of the desktop icon theme, scaled from
// resources/logo.png with the same Lanczos filter as the splash screen:
//
//     symbol_skalieren logo.png 256 256x256/zensurwerk.png

#include "ui/bild.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

int main(int argc, char** argv) {
    QTextStream fehler(stderr);
    if (argc != 4) {
        fehler << "Aufruf: symbol_skalieren QUELLE KANTE ZIEL" << Qt::endl;
        return 2;
    }
    const QString quelle = QString::fromLocal8Bit(argv[1]);
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    bool ok = false;
    const int kante = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || kante <= 0) {
        fehler << "Ungültige Kantenlänge: " << argv[2] << Qt::endl;
        return 2;
    }
    const QImage bild = zw::skaliere_lanczos(QImage(quelle), kante, kante);
    if (bild.isNull()) {
        fehler << "Kann „" << quelle << "“ nicht lesen" << Qt::endl;
        return 1;
    }
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    if (!bild.convertToFormat(QImage::Format_ARGB32).save(ziel, "PNG")) {
        fehler << "Kann „" << ziel << "“ nicht schreiben" << Qt::endl;
        return 1;
    }
    return 0;
}
