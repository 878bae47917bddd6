#pragma once

#include <QPoint>
#include <QString>

#include <optional>

class QPushButton;
class QWidget;

namespace zw {

// A window that shows something over the content area: a child of `root`
// (it closes with the view), deleted when closed, no grab; the handler that
// opens it returns at once. The windows of the views (key, limits, grade
// distribution, changelog) are built through here.
struct AnsichtsFenster {
    QWidget* fenster = nullptr;
    // What the content goes into: with a fixed size, one plain frame that
    // fills the window, so labels sit on the frames' grey like everywhere
    // else; otherwise the window itself.
    QWidget* flaeche = nullptr;
};

enum class Groesse { Fest, Frei };

AnsichtsFenster baue_ansichtsfenster(QWidget* root, const QString& name, const QString& titel,
                                     Groesse groesse);

// The window's "Schließen" button (btn_schliessen), on `flaeche`, made last:
// it holds the focus at first, and with it Escape and Ctrl+W close the
// window and Tab moves between its tables or text areas and its buttons
// (richte_fenstertasten_ein).
QPushButton* schliessen_knopf(const AnsichtsFenster& f);

// One such window per view and name: the one already open gives way (it is
// deleted); returns its place when it was shown, for the new one.
std::optional<QPoint> entferne_ansichtsfenster(QWidget* root, const QString& name);

// Shows a window built above, at `platz` if given, in front and active; it
// belongs to the main window (gehoert_zum_hauptfenster).
void zeige_ansichtsfenster(QWidget* fenster, const std::optional<QPoint>& platz);

} // namespace zw
