/*
 * Numbers the next task of a points sheet and reads its maximum from typed text; the sheet stays
 * unchanged, and a refusal comes back as a German reason instead of an exception.
 */
#include "klassenarbeit/neue_aufgabe.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_datei.h"

#include <cmath>

namespace zw {

QString keine_weitere_aufgabe(const Klassenarbeit& blatt) {
    if (blatt.aufgaben.size() >= std::size_t(KLASSENARBEIT_HOECHSTENS_AUFGABEN))
        return QStringLiteral("Eine Klassenarbeit hat höchstens %1 Aufgaben.")
            .arg(KLASSENARBEIT_HOECHSTENS_AUFGABEN);
    return {};
}

NeueAufgabe lese_neue_aufgabe(const Klassenarbeit& blatt, const QString& eingabe) {
    if (QString grund = keine_weitere_aufgabe(blatt); !grund.isEmpty())
        return {std::nullopt, grund};
    double max = 0;
    try {
        max = lese_zahl_feld(QStringLiteral("Höchstpunktzahl"), eingabe);
    } catch (const Fehler& f) {
        return {std::nullopt, f.beschreibung()};
    }
    // Written as !(max > 0) so that NaN, for which every comparison is false, is refused as well;
    // isfinite then stops infinity.
    if (!(max > 0) || !std::isfinite(max))
        return {std::nullopt, QStringLiteral("Die Höchstpunktzahl einer Aufgabe muss eine Zahl "
                                             "über 0 sein.")};
    return {Aufgabe{QStringLiteral("Aufgabe %1").arg(blatt.aufgaben.size() + 1), max}, {}};
}

} // namespace zw
