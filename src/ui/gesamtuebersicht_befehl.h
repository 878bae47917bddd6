#pragma once

class QWidget;

namespace zw {

// The command "📘  Gesamtübersicht (CSV + PDF) erstellen" of both views:
// builds the total overview on a worker thread while a window-modal progress
// dialog shows (after half a second) how far it is, then reports the outcome
// in a message box: both files with a button that opens the PDF, the lack of
// results, or "Gesamtübersicht fehlgeschlagen:\n{e}". Returns when done.
void gesamtuebersicht_befehl(QWidget* root);

} // namespace zw
