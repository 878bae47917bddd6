#pragma once

// Folders, the desktop's trash, and the process (see plattform.h).

#include "plattform/ergebnis.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zw::plattform {

// ---- Folders and the desktop's trash ------------------------------------

// Pupils' data is for its teacher's eyes only: every folder the program
// makes is 0700 and every file it writes 0600 (see Ersatzdatei), whatever
// the umask, so another account on the computer reads none of it.

// Creates the folder `pfad` (its parent must exist) for its owner only
// (0700). Erledigt also when a folder is there already (left as it is);
// Vorhanden when something else holds the name.
Ergebnis lege_eigenen_ordner_an(const QString& pfad);

// Takes away what others may do with the folder or regular file at `pfad`
// (a folder keeps its owner's bits of 0700, a file those of 0600, so a file
// its owner made read-only stays read-only). For what earlier versions of
// the program left readable by all. A link is not followed, and anything
// but a folder or regular file of this user is left alone. False when it
// could not be changed.
bool nur_fuer_besitzer(const QString& pfad) noexcept;

// Whether `pfad` is a folder in which this user may create and remove names.
bool ist_beschreibbarer_ordner(const QString& pfad) noexcept;

// The file system of the existing folder `pfad` (an id only comparable with
// other such ids), or nullopt when it is no folder. A move between two
// folders with the same id is a rename: it never copies.
std::optional<quint64> dateisystem_von_ordner(const QString& pfad) noexcept;

// Whether `pfad` is a folder shared by all users for their trash: a real
// folder (not a link) with the sticky bit, so no one removes another's files.
bool ist_geteilter_ordner(const QString& pfad) noexcept;

// The user's numeric id as text, as the trash folders of other file systems
// name it (".Trash-1000").
QString benutzerkennung();

// ---- The process -------------------------------------------------------

// The name of the user's home folder as the system hands it over, as bytes
// (on Unix the HOME variable, which QDir::homePath decodes as UTF-8).
QByteArray heimatordner_roh();

// A write beyond the file size limit then fails with EFBIG like any other
// write error and is reported, instead of ending the process in the middle
// of a record. Called once at start.
void schreibfehler_statt_abbruch_bei_groessengrenze() noexcept;

// Hands memory that the program has freed but the allocator still holds
// (the free pages of every thread's heap) back to the system, so the
// resident size falls again after a long command. Changes nothing the
// program can see but the time it takes (a few milliseconds after the
// overview); where the allocator keeps no such memory it does nothing.
// Called from the GUI thread when a long command has ended.
void gib_freien_speicher_zurueck() noexcept;

} // namespace zw::plattform
