#include "ui/fenster_tasten.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

namespace zw {

void richte_fenstertasten_ein(QWidget* fenster, QWidget* hauptknopf) {
    for (const QKeySequence& taste :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        if (taste.isEmpty())
            continue;
        auto* kurz = new QShortcut(taste, fenster);
        kurz->setContext(Qt::WindowShortcut);
        QObject::connect(kurz, &QShortcut::activated, fenster, &QWidget::close);
    }
    for (QAbstractItemView* ansicht : fenster->findChildren<QAbstractItemView*>())
        ansicht->setTabKeyNavigation(false);
    for (QPlainTextEdit* bereich : fenster->findChildren<QPlainTextEdit*>())
        bereich->setTabChangesFocus(true);
    for (QTextEdit* bereich : fenster->findChildren<QTextEdit*>())
        bereich->setTabChangesFocus(true);
    if (hauptknopf)
        hauptknopf->setFocus(Qt::OtherFocusReason);
}

void gehoert_zum_hauptfenster(QWidget* fenster) {
    // A window of type "dialog" with a parent: Qt names the parent's window
    // as its transient parent (WM_TRANSIENT_FOR) and first places it centred
    // over that, inside the screen. It takes no grab and nothing waits for it.
    fenster->setWindowFlags((fenster->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

} // namespace zw
