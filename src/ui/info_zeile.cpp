/*
 * Turns a text label into something that can be pressed by mouse, keyboard or assistive
 * technology, with the three ways ending in the same geklickt signal. mache_klickbar switches this
 * on by setting both m_klickbar and the focus policy: the mouse and key handlers test the flag,
 * the accessibility object tests the policy, so the two have to change together. Pointer and focus
 * events meet in one routine that sets the underline, and the focus frame is painted over the
 * label's own drawing.
 */
#include "ui/info_zeile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zw {

namespace {

// A clickable info line is a button to assistive technology: it has the
// "press" action, and its text (the current bounds) is its description.
class InfoZeileZugang : public QAccessibleWidget {
public:
    explicit InfoZeileZugang(InfoZeile* zeile) : QAccessibleWidget(zeile) {}

    QAccessible::Role role() const override {
        return _klickbar() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        const QString zeile = static_cast<const InfoZeile*>(widget())->text();
        if (t == QAccessible::Description && _klickbar())
            return zeile;
        if (t == QAccessible::Name && !_klickbar())
            return zeile;
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList namen = QAccessibleWidget::actionNames();
        if (_klickbar())
            namen << pressAction();
        return namen;
    }
    void doAction(const QString& aktion) override {
        if (aktion == pressAction() && _klickbar())
            Q_EMIT static_cast<InfoZeile*>(widget())->geklickt();
        else
            QAccessibleWidget::doAction(aktion);
    }

private:
    // Reads the focus policy because m_klickbar is private to the label. A label starts with
    // Qt::NoFocus, which mache_klickbar replaces by Qt::TabFocus.
    bool _klickbar() const { return widget()->focusPolicy() != Qt::NoFocus; }
};

// Null for other objects lets Qt go on to its remaining factories, so other widgets keep their
// usual interface.
QAccessibleInterface* _zugang(const QString&, QObject* objekt) {
    if (auto* zeile = qobject_cast<InfoZeile*>(objekt))
        return new InfoZeileZugang(zeile);
    return nullptr;
}

} // namespace

InfoZeile::InfoZeile(QWidget* eltern) : QLabel(eltern) {
    // The initialiser of a static runs once, with the first line built, so further lines don't
    // install the factory again.
    static const bool fabrik = [] {
        QAccessible::installFactory(_zugang);
        return true;
    }();
    Q_UNUSED(fabrik);
}

void InfoZeile::mache_klickbar(const QString& tipp, const QString& name) {
    m_klickbar = true;
    setCursor(Qt::PointingHandCursor);
    setToolTip(tipp);
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus); // a click leaves the focus in the entry field
}

void InfoZeile::mousePressEvent(QMouseEvent* e) {
    if (m_klickbar && e->button() == Qt::LeftButton)
        e->accept(); // the release comes here, not to the frame below
    else
        QLabel::mousePressEvent(e);
}

void InfoZeile::mouseReleaseEvent(QMouseEvent* e) {
    if (m_klickbar && e->button() == Qt::LeftButton) {
        e->accept();
        if (rect().contains(e->position().toPoint())) // released elsewhere: no click
            Q_EMIT geklickt();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void InfoZeile::keyPressEvent(QKeyEvent* e) {
    const bool taste =
        e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Auto-repeat is left out so that a key held down counts as one press.
    if (m_klickbar && taste && !e->isAutoRepeat()) {
        e->accept();
        Q_EMIT geklickt();
        return;
    }
    QLabel::keyPressEvent(e);
}

void InfoZeile::enterEvent(QEnterEvent* e) {
    m_unter_zeiger = true;
    _hebe_hervor();
    QLabel::enterEvent(e);
}

void InfoZeile::leaveEvent(QEvent* e) {
    m_unter_zeiger = false;
    _hebe_hervor();
    QLabel::leaveEvent(e);
}

void InfoZeile::focusInEvent(QFocusEvent* e) {
    QLabel::focusInEvent(e);
    _hebe_hervor();
}

void InfoZeile::focusOutEvent(QFocusEvent* e) {
    QLabel::focusOutEvent(e);
    _hebe_hervor();
}

// The underline is the line's own font: its colour and size stay the
// designed ones, and the text's width does not change.
void InfoZeile::_hebe_hervor() {
    // Pointer and focus count separately: when the pointer leaves a line that has the focus, the
    // underline stays. An unchanged state returns below without setting the font again.
    const bool an = m_klickbar && (m_unter_zeiger || hasFocus());
    if (font().underline() == an)
        return;
    QFont schrift = font();
    schrift.setUnderline(an);
    setFont(schrift);
}

void InfoZeile::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter maler(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    maler.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace zw
