/*
 * Counts the grades of a set of rows and averages them, and decides which names count as missing.
 */
#include "storage/gesamtuebersicht.h"

#include "common/zahlen.h"
#include "grading/punkte.h"

namespace zw {

Statistik _calc_stats(const UnifiedRows& rows) {
    return _calc_stats(std::span<const UnifiedRow>(rows));
}

Statistik _calc_stats(std::span<const UnifiedRow> rows) {
    Statistik s;
    qint64 summe = 0;
    for (const UnifiedRow& r : rows) {
        const std::optional<int> note = grundnote(r.note);
        // Rows without a usable grade affect neither count nor average.
        if (!note)
            continue;
        const int grad = *note;
        ++s.count;
        summe += grad;
        // Grades start at 1: a 3 is counted at index 2.
        ++s.spiegel[std::size_t(grad - 1)];
    }
    s.avg = s.count > 0 ? double(summe) / double(s.count) : 0.0;
    return s;
}

bool _ohne_namen(const QString& name) {
    return name.isEmpty() || name == u"-";
}

} // namespace zw
