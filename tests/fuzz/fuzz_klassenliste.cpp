// The class list reader as the sheet calls it (text lists, and workbooks
// told apart by their bytes): any bytes give pupils or a German refusal
// naming the file, never a crash or a hang (see klassenliste_pruefung.h).

#include "klassenliste_pruefung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString datei = QStringLiteral("klasse.csv");
    zw::fuzz::pruefe_klassenliste([&] { return zw::lies_klassenliste_eintraege(bytes, datei); },
                                  datei);
    // The names alone are the same list's names.
    try {
        const QStringList namen = zw::lies_klassenliste(bytes, datei);
        ZW_FUZZ_PRUEFE(namen == zw::lies_klassenliste_eintraege(bytes, datei).namen());
    } catch (const zw::Fehler&) {
    }
    // Pasted blocks go through the same splitter.
    (void)zw::zerlege_einfuegen(zw::text_aus_bytes(bytes));
    return 0;
}
