// The gradebook file reader: any bytes give a learning group or a German
// refusal naming the file, never a crash or a hang. A group that is read is
// computed for both report moments, and written again it reads back equal.

#include "common/fehler.h"
#include "fuzz_pruefung.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_rechnung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString pfad = QStringLiteral("/daten/notenbuecher/0badc0de.json");
    zw::Lerngruppe gruppe;
    try {
        gruppe = zw::notenbuch_aus_json(bytes, pfad);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(f.beschreibung().startsWith(
            QStringLiteral("Das Notenbuch „%1“ kann nicht geöffnet werden: ").arg(pfad)));
        return 0;
    }
    for (const zw::Zeitpunkt z : {zw::Zeitpunkt::Halbjahr, zw::Zeitpunkt::Schuljahr}) {
        const std::vector<zw::Ergebnis> alle = zw::berechne_alle(gruppe, z);
        ZW_FUZZ_PRUEFE(alle.size() == gruppe.schueler.size());
        for (const zw::Ergebnis& e : alle) {
            ZW_FUZZ_PRUEFE(e.gesamt.has_value() == !e.gesamt_text.isEmpty());
            ZW_FUZZ_PRUEFE(!e.vorschlag || (*e.vorschlag >= 1 && *e.vorschlag <= 6));
            ZW_FUZZ_PRUEFE(e.vorschlag || !e.gesamt || e.hat(zw::HinweisArt::LehrkraftEntscheidet));
            ZW_FUZZ_PRUEFE(e.bereiche.size() == gruppe.regeln.bereiche.size());
        }
    }
    const QByteArray wieder = zw::notenbuch_json(gruppe);
    ZW_FUZZ_PRUEFE(zw::notenbuch_aus_json(wieder, pfad) == gruppe);
    return 0;
}
