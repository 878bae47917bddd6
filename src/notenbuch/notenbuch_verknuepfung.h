#pragma once

// Class sheets that belong to a gradebook group: the sheet names its group
// and takes the group's pupils as its rows (each row keeps its pupil's id);
// the group links the sheet by its id in a column of its own, whose grades
// are read from the sheet whenever the group is computed, so a correction
// in the sheet is a correction in the gradebook. No widgets.

#include "klassenarbeit/klassenarbeit.h"
#include "notenbuch/notenbuch.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zw {

// The text of a linked column whose sheet is gone (moved to the trash,
// deleted).
inline const QString KLASSENARBEIT_NICHT_MEHR_VORHANDEN =
    QStringLiteral("Klassenarbeit nicht mehr vorhanden");

// A sheet as a loader finds it: the sheet, or why there is none (empty
// `fehler` with no sheet: not found).
struct GeladeneKlassenarbeit {
    std::optional<Klassenarbeit> blatt;
    QString fehler; // why the file can't be read
};
using KlassenarbeitLader = std::function<GeladeneKlassenarbeit(const QString& id)>;

// The loader of the data directory: reads the sheets' folder once (a sheet
// in the trash is not there) and finds a sheet by its id, an unreadable file
// by the id in its name.
KlassenarbeitLader klassenarbeiten_im_ordner();

// The state of a linked column after it was resolved.
struct VerknuepfungsStand {
    QString leistung;      // the column's id
    QString klassenarbeit; // the sheet's id
    bool vorhanden = false;
    // Empty when the sheet was read; else KLASSENARBEIT_NICHT_MEHR_VORHANDEN
    // or why it can't be read.
    QString fehler;
};

// The grades of the linked columns, read from their sheets: per row that
// names a pupil of the group, the grade the sheet gives it (rows without a
// grade give none). A column whose sheet is gone or damaged holds no grade
// and so counts nothing. Typed grades of a linked column are replaced.
// Returns the state of every linked column, in the columns' order; never
// throws for a sheet (a loader's Fehler counts as the sheet's failure).
std::vector<VerknuepfungsStand> loese_verknuepfungen(Lerngruppe& gruppe,
                                                     const KlassenarbeitLader& lade);

// The column a newly linked sheet gets: the sheet's date and title (its
// head when it has no title), kind "Klassenarbeit" (a dictation sheet:
// "Diktat"), the group's first area, weight 1, a new id.
Leistung verknuepfte_leistung(const Lerngruppe& gruppe, const Klassenarbeit& blatt);

// Adds a column for each sheet that names the group and that no column
// links yet (verknuepfte_leistung), unless the columns are at their limit.
// Returns the number of columns added.
int ergaenze_verknuepfungen(Lerngruppe& gruppe, const std::vector<Klassenarbeit>& blaetter);

// The sheets of the folder that name the group (readable ones only).
std::vector<Klassenarbeit> klassenarbeiten_der_gruppe(const QString& gruppen_id);

// The sheet's rows taken from the group: its pupils in the group's order,
// without those marked "ausgetreten", each row with its pupil's id; a row
// of the sheet for the same pupil (by its pupil id, else by its name under
// the completion's folding) keeps its values and id. Names the group.
void uebernimm_schueler(Klassenarbeit& blatt, const Lerngruppe& gruppe);

// Whether a row of a sheet with a group is not one of that group's pupils
// (a row with a name and no pupil id, or an id the group doesn't have, or
// one marked "ausgetreten"). False for every row of a sheet without a group
// and for empty rows.
bool nicht_in_gruppe(const Schueler& zeile, const Lerngruppe& gruppe);

// The log records a sheet holds as its own: each entered record's log (by
// the sheet's mode), stamp "dd.MM.yyyy HH:mm", trimmed name and value as the
// sheet wrote it.
QSet<Herkunft> eigene_protokoll_schluessel(const Klassenarbeit& blatt);

// The records the group's linked sheets hold as their own: what
// "Aus den Protokollen übernehmen…" passes as `ausgeschlossen` to
// offene_protokoll_ergebnisse, so they are never offered. Sheets that can't
// be read add nothing.
QSet<Herkunft> verknuepfte_protokoll_schluessel(const Lerngruppe& gruppe,
                                                const KlassenarbeitLader& lade);

} // namespace zw
