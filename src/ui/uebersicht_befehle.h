#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace zw {

// The commands of the "📋 Übersicht" menu that both views share. `root` is
// the view's parent area (the main window's content area): windows opened
// here are its children and close with the view. Every command catches its
// own failures and shows them; none throws.

// Shows "changelog.txt" from the resource folder in a new window.
void zeige_changelog(QWidget* root);

// The prepared feedback mail as a "mailto:" link, percent-encoded byte by byte.
QByteArray feedback_link();
// Hands the feedback link to the desktop and thanks the user.
void zeige_feedback_dialog(QWidget* root);

// Opens a result log (EXPORT_FILE or DIKTAT_EXPORT_FILE) in the desktop's
// program for CSV files.
void oeffne_ergebnis(QWidget* root, const char* dateiname);
// Moves a result log to the desktop's trash after a question; the next
// grading starts a new one. Where the data folder has no trash, the log is
// deleted, and the question says so before the user answers.
void loesche_ergebnis(QWidget* root, const char* dateiname);
// The same for the overview table and document.
void loesche_gesamtuebersicht(QWidget* root);

// Dictation view: the grade distribution of the saved dictation results,
// and emptying them after a question: the old log goes to the trash (or,
// without one, is deleted) and a log of only the header row takes its place.
void zeige_diktat_spiegel(QWidget* root);
void setze_diktat_ergebnisse_zurueck(QWidget* root);

} // namespace zw
