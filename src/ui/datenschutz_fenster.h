#pragma once

class QWidget;

namespace zw {

// "Datenschutz…": the privacy page (storage/datenschutz_seite.h) in a window
// over the content area, with "Kopieren" (plain text and HTML) and
// "Schließen"; Escape and Ctrl+W close it. One window per view: a second
// use shows the page anew, with the data folder's permissions of that
// moment, in the old window's place. Returns the window.
QWidget* zeige_datenschutz(QWidget* root);

} // namespace zw
