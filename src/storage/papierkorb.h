#pragma once

#include <QString>

namespace zw {

// The desktop's trash, for the menu commands that remove saved data: a file
// moved there can be restored by the teacher.
//
// On Linux the trash follows the freedesktop.org rules, as QFile::moveToTrash
// applies them: a file on the home folder's file system goes to
// $XDG_DATA_HOME/Trash (~/.local/share/Trash), a file on another file system
// to the trash at the top of that file system ($top/.Trash/$uid or
// $top/.Trash-$uid). A move into the trash is a rename, never a copy.

// Whether `pfad` can be moved to the trash, decided before the user is asked,
// so the question can say what will happen: the trash folder for it exists or
// can be created, and it lies on the file's own file system. Changes nothing.
bool papierkorb_moeglich(const QString& pfad);

// Moves the file to the trash; the trash folder is created first where the
// rules allow it. Throws Fehler with the German reason when that fails, and
// the file then stays where it is.
void in_papierkorb(const QString& pfad);

// Removes the file: into the trash (as in_papierkorb) when `papierkorb`, else
// for good. Throws Fehler with the German reason when the system refuses, and
// the file then stays where it is.
void entferne_datei(const QString& pfad, bool papierkorb);

} // namespace zw
