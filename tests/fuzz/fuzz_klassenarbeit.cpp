// The sheet file reader: any bytes give a sheet or a German refusal naming
// the file, never a crash or a hang. A sheet that is read grades every row
// and, written again, reads back equal (within the limits a sheet keeps),
// with the summary at its head saying what the sheet says.

#include "common/fehler.h"
#include "fuzz_pruefung.h"
#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_uebersicht.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString pfad = QStringLiteral("/daten/klassenarbeiten/2026-12-16_0badc0de.json");
    // The list's summary at the head: any bytes give one or none.
    (void)zw::uebersicht_aus_kopf(bytes.left(zw::KLASSENARBEIT_KOPF_HOECHSTENS));
    zw::Klassenarbeit blatt;
    try {
        blatt = zw::klassenarbeit_aus_json(bytes, pfad);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(f.beschreibung().startsWith(
            QStringLiteral("Die Klassenarbeit „%1“ kann nicht geöffnet werden: ").arg(pfad)));
        return 0;
    }
    const std::vector<zw::Bewertung> bewertungen = zw::bewerte_alle(blatt);
    ZW_FUZZ_PRUEFE(bewertungen.size() == blatt.zeilen.size());
    const zw::Kennzahlen k =
        zw::berechne_kennzahlen(blatt, bewertungen, zw::Genehmigungsgrenze::Drittel);
    ZW_FUZZ_PRUEFE(k.benotet + k.fehlt + k.ungueltig == k.schueler);
    // A file of the first version may hold more rows than a sheet keeps now;
    // the program does not save such a sheet (klassenarbeit_grenzen_fehler).
    if (blatt.zeilen.size() > std::size_t(zw::KLASSENARBEIT_HOECHSTENS_ZEILEN)) {
        ZW_FUZZ_PRUEFE(!zw::klassenarbeit_grenzen_fehler(blatt).isEmpty());
        return 0;
    }
    const zw::Klassenarbeit wieder =
        zw::klassenarbeit_aus_json(zw::klassenarbeit_json(blatt), pfad);
    ZW_FUZZ_PRUEFE(zw::klassenarbeit_json(wieder) == zw::klassenarbeit_json(blatt));
    // A sheet that may be saved lists from its file's head as it reads.
    if (zw::klassenarbeit_grenzen_fehler(wieder).isEmpty()) {
        const auto kopf = zw::uebersicht_aus_kopf(
            zw::klassenarbeit_json(wieder).left(zw::KLASSENARBEIT_KOPF_HOECHSTENS));
        ZW_FUZZ_PRUEFE(kopf && *kopf == zw::uebersicht_von(wieder));
    }
    return 0;
}
