#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace zw {

// "Ergebnisse eintragen" writes one record per graded row to its mode's
// result log (name and subject, or topic and kind, trimmed or "-", the
// value, the grade code and text), stamped with the sheet's date and the
// time of entering. A row that was entered before writes again only when its
// record would say something else now (name, subject or topic and kind,
// value or grade code): the logs stay append-only, a correction is a new
// record and the earlier one stays.

// The record of each graded row, per row id, with the stamp `stempel`.
std::map<QString, EintragsDatensatz> eintrags_datensaetze(const Klassenarbeit& blatt,
                                                          const QString& stempel);

// The stamp of records entered at `jetzt`: the sheet's date with the time
// of entering. Throws Fehler while the sheet has no valid date.
QString eintrags_stempel(const Klassenarbeit& blatt, const QDateTime& jetzt);

// What an entering would do.
struct Eintragsplan {
    // The records to write, in the rows' order.
    std::vector<std::pair<QString, EintragsDatensatz>> datensaetze;
    QStringList neu;       // names of rows with no record yet
    QStringList geaendert; // names of rows whose record differs from the one entered
    QStringList entfallen; // names of rows entered, emptied or deleted since: nothing written
    QStringList ungueltig; // "Name („Wert“)" of invalid rows: nothing written
};

// The plan for entering `blatt` at `jetzt` (see eintrags_stempel).
Eintragsplan plane_eintrag(const Klassenarbeit& blatt, const QDateTime& jetzt);

// The question before entering while rows are invalid, empty when none is.
QString ungueltig_frage(const Eintragsplan& plan);

// The question before entering a sheet that was entered before, empty for a
// sheet never entered or a plan without records.
QString eintrag_frage(const Klassenarbeit& blatt, const Eintragsplan& plan);

// The text when a sheet entered before has nothing to enter.
QString nichts_geaendert_text(const Klassenarbeit& blatt, const Eintragsplan& plan);

// How an entering ended.
struct Eintragsergebnis {
    int anzahl = 0;        // records appended
    QString markierfehler; // when the mark could not be saved: why (else empty)
};

// Enters the plan's records (nothing happens for an empty plan):
//   1. the records go into the sheet as its pending entry and `speichere`
//      saves it (a failure throws Fehler: nothing was appended);
//   2. all records are appended in one write (a failure throws Fehler
//      naming the log: nothing was appended, the pending entry is taken
//      back, and saved so when that works);
//   3. `nach_anhaengen` runs (tests: a kill, a full disk);
//   4. the records move from pending to entered, the sheet notes the time,
//      and `speichere` saves it; when that fails, the result says why. The
//      sheet in memory is marked all the same, and its file still holds the
//      pending entry, which the next opening settles (see gleiche_ab).
// `speichere` throws Fehler with the reason.
Eintragsergebnis trage_ein(Klassenarbeit& blatt, const Eintragsplan& plan, const QDateTime& jetzt,
                           const std::function<void(const Klassenarbeit&)>& speichere,
                           const std::function<void()>& nach_anhaengen = {});

// Settles a pending entry against the mode's result log: each pending
// record that the log holds (same stamp, name and value; each log record
// counts once, the newest first) is entered, the others are not. Then no
// entry is pending. Returns whether the sheet changed. Throws Fehler naming
// the log when it can't be read (the sheet stays as it was).
bool gleiche_ab(Klassenarbeit& blatt);

// Enters every graded row in one go, as a sheet never entered would be
// (tests and the first entering). Returns the number of records.
int trage_ergebnisse_ein(Klassenarbeit& blatt, const QDateTime& jetzt);

} // namespace zw
