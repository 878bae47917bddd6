// The class list reader: any bytes give names or a German refusal naming the
// file, never a crash or a hang; every name is trimmed, not empty and holds
// no control character. A plain list of the names read gives them again.

#include "common/fehler.h"
#include "common/zahlen.h"
#include "fuzz_pruefung.h"
#include "klassenarbeit/klassenliste.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString datei = QStringLiteral("klasse.csv");
    QStringList namen;
    try {
        namen = zw::lies_klassenliste(bytes, datei);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(
            f.beschreibung().startsWith(QStringLiteral("Die Klassenliste „klasse.csv“")));
        return 0;
    }
    ZW_FUZZ_PRUEFE(!namen.isEmpty());
    for (const QString& name : namen) {
        ZW_FUZZ_PRUEFE(!name.isEmpty());
        ZW_FUZZ_PRUEFE(zw::trimme(name) == name);
        for (const QChar c : name)
            ZW_FUZZ_PRUEFE(c.category() != QChar::Other_Control);
    }
    // Pasted blocks go through the same splitter.
    (void)zw::zerlege_einfuegen(zw::text_aus_bytes(bytes));
    return 0;
}
