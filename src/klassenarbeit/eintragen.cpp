/*
 * Carries the graded rows of a sheet into its mode's result log and keeps the sheet's own record
 * of what was entered. A plan comes first, made by comparing the rows' current records with the
 * entered ones; the questions are worded from that plan, and the same plan is then carried out.
 * Carrying it out saves the records as pending, appends them to the log and only then marks them
 * as entered. An interruption in between leaves the pending records in the saved file, and a
 * comparison with the log settles which of them arrived.
 */
#include "klassenarbeit/eintragen.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/text.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_lesen.h"
#include "storage/result_logs.h"

#include <QSet>

namespace zw {

namespace {

QString _oder_strich(const QString& text) {
    const QString t = trimme(text);
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// A row as the questions name it: its name, or its number without one.
QString _zeilen_name(const Schueler& s, std::size_t i) {
    const QString t = trimme(s.name);
    return t.isEmpty() ? QStringLiteral("Zeile %1").arg(i + 1) : t;
}

// At most five names, then "und k weitere".
QString _namen(const QStringList& namen) {
    if (namen.size() <= 5)
        return namen.join(QStringLiteral(", "));
    return namen.mid(0, 5).join(QStringLiteral(", ")) +
           QStringLiteral(" und %1 weitere").arg(namen.size() - 5);
}

// What the value cell of an invalid row holds: with tasks the first task
// cell that is wrong.
QString _ungueltiger_wert(const Schueler& s, const Bewertung& b) {
    // The hints hold one entry per task, empty for a good cell; without tasks the list is empty
    // and the typed value is returned.
    for (qsizetype i = 0; i < b.aufgaben_hinweise.size() && i < s.aufgaben.size(); ++i)
        if (!b.aufgaben_hinweise[i].isEmpty())
            return trimme(s.aufgaben[i]);
    return trimme(s.wert);
}

// Shared by the question and the nothing-changed text, because a plan without records can still
// have rows that dropped out.
QString _entfallen_satz(const Eintragsplan& plan) {
    if (plan.entfallen.isEmpty())
        return QString();
    const QString anzahl = plan.entfallen.size() == 1
                               ? QStringLiteral("1 Zeile ist")
                               : QStringLiteral("%1 Zeilen sind").arg(plan.entfallen.size());
    return anzahl +
           QStringLiteral(" seit dem Eintragen leer oder gelöscht (%1)")
               .arg(_namen(plan.entfallen)) +
           QStringLiteral("; dafür wird nichts eingetragen, die früheren Ergebnisse bleiben im "
                          "Protokoll.");
}

const char* _protokoll(const Klassenarbeit& blatt) {
    return blatt.modus == Modus::Punkte ? EXPORT_FILE : DIKTAT_EXPORT_FILE;
}

} // namespace

QString eintrags_stempel(const Klassenarbeit& blatt, const QDateTime& jetzt) {
    if (!blatt.datum.isValid())
        throw Fehler(QStringLiteral("Die Klassenarbeit hat kein gültiges Datum."));
    return zeitstempel(QDateTime(blatt.datum, jetzt.time()));
}

// Only graded rows get a record, so a missing id means absent or invalid; plane_eintrag tells the
// two apart by the Bewertung. Rows sharing an id would overwrite each other.
std::map<QString, EintragsDatensatz> eintrags_datensaetze(const Klassenarbeit& blatt,
                                                          const QString& stempel) {
    std::map<QString, EintragsDatensatz> ergebnis;
    const std::vector<Bewertung> bewertungen = bewerte_alle(blatt);
    const bool punkte = blatt.modus == Modus::Punkte;
    for (std::size_t i = 0; i < bewertungen.size(); ++i) {
        const Bewertung& b = bewertungen[i];
        if (b.art != Bewertung::Art::Benotet)
            continue;
        const Schueler& s = blatt.zeilen[i];
        // The value is kept as text, so gleiche_ab can compare it with the log's cell directly;
        // trage_ein reads it back to a number for writing.
        ergebnis[s.id] = {_oder_strich(s.name),
                          _oder_strich(punkte ? blatt.fach : blatt.thema),
                          punkte ? QString() : blatt.art,
                          zahl_text(b.wert),
                          b.note,
                          b.text,
                          stempel};
    }
    return ergebnis;
}

// Sorts each row into at most one group: invalid first, then without a record, then unchanged, and
// what remains is new or changed. The sheet itself is not altered, so the caller can still ask
// before trage_ein.
Eintragsplan plane_eintrag(const Klassenarbeit& blatt, const QDateTime& jetzt) {
    Eintragsplan plan;
    const std::map<QString, EintragsDatensatz> jetzt_datensaetze =
        eintrags_datensaetze(blatt, eintrags_stempel(blatt, jetzt));
    const std::vector<Bewertung> bewertungen = bewerte_alle(blatt);
    QSet<QString> ids;
    for (std::size_t i = 0; i < blatt.zeilen.size(); ++i) {
        const Schueler& s = blatt.zeilen[i];
        // Collected for invalid rows too, so that a row still in the sheet is not reported as
        // deleted below.
        ids.insert(s.id);
        const auto frueher = blatt.eingetragen.find(s.id);
        const bool war = frueher != blatt.eingetragen.end();
        if (bewertungen[i].art == Bewertung::Art::Ungueltig) {
            plan.ungueltig << QStringLiteral("%1 („%2“)")
                                  .arg(_zeilen_name(s, i), _ungueltiger_wert(s, bewertungen[i]));
            continue;
        }
        const auto jetzt_d = jetzt_datensaetze.find(s.id);
        if (jetzt_d == jetzt_datensaetze.end()) {
            if (war)
                plan.entfallen << _zeilen_name(s, i);
            continue;
        }
        if (war && frueher->second.gleicher_inhalt(jetzt_d->second))
            continue;
        (war ? plan.geaendert : plan.neu) << _zeilen_name(s, i);
        plan.datensaetze.emplace_back(s.id, jetzt_d->second);
    }
    // Entered records whose row is gone; the name comes from the record, since no row is left to
    // supply it.
    for (const auto& [id, d] : blatt.eingetragen)
        if (!ids.contains(id))
            plan.entfallen << d.name;
    return plan;
}

QString ungueltig_frage(const Eintragsplan& plan) {
    if (plan.ungueltig.isEmpty())
        return QString();
    const QString anfang =
        plan.ungueltig.size() == 1
            ? QStringLiteral("1 Zeile ist ungültig und wird nicht eingetragen: ")
            : QStringLiteral("%1 Zeilen sind ungültig und werden nicht eingetragen: ")
                  .arg(plan.ungueltig.size());
    return anfang + _namen(plan.ungueltig) + QStringLiteral(". Trotzdem eintragen?");
}

QString eintrag_frage(const Klassenarbeit& blatt, const Eintragsplan& plan) {
    if (!blatt.eingetragen_am || plan.datensaetze.empty())
        return QString();
    const qsizetype n = plan.neu.size();
    const qsizetype m = plan.geaendert.size();
    QString text = (n == 1 ? QStringLiteral("1 Ergebnis ist neu, ")
                           : QStringLiteral("%1 Ergebnisse sind neu, ").arg(n)) +
                   (m == 1 ? QStringLiteral("1 hat") : QStringLiteral("%1 haben").arg(m)) +
                   QStringLiteral(" sich seit dem Eintragen am %1 geändert")
                       .arg(zeitstempel(*blatt.eingetragen_am));
    if (m > 0)
        text += QStringLiteral(" (%1)").arg(_namen(plan.geaendert));
    text += QStringLiteral("; sie werden als neue Zeilen eingetragen, die früheren bleiben im "
                           "Protokoll.");
    const QString entfallen = _entfallen_satz(plan);
    if (!entfallen.isEmpty())
        text += QLatin1Char(' ') + entfallen;
    return text;
}

QString nichts_geaendert_text(const Klassenarbeit& blatt, const Eintragsplan& plan) {
    QString text = QStringLiteral("Seit dem Eintragen am %1 hat sich nichts geändert.")
                       .arg(blatt.eingetragen_am ? zeitstempel(*blatt.eingetragen_am) : QString());
    const QString entfallen = _entfallen_satz(plan);
    if (!entfallen.isEmpty())
        text += QLatin1Char(' ') + entfallen;
    return text;
}

// Works on the plan as given and does not compare it with the sheet again, so the sheet must not
// change between planning and entering. A pending entry left from before is overwritten here and
// has to be settled with gleiche_ab first.
Eintragsergebnis trage_ein(Klassenarbeit& blatt, const Eintragsplan& plan, const QDateTime& jetzt,
                           const std::function<void(const Klassenarbeit&)>& speichere,
                           const std::function<void()>& nach_anhaengen) {
    Eintragsergebnis ergebnis;
    if (plan.datensaetze.empty())
        return ergebnis;
    const QDateTime zeitpunkt = jetzt.addMSecs(-jetzt.time().msec());

    // 1. The pending entry in the file before anything reaches the log.
    blatt.ausstehend.clear();
    for (const auto& [id, d] : plan.datensaetze)
        blatt.ausstehend[id] = d;
    blatt.ausstehend_am = zeitpunkt;
    try {
        speichere(blatt);
    } catch (const Fehler& f) {
        blatt.ausstehend.clear();
        blatt.ausstehend_am.reset();
        throw Fehler(f.beschreibung() + QStringLiteral("\n\nEs wurde nichts eingetragen."));
    }

    // 2. All records in one append.
    try {
        // One plan has one stamp, so the first record's stamp holds for all; gleiche_ab searches
        // the log for exactly this text.
        const QString stempel = plan.datensaetze.front().second.stempel;
        if (blatt.modus == Modus::Punkte) {
            std::vector<PunkteDatensatz> liste;
            for (const auto& [id, d] : plan.datensaetze)
                liste.push_back(
                    {d.name, d.was, lese_zahl_ohne_komma(d.wert), d.note, d.beschreibung});
            schreibe_csv_zeilen(liste, stempel);
        } else {
            std::vector<DiktatDatensatz> liste;
            for (const auto& [id, d] : plan.datensaetze)
                liste.push_back(
                    {d.name, d.was, d.art, lese_zahl_ohne_komma(d.wert), d.note, d.beschreibung});
            diktat_csv_zeilen(liste, stempel);
        }
    } catch (const Fehler&) {
        blatt.ausstehend.clear();
        blatt.ausstehend_am.reset();
        try {
            speichere(blatt);
        } catch (const Fehler&) {
            // The file keeps the pending entry; the next opening finds the
            // records missing from the log and takes it back then.
        }
        throw;
    }
    ergebnis.anzahl = int(plan.datensaetze.size());
    // Outside the try blocks: an exception here leaves the pending entry both in memory and in the
    // saved file.
    if (nach_anhaengen)
        nach_anhaengen();

    // 3. The mark.
    for (auto& [id, d] : blatt.ausstehend)
        blatt.eingetragen[id] = d;
    // Rows deleted before this entering were named by it; their records go.
    QSet<QString> ids;
    for (const Schueler& s : blatt.zeilen)
        ids.insert(s.id);
    std::erase_if(blatt.eingetragen, [&ids](const auto& e) { return !ids.contains(e.first); });
    blatt.ausstehend.clear();
    blatt.ausstehend_am.reset();
    blatt.eingetragen_am = zeitpunkt;
    blatt.geaendert_nach_eintrag = false;
    try {
        // The log already holds the records, so a failed save is returned and not thrown;
        // otherwise the caller would take the entering for failed.
        speichere(blatt);
    } catch (const Fehler& f) {
        ergebnis.markierfehler = f.beschreibung();
    }
    return ergebnis;
}

bool gleiche_ab(Klassenarbeit& blatt) {
    if (blatt.ausstehend.empty()) {
        const bool war = blatt.ausstehend_am.has_value();
        blatt.ausstehend_am.reset();
        return war;
    }
    const std::vector<QStringList> protokoll =
        lies_csv(lies_utf8_datei(datenpfad(_protokoll(blatt))));
    // Stamp, name and subject or topic come first; a dictation's record has its kind before the
    // value, which moves the value from column 3 to 4.
    const int wert_spalte = blatt.modus == Modus::Punkte ? 3 : 4;
    // Two pupils with the same name and value under one stamp need two log records; when the log
    // has one, only one of them is entered.
    std::vector<bool> verbraucht(protokoll.size(), false);
    bool eingetragen = false;
    for (const auto& [id, d] : blatt.ausstehend) {
        // The newest records first: an entering appends at the end.
        for (std::size_t i = protokoll.size(); i-- > 1;) {
            // With 3 rows i runs 2, 1: row 0 is never compared, and an empty log skips the loop.
            const QStringList& z = protokoll[i];
            if (verbraucht[i] || z.size() <= wert_spalte || z[0] != d.stempel || z[1] != d.name ||
                z[wert_spalte] != d.wert)
                continue;
            verbraucht[i] = true;
            blatt.eingetragen[id] = d;
            eingetragen = true;
            break;
        }
    }
    if (eingetragen) {
        // Without a pending time an earlier eingetragen_am stays; failing that, the sheet's date
        // at midnight stands in, since eintrag_frage asks nothing without a time.
        if (blatt.ausstehend_am)
            blatt.eingetragen_am = *blatt.ausstehend_am;
        else if (!blatt.eingetragen_am)
            blatt.eingetragen_am = QDateTime(blatt.datum, QTime(0, 0));
        blatt.geaendert_nach_eintrag = false;
    }
    // Pending records not found in the log are dropped; the next plane_eintrag compares their rows
    // with the entered records again.
    blatt.ausstehend.clear();
    blatt.ausstehend_am.reset();
    return true;
}

// The save function does nothing here, so the marked sheet exists in memory only and the caller
// has to save it. Invalid rows are left out without a question.
int trage_ergebnisse_ein(Klassenarbeit& blatt, const QDateTime& jetzt) {
    return trage_ein(blatt, plane_eintrag(blatt, jetzt), jetzt, [](const Klassenarbeit&) {}).anzahl;
}

} // namespace zw
