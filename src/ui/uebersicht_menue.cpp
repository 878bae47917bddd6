#include "ui/uebersicht_menue.h"

#include "common/zahlen.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolButton>
#include <QWidget>

#include <algorithm>

namespace zw {

QString ohne_mnemonik(const QString& text) {
    QString ergebnis = text;
    return ergebnis.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void baue_uebersicht_menue(QMenu* menue, QObject* ansicht, const QList<MenueZeile>& zeilen) {
    menue->setTearOffEnabled(false);
    for (const MenueZeile& zeile : zeilen) {
        if (zeile.text.isEmpty()) {
            menue->addSeparator();
            continue;
        }
        QAction* aktion = menue->addAction(ohne_mnemonik(zeile.text));
        aktion->setShortcuts({});
        QObject::connect(aktion, &QAction::triggered, ansicht, zeile.befehl);
    }
}

QStringList menue_texte(const QMenu* menue) {
    QStringList texte;
    for (const QAction* aktion : menue->actions()) {
        if (aktion->isSeparator())
            texte.append(QStringLiteral("---"));
        else
            texte.append(
                QString(aktion->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    return texte;
}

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

namespace {
// A button's label emoji as a picture of the letters' height (at least 16
// pixels) in front of the words; false, and the option unchanged, where the
// label has no emoji or the emoji font is missing.
template <typename Option>
bool _emoji_als_bild(Option& option, const QFont& schrift, const QString& text) {
    const int seite = std::max(16, QFontMetrics(schrift).height());
    const QIcon icon = emoji_bild(emoji_von(text), seite);
    if (icon.isNull())
        return false;
    option.icon = icon;
    option.iconSize = QSize(seite, seite);
    // The label's space after the emoji keeps the picture off the words.
    option.text = QLatin1Char(' ') + worte_von(option.text);
    return true;
}
} // namespace

void UebersichtMenue::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (!action || action->isSeparator())
        return;
    const int seite = style()->pixelMetric(QStyle::PM_SmallIconSize, option, this);
    const QIcon icon = emoji_bild(emoji_von(action->text()), seite);
    if (icon.isNull())
        return;
    option->icon = icon;
    option->text = worte_von(option->text);
    option->maxIconWidth = std::max(option->maxIconWidth, seite);
}

UebersichtKnopf::UebersichtKnopf(QWidget* eltern) : QToolButton(eltern) {
    // The common padding, with room for the arrow on the right.
    setStyleSheet(QStringLiteral("QToolButton { padding-right: %1px; }").arg(8 + PFEIL_BREITE));
}

QSize UebersichtKnopf::sizeHint() const {
    // As tall as a push button with this font and the common padding,
    // measured once and again only after the font or the style changed.
    if (m_hoehe < 0) {
        QPushButton probe(text());
        probe.setFont(font());
        m_hoehe = probe.sizeHint().height();
    }
    QSize groesse = QToolButton::sizeHint();
    groesse.setHeight(m_hoehe);
    return groesse;
}

void UebersichtKnopf::changeEvent(QEvent* ereignis) {
    if (ereignis->type() == QEvent::FontChange || ereignis->type() == QEvent::StyleChange)
        m_hoehe = -1;
    QToolButton::changeEvent(ereignis);
}

void UebersichtKnopf::paintEvent(QPaintEvent* ereignis) {
    QToolButton::paintEvent(ereignis);
    // A filled triangle, 9 by 5 pixels, in the colour of the button's text.
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    maler.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QPointF mitte(width() - 8 - PFEIL_BREITE / 2.0, height() / 2.0);
    const QPointF ecken[3] = {mitte + QPointF(-4.5, -2.5), mitte + QPointF(4.5, -2.5),
                              mitte + QPointF(0, 2.5)};
    maler.drawPolygon(ecken, 3);
}

void UebersichtKnopf::initStyleOption(QStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    // The arrow is drawn by paintEvent; the style's corner mark is left out.
    option->features &= ~QStyleOptionToolButton::HasMenu;
    if (_emoji_als_bild(*option, font(), text()))
        option->toolButtonStyle = Qt::ToolButtonTextBesideIcon;
}

void EmojiKnopf::initStyleOption(QStyleOptionButton* option) const {
    QPushButton::initStyleOption(option);
    _emoji_als_bild(*option, font(), text());
}

} // namespace zw
