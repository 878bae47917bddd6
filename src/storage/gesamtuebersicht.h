#pragma once

#include "storage/mappe_schreiber.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <vector>

// The total overview: both result logs read into one list of rows, ordered
// and grouped by pupil, written as the overview table (CSV), the overview
// document (PDF) and the overview workbook. This header is the feature's
// face; its rooms (reading, ordering and groups, table, statistics, layout,
// painting, workbook) live in storage/uebersicht/.
namespace zw {

// One row of the total overview; the keys "Datum", "Name", "Fach/Thema",
// "Art", "Punkte/Fehler", "Note", "Beschreibung" in this order are the
// overview table's columns.
struct UnifiedRow {
    QString datum, name, fach_thema, art, punkte_fehler, note, beschreibung;
    friend bool operator==(const UnifiedRow&, const UnifiedRow&) = default;
};
using UnifiedRows = std::vector<UnifiedRow>;

// One pupil's rows in the ordered list: rows [von, bis). Names equal in NFC
// are one pupil ("Özil" typed composed or with a combining diaeresis); the
// rows without a name (empty or "-") form one group of their own, the last.
struct SchuelerGruppe {
    QString name;            // the name as the group's first row has it; empty without a name
    bool ohne_namen = false; // the group of the rows without a name
    qsizetype von = 0, bis = 0;
};
using SchuelerGruppen = std::vector<SchuelerGruppe>;

// Grade statistics over the rows whose "Note" has a base grade (grundnote,
// the rule the class sheet's figures follow too).
struct Statistik {
    int count = 0;
    double avg = 0.0;
    std::array<int, 6> spiegel{}; // spiegel[0] is grade 1
};

Statistik _calc_stats(const UnifiedRows& rows);
// The same over a part of a list (a pupil's rows).
Statistik _calc_stats(std::span<const UnifiedRow> rows);

// Whether a row belongs to the group without a name (empty or "-").
bool _ohne_namen(const QString& name);

// Progress of a long overview, 0 to 1000; the text names the current step.
// It may throw to cancel the work.
using Fortschrittsmeldung = std::function<void(int promille, const QString& schritt)>;

// The rows of the points / dictation result log in file order. A missing log
// gives no rows; the first record (the header row) is discarded, records with
// too few fields are skipped, extra fields ignored. Throws Fehler naming the
// file when the log can't be read or is not UTF-8.
UnifiedRows _read_noten_csv_rows();
UnifiedRows _read_diktat_csv_rows();
// Both in one list, points rows first (the overview's reading).
UnifiedRows _lies_beide_protokolle();

// The same from a log's bytes (valid UTF-8), for readers of other sources.
UnifiedRows _noten_zeilen(QByteArrayView bytes);
UnifiedRows _diktat_zeilen(QByteArrayView bytes);

// The bytes of the overview table: its header row and the rows in the given order.
QByteArray _gesamt_csv_bytes(const UnifiedRows& rows);
// Replaces GESAMT_CSV_FILE atomically with _gesamt_csv_bytes(rows). Throws
// Fehler naming the file or the data directory.
void _write_gesamt_csv(const UnifiedRows& rows);

// "d.m.yyyy H:MM" with optional leading zeros, date and time separated by
// white space; the whole text must match. Anything else, an impossible date
// or time included, gives the earliest date-time, 1 Jan 0001 00:00. The
// result has no time zone of its own (kept as UTC, so no daylight-saving
// rule shifts or rejects a stamp).
QDateTime _parse_date_safe(const QString& s);

// The order of the overview, and its groups: grouped by pupil (see
// SchuelerGruppe), pupils in German alphabetical order of their names in
// NFC, within a pupil by date ascending (ties keep their order); the rows
// without a name form the last group. Returns the groups in their order.
SchuelerGruppen _ordne_nach_schueler(UnifiedRows& rows);

// The names that differ from another only in letter case or in white space
// ("lena" and "Lena", "Anna  Lena" and "Anna Lena"): they may be different
// pupils and are grouped apart, but the teacher should have a look. One list
// per set of such names, each name once (in NFC); the sets and their names
// in the order of the groups.
QList<QStringList> _aehnliche_namen(const SchuelerGruppen& gruppen);

struct GesamtErgebnis {
    qsizetype zeilen = 0;                  // 0: nothing was written
    qsizetype schueler = 0;                // distinct names (the rows without a name not counted)
    int seiten = 0;                        // pages of the PDF
    QList<QStringList> aehnliche_namen;    // see _aehnliche_namen
    std::vector<mappe::Kuerzung> gekuerzt; // texts the workbook's cells could not hold whole
};

// The operation of the overview command: reads both logs, orders the rows,
// and writes GESAMT_CSV_FILE, GESAMT_PDF_FILE and GESAMT_XLSX_FILE together
// as one set (see schreibe_dateisatz): all three are replaced, or on a
// failure none. When neither log yields a row, nothing is written.
// `fortschritt` reports the steps and may throw to cancel (the old files
// then stay). Uses no widgets: it may run on a worker thread.
GesamtErgebnis
combine_csvs_and_export_pdf_grouped_by_student(const Fortschrittsmeldung& fortschritt = {});

} // namespace zw
