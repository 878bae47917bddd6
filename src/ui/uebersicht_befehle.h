#pragma once

#include "ui/loeschplan.h"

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
// A command that removes saved data: with nothing to remove it says so;
// otherwise it asks the plan's question and, after a yes, carries the plan
// out and tells what happened or what failed.
void loesche_nach_frage(QWidget* root, const LoeschPlan& plan);

} // namespace zw
