// The backup's age header: any bytes are refused with a Fehler or read as
// one scrypt stanza, never a crash; nothing is derived. A header that is
// taken is canonical: written again from its fields it gives the same bytes.

#include "fuzz_pruefung.h"
#include "sicherung/age.h"

using namespace zw::sicherung;

namespace {
QByteArrayView als_text(const auto& feld) {
    return QByteArrayView(reinterpret_cast<const char*>(feld.data()), qsizetype(feld.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    Kopf k;
    try {
        k = lies_kopf(bytes);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(!f.beschreibung().isEmpty());
        return 0;
    }
    ZW_FUZZ_PRUEFE(k.arbeitsfaktor >= 1 && k.arbeitsfaktor <= HOECHSTER_ARBEITSFAKTOR);
    ZW_FUZZ_PRUEFE(k.laenge <= bytes.size() && k.mac_bereich + 1 + 43 + 1 == k.laenge);
    const QByteArray neu =
        "age-encryption.org/v1\n-> scrypt " + base64_ohne_fuellung(als_text(k.salz)) + ' ' +
        QByteArray::number(k.arbeitsfaktor) + '\n' + base64_ohne_fuellung(als_text(k.umschlag)) +
        "\n--- " + base64_ohne_fuellung(als_text(k.mac)) + '\n';
    ZW_FUZZ_PRUEFE(neu == bytes.first(k.laenge));
    return 0;
}
