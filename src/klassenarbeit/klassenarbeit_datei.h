#pragma once

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zw {

// The folder of the sheets in the data directory (KLASSENARBEITEN_ORDNER) and
// the small settings file of the class sheet beside the tables
// (KLASSENARBEIT_EINSTELLUNGEN_FILE) are named in common/pfade.h.

// The largest sheet file that is read (a class of 40 takes about 6 KB).
inline constexpr qint64 KLASSENARBEIT_HOECHSTENS = 4 * 1024 * 1024;

QString klassenarbeiten_ordner();

// The sheet's file: "<yyyy-MM-dd>_<id>.json" in the folder; no typed text in
// the name.
QString klassenarbeit_pfad(const Klassenarbeit& blatt);

// The file's bytes (JSON, UTF-8).
QByteArray klassenarbeit_json(const Klassenarbeit& blatt);

// Reads a sheet strictly: any damage, another format or version, a key that
// is not valid, values of the wrong kind give Fehler with a German
// description naming `pfad` (used in the text only).
Klassenarbeit klassenarbeit_aus_json(const QByteArray& inhalt, const QString& pfad);

// Writes the sheet into the folder (creating it) through the atomic replace.
// Throws Fehler naming the file.
void speichere_klassenarbeit(const Klassenarbeit& blatt);

// Reads the sheet file at `pfad` (a regular file of at most
// KLASSENARBEIT_HOECHSTENS bytes). Throws Fehler naming it; never changes it.
Klassenarbeit lade_klassenarbeit(const QString& pfad);

// One saved sheet for the list "Frühere Klassenarbeiten".
struct GespeicherteKlassenarbeit {
    QString pfad;
    std::optional<Klassenarbeit> blatt; // empty when the file can't be read
    QString fehler;                     // why not
};

// All sheet files of the folder, newest first (the sheet's date, then when
// it was made; unreadable files last, by name). Temporary files of saves
// that were killed are cleared away first. A missing folder is an empty list.
std::vector<GespeicherteKlassenarbeit> liste_klassenarbeiten();

// The newest readable sheet of the mode that has not been entered, if any.
std::optional<Klassenarbeit> letzte_offene_klassenarbeit(Modus modus);

// "Genehmigungsgrenze": "keine" unless the settings file says otherwise; a
// damaged file counts as missing (and is replaced at the next save).
Genehmigungsgrenze lade_genehmigungsgrenze();
void speichere_genehmigungsgrenze(Genehmigungsgrenze grenze);

} // namespace zw
