#pragma once

// "Aus den Protokollen übernehmen…": the results of the two result logs that
// belong to a learning group and that it does not hold yet, and how chosen
// ones become grades of the group. No widgets.

#include "notenbuch/notenbuch.h"
#include "storage/gesamtuebersicht.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <vector>

namespace zw {

// A logged result offered to a group.
struct ProtokollErgebnis {
    Herkunft herkunft;  // the record's key: log, stamp, name, value
    int schueler = -1;  // index into gruppe.schueler
    QDate datum;        // the stamp's day
    QString fach_thema; // "Fach" of the points log, "Diktat-Thema" of the dictation log
    QString art;        // the dictation's kind; empty for a points record
    QString note;       // the grade code as logged
    friend bool operator==(const ProtokollErgebnis&, const ProtokollErgebnis&) = default;
};

// The results of the logs' rows (in file order: points rows first) that
// belong to the group and that it does not hold yet:
// - the record's name equals a pupil's display name, or "Vorname Nachname",
//   under the completion's folding (gleich_gefaltet: case, umlauts, white
//   space), never a part of it; a name that equals two pupils of the group
//   belongs to neither; pupils marked "ausgetreten" take none;
// - a points record's "Fach" equals the group's subject the same way; a
//   dictation record belongs to groups of the subject "Deutsch";
// - its stamp's day lies in the group's school year (1 August to 31 July);
// - it has a grade (not empty, not "-");
// - no grade of the group has it as its source, and it is not in
//   `ausgeschlossen` (the records a linked class sheet holds as its own).
std::vector<ProtokollErgebnis>
offene_protokoll_ergebnisse(const Lerngruppe& gruppe, const UnifiedRows& punkte,
                            const UnifiedRows& diktate, const QSet<Herkunft>& ausgeschlossen = {});

// The same from both result logs of the data directory. Throws Fehler naming
// a log that can't be read.
std::vector<ProtokollErgebnis>
lies_offene_protokoll_ergebnisse(const Lerngruppe& gruppe,
                                 const QSet<Herkunft>& ausgeschlossen = {});

// Takes the chosen results into the group as grades of area `bereich`: one
// column per log, day, kind and title (a points record: kind
// "Lernzielkontrolle", titled with it; a dictation: kind "Diktat", titled
// "<topic> (<dictation kind>)"), weighted as "+ Note" weights the kind. A
// column taken from the logs before with the same log, day, kind, title and
// area takes the records of pupils without a grade in it; a pupil with two
// records of one column gets a second column. Each grade
// keeps its record as its source, so it is held and not offered again.
// Records the group already holds are passed over. Returns the number of new
// columns. Throws Fehler, changing nothing, for an area the group does not
// have or when the columns would pass the limit.
int uebernimm_protokoll_ergebnisse(Lerngruppe& gruppe,
                                   const std::vector<ProtokollErgebnis>& gewaehlt, int bereich);

// Every source the group's grades have.
QSet<Herkunft> gehaltene_herkuenfte(const Lerngruppe& gruppe);

} // namespace zw
