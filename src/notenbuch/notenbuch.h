#pragma once

// The gradebook ("Notenbuch") of one learning group: a class, a subject and
// a school year, its pupils, every grade of theirs and the report grades the
// teacher decides. Plain data without widgets; the rules that turn grades
// into suggestions are in notenbuch_rechnung.h, the file in
// notenbuch_datei.h.

#include "grading/tendenz.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zw {

// ---- Limits --------------------------------------------------------------

inline constexpr int NOTENBUCH_HOECHSTENS_SCHUELER = 200;
inline constexpr int NOTENBUCH_HOECHSTENS_LEISTUNGEN = 500;
// Names, titles, class, subject, course, kinds and a stored cell (characters).
inline constexpr int NOTENBUCH_HOECHSTENS_NAME = 200;
// Remarks and reasons (characters).
inline constexpr int NOTENBUCH_HOECHSTENS_TEXT = 2000;
inline constexpr int NOTENBUCH_HOECHSTENS_BEREICHE = 3;
inline constexpr int NOTENBUCH_HOECHSTES_GEWICHT = 10;
inline constexpr int NOTENBUCH_HOECHSTES_BEREICHSGEWICHT = 100;
// A grade's source: its stamp and value (characters); its name is a name.
inline constexpr int NOTENBUCH_HOECHSTENS_HERKUNFT = 40;
// Grades taken from the logs in one group: a hundred per pupil of the
// largest group, far more than a year's make-up results and dictations,
// and what keeps the largest file within what is read.
inline constexpr int NOTENBUCH_HOECHSTENS_HERKUENFTE = 20000;

// ---- The rules -----------------------------------------------------------

// How a shown total of exactly x,50 becomes a suggestion.
enum class Rundung { SchlechtereNote, BessereNote, LehrkraftEntscheidet };

// Where the year's suggestion comes from: the first half-year's grade and the
// second half's total in a ratio, or all grades of the year.
enum class Jahresmodus { EinsZuZwei, DreiZuSieben, EinsZuEins, AlleNoten };

// The two report moments.
enum class Zeitpunkt { Halbjahr, Schuljahr };

struct Bereich {
    QString name;
    int gewicht = 1; // 1..100, read as a ratio with the other areas
    friend bool operator==(const Bereich&, const Bereich&) = default;
};

// What "+ Note" fills in for a kind: its area and weight.
struct ArtVorgabe {
    QString art;
    int bereich = 0;
    int gewicht = 1;
    friend bool operator==(const ArtVorgabe&, const ArtVorgabe&) = default;
};

struct Regeln {
    QString vorlage;               // the preset's name
    bool geaendert = false;        // edited after the preset was chosen
    std::vector<Bereich> bereiche; // 1 to 3; one area is the pool
    // The Bavarian Gymnasium's rule: the first two areas count 1 : 1 while
    // the group has at most two Schulaufgaben (weight above 0) in the
    // period, 2 : 1 from the third; the typed area weights are then unused.
    bool bayern_gso = false;
    Tendenz tendenz = Tendenz::Drittel;
    Rundung rundung = Rundung::SchlechtereNote;
    // The "Grenzfall" band: a shown total whose hundredths lie in it.
    int grenzfall_von = 41;
    int grenzfall_bis = 59;
    Jahresmodus jahr = Jahresmodus::EinsZuZwei;
    // "weniger als N Noten".
    int mindestnoten = 2;
    // Default area and weight per kind ("+ Note"); a kind not named (the
    // teacher's own word) goes to the last area ("mündlich und sonstige"
    // where there are two) with weight 1.
    std::vector<ArtVorgabe> arten;
    friend bool operator==(const Regeln&, const Regeln&) = default;
};

// The kinds of grade columns offered in the window; the teacher may type
// another word.
const QStringList& leistungsarten();

// The presets' names, the default first.
const QStringList& vorlagen();
inline const QString EIGENE_GEWICHTUNG = QStringLiteral("Eigene Gewichtung");

// The rules of a preset (nullopt for an unknown name).
std::optional<Regeln> vorlage(const QString& name);

// The preset's name with the note when the rules were changed after it:
// "Hessen Hauptfach (schriftlich ½) (geändert)".
QString vorlage_text(const Regeln& regeln);

// The area and weight "+ Note" fills in for a kind.
ArtVorgabe vorgabe_fuer_art(const Regeln& regeln, const QString& art);

// Typing area weights turns the Bavarian rule off, and any edit marks the
// preset as changed: the window sets rules through these.
void setze_bereichsgewicht(Regeln& regeln, int bereich, int gewicht);
void markiere_geaendert(Regeln& regeln);

// ---- The group -----------------------------------------------------------

struct NotenbuchSchueler {
    QString id; // 8 hex digits, never shown
    QString anzeigename;
    QString nachname, vorname; // optional, from a class list
    QString schul_id;          // optional, the ID of a school's export
    QString bemerkung;         // optional, e.g. "Notenschutz: Rechtschreibung wird nicht bewertet"
    bool ausgetreten = false;  // grades kept, not on the lists
    // "Mitteilung an die Eltern am …", for each report moment.
    std::array<std::optional<QDate>, 2> mitteilung;
    friend bool operator==(const NotenbuchSchueler&, const NotenbuchSchueler&) = default;
};

// Where a grade came from when it was taken over from a result log: the
// log, and the record's stamp, name and value (points or errors) as logged.
// A record with this key is held by the group and not offered again.
enum class Protokoll { Punkte, Diktat };
struct Herkunft {
    Protokoll protokoll = Protokoll::Punkte;
    QString stempel; // "Datum" as logged: "12.10.2026 09:15"
    QString name;
    QString wert;
    friend bool operator==(const Herkunft&, const Herkunft&) = default;
};
size_t qHash(const Herkunft& h, size_t seed = 0);

struct Leistung {
    QString id; // 8 hex digits
    QDate datum;
    int bereich = 0; // index into the rules' areas
    QString art;
    QString titel;
    int gewicht = 1; // 0..10; 0 is shown and not counted
    // Grade code per pupil id; a pupil without a grade has no entry.
    QHash<QString, QString> noten;
    // Per pupil id: the log record a grade was taken from (none for a
    // typed grade).
    QHash<QString, Herkunft> herkunft;
    // The class sheet (its id) whose grades this column shows; empty for a
    // column of typed grades. A linked column stores no grades of its own:
    // they are read from the sheet whenever the group is computed.
    QString klassenarbeit;
    friend bool operator==(const Leistung&, const Leistung&) = default;
};

// The report grade the teacher set for a pupil and moment.
struct Entscheidung {
    int note = 0; // 1..6
    QString begruendung;
    QDate datum;
    std::optional<int> vorschlag; // the suggestion when it was decided
    friend bool operator==(const Entscheidung&, const Entscheidung&) = default;
};

struct Lerngruppe {
    QString id;        // 8 hex digits: the file's name
    QString schuljahr; // "2026/27": 1 August 2026 to 31 July 2027
    QString klasse, fach, kurs;
    QDate halbjahr_ende; // last day of the first half-year
    Regeln regeln;
    std::vector<NotenbuchSchueler> schueler;
    std::vector<Leistung> leistungen;
    // Per pupil id: the decisions of the half-year and of the year.
    QHash<QString, std::array<std::optional<Entscheidung>, 2>> entscheidungen;
    friend bool operator==(const Lerngruppe&, const Lerngruppe&) = default;
};

// A new id of 8 hex digits.
QString neue_notenbuch_id();

// A new group for the school year in which `heute` lies, with the default
// preset and the first half-year ending on 31 January.
Lerngruppe neue_lerngruppe(const QDate& heute);

// The school year "2026/27" as its first and last day; nullopt unless the
// text has that form (the second year following the first).
struct Zeitraum {
    QDate von, bis;
    bool enthaelt(const QDate& d) const { return d >= von && d <= bis; }
};
std::optional<Zeitraum> schuljahr_zeitraum(const QString& schuljahr);

// The dates whose grades count at a moment: the first half-year (from
// 1 August to halbjahr_ende), the second half (the day after to 31 July) or
// the whole year. nullopt when the school year or its half-year end is invalid.
enum class Abschnitt { ErstesHalbjahr, ZweitesHalbjahr, Schuljahr };
std::optional<Zeitraum> zeitraum(const Lerngruppe& gruppe, Abschnitt abschnitt);

// "+ Note": a new column of the kind dated `datum`, with the area and weight
// the rules give the kind, a new id and the kind as its title.
Leistung neue_leistung(const Lerngruppe& gruppe, const QString& art, const QDate& datum);

// A typed cell: the text without white space at its ends (a block pasted
// from a spreadsheet brings spaces and carriage returns); an empty text
// removes the grade (and its source). Any other text is kept as typed and
// counts nowhere.
void setze_note(Leistung& leistung, const QString& schueler_id, const QString& text);

// Why a typed grade code is not one (German, for the cell's tooltip), or an
// empty text for a valid code or an empty cell.
QString notencode_fehler(const QString& code);

// Checks the limits and the values a file must hold (the rules' ranges, the
// areas of the columns, unique ids). Throws Fehler with a German description.
void pruefe_lerngruppe(const Lerngruppe& gruppe);

} // namespace zw
