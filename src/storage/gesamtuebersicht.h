#pragma once

#include "storage/arbeitsmappe.h"
#include "storage/gesamt_daten.h"
#include "storage/protokoll_zeilen.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zw {

// The rows of the points / dictation result log in file order. A missing log
// gives no rows; the first record (the header row) is discarded, records with
// too few fields are skipped, extra fields ignored. Throws Fehler naming the
// file when the log can't be read or is not UTF-8.
UnifiedRows _read_noten_csv_rows();
UnifiedRows _read_diktat_csv_rows();
// Both in one list, points rows first (the overview's reading).
UnifiedRows _lies_beide_protokolle();
// Both as the logs' own bytes, points rows first (the overview's own reading).
Bytezeilen _lies_beide_als_bytes();

// Replaces GESAMT_CSV_FILE atomically with the header row and the rows in
// the given order. Throws Fehler naming the file or the data directory.
void _write_gesamt_csv(const UnifiedRows& rows);
void _write_gesamt_csv_aus_bytes(const Zeilenfeld& zeilen);
// The bytes _write_gesamt_csv writes.
QByteArray _gesamt_csv_bytes(const UnifiedRows& rows);

// "d.m.yyyy H:MM" with optional leading zeros, date and time separated by
// white space; the whole text must match. Anything else, an impossible date
// or time included, gives the earliest date-time, 1 Jan 0001 00:00. The
// result has no time zone of its own (kept as UTC, so no daylight-saving
// rule shifts or rejects a stamp).
QDateTime _parse_date_safe(const QString& s);

// The order of the overview: grouped by pupil (names equal in NFC are one
// pupil, see _gleicher_schueler), pupils in German alphabetical
// order, within a pupil by date ascending (ties keep their order); the rows
// without a name (empty or "-") form the last group.
void _ordne_nach_schueler(UnifiedRows& rows);
void _ordne_bytezeilen(Zeilenfeld& zeilen);

// The names that differ from another only in letter case or in white space
// ("lena" and "Lena", "Anna  Lena" and "Anna Lena"): they may be different
// pupils and are grouped apart, but the teacher should have a look. One list
// per set of such names, each name once (in NFC); `rows` ordered by
// _ordne_nach_schueler, the sets and their names in that order.
QList<QStringList> _aehnliche_namen(const UnifiedRows& rows);

struct GesamtErgebnis {
    qsizetype zeilen = 0;                  // 0: nothing was written
    qsizetype schueler = 0;                // distinct names (the rows without a name not counted)
    int seiten = 0;                        // pages of the PDF
    QList<QStringList> aehnliche_namen;    // see _aehnliche_namen
    std::vector<mappe::Kuerzung> gekuerzt; // texts the workbook's cells could not hold whole
};

// Reads both logs, orders the rows, and writes GESAMT_CSV_FILE,
// GESAMT_PDF_FILE and GESAMT_XLSX_FILE together: all three are replaced, or
// on a failure none (see schreibe_dateisatz). When neither log yields a row, nothing is written.
// Uses no widgets: it may run on a worker thread.
GesamtErgebnis erstelle_gesamtuebersicht(const Fortschritt& fortschritt = {});

// The operation of the overview command (see erstelle_gesamtuebersicht).
void combine_csvs_and_export_pdf_grouped_by_student();

} // namespace zw
