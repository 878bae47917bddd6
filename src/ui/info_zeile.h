#pragma once

#include <QLabel>

namespace zw {

// The info line of a view that also opens its grading table: a label that
// reacts to a left click and, once it has the keyboard focus (Tab), to Space
// and Return. It shows the pointing hand, its text underlined while the
// pointer is over it or it has the focus (as a link is), and a focus frame;
// screen readers meet it as a button named by its accessible name whose
// description is the line's text.
class InfoZeile : public QLabel {
    Q_OBJECT

public:
    explicit InfoZeile(QWidget* eltern);

    // Makes the line clickable with the tooltip `tipp` and the accessible
    // name `name`; until then it is a plain label.
    void mache_klickbar(const QString& tipp, const QString& name);

Q_SIGNALS:
    void geklickt();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void _hebe_hervor();

    bool m_klickbar = false;
    bool m_unter_zeiger = false;
};

} // namespace zw
