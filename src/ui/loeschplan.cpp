#include "ui/loeschplan.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "storage/csv_lesen.h"
#include "storage/papierkorb.h"
#include "storage/result_logs.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zw {

namespace {

// "„noten_export_demo.csv“": how the messages name a file of the data directory.
QString _dateiname(const char* dateiname) {
    return QStringLiteral("„%1“").arg(QString::fromLatin1(dateiname));
}

// What the questions add where the data folder has no trash.
QString _ohne_papierkorb() {
    return QStringLiteral("Für den Datenordner gibt es keinen Papierkorb. Das Löschen kann "
                          "nicht rückgängig gemacht werden.");
}

// "in den Papierkorb verschoben" or "gelöscht", for the done messages.
QString _wohin(bool papierkorb) {
    return papierkorb ? QStringLiteral("in den Papierkorb verschoben") : QStringLiteral("gelöscht");
}

QString _erfolg_titel(bool papierkorb) {
    return papierkorb ? QStringLiteral("In den Papierkorb verschoben") : QStringLiteral("Gelöscht");
}

// The result log (EXPORT_FILE or DIKTAT_EXPORT_FILE) at `pfad`, or null.
const char* _protokoll_von(const QString& pfad) {
    for (const char* protokoll : {EXPORT_FILE, DIKTAT_EXPORT_FILE})
        if (pfad == datenpfad(protokoll))
            return protokoll;
    return nullptr;
}

// The records after the header row of the result log `protokoll` at
// `pfad` that have its columns (as the overview counts them); unknown when
// the log can't be read or is not UTF-8.
std::optional<qint64> _ergebnisse(const QString& pfad, const char* protokoll) {
    QByteArray bytes;
    try {
        bytes = lies_utf8_datei(pfad);
    } catch (const Fehler&) {
        return std::nullopt;
    }
    const std::size_t spalten = qstrcmp(protokoll, DIKTAT_EXPORT_FILE) == 0 ? 7 : 6;
    CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    qint64 anzahl = 0;
    if (leser.naechster_datensatz(felder)) // the header row
        while (leser.naechster_datensatz(felder))
            anzahl += felder.size() >= spalten ? 1 : 0;
    return anzahl;
}

// "Die Tabelle enthält 128 Ergebnisse.", added to a question where known.
QString _mit_anzahl(const QString& frage, const LoeschLage& lage) {
    if (!lage.ergebnisse)
        return frage;
    const qint64 n = *lage.ergebnisse;
    const QString anzahl = n == 0   ? QStringLiteral("keine Ergebnisse")
                           : n == 1 ? QStringLiteral("1 Ergebnis")
                                    : QStringLiteral("%1 Ergebnisse").arg(anzahl_text(n));
    return frage + QStringLiteral("\n\nDie Tabelle enthält %1.").arg(anzahl);
}

// The part every plan shares: the files found, trash or not, and what is said
// when nothing is there.
LoeschPlan _plan(const LoeschLage& lage, const QString& leer_titel, const QString& leer_text) {
    LoeschPlan plan;
    plan.dateien = lage.vorhanden;
    plan.papierkorb = lage.papierkorb;
    plan.leer_titel = leer_titel;
    plan.leer_text = leer_text;
    return plan;
}

} // namespace

LoeschLage erkunde(const QStringList& dateien) {
    LoeschLage lage;
    for (const QString& pfad : dateien)
        if (QFileInfo::exists(pfad))
            lage.vorhanden.append(pfad);
    lage.papierkorb =
        !lage.vorhanden.isEmpty() &&
        std::all_of(lage.vorhanden.cbegin(), lage.vorhanden.cend(), papierkorb_moeglich);
    for (const QString& pfad : std::as_const(lage.vorhanden)) {
        const char* protokoll = _protokoll_von(pfad);
        if (!protokoll)
            continue;
        const std::optional<qint64> n = _ergebnisse(pfad, protokoll);
        if (!n) {
            lage.ergebnisse = std::nullopt;
            break;
        }
        lage.ergebnisse = lage.ergebnisse.value_or(0) + *n;
    }
    return lage;
}

LoeschPlan plane_ergebnis_loeschen(const char* dateiname, const LoeschLage& lage) {
    const QString welche = qstrcmp(dateiname, DIKTAT_EXPORT_FILE) == 0
                               ? QStringLiteral("Diktate")
                               : QStringLiteral("Lernzielkontrollen");
    const bool papierkorb = lage.papierkorb;
    const QString was = QStringLiteral("alle gespeicherten Ergebnisse der %1 (%2)")
                            .arg(welche, _dateiname(dateiname));
    LoeschPlan plan =
        _plan(lage, QStringLiteral("Nichts zu löschen"),
              QStringLiteral("Es sind keine Ergebnisse der %1 gespeichert.").arg(welche));
    plan.frage = {
        MeldungsArt::JaNein, QStringLiteral("Tabelle Endergebnis löschen"),
        _mit_anzahl(papierkorb
                        ? QStringLiteral("Sollen %1 in den Papierkorb verschoben werden?\n\nVon "
                                         "dort lassen sie sich bei Bedarf wiederherstellen.")
                              .arg(was)
                        : QStringLiteral("Sollen %1 endgültig gelöscht werden?\n\n").arg(was) +
                              _ohne_papierkorb(),
                    lage)};
    plan.erfolg_titel = _erfolg_titel(papierkorb);
    plan.erfolg_text = QStringLiteral("Die gespeicherten Ergebnisse der %1 (%2) wurden %3.\n"
                                      "Die nächste berechnete Note beginnt eine neue Tabelle.")
                           .arg(welche, _dateiname(dateiname), _wohin(papierkorb));
    return plan;
}

LoeschPlan plane_gesamtuebersicht_loeschen(const LoeschLage& lage) {
    const bool papierkorb = lage.papierkorb;
    const QString was = QStringLiteral("die gespeicherte Gesamtübersicht (%1, %2 und %3)")
                            .arg(_dateiname(GESAMT_CSV_FILE), _dateiname(GESAMT_PDF_FILE),
                                 _dateiname(GESAMT_XLSX_FILE));
    const QString bleibt =
        QStringLiteral("Die Ergebnisse der Lernzielkontrollen und Diktate bleiben erhalten.");
    LoeschPlan plan = _plan(lage, QStringLiteral("Nichts zu löschen"),
                            QStringLiteral("Es ist keine Gesamtübersicht gespeichert."));
    plan.frage = {
        MeldungsArt::JaNein, QStringLiteral("Gesamtübersicht löschen"),
        papierkorb
            ? QStringLiteral("Soll %1 in den Papierkorb verschoben werden?\n\n").arg(was) + bleibt
            : QStringLiteral("Soll %1 endgültig gelöscht werden?\n\n").arg(was) +
                  _ohne_papierkorb() + QStringLiteral("\n\n") + bleibt};
    plan.erfolg_titel = _erfolg_titel(papierkorb);
    plan.erfolg_text = QStringLiteral("Die Gesamtübersicht wurde %1.").arg(_wohin(papierkorb));
    return plan;
}

LoeschPlan plane_diktat_zuruecksetzen(const LoeschLage& lage) {
    const bool papierkorb = lage.papierkorb;
    const QString datei = _dateiname(DIKTAT_EXPORT_FILE);
    LoeschPlan plan = _plan(lage, QStringLiteral("Nichts zurückzusetzen"),
                            QStringLiteral("Es sind keine Diktatergebnisse gespeichert."));
    plan.art = LoeschPlan::Art::Zuruecksetzen;
    plan.frage = {
        MeldungsArt::OkAbbrechen, QStringLiteral("Notenspiegel zurücksetzen"),
        _mit_anzahl(
            papierkorb
                ? QStringLiteral("Die gespeicherten Diktatergebnisse (%1) werden in den Papierkorb "
                                 "verschoben, der Notenspiegel beginnt wieder bei 0.\n\nAus dem "
                                 "Papierkorb lassen sie sich bei Bedarf wiederherstellen.")
                      .arg(datei)
                : QStringLiteral("Alle gespeicherten Diktatergebnisse (%1) werden gelöscht, der "
                                 "Notenspiegel beginnt wieder bei 0.\n\n")
                          .arg(datei) +
                      _ohne_papierkorb(),
            lage)};
    plan.erfolg_titel = QStringLiteral("Zurückgesetzt");
    plan.erfolg_text = QStringLiteral("Die bisherigen Diktatergebnisse wurden %1.\n"
                                      "Der Notenspiegel steht wieder auf 0.")
                           .arg(_wohin(papierkorb));
    return plan;
}

QStringList fuehre_aus(const LoeschPlan& plan) {
    QStringList fehler;
    if (plan.art == LoeschPlan::Art::Zuruecksetzen) {
        // The log's lock is held for the whole step, so an append of another
        // instance lands before the move or after the new header row. A
        // failure after the move says that the results are in the trash.
        try {
            setze_diktat_csv_zurueck(plan.papierkorb);
        } catch (const Fehler& f) {
            fehler.append(f.beschreibung());
        }
        return fehler;
    }
    QStringList erledigt;
    for (const QString& pfad : plan.dateien) {
        try {
            // A result log goes under its lock; the overview's files have none.
            if (const char* protokoll = _protokoll_von(pfad))
                entferne_protokoll(protokoll, plan.papierkorb);
            else
                entferne_datei(pfad, plan.papierkorb);
            erledigt.append(QStringLiteral("„%1“").arg(QFileInfo(pfad).fileName()));
        } catch (const Fehler& f) {
            fehler.append(f.beschreibung());
        }
    }
    // A step done only in part says what it did before the failure.
    if (!fehler.isEmpty() && !erledigt.isEmpty())
        fehler.prepend(
            QStringLiteral("%1 %2 %3.")
                .arg(erledigt.join(QStringLiteral(" und ")),
                     erledigt.size() == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden"),
                     _wohin(plan.papierkorb)));
    return fehler;
}

} // namespace zw
