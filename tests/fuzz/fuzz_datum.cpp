// The overview's date reader: any text gives a valid date-time, either the
// earliest one (for a text that is no stamp) or one whose own stamp, with or
// without leading zeros, reads back to the same date-time.

#include "fuzz_pruefung.h"
#include "storage/gesamtuebersicht.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QString text = QString::fromUtf8(zw::fuzz::als_bytes(daten, groesse));
    const QDateTime zeitpunkt = zw::_parse_date_safe(text);
    ZW_FUZZ_PRUEFE(zeitpunkt.isValid());
    const QDateTime fruehester(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    ZW_FUZZ_PRUEFE(zeitpunkt >= fruehester);
    if (zeitpunkt == fruehester)
        return 0;
    const QDate d = zeitpunkt.date();
    const QTime t = zeitpunkt.time();
    ZW_FUZZ_PRUEFE(t.second() == 0 && t.msec() == 0 && d.year() <= 9999);
    for (const char* format : {"%d.%d.%04d %d:%02d", "%02d.%02d.%04d %02d:%02d"}) {
        const QString stempel =
            QString::asprintf(format, d.day(), d.month(), d.year(), t.hour(), t.minute());
        ZW_FUZZ_PRUEFE(zw::_parse_date_safe(stempel) == zeitpunkt);
    }
    return 0;
}
