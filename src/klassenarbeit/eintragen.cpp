/*
 * Enters the graded rows of a sheet into the points or dictation log and marks the sheet as
 * entered. The whole sheet is graded first, then the graded rows go to the log in one call. The
 * entry time set afterwards is what the question about entering again relies on.
 */
#include "klassenarbeit/eintragen.h"

#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/result_logs.h"

namespace zw {

namespace {
QString _oder_strich(const QString& text) {
    const QString t = trimme(text);
    return t.isEmpty() ? QStringLiteral("-") : t;
}
} // namespace

int trage_ergebnisse_ein(Klassenarbeit& blatt, const QDateTime& jetzt) {
    const std::vector<Bewertung> bewertungen = bewerte_alle(blatt);
    int anzahl = 0;
    if (blatt.modus == Modus::Punkte) {
        std::vector<PunkteDatensatz> datensaetze;
        for (std::size_t i = 0; i < bewertungen.size(); ++i) {
            const Bewertung& b = bewertungen[i];
            if (b.art != Bewertung::Art::Benotet)
                continue;
            // The shared index requires bewerte_alle to return one result per row, in row order.
            datensaetze.push_back({_oder_strich(blatt.zeilen[i].name), _oder_strich(blatt.fach),
                                   b.wert, b.note, b.text});
        }
        schreibe_csv_zeilen(datensaetze);
        anzahl = int(datensaetze.size());
    } else {
        std::vector<DiktatDatensatz> datensaetze;
        for (std::size_t i = 0; i < bewertungen.size(); ++i) {
            const Bewertung& b = bewertungen[i];
            if (b.art != Bewertung::Art::Benotet)
                continue;
            datensaetze.push_back({_oder_strich(blatt.zeilen[i].name), _oder_strich(blatt.thema),
                                   blatt.art, b.wert, b.note, b.text});
        }
        diktat_csv_zeilen(datensaetze);
        anzahl = int(datensaetze.size());
    }
    // Runs after the log call, so an exception from there leaves the mark unchanged. Without a
    // graded row, an earlier entry time and the change flag also stay as they were.
    if (anzahl > 0) {
        // Cuts the time to whole seconds: 10:15:30.742 becomes 10:15:30.000.
        blatt.eingetragen_am = jetzt.addMSecs(-jetzt.time().msec());
        blatt.geaendert_nach_eintrag = false;
    }
    return anzahl;
}

QString nochmal_eintragen_frage(const Klassenarbeit& blatt) {
    // An empty string tells the caller that no question is needed.
    if (!blatt.eingetragen_am)
        return QString();
    return QStringLiteral("Diese Klassenarbeit wurde bereits am %1 eingetragen. Noch einmal "
                          "eintragen?")
        .arg(zeitstempel(*blatt.eingetragen_am));
}

} // namespace zw
