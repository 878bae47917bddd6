#pragma once

#include "notenbuch/notenbuch.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zw {

// The folder of the gradebooks in the data directory: one file
// "<id>.json" per learning group (no typed text in a path).
inline constexpr char NOTENBUECHER_ORDNER[] = "notenbuecher";

// The largest gradebook file that is read. The largest group the limits
// allow (200 pupils, 500 columns, every text at its longest) takes about
// 7 MB.
inline constexpr qint64 NOTENBUCH_HOECHSTENS = 32 * 1024 * 1024;

QString notenbuecher_ordner();
QString notenbuch_pfad(const Lerngruppe& gruppe);

// The file's bytes (JSON, UTF-8, no byte-order mark). Throws Fehler when the
// group is beyond the limits or holds values a file can't (pruefe_lerngruppe).
QByteArray notenbuch_json(const Lerngruppe& gruppe);

// Reads a gradebook strictly: damage, another format or version, an unknown
// or missing member, a value of the wrong kind or beyond the limits give
// Fehler with a German description naming `pfad` (used in the text only).
Lerngruppe notenbuch_aus_json(const QByteArray& inhalt, const QString& pfad);

// Checks the group, then writes it into the folder (creating it) through the
// atomic replace. Throws Fehler; a group beyond the limits is refused before
// anything is written.
void speichere_notenbuch(const Lerngruppe& gruppe);

// Reads the file at `pfad` (a regular file of at most NOTENBUCH_HOECHSTENS
// bytes). Throws Fehler naming it; never changes it.
Lerngruppe lade_notenbuch(const QString& pfad);

// One saved gradebook for the group choice.
struct GespeichertesNotenbuch {
    QString pfad;
    std::optional<Lerngruppe> gruppe; // empty when the file can't be read
    QString fehler;                   // why not
};

// Every gradebook file of the folder: readable ones by school year (newest
// first), class and subject; unreadable ones last, by name. Temporary files
// of saves that were killed are cleared away first. A missing folder is an
// empty list.
std::vector<GespeichertesNotenbuch> liste_notenbuecher();

} // namespace zw
