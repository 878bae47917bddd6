#pragma once

// What every class list reader promises, whatever the bytes: a German
// refusal naming the file, or pupils whose fields are trimmed, hold no
// control character, are at most 200 characters, never begin like a formula,
// and whose classes split the list.

#include "common/fehler.h"
#include "common/zahlen.h"
#include "fuzz_pruefung.h"
#include "klassenarbeit/klassenliste.h"

#include <functional>

namespace zw::fuzz {

inline void pruefe_klassenliste(const std::function<Klassenliste()>& lies, const QString& datei) {
    Klassenliste liste;
    try {
        liste = lies();
    } catch (const Fehler& f) {
        ZW_FUZZ_PRUEFE(
            f.beschreibung().startsWith(QStringLiteral("Die Klassenliste „%1“").arg(datei)));
        return;
    }
    ZW_FUZZ_PRUEFE(!liste.eintraege.isEmpty());
    ZW_FUZZ_PRUEFE(liste.eintraege.size() <= KLASSENLISTE_ZEILEN_HOECHSTENS);
    qint64 zeile = 0;
    for (const KlassenlistenEintrag& e : liste.eintraege) {
        ZW_FUZZ_PRUEFE(!e.name.isEmpty());
        ZW_FUZZ_PRUEFE(e.zeile > zeile);
        zeile = e.zeile;
        for (const QString* feld : {&e.name, &e.vorname, &e.nachname, &e.id, &e.klasse}) {
            ZW_FUZZ_PRUEFE(trimme(*feld) == *feld);
            ZW_FUZZ_PRUEFE(feld->size() <= 200);
            ZW_FUZZ_PRUEFE(!feld->startsWith(QLatin1Char('=')) &&
                           !feld->startsWith(QLatin1Char('+')) &&
                           !feld->startsWith(QLatin1Char('@')));
            for (const QChar c : *feld)
                ZW_FUZZ_PRUEFE(c.category() != QChar::Other_Control);
        }
    }
    qsizetype in_klassen = 0;
    for (const QString& klasse : liste.klassen()) {
        ZW_FUZZ_PRUEFE(!klasse.isEmpty());
        const qsizetype n = liste.der_klasse(klasse).size();
        ZW_FUZZ_PRUEFE(n > 0);
        in_klassen += n;
    }
    ZW_FUZZ_PRUEFE(in_klassen + liste.der_klasse(QString()).size() == liste.eintraege.size());
}

} // namespace zw::fuzz
