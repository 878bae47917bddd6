/*
 * Condenses the overview's rows into a count, an average and a distribution of whole grades; both
 * overloads share one loop, and rows without a usable grade are skipped.
 */
#include "storage/gesamtuebersicht.h"

#include "common/zahlen.h"

#include <QStringView>

namespace zw {

Statistik _calc_stats(const UnifiedRows& rows) {
    return _calc_stats(std::span<const UnifiedRow>(rows));
}

Statistik _calc_stats(std::span<const UnifiedRow> rows) {
    Statistik s;
    qint64 summe = 0;
    for (const UnifiedRow& r : rows) {
        const QStringView note = trimme_ansicht(r.note);
        if (note.isEmpty())
            continue;
        // Only the first character decides: "2-" and "2,5" both count as 2. The range check also
        // keeps the index into spiegel within 0 to 5.
        const char16_t c = note.front().unicode();
        if (c < u'1' || c > u'6')
            continue;
        const int grad = c - u'0';
        ++s.count;
        summe += grad;
        ++s.spiegel[std::size_t(grad - 1)];
    }
    s.avg = s.count > 0 ? double(summe) / double(s.count) : 0.0;
    return s;
}

bool _ohne_namen(const QString& name) {
    return name.isEmpty() || name == u"-";
}

} // namespace zw
