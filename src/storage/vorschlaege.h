#pragma once

#include <QByteArrayView>
#include <QStringList>

namespace zw {

// What the entry fields offer to complete: the distinct values already in
// the result logs, exactly as logged, the most recently used first (at most
// HOECHSTENS_VORSCHLAEGE of each kind). Left
// out: the placeholder "-", values of white space only and values with a
// line break (no entry field holds one).
// At most this many values of a kind, the most recent ones: enough for
// every pupil of a school, and a popup that stays quick to filter.
inline constexpr qsizetype HOECHSTENS_VORSCHLAEGE = 2000;

struct Vorschlaege {
    QStringList namen;   // "Name" of both logs
    QStringList faecher; // "Fach" of the points log
    QStringList themen;  // "Diktat-Thema" of the dictation log
    friend bool operator==(const Vorschlaege&, const Vorschlaege&) = default;
};

// From the bytes of the points log and of the dictation log, read as the
// overview reads them (header row discarded, short records skipped). A log
// whose bytes are not UTF-8 gives nothing; the other still counts. Recency:
// the later stamp of a value's last use ("Datum"); within a minute, and for
// stamps that can't be read, the later record (the dictation log's after the
// points log's).
Vorschlaege vorschlaege_aus(QByteArrayView noten_bytes, QByteArrayView diktat_bytes);

// The same from the two logs in the data directory, each read in one go. A
// log that is missing, can't be read or is not UTF-8 gives nothing. Never fails; only reads. Uses
// no widgets: it runs on a worker thread.
Vorschlaege lies_vorschlaege();

} // namespace zw
