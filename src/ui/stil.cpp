#include "ui/stil.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

namespace zw {

namespace {

// Fusion, with plain buttons in every message box and dialog button box:
// Fusion's pictures on "OK" or "Abbrechen" (a green return arrow, a red
// cross) look dated beside the program's own buttons. The boxes keep their
// information, error and question symbols.
class ProgrammStil : public QProxyStyle {
public:
    ProgrammStil() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* antwort) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, antwort);
    }
};

QPointer<QStyle>& _programmstil() {
    static QPointer<QStyle> stil;
    return stil;
}

} // namespace

QString stil_blatt() {
    // ".QFrame" matches plain frames only, not text areas or other frame
    // subclasses. Labels take the light grey only where it is the surface
    // they sit on, inside such frames. Inside a labelled frame (Fusion draws
    // its inside a shade darker, from a pixmap no colour setting reaches) and
    // on a window's own background (message boxes and other dialogs of the
    // toolkit) labels stay transparent, so no label shows as a lighter tile.
    // The ".QFrame ..." forms outweigh ".QFrame QLabel" for labels that also
    // have a plain frame further up.
    return QStringLiteral(".QFrame { background-color: #f9f9f9; }\n"
                          ".QFrame QLabel { background-color: #f9f9f9; }\n"
                          ".QFrame QGroupBox QLabel, QGroupBox QLabel, .QFrame QMessageBox QLabel, "
                          "QMessageBox QLabel "
                          "{ background-color: transparent; }\n"
                          "QPushButton, QToolButton { font-size: 10pt; padding: 4px 8px; }\n");
}

void _style() {
    // Installed once; the application owns it (and deletes it should another
    // style replace it, which installs it anew here). Without Fusion the proxy
    // stands over the platform's default style.
    if (!_programmstil()) {
        _programmstil() = new ProgrammStil;
        QApplication::setStyle(_programmstil());
    }
    if (qApp->styleSheet() != stil_blatt())
        qApp->setStyleSheet(stil_blatt());
    // Labels take size 10 as the application's font for their class, not
    // from the style sheet: a rule there would outweigh a label's own font
    // (setze_schrift). Set after the style, which resets the class fonts.
    QFont schrift = QApplication::font();
    schrift.setPointSize(10);
    if (QApplication::font("QLabel") != schrift)
        QApplication::setFont(schrift, "QLabel");
}

void setze_schrift(QWidget* widget, int punkt, bool fett) {
    // Only size and weight: the family still comes from the application.
    QFont schrift;
    schrift.setPointSize(punkt);
    schrift.setWeight(fett ? QFont::Bold : QFont::Normal);
    widget->setFont(schrift);
}

void setze_farbe(QLabel* label, const QString& farbe) {
    // In every state, as a colour in a style sheet would be.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(farbe));
    label->setPalette(palette);
}

int dialog_knopf_breite(const QWidget* knopf) {
    return QFontMetrics(knopf->font()).horizontalAdvance(QLatin1Char('0')) * 10 + 2 * 8;
}

void setze_breite_zeichen(QWidget* feld, int zeichen) {
    const int text = QFontMetrics(feld->font()).horizontalAdvance(QLatin1Char('0')) * zeichen;
    int rand = 2 * feld->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, feld) + 4;
    if (qobject_cast<QComboBox*>(feld))
        rand += feld->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, feld);
    feld->setFixedWidth(text + rand);
}

} // namespace zw
