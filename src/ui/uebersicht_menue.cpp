/*
 * Fills a menu from rows of text and command, reads its texts back, and paints the entries and the
 * opening button with pictures for their emoji. The pictures go only into the style options handed
 * to the style, so the actions and the button keep their full labels for lookup and comparison.
 */
#include "ui/uebersicht_menue.h"

#include "ui/emoji.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolButton>
#include <QWidget>

#include <algorithm>

namespace zw {

// Qt shows "&&" as one "&": "A & B" becomes "A && B". menue_texte reverses this.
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
        // With `ansicht` as context the connection ends when that object is destroyed, so no
        // command runs for a view that is gone.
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

// Changes the option for this one entry and leaves the action alone. An entry without a picture
// keeps what QMenu filled in.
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
    // The actions carry no icons of their own, so the icon column has to be widened here to make
    // room for the picture.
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
    // Only the height is replaced; the width still follows the text and the padding for the arrow.
    QSize groesse = QToolButton::sizeHint();
    groesse.setHeight(m_hoehe);
    return groesse;
}

// Clears the cached height before the base class reacts, so a size asked for during its handling
// is measured afresh.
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
    // Centres the arrow in its room, 8 pixels in from the right edge: at 150 by 30 pixels the
    // centre is (134, 15) and the triangle spans x 129.5 to 138.5.
    const QPointF mitte(width() - 8 - PFEIL_BREITE / 2.0, height() / 2.0);
    const QPointF ecken[3] = {mitte + QPointF(-4.5, -2.5), mitte + QPointF(4.5, -2.5),
                              mitte + QPointF(0, 2.5)};
    maler.drawPolygon(ecken, 3);
}

void UebersichtKnopf::initStyleOption(QStyleOptionToolButton* option) const {
    QToolButton::initStyleOption(option);
    // The arrow is drawn by paintEvent; the style's corner mark is left out.
    option->features &= ~QStyleOptionToolButton::HasMenu;
    // A tool button shows only its icon by default, so once the emoji is a picture the words need
    // this style to stay visible.
    if (emoji_als_bild(*option, font(), text()))
        option->toolButtonStyle = Qt::ToolButtonTextBesideIcon;
}

} // namespace zw
