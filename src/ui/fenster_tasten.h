#pragma once

class QWidget;

namespace zw {

// Keys of a window that shows something beside the main window (the grading
// key, the grade distribution, the changelog): Escape and the platform's
// close shortcut (Ctrl+W) close it; Tab moves between its tables or text
// areas and its buttons instead of from cell to cell (the arrow keys move
// within a table), so every button is reached; the focus starts on
// `hauptknopf`. Called once per window, after its tables and text areas exist.
void richte_fenstertasten_ein(QWidget* fenster, QWidget* hauptknopf);

// Makes the not yet shown `fenster` (a child of a widget in the main
// window) a window that belongs to the main window: the window manager
// keeps it above the main window, opens it over the main window inside the
// screen and minimises it with it (WM_TRANSIENT_FOR).
void gehoert_zum_hauptfenster(QWidget* fenster);

} // namespace zw
