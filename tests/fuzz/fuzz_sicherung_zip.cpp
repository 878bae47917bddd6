// The backup's ZIP reader: any bytes (hostile names, links, bombs, broken
// tables) are refused with a Fehler or give entries with safe relative names
// inside the bounds, never a crash. What is taken, written by the program's
// own ZIP writer and read again, gives the same entries.

#include "fuzz_pruefung.h"
#include "sicherung/sicherung.h"

using namespace zw::sicherung;

namespace {
bool sicherer_name(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.endsWith(u'/'))
        return false;
    for (QStringView teil : QStringView(name).split(u'/'))
        if (teil.isEmpty() || teil == u".." || teil == u".")
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    constexpr qsizetype GRENZE = 4 * 1024 * 1024;
    QList<Eintrag> eintraege;
    try {
        eintraege = lies_zip(bytes, GRENZE);
    } catch (const zw::Fehler& f) {
        ZW_FUZZ_PRUEFE(!f.beschreibung().isEmpty());
        return 0;
    }
    qsizetype gesamt = 0;
    for (const Eintrag& e : eintraege) {
        ZW_FUZZ_PRUEFE(sicherer_name(e.name));
        gesamt += e.inhalt.size();
    }
    ZW_FUZZ_PRUEFE(gesamt <= GRENZE);

    const Inhalt inhalt = ordne_ein(eintraege, [](const QString&) { return true; });
    for (const Eintrag& e : inhalt.dateien)
        ZW_FUZZ_PRUEFE(sicherer_name(e.name));
    try {
        const QByteArray wieder = erstelle_zip(inhalt.dateien, Beschreibung{}, QStringLiteral("o"));
        const Inhalt zurueck =
            ordne_ein(lies_zip(wieder, 2 * GRENZE), [](const QString&) { return true; });
        ZW_FUZZ_PRUEFE(zurueck.dateien == inhalt.dateien);
    } catch (const zw::Fehler&) {
        // The writer refuses only names it may not write; the reader took
        // none of those, so this never happens.
        ZW_FUZZ_PRUEFE(false);
    }
    return 0;
}
