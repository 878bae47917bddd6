/*
 * Turns the typed field texts into a points key or dictation limits, or into a message. Both
 * readers convert all fields first, then check the order, and reset the table on refusal.
 */
#include "grading/tabellen_eingabe.h"

#include "common/fehler.h"
#include "common/zahlen.h"

namespace zw {

SchluesselEingabe lies_schluessel_eingabe(const std::map<int, QString>& felder) {
    SchluesselEingabe e;
    try {
        for (const auto& [note, text] : felder)
            e.schluessel[note] = lese_zahl(text);
    } catch (const Fehler&) {
        // Fields before the bad one are already stored, so they are dropped to leave no partial
        // key.
        e.schluessel.clear();
        e.fehler = QStringLiteral("Bitte gültige Zahlen eingeben.");
        return e;
    }
    // A missing grade is refused here too, with the same message.
    if (!ist_monoton_absteigend(e.schluessel)) {
        e.schluessel.clear();
        e.fehler = QStringLiteral("Grenzen müssen fallend sein (1 > 2 > 3 ...).");
    }
    return e;
}

GrenzenEingabe lies_grenzen_eingabe(const std::vector<std::pair<QString, QString>>& felder) {
    GrenzenEingabe e;
    try {
        for (const auto& [code, text] : felder)
            e.grenzen.setze(code, lese_zahl(text));
    } catch (const Fehler&) {
        // Discards the limits set before the failing field.
        e.grenzen = DiktatGrenzen();
        e.fehler = QStringLiteral("Bitte gültige Zahlen eingeben (z. B. 1.5).");
        return e;
    }
    if (!ist_aufsteigend(e.grenzen)) {
        e.grenzen = DiktatGrenzen();
        e.fehler = QStringLiteral("Grenzen müssen aufsteigend sein (z. B. 0, 0.5, 1, 2, …).");
    }
    return e;
}

} // namespace zw
