#pragma once

#include <functional>

class QWidget;

namespace zw {

// The command "📘  Gesamtübersicht (CSV + PDF) erstellen" of both views:
// builds the total overview on a worker thread (ui/im_hintergrund.h) while a
// progress window modal to the program shows (after half a second) how far
// it is, then reports the outcome
// in a message box: both files with a button that opens the PDF, the lack of
// results, or "Gesamtübersicht fehlgeschlagen:\n{e}". Returns when done.
void gesamtuebersicht_befehl(QWidget* root);

// For tests: `haken` is called on the worker thread at every progress report
// (0 to 1000), before a cancel is looked at, so a test can hold the work at
// a step of its choice. An empty function removes it.
void setze_fortschritts_haken(std::function<void(int promille)> haken);

} // namespace zw
