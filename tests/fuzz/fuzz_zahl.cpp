// Number entry: no input crashes the reader, and every accepted number
// displays as a text that reads back to the same bits (any NaN to a NaN).

#include "common/fehler.h"
#include "common/zahlen.h"
#include "fuzz_pruefung.h"

#include <optional>

namespace {

std::optional<double> _lies(double (*leser)(const QString&), const QString& text) {
    try {
        return leser(text);
    } catch (const zw::Fehler&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace zw;
    const QString text = QString::fromUtf8(zw::fuzz::als_bytes(daten, groesse));

    const auto wert = _lies(lese_zahl, text);
    if (wert) {
        const QString anzeige = zahl_text(*wert);
        const auto zurueck = _lies(lese_zahl, anzeige);
        ZW_FUZZ_PRUEFE(zurueck.has_value());
        ZW_FUZZ_PRUEFE(zw::fuzz::gleiche_zahl(*wert, *zurueck));
        ZW_FUZZ_PRUEFE(zahl_text(*zurueck) == anzeige);
    }

    // Without a comma both entries read the same grammar.
    const auto ohne_komma = _lies(lese_zahl_ohne_komma, text);
    if (!text.contains(QLatin1Char(','))) {
        ZW_FUZZ_PRUEFE(ohne_komma.has_value() == wert.has_value());
        if (ohne_komma)
            ZW_FUZZ_PRUEFE(zw::fuzz::gleiche_zahl(*ohne_komma, *wert));
    }
    return 0;
}
