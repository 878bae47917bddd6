#pragma once

#include "grading/notenschluessel.h"

class QWidget;

namespace zw {

// Opens a window over root (a child of the content area: it closes with the
// view; no grab, the handler returns at once) that shows `tabelle`, titled
// `titel` and named `name`, with the buttons "Kopieren" (the table as HTML
// and as tab-separated text to the clipboard), "Als PDF öffnen" (writes
// `pdf_datei` into the data directory and opens it) and "Schließen". It
// shows the table of this moment, like the grade distribution window. One
// such window per view and name: a window already open is replaced, in its
// place, by one with this table, raised. The window belongs to the main
// window (above it, minimised with it); Escape and Ctrl+W close it, Tab
// moves between the table and the buttons, the focus starts on "Schließen".
QWidget* zeige_schluessel_fenster(QWidget* root, const QString& titel, const QString& name,
                                  const SchluesselTabelle& tabelle, const char* pdf_datei);

} // namespace zw
