#pragma once

// The learning group the gradebook's benchmarks measure: `schueler` pupils
// and `spalten` grade columns spread over the school year, one column in ten
// a Schulaufgabe (the Bavarian rule counts them), a few grades missing.

#include "grading/punkte.h"
#include "notenbuch/notenbuch.h"

#include <QDate>
#include <QString>

inline zw::Lerngruppe bench_gruppe(int schueler, int spalten,
                                   const QString& fach = QStringLiteral("Mathematik")) {
    const QStringList& codes = zw::punkte_codes();
    zw::Lerngruppe g = zw::neue_lerngruppe(QDate(2026, 9, 1));
    g.id = QStringLiteral("be0c0001");
    g.klasse = QStringLiteral("7b");
    g.fach = fach;
    g.regeln = *zw::vorlage(QStringLiteral("Bayern Gymnasium (GSO § 28)"));
    for (int i = 0; i < schueler; ++i) {
        zw::NotenbuchSchueler s;
        s.id = QStringLiteral("%1").arg(i + 1, 8, 16, QLatin1Char('0'));
        s.anzeigename = QStringLiteral("Schülerin %1").arg(i + 1);
        g.schueler.push_back(s);
    }
    for (int j = 0; j < spalten; ++j) {
        zw::Leistung l;
        l.id = QStringLiteral("%1").arg(0xc0000000u + unsigned(j), 8, 16, QLatin1Char('0'));
        l.datum = QDate(2026, 8, 1).addDays(j * 364 / spalten);
        l.art = j % 10 == 0 ? QStringLiteral("Schulaufgabe") : QStringLiteral("mündlich");
        l.titel = QStringLiteral("%1 %2").arg(l.art).arg(j + 1);
        l.bereich = j % 10 == 0 ? 0 : 1;
        l.gewicht = 1 + j % 3;
        for (int i = 0; i < schueler; ++i) {
            if ((i + j) % 17 != 0)
                l.noten.insert(g.schueler[std::size_t(i)].id, codes[(i * 3 + j) % 15]);
        }
        g.leistungen.push_back(std::move(l));
    }
    return g;
}
