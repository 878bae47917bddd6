#pragma once

#include "grading/diktat.h"
#include "grading/notenschluessel.h"
#include "grading/punkte.h"
#include "grading/tendenz.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace zw {

// A whole class test: the head, the grading table copied from the view when
// the sheet was made (so a sheet grades the same after the table was edited),
// optional tasks and one row per pupil. Values are kept as typed; every
// figure is worked out from them on demand.
enum class Modus { Punkte, Diktat };

// How "+" and "-" count in the class average.
enum class DurchschnittsForm {
    Ganz,    // the base grade only: 2- counts 2
    Viertel, // 2+ = 1,75, 2- = 2,25
    Drittel, // 2+ = 1,7, 2- = 2,3
};

// Above which share of grades 5 and 6 a test needs the principal's approval
// (one of the rows of genehmigungsgrenzen()).
enum class Genehmigungsgrenze { Keine, Dreissig, Drittel, Haelfte };

// The forms of the average as rows: the sheet file's key, the text, the
// step of "+" and "-" (a row of the core's tendency table) and the
// workbook's number format of a grade's value.
struct FormZeile {
    DurchschnittsForm form;
    QString schluessel;
    QString text;
    Tendenz schritt;
    QString mappen_format;
};
const std::vector<FormZeile>& durchschnitts_formen();
const FormZeile& form_zeile(DurchschnittsForm form);

// The approval limits as rows: the settings file's key, the text, the
// fraction above which a test needs approval (none: never), and the
// workbook's condition over the count of 5 and 6 (%1) and the graded rows
// (%2), kept equal to the fraction.
struct GrenzZeile {
    Genehmigungsgrenze grenze;
    QString schluessel;
    QString text;
    int zaehler = 0, nenner = 0; // nenner 0: no limit
    QString bedingung;
};
// In the order the window offers them; a new limit is one row here.
std::vector<GrenzZeile>& genehmigungsgrenzen();
// The row of a limit; an unknown one reads as the first ("keine").
const GrenzZeile& grenz_zeile(Genehmigungsgrenze grenze);

struct Aufgabe {
    QString name;   // "Aufgabe 1"
    double max = 0; // finite, above zero
    friend bool operator==(const Aufgabe&, const Aufgabe&) = default;
};

// A fresh id for a row: 16 lower-case hex digits from the random generator.
QString neue_zeilen_id();

struct Schueler {
    QString name;
    QString wert;         // points or errors as typed; empty: absent
    QStringList aufgaben; // with tasks: each task's points as typed
    // The row's identity, kept in the file: what the sheet entered for this
    // row is remembered under it, so a correction can be told from a new row.
    QString id = neue_zeilen_id();
    // With a group chosen: the id of the group's pupil this row is; empty
    // for a row typed by hand.
    QString schueler_id = {};
    friend bool operator==(const Schueler&, const Schueler&) = default;
};

// One record as the sheet wrote it (or is about to write it) to its mode's
// result log, with the texts as they stand in the log.
struct EintragsDatensatz {
    QString name;         // trimmed, "-" when empty
    QString was;          // the subject (points) or the topic (dictation), likewise
    QString art;          // dictation: its kind; empty in points mode
    QString wert;         // the value as the log holds it ("42.0")
    QString note;         // grade code
    QString beschreibung; // grade text
    QString stempel;      // the log's stamp "dd.MM.yyyy HH:mm"

    // Whether it says the same as `andere` (its stamp and the text that
    // follows from the grade code aside).
    bool gleicher_inhalt(const EintragsDatensatz& andere) const {
        return name == andere.name && was == andere.was && art == andere.art &&
               wert == andere.wert && note == andere.note;
    }
    friend bool operator==(const EintragsDatensatz&, const EintragsDatensatz&) = default;
};

struct Klassenarbeit {
    QString id; // eight lower-case hex digits, also in the file name
    Modus modus = Modus::Punkte;
    QString titel;
    QString fach;  // points
    QString thema; // dictation
    QString art;   // dictation: one of the dictation view's kinds
    QString klasse;
    QDate datum;
    QString maximalpunkte; // points, as typed; unused while there are tasks
    Schluessel schluessel; // points: the key in force when the sheet was made
    DiktatGrenzen grenzen; // dictation: the limits in force then
    std::vector<Aufgabe> aufgaben;
    std::vector<Schueler> zeilen;
    DurchschnittsForm form = DurchschnittsForm::Ganz;
    bool mit_namensliste = false;
    // The approval limit of this sheet; a new sheet takes the setting, a
    // file written before the sheets kept it takes the setting on opening.
    Genehmigungsgrenze grenze = Genehmigungsgrenze::Keine;
    QDateTime angelegt;
    std::optional<QDateTime> eingetragen_am; // when "Ergebnisse eintragen" last ran
    bool geaendert_nach_eintrag = false;
    // Per row id the record last written to the log for it (rows deleted
    // since keep theirs: the log keeps it too).
    std::map<QString, EintragsDatensatz> eingetragen;
    // Per row id the records of an entering that was saved before its append
    // and not yet marked: settled against the log when the sheet is opened.
    std::map<QString, EintragsDatensatz> ausstehend;
    std::optional<QDateTime> ausstehend_am; // when that entering began
    // The gradebook group the sheet belongs to (its id); empty: none.
    QString lerngruppe;

    friend bool operator==(const Klassenarbeit&, const Klassenarbeit&) = default;
};

// A new sheet of the mode with a fresh id, today's date and the given table.
Klassenarbeit neue_klassenarbeit(Modus modus, const QDateTime& jetzt);

// The grade of one row, worked out as the one-pupil road works it out.
struct Bewertung {
    enum class Art { Fehlt, Ungueltig, Benotet };
    Art art = Art::Fehlt;
    double wert = 0;               // points (the tasks' sum) or errors
    QString note;                  // grade code
    QString text;                  // grade text
    std::optional<double> prozent; // points mode
    double maximum = 0;            // points mode: the sheet's maximum
    // For the value cell: why it counts nowhere (Ungueltig), or a hint that
    // it is graded but unusual (points above the maximum).
    QString hinweis;
    // With tasks: per task an explanation when its cell is wrong, else empty.
    QStringList aufgaben_hinweise;
    // With tasks: each task's points (an empty cell 0); for a graded row.
    std::vector<double> aufgaben_punkte;
};

// The maximum of the sheet: the tasks' sum, or the typed maximum. Throws
// Fehler with a German description when it is no number above zero.
double maximum(const Klassenarbeit& blatt);

Bewertung bewerte(const Klassenarbeit& blatt, const Schueler& zeile);

// The grade code bewerte gives a graded row of `wert` (points or errors, not
// negative); in points mode `max_p` is the sheet's maximum (see maximum).
QString note_von_wert(const Klassenarbeit& blatt, double wert, double max_p);
std::vector<Bewertung> bewerte_alle(const Klassenarbeit& blatt);

// The value of a grade code in hundredths under the form: "2-" gives 200
// (Ganz), 225 (Viertel) or 230 (Drittel); none for a code without a base
// grade (see grundnote), which counts in no figure.
std::optional<int> notenwert_hundertstel(const QString& note, DurchschnittsForm form);

struct Kennzahlen {
    std::array<int, 6> spiegel{}; // count per base grade 1..6
    int schueler = 0;             // rows with a name or a value
    int benotet = 0;              // with a grade, ohne_notenwert included
    int fehlt = 0;
    int ungueltig = 0;
    // Graded with a code that has no base grade (see grundnote): counted
    // as graded, left out of the Notenspiegel, the average and the share.
    int ohne_notenwert = 0;
    int anzahl_5_6 = 0;
    // The average in hundredths, rounded half up from the exact quotient.
    std::optional<int> durchschnitt_hundertstel;
    std::optional<double> mittel_punkte;  // points mode
    std::optional<double> mittel_prozent; // points mode
    double summe_punkte = 0;              // points mode: of the graded rows
    std::vector<double> aufgaben_summe;   // with tasks: per task, of the graded rows
    double maximum = 0;                   // points mode: the sheet's maximum
    bool ueber_grenze = false;

    // The rows the figures are made of: the denominator of the share of 5 and 6.
    int mit_notenwert() const { return benotet - ohne_notenwert; }
};

// Whether `anzahl_5_6` of `benotet` lies above the limit, compared exactly in
// whole numbers (never on a rounded percent).
bool ueber_grenze(int anzahl_5_6, int benotet, Genehmigungsgrenze grenze);

Kennzahlen berechne_kennzahlen(const Klassenarbeit& blatt,
                               const std::vector<Bewertung>& bewertungen,
                               Genehmigungsgrenze grenze);

// The row's percent as shown everywhere ("21,3 %", rounded half up from
// the exact fraction); empty unless graded in points mode.
QString prozent_text(const Bewertung& b);
// The mean percent of the graded rows the same way; empty without one.
QString mittel_prozent_text(const Kennzahlen& k);

// Texts for the window and the documents.
QString form_text(DurchschnittsForm form);      // "ganze Noten", ...
QString grenze_text(Genehmigungsgrenze grenze); // "keine", "mehr als 30 %", ...
QString hundertstel_text(int hundertstel);      // 430 -> "4,30"
QString anteil_text(int anzahl, int von);       // "5 von 10 (50 %)"
QString warnung_text(const Kennzahlen& k, Genehmigungsgrenze grenze); // empty when not above
QString datum_text(const QDate& datum);                               // "16.12.2026"

// The head in one line, e.g. "Klassenarbeit Nr. 2 – Mathematik – 7b – 16.12.2026".
QString kopf_text(const Klassenarbeit& blatt);

// The sheet's key as a ready table (points for its maximum, or its limits).
// Throws the same failures as the view's key window for a bad maximum.
SchluesselTabelle schluessel_tabelle(const Klassenarbeit& blatt);

// The rows with grades as a ready table (Name, Punkte/Fehler, Note,
// Notentext, Prozent), for copying and the name list.
SchluesselTabelle ergebnis_tabelle(const Klassenarbeit& blatt,
                                   const std::vector<Bewertung>& bewertungen);

} // namespace zw
