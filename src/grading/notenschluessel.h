#pragma once

#include "common/zahlen.h" // deutsche_zahl, which the tables' cells use
#include "grading/diktat.h"
#include "grading/punkte.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zw {

// The 15 codes of points mode, best first: the rows of a grading key.
const QStringList& punkte_codes();

// One row of the grading key for a maximum: the smallest and the largest
// value (half points from 0 to the maximum, and the maximum itself) that
// berechne grades with `code`; both empty when no such value gets it.
struct SchluesselZeile {
    QString code;
    std::optional<double> von, bis;
    friend bool operator==(const SchluesselZeile&, const SchluesselZeile&) = default;
};

// The largest maximum a grading key is made for: up to it every half point
// is a double of its own.
inline constexpr double GROESSTES_MAXIMUM = 1e9;

// The rows of the grading key, one per code of punkte_codes() in that order,
// each asked of Zensurwerk(max_p, schluessel).berechne, so the key can never
// disagree with the grading. A maximum of zero fails in berechne as grading
// does; a maximum that is not a number above zero and at most
// GROESSTES_MAXIMUM fails with a description starting "Maximalpunkte: ".
// `schluessel` must be valid (ist_monoton_absteigend).
std::vector<SchluesselZeile> schluessel_zeilen(double max_p, const Schluessel& schluessel);

// A table ready to show, copy and print: every cell already text.
struct SchluesselTabelle {
    QString titel;        // "Notenschlüssel – 50 Punkte" ("1 Punkt")
    QStringList hinweise; // lines under the title (the key's bounds, ...)
    QStringList kopf;     // column headers
    QList<bool> rechts;   // per column: right-aligned (numbers)
    QList<QStringList> zeilen;
};

// The grading key of the points view for `max_p` (see schluessel_zeilen;
// throws the same failures). Columns: Note, Punkte von, Punkte bis, Prozent ab
// (the share of "Punkte von", never shown below its true value).
SchluesselTabelle notenschluessel_tabelle(double max_p, const Schluessel& schluessel);

// The dictation limits in table order. Columns: Fehler bis, Note.
SchluesselTabelle diktat_tabelle(const DiktatGrenzen& grenzen);

// The table as HTML (a real table, as word processors paste it) and as
// tab-separated lines (header row first, CR LF after each line).
QString tabelle_html(const SchluesselTabelle& tabelle);
QString tabelle_tsv(const SchluesselTabelle& tabelle);

} // namespace zw
