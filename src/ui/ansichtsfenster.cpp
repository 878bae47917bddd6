/*
 * Builds, shows and replaces the secondary windows of the views. A caller first removes the window
 * of the same name with entferne_ansichtsfenster, builds and fills the new one, adds the close
 * button last and hands the remembered place to zeige_ansichtsfenster.
 */
#include "ui/ansichtsfenster.h"

#include "ui/fenster_tasten.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace zw {

AnsichtsFenster baue_ansichtsfenster(QWidget* root, const QString& name, const QString& titel,
                                     Groesse groesse) {
    AnsichtsFenster f;
    f.fenster = new QWidget(root, Qt::Window);
    f.fenster->setObjectName(name);
    f.fenster->setAttribute(Qt::WA_DeleteOnClose);
    f.fenster->setWindowTitle(titel);
    f.flaeche = f.fenster;
    // With Groesse::Frei the window gets no layout here; the caller sets one on `flaeche`, which
    // is then the window itself.
    if (groesse == Groesse::Fest) {
        auto* fenster_layout = new QVBoxLayout(f.fenster);
        fenster_layout->setContentsMargins(0, 0, 0, 0);
        fenster_layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable
        auto* flaeche = new QFrame(f.fenster);
        flaeche->setObjectName(QStringLiteral("flaeche"));
        fenster_layout->addWidget(flaeche);
        f.flaeche = flaeche;
    }
    return f;
}

QPushButton* schliessen_knopf(const AnsichtsFenster& f) {
    auto* knopf = new QPushButton(QStringLiteral("Schließen"), f.flaeche);
    knopf->setObjectName(QStringLiteral("btn_schliessen"));
    QObject::connect(knopf, &QPushButton::clicked, f.fenster, &QWidget::close);
    // The window's keys: Escape and Ctrl+W close it, Tab reaches this button.
    richte_fenstertasten_ein(f.fenster, knopf);
    return knopf;
}

// Deletes at once instead of through the event loop, so the name is free on return; don't call it
// from a handler of that same window. A hidden window is deleted too but yields no place.
std::optional<QPoint> entferne_ansichtsfenster(QWidget* root, const QString& name) {
    QPointer<QWidget> alt = root->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    const std::optional<QPoint> platz =
        alt && alt->isVisible() ? std::optional(alt->pos()) : std::nullopt;
    delete alt.data();
    return platz;
}

void zeige_ansichtsfenster(QWidget* fenster, const std::optional<QPoint>& platz) {
    gehoert_zum_hauptfenster(fenster);
    // Moved before it is shown, so it doesn't appear elsewhere first.
    if (platz)
        fenster->move(*platz);
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
}

} // namespace zw
