/*
 * Builds a Lerngruppe in memory for tests. The constructor fills in the group's data, one preset's
 * rules and the pupils; the chained calls then change the rules, append columns or enter
 * decisions, each working on the public g and returning the same object. Pupils are addressed by a
 * zero-based index, which schueler_id turns into the key used by both grades and decisions, so a
 * column's codes line up with the pupils by position. The conversion hands out a copy of g.
 */
#pragma once

// A small builder for learning groups in the gradebook's tests: school year
// 2026/27, first half-year to 31 January 2027, pupils "00000001", ...

#include "notenbuch/notenbuch.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace zw::test {

inline const QDate IM_ERSTEN = QDate(2026, 10, 1);
inline const QDate IM_ZWEITEN = QDate(2027, 3, 1);

// Index 0 gives "00000001"; the digits are hexadecimal, so index 9 gives "0000000a".
inline QString schueler_id(int i) {
    return QStringLiteral("%1").arg(i + 1, 8, 16, QLatin1Char('0'));
}

struct Aufbau {
    Lerngruppe g;

    explicit Aufbau(const QString& vorlage_name = EIGENE_GEWICHTUNG, int schueler = 1) {
        g.id = QStringLiteral("0abc0def");
        g.schuljahr = QStringLiteral("2026/27");
        g.klasse = QStringLiteral("7b");
        g.fach = QStringLiteral("Mathematik");
        g.halbjahr_ende = QDate(2027, 1, 31);
        // The name must be one of the presets, since the optional is read unchecked.
        g.regeln = *vorlage(vorlage_name);
        for (int i = 0; i < schueler; ++i) {
            NotenbuchSchueler s;
            s.id = schueler_id(i);
            s.anzeigename = QStringLiteral("Kind %1").arg(i + 1);
            g.schueler.push_back(s);
        }
    }

    Aufbau& regeln(const std::function<void(Regeln&)>& aendern) {
        aendern(g.regeln);
        return *this;
    }

    // A column with one code per pupil ("" for none).
    Aufbau& spalte(int bereich, const QStringList& codes, int gewicht = 1,
                   const QDate& datum = IM_ERSTEN, const QString& art = QStringLiteral("Test")) {
        Leistung l;
        // The id counts up from c0000000 with the columns present, so appending keeps ids
        // distinct.
        l.id = QStringLiteral("%1").arg(0xc0000000u + unsigned(g.leistungen.size()), 8, 16,
                                        QLatin1Char('0'));
        l.datum = datum;
        l.bereich = bereich;
        l.art = art;
        l.titel = QStringLiteral("%1 %2").arg(art).arg(g.leistungen.size() + 1);
        l.gewicht = gewicht;
        for (qsizetype i = 0; i < codes.size(); ++i) {
            if (!codes[i].isEmpty())
                l.noten.insert(schueler_id(int(i)), codes[i]);
        }
        g.leistungen.push_back(l);
        return *this;
    }

    // A column with the first pupil's grade only.
    Aufbau& note(int bereich, const QString& code, int gewicht = 1,
                 const QDate& datum = IM_ERSTEN) {
        return spalte(bereich, {code}, gewicht, datum);
    }

    Aufbau& entscheide(int schueler, Zeitpunkt z, int note,
                       const QString& begruendung = QString()) {
        g.entscheidungen[schueler_id(schueler)][std::size_t(z)] =
            Entscheidung{note, begruendung, QDate(2027, 1, 20), std::nullopt};
        return *this;
    }

    operator Lerngruppe() const { return g; }
};

} // namespace zw::test
