// The dictation limits file and the table-file reader below it: no input
// crashes them; the members read, written and read again are the same
// members in the same order; the loaded table saved and loaded again is the
// same table.

#include "fuzz_pruefung.h"
#include "grading/diktat.h"
#include "grading/tabellen_json.h"

namespace {

bool _gleich(const std::vector<std::pair<QString, double>>& a,
             const std::vector<std::pair<QString, double>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || !zw::fuzz::gleiche_zahl(a[i].second, b[i].second))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace zw;
    const QByteArray inhalt = zw::fuzz::als_bytes(daten, groesse);

    if (const auto eintraege = lies_tabellen_json(inhalt)) {
        const QByteArray geschrieben = schreibe_tabellen_json(*eintraege);
        const auto wieder = lies_tabellen_json(geschrieben);
        ZW_FUZZ_PRUEFE(wieder.has_value());
        ZW_FUZZ_PRUEFE(_gleich(*eintraege, *wieder));
    }

    const DiktatGrenzen geladen = diktat_grenzen_aus_json(inhalt);
    const QByteArray gespeichert = diktat_grenzen_json(geladen);
    const DiktatGrenzen wieder = diktat_grenzen_aus_json(gespeichert);
    ZW_FUZZ_PRUEFE(_gleich(geladen.eintraege(), wieder.eintraege()));
    ZW_FUZZ_PRUEFE(diktat_grenzen_json(wieder) == gespeichert);
    return 0;
}
