#pragma once

// Papers too long to make on the GUI thread (the Leistungsstand of every
// pupil of a large group: a thousand pages and more). They take the roads of
// ui/papier.h, laid out and painted off the window's thread as
// ui/im_hintergrund.h does all such work (input waits, no window closes, the
// progress window after half a second, modal to the whole program), here
// with the way in steps: "Leistungsstand wird gesetzt … (12 von 900)", then
// "Seite 3 von 1800 …"; its "Abbrechen" stops the layout and the painting.
//
// Nothing half done ever reaches the teacher: a saved file is written whole
// through the atomic replace only after the last page (a cancel or a failure
// leaves an earlier file of that name as it was), and the window's commands
// report success only after that.

#include "storage/dokument_rahmen.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zw {

// Called by a paper's layout after each of its parts (one pupil) with the
// parts done and their number; it throws to stop the layout when the
// teacher cancelled.
using NachTeil = std::function<void(int fertig, int von)>;

struct LangesPapier {
    QString titel;     // "Leistungsstand", shown in the dialogs' titles
    QString zweck;     // the key of the remembered folder
    QString dateiname; // the suggested name, see papier_dateiname
    // Lays the paper out. Runs on a worker thread, so it works on its own
    // copies of the data and touches no widget (fonts and metrics are fine).
    std::function<dokument::Seitenmodell(const NachTeil&)> seiten;
};

// The paper as a finished PDF document, made off the GUI thread; nullopt
// when the teacher cancelled. Throws Fehler when it can't be made.
std::optional<QByteArray> langes_papier_pdf(QWidget* eltern, const LangesPapier& papier);

// "… als PDF speichern…" (see papier_als_pdf): the path written, or nullopt
// when the teacher cancelled in the file dialog or the progress dialog, or
// the save failed (the reason in a box).
std::optional<QString> langes_papier_als_pdf(QWidget* eltern, const LangesPapier& papier);

// "Drucken…": laid out first (a paper that can't be made is said before the
// print dialog), then the print dialog. Printed into a PDF file, the pages
// are painted off the GUI thread and the file is written whole through the
// atomic replace, so a cancel leaves no file. On a printer they are painted
// off the GUI thread too, but without "Abbrechen" once the printer takes
// them: the printer gets the whole paper or, cancelled before, nothing.
// False when cancelled or failed (the reason in a box).
bool drucke_langes_papier(QWidget* eltern, const LangesPapier& papier);

// For tests (the progress window is named "fortschritt_papier"): `haken` is
// called on the worker thread at every progress report
// (0 to 1000), before a cancel is looked at, so a test can hold the work at
// a step of its choice. An empty function removes it.
void setze_papier_fortschritts_haken(std::function<void(int promille)> haken);

} // namespace zw
