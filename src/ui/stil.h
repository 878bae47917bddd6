#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QComboBox;
class QWidget;

namespace zw {

// The common look of every window: Fusion (Qt's flat theme), frames and
// labels on light grey, size-10 labels and buttons with 8/4 pixels padding.
// Idempotent: the main window and every view apply it when they are built.
void _style();

// The application style sheet behind _style, exposed for tests.
QString stil_blatt();

// A label's own font (size in points, bold or not) and text colour, set
// before it is first shown. (Buttons take their size from the style sheet.)
void setze_schrift(QWidget* widget, int punkt, bool fett);
void setze_farbe(QLabel* label, const QString& farbe);

// Question dialogs and message boxes share one look: the text 12 pixels from
// the window's edges, buttons at least 10 characters wide (plus the common
// padding), 10 pixels beside and below each button.
inline constexpr int DIALOG_RAND = 12;
inline constexpr int DIALOG_KNOPF_ABSTAND = 10;
int dialog_knopf_breite(const QWidget* knopf);

// Width of an entry field or drop-down list in characters ("0" wide), as the
// fields of the views are measured.
void setze_breite_zeichen(QWidget* feld, int zeichen);

} // namespace zw
