// The backup's payload with a fixed file key: any bytes are refused with a
// Fehler or decrypted, never a crash; what is taken encrypts again with the
// same nonce to exactly the same bytes (one way to write each payload).
// Seeds are payloads for this key, so the search starts inside valid chunks.

#include "fuzz_pruefung.h"
#include "sicherung/age.h"

#include <algorithm>

using namespace zw::sicherung;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    Dateischluessel schluessel{};
    std::fill(schluessel.begin(), schluessel.end(), std::uint8_t(0x5a));
    QByteArray klartext;
    try {
        klartext = entschluessele_nutzlast(bytes, schluessel, 1 << 20);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(!f.beschreibung().isEmpty());
        return 0;
    }
    std::array<std::uint8_t, 16> nonce{};
    std::copy_n(bytes.constData(), 16, reinterpret_cast<char*>(nonce.data()));
    ZW_FUZZ_PRUEFE(verschluessele_nutzlast(klartext, schluessel, nonce) == bytes);
    return 0;
}
