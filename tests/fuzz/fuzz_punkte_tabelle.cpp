// The points key file: no input crashes the loader; the key it loads, saved
// by the writer and loaded again, is the same key, and saving it again gives
// the same bytes.

#include "fuzz_pruefung.h"
#include "grading/punkte.h"

namespace {

bool _gleich(const zw::Schluessel& a, const zw::Schluessel& b) {
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !zw::fuzz::gleiche_zahl(ia->second, ib->second))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace zw;
    const Schluessel geladen = schluessel_aus_json(zw::fuzz::als_bytes(daten, groesse));
    ZW_FUZZ_PRUEFE(ist_monoton_absteigend(geladen));

    const QByteArray gespeichert = schluessel_json(geladen);
    const Schluessel wieder = schluessel_aus_json(gespeichert);
    ZW_FUZZ_PRUEFE(_gleich(geladen, wieder));
    ZW_FUZZ_PRUEFE(schluessel_json(wieder) == gespeichert);
    return 0;
}
