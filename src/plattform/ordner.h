#pragma once

// Folders, the desktop's trash, and the process (see plattform.h).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zw::plattform {

// ---- Folders and the desktop's trash ------------------------------------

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
