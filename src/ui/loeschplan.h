#pragma once

#include "ui/meldungen.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zw {

// The menu commands that remove saved data, in three steps: a plan says
// without touching anything what would happen (which files, into the trash
// or deleted, the question, the texts before and after), the user answers
// the question, and the executor does what the plan says. The plans are pure:
// what exists and whether the trash is at hand come in as facts.
struct LoeschPlan {
    enum class Art { Loeschen, Zuruecksetzen };
    Art art = Art::Loeschen;
    QStringList dateien; // full paths; empty: nothing to do
    bool papierkorb = false;
    // Shown instead of the question when there is nothing to remove.
    QString leer_titel;
    QString leer_text;
    Meldung frage;
    QString erfolg_titel;
    QString erfolg_text;
};

// What exists of `dateien` (full paths) and whether all of those go into the
// trash: the facts the plans are made of, read from the file system.
struct LoeschLage {
    QStringList vorhanden;
    bool papierkorb = false;
    // The results (records after the header row) in the result logs among
    // them; unknown when a log can't be read.
    std::optional<qint64> ergebnisse = std::nullopt;
};
LoeschLage erkunde(const QStringList& dateien);

// The questions of "Tabelle Endergebnis löschen" and "Notenspiegel
// zurücksetzen" add, where it is known, how many results the step moves:
// "Die Tabelle enthält 128 Ergebnisse."
//
// "Tabelle Endergebnis löschen": the result log `dateiname` (EXPORT_FILE or
// DIKTAT_EXPORT_FILE) in the data directory goes to the trash or is deleted.
LoeschPlan plane_ergebnis_loeschen(const char* dateiname, const LoeschLage& lage);
// "Gesamtübersicht löschen": the overview's table, document and workbook,
// each that exists.
LoeschPlan plane_gesamtuebersicht_loeschen(const LoeschLage& lage);
// "Notenspiegel zurücksetzen" in the dictation view: the dictation log goes
// to the trash (or not, without one) and is started anew with its header row.
LoeschPlan plane_diktat_zuruecksetzen(const LoeschLage& lage);

// Does what the plan says, file by file: one refusal does not keep the other
// files. Returns the failures' descriptions, empty when all went well; when
// some files were removed before others failed, the first line says which
// ("„gesamt_export_demo.csv“ wurde in den Papierkorb verschoben.").
QStringList fuehre_aus(const LoeschPlan& plan);

} // namespace zw
