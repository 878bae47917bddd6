#pragma once

#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

// The data the overview's writers share: its rows, their grade statistics and
// the progress report of a long run. No file and no page is known here.
namespace zw {

// One row of the total overview; the keys "Datum", "Name", "Fach/Thema",
// "Art", "Punkte/Fehler", "Note", "Beschreibung" in this order are the
// overview table's columns.
struct UnifiedRow {
    QString datum, name, fach_thema, art, punkte_fehler, note, beschreibung;
    friend bool operator==(const UnifiedRow&, const UnifiedRow&) = default;
};
using UnifiedRows = std::vector<UnifiedRow>;

// Grade statistics: rows whose "Note", trimmed by trimme, begins with a digit 1 to 6.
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

// Whether two names are one pupil's: equal after Unicode normalisation (NFC),
// so a name typed with "Ö" and one typed with "O" and a combining diaeresis
// are one. Letter case and white space still tell names apart.
bool _gleicher_schueler(const QString& a, const QString& b);

// Progress of a long overview, 0 to 1000; the text names the current step.
using Fortschritt = std::function<void(int promille, const QString& schritt)>;

} // namespace zw
