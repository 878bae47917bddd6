#include "ui/noten_ausblenden.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace zw {

namespace {
// The real text of a label shown through zeige_verdeckbar.
constexpr char WERT[] = "zw_verdeckbarer_wert";
constexpr char FOLGT[] = "zw_folgt_noten_ausblenden";
} // namespace

NotenAusblenden::NotenAusblenden(QObject* eltern) : QObject(eltern) {
    // On the application: the key reaches it in every window, modal
    // dialogs and open menus included, before any widget sees it.
    eltern->installEventFilter(this);
}

NotenAusblenden& NotenAusblenden::instanz() {
    static QPointer<NotenAusblenden> zustand;
    if (!zustand)
        zustand = new NotenAusblenden(QCoreApplication::instance());
    return *zustand;
}

void NotenAusblenden::setze(bool aktiv) {
    if (aktiv == m_aktiv)
        return;
    m_aktiv = aktiv;
    Q_EMIT geaendert(m_aktiv);
}

bool NotenAusblenden::eventFilter(QObject* objekt, QEvent* ereignis) {
    // Once per press: a key reaches the window first, then its widgets.
    if (ereignis->type() == QEvent::KeyPress && objekt->isWidgetType()) {
        auto* taste = static_cast<QKeyEvent*>(ereignis);
        if (taste->key() == Qt::Key_F9 &&
            (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!taste->isAutoRepeat())
                umschalten();
            taste->accept();
            return true;
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

void zeige_verdeckbar(QLabel* label, const QString& text) {
    label->setProperty(WERT, text);
    if (!label->property(FOLGT).toBool()) {
        label->setProperty(FOLGT, true);
        NotenAusblenden::folge(label, [label](bool) {
            label->setText(NotenAusblenden::instanz().aktiv() ? VERDECKT
                                                              : label->property(WERT).toString());
        });
        return;
    }
    label->setText(NotenAusblenden::instanz().aktiv() ? VERDECKT : text);
}

void verdecke_eingabe(QLineEdit* feld) {
    NotenAusblenden::folge(feld, [feld](bool aktiv) {
        feld->setEchoMode(aktiv ? QLineEdit::Password : QLineEdit::Normal);
    });
}

} // namespace zw
