#include "ui/emoji.h"

#include "common/zahlen.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace zw {

QString emoji_von(const QString& text) {
    // The labels start with an emoji (a symbol, maybe with its variation
    // selector) and a space.
    const qsizetype ende = text.indexOf(QLatin1Char(' '));
    if (ende <= 0)
        return QString();
    const char32_t erstes = text.at(0).isHighSurrogate() && ende > 1
                                ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                                : text.at(0).unicode();
    if (QChar::category(erstes) != QChar::Symbol_Other)
        return QString();
    return text.left(ende);
}

QString worte_von(const QString& text) {
    const QString emoji = emoji_von(text);
    return emoji.isEmpty() ? text : trimme(QStringView(text).mid(emoji.size()));
}

namespace {
// The emoji drawn large, cut to the pixels it paints: the font's glyph boxes
// carry empty margins that would make the picture smaller than its square.
QImage _emoji_gross(const QString& emoji) {
    constexpr int gross = 128;
    QFont schrift(QStringLiteral("Noto Color Emoji"));
    schrift.setPixelSize(gross);
    QImage bild(2 * gross, 2 * gross, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setFont(schrift);
    maler.drawText(bild.rect(), Qt::AlignCenter, emoji);
    maler.end();
    int links = bild.width(), rechts = -1, oben = bild.height(), unten = -1;
    for (int y = 0; y < bild.height(); ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
        for (int x = 0; x < bild.width(); ++x) {
            if (qAlpha(zeile[x]) == 0)
                continue;
            links = std::min(links, x);
            rechts = std::max(rechts, x);
            oben = std::min(oben, y);
            unten = std::max(unten, y);
        }
    }
    if (rechts < 0)
        return QImage();
    return bild.copy(QRect(QPoint(links, oben), QPoint(rechts, unten)));
}
} // namespace

QIcon emoji_bild(const QString& emoji, int seite) {
    // Drawn once per emoji and size: the styles ask for the picture each
    // time they lay out or paint an entry. Used on the GUI thread only.
    static QHash<QPair<QString, int>, QIcon> fertig;
    const QPair<QString, int> schluessel(emoji, seite);
    if (const auto gefunden = fertig.constFind(schluessel); gefunden != fertig.cend())
        return *gefunden;
    QIcon& icon = fertig[schluessel];
    static const bool schrift_da =
        QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"));
    if (!schrift_da || emoji.isEmpty())
        return icon;
    const QImage gross = _emoji_gross(emoji);
    if (gross.isNull())
        return icon;
    for (const int faktor : {1, 2}) { // sharp on screens with twice the pixel density too
        const int pixel = seite * faktor;
        const QImage klein =
            gross.scaled(pixel, pixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap bild(pixel, pixel);
        bild.fill(Qt::transparent);
        QPainter maler(&bild);
        maler.drawImage((pixel - klein.width()) / 2, (pixel - klein.height()) / 2, klein);
        maler.end();
        icon.addPixmap(bild);
    }
    return icon;
}

} // namespace zw
