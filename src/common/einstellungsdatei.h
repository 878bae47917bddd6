#pragma once

// What the program remembers between runs (window sizes, folders chosen,
// the teacher's and school's names, the last backup's date): one file
// EINSTELLUNGEN_FILE ("einstellungen.json") in the data directory, a row of
// its list (datenordner.h). The program keeps nothing anywhere else (no
// QSettings, no desktop configuration folder).
//
// The file:
//   {
//       "format": "zensurwerk-einstellungen",
//       "version": 1,
//       "ordner": { "<purpose>": "<folder>", ... },
//       "werte": { "<key>": "<text>", ... }
//   }
// Read strictly (only these members, only texts in the two objects, valid
// UTF-8, at most EINSTELLUNGEN_HOECHSTENS bytes, a regular file; a name given
// twice in one object keeps its last value, as Qt's JSON reader takes it), but
// reading never fails: a missing file gives empty settings, a damaged one
// as well, with `schaden` saying why. A damaged file is never overwritten:
// a change then fails with a message that names it, until the teacher
// removes or renames it. Every change is a whole-file replace under the
// lock of the file's path, so two running instances never lose each
// other's change.

#include <QMap>
#include <QString>

#include <functional>

namespace zw {

inline constexpr qint64 EINSTELLUNGEN_HOECHSTENS = 256 * 1024;

struct Einstellungen {
    // Folders the teacher chose, by purpose ("klassenarbeit_mappe", ...).
    // The start clears the program's temporary files from them.
    QMap<QString, QString> ordner;
    // Other remembered texts by key.
    QMap<QString, QString> werte;
    // Empty, or why the file could not be read (German, naming the file);
    // the settings are then empty.
    QString schaden;

    bool operator==(const Einstellungen&) const = default;
};

// The file's bytes for `e` (UTF-8, keys in order, LF line ends).
QByteArray einstellungen_json(const Einstellungen& e);

// Reads `inhalt` strictly as above; on damage the result is empty settings
// with `schaden` naming `pfad`.
Einstellungen einstellungen_aus_json(const QByteArray& inhalt, const QString& pfad);

// Reads the file; never fails (see above).
Einstellungen lade_einstellungen();

// Reads the file anew under its lock, applies `aenderung` and replaces the
// file. Throws Fehler naming the file when it is damaged (it stays as it
// is; nothing is written) or the save fails.
void aendere_einstellungen(const std::function<void(Einstellungen&)>& aenderung);

// A remembered text, or `vorgabe`.
QString einstellung(const QString& schluessel, const QString& vorgabe = {});
// Remembers a text (an empty one forgets it). Throws Fehler as above.
void setze_einstellung(const QString& schluessel, const QString& wert);

// A remembered folder (empty when none).
QString gemerkter_ordner(const QString& zweck);
// Remembers a folder (its absolute path). Throws Fehler as above.
void merke_ordner(const QString& zweck, const QString& ordner);

} // namespace zw
