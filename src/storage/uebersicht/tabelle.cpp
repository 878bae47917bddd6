#include "storage/gesamtuebersicht.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "storage/csv_dialekt.h"

// The overview table: the result-log dialect, one record per row.
namespace zw {

QByteArray _gesamt_csv_bytes(const UnifiedRows& rows) {
    QByteArray bytes("Datum;Name;Fach/Thema;Art;Punkte/Fehler;Note;Beschreibung\r\n");
    // Records of the logs run to about 70 bytes; the guess only saves regrowth.
    bytes.reserve(bytes.size() + qsizetype(rows.size()) * 80);
    for (const UnifiedRow& r : rows)
        haenge_csv_zeile_an(
            bytes, {r.datum, r.name, r.fach_thema, r.art, r.punkte_fehler, r.note, r.beschreibung});
    return bytes;
}

void _write_gesamt_csv(const UnifiedRows& rows) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(GESAMT_CSV_FILE), _gesamt_csv_bytes(rows));
}

} // namespace zw
