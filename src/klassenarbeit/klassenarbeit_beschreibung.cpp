/*
 * Describes a sheet's columns and key figures once, so that the window, the page, the workbook and
 * the result table draw on the same definitions. Builder functions held in two static tables
 * append Spalte or Kennzahl entries; spalten() runs the one set and keeps the columns of a place,
 * kennzahlen() runs the other. The grades and the Kennzahlen have to be worked out beforehand,
 * since they come in as arguments. Workbook formulas refer to columns as [key] and to other
 * figures as {key}, which ties the builders together through their keys. kennzahl_zeilen() then
 * gathers the figures into lines for one place, and ergebnis_tabelle() fills the rows for the list
 * and for copying.
 */
#include "klassenarbeit/klassenarbeit_beschreibung.h"

#include "common/fehler.h"
#include "common/zahlen.h"

#include <algorithm>

namespace zw {

namespace {

using mappe::Zelle;

bool _benotet(const ZeilenSicht& z) {
    return z.bewertung.art == Bewertung::Art::Benotet;
}

// A task's points as typed: a number when it counts, the typed text when
// it is wrong, nothing when empty.
Zelle _aufgaben_zelle(const QString& text, const QString& hinweis) {
    // Blanks alone count as empty, so the cell stays empty instead of holding spaces as text.
    if (trimme(text).isEmpty())
        return Zelle::leer();
    // A cell with a hint stays text even if it reads as a number, so the workbook's sums pass over
    // it.
    if (hinweis.isEmpty()) {
        try {
            // A failed reading is no error here: the empty handler lets control fall through to
            // the typed text.
            return Zelle::als_zahl(lese_zahl(text));
        } catch (const Fehler&) {
        }
    }
    return Zelle::als_text(text);
}

void _name(const Klassenarbeit&, std::vector<Spalte>& s) {
    Spalte c;
    c.schluessel = QStringLiteral("name");
    c.titel = QStringLiteral("Name");
    c.text = [](const ZeilenSicht& z) { return trimme(z.schueler.name); };
    // Editing gets the name as typed, while the display and the workbook trim it.
    c.eingabe = [](const Schueler& s) { return s.name; };
    c.setze = [](Schueler& s, const QString& t) { s.name = t; };
    // The title is copied at this point, so it has to be set before.
    c.mappe = {c.titel, {}, true, false, 40};
    c.zelle = [](const ZeilenSicht& z) { return Zelle::als_text(trimme(z.schueler.name)); };
    s.push_back(std::move(c));
}

void _aufgaben(const Klassenarbeit& blatt, std::vector<Spalte>& s) {
    // The functions below outlive the loop, so they capture the index k by value and look the task
    // up in the row they are given.
    for (int k = 0; k < int(blatt.aufgaben.size()); ++k) {
        const Aufgabe& a = blatt.aufgaben[std::size_t(k)];
        Spalte c;
        // Keys count from one: index 0 becomes "aufgabe1", the key that the formulas of the task
        // analysis refer to.
        c.schluessel = QStringLiteral("aufgabe%1").arg(k + 1);
        // Both arguments go in with one call, so a task name that itself contains "%2" is not
        // replaced a second time.
        c.titel = QStringLiteral("%1 (%2)").arg(a.name, deutsche_zahl(a.max));
        // Without Spalte::Liste the tasks stay out of the result table and out of what is copied
        // from it.
        c.orte = Spalte::Tabelle | Spalte::Mappe;
        c.rechts = true;
        c.aufgabe = k;
        // value(k) gives an empty string when the row holds fewer entries than there are tasks, so
        // short rows need no filling up first.
        c.text = [k](const ZeilenSicht& z) { return z.schueler.aufgaben.value(k); };
        c.eingabe = [k](const Schueler& s) { return s.aufgaben.value(k); };
        c.setze = [k](Schueler& s, const QString& t) {
            // Writing past the end needs the list to grow first. With one entry and k = 2 it grows
            // to three, and the skipped entry 1 stays empty.
            if (s.aufgaben.size() <= k)
                s.aufgaben.resize(k + 1);
            s.aufgaben[k] = t;
        };
        c.hinweis = [k](const Bewertung& b) { return b.aufgaben_hinweise.value(k); };
        c.mappe = {c.titel, {}};
        c.zelle = [k](const ZeilenSicht& z) {
            return _aufgaben_zelle(z.schueler.aufgaben.value(k),
                                   z.bewertung.aufgaben_hinweise.value(k));
        };
        s.push_back(std::move(c));
    }
}

// Points or errors: typed without tasks, the tasks' sum with them.
void _wert(const Klassenarbeit& blatt, std::vector<Spalte>& s) {
    // The count is captured by value below, so the cell function fits the number of tasks the
    // sheet had when the column was built.
    const int aufgaben = int(blatt.aufgaben.size());
    Spalte c;
    c.schluessel = QStringLiteral("wert");
    c.titel = blatt.modus == Modus::Punkte ? QStringLiteral("Punkte") : QStringLiteral("Fehler");
    c.rechts = true;
    c.text = [](const ZeilenSicht& z) {
        return _benotet(z) ? deutsche_zahl(z.bewertung.wert) : QString();
    };
    // With tasks the column has neither eingabe nor setze, because its value follows from the
    // tasks and is not typed.
    if (aufgaben == 0) {
        c.eingabe = [](const Schueler& s) { return s.wert; };
        c.setze = [](Schueler& s, const QString& t) { s.wert = t; };
    }
    c.hinweis = [](const Bewertung& b) { return b.hinweis; };
    c.mappe = {c.titel, {}};
    c.zelle = [aufgaben](const ZeilenSicht& z) {
        if (aufgaben > 0) {
            // The sum as a formula, so a corrected task changes it.
            if (!_benotet(z))
                return Zelle::leer();
            // Relies on the name standing in column A and the tasks following from B without a
            // gap. Three tasks in workbook row 5 give index 3, which is "D", and so "=SUM(B5:D5)";
            // the sum already worked out is handed over with the formula.
            return Zelle::als_formel(
                QStringLiteral("=SUM(B%1:%2%1)")
                    .arg(QString::number(z.mappen_zeile), mappen_spaltenname(aufgaben)),
                z.bewertung.wert);
        }
        if (_benotet(z))
            return Zelle::als_zahl(z.bewertung.wert);
        // An invalid value goes in as text, which the workbook's AVERAGE over this column passes
        // over.
        if (!trimme(z.schueler.wert).isEmpty())
            return Zelle::als_text(z.schueler.wert); // counts nowhere, as typed
        return Zelle::leer();
    };
    s.push_back(std::move(c));
}

// The display leaves a row without name and value blank, whereas an absent pupil with a name reads
// "fehlt".
QString _note_text(const ZeilenSicht& z) {
    if (_benotet(z))
        return z.bewertung.note;
    if (z.bewertung.art == Bewertung::Art::Ungueltig)
        return QStringLiteral("ungültig");
    return trimme(z.schueler.name).isEmpty() ? QString() : QStringLiteral("fehlt");
}

void _note(const Klassenarbeit&, std::vector<Spalte>& s) {
    Spalte c;
    c.schluessel = QStringLiteral("note");
    c.titel = QStringLiteral("Note");
    c.rechts = true;
    c.grau_ohne_note = true;
    c.text = _note_text;
    c.mappe = {c.titel, {}, true, false, 50, true};
    // Unlike the display, an ungraded row gets one of the two words here even without a name. The
    // formulas for the counts and the task analysis compare with exactly these words, so a changed
    // spelling has to be changed there too.
    c.zelle = [](const ZeilenSicht& z) {
        if (_benotet(z))
            return Zelle::als_text(z.bewertung.note);
        return Zelle::als_text(z.bewertung.art == Bewertung::Art::Fehlt
                                   ? QStringLiteral("fehlt")
                                   : QStringLiteral("ungültig"));
    };
    s.push_back(std::move(c));
}

// The grade's value under the sheet's form of the average, so the
// workbook's average is one formula.
void _notenwert(const Klassenarbeit& blatt, std::vector<Spalte>& s) {
    Spalte c;
    c.schluessel = QStringLiteral("notenwert");
    c.titel = QStringLiteral("Notenwert");
    c.orte = Spalte::Mappe;
    c.rechts = true;
    c.text = [](const ZeilenSicht& z) {
        // The lookup runs before the check for a grade; for an ungraded row its result is dropped
        // in the next line.
        const std::optional<int> w = notenwert_hundertstel(z.bewertung.note, z.blatt.form);
        return _benotet(z) && w ? hundertstel_text(*w) : QString();
    };
    c.mappe = {c.titel, form_zeile(blatt.form).mappen_format, false, false, 50, true};
    c.zelle = [](const ZeilenSicht& z) {
        // A code without a base grade has no value: no figure counts it.
        if (_benotet(z)) {
            // Dividing by 100.0 keeps the fraction: 225 gives 2.25, where a whole-number division
            // would give 2.
            if (const std::optional<int> w = notenwert_hundertstel(z.bewertung.note, z.blatt.form))
                return Zelle::als_zahl(*w / 100.0);
        }
        return Zelle::leer();
    };
    s.push_back(std::move(c));
}

void _notentext(const Klassenarbeit&, std::vector<Spalte>& s) {
    Spalte c;
    c.schluessel = QStringLiteral("notentext");
    c.titel = QStringLiteral("Notentext");
    c.text = [](const ZeilenSicht& z) { return _benotet(z) ? z.bewertung.text : QString(); };
    c.mappe = {c.titel, {}, true};
    c.zelle = [](const ZeilenSicht& z) {
        return _benotet(z) ? Zelle::als_text(z.bewertung.text) : Zelle::leer();
    };
    s.push_back(std::move(c));
}

void _prozent(const Klassenarbeit& blatt, std::vector<Spalte>& s) {
    // A dictation has no percentage, so the column is not added at all and no place has to hide
    // it.
    if (blatt.modus != Modus::Punkte)
        return;
    Spalte c;
    c.schluessel = QStringLiteral("prozent");
    c.titel = QStringLiteral("Prozent");
    c.rechts = true;
    c.text = [](const ZeilenSicht& z) {
        return _benotet(z) ? prozent_text(z.bewertung) : QString();
    };
    c.mappe = {c.titel, QStringLiteral("0.0%")};
    c.zelle = [](const ZeilenSicht& z) {
        // The workbook's percent format multiplies by 100 itself, so 21.3 goes in as 0.213 and
        // shows as 21.3%.
        return _benotet(z) && z.bewertung.prozent ? Zelle::als_zahl(*z.bewertung.prozent / 100)
                                                  : Zelle::leer();
    };
    s.push_back(std::move(c));
}

// A count of rows: a whole number in the workbook.
Kennzahl _anzahl(QString schluessel, QString name, int wert, QString formel) {
    Kennzahl k;
    k.schluessel = std::move(schluessel);
    k.name = std::move(name);
    k.text = QString::number(wert);
    // A count has a number even when it is zero, whereas the averages and shares leave zahl unset
    // when there is nothing to divide by.
    k.zahl = wert;
    k.formel = std::move(formel);
    k.format = QStringLiteral("0");
    return k;
}

// The panel's line of the counts, and the page's "Teilnahme".
Platz _im_fenster(int rang, const char* zeile, QString beschriftung, QString wert) {
    // The counts and the means are secondary lines.
    return {rang, QString::fromLatin1(zeile), std::move(beschriftung), std::move(wert), rang >= 2};
}
Platz _auf_der_seite(int rang, QString zeile, QString wert) {
    // The label stays empty because the value brings its own word, such as "25 Schüler";
    // kennzahl_zeilen() then adds it without a prefix.
    return {rang, std::move(zeile), {}, std::move(wert)};
}

// Both counts serve twice, as the formula of their own figure and as what is subtracted to get the
// graded rows. The words must equal those the note column writes.
const QString FEHLT_FORMEL = QStringLiteral("COUNTIF([note],\"fehlt\")");
const QString UNGUELTIG_FORMEL = QStringLiteral("COUNTIF([note],\"ungültig\")");
const QString TEILNAHME = QStringLiteral("Teilnahme");

void _durchschnitt(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    Kennzahl k;
    k.schluessel = QStringLiteral("durchschnitt");
    k.name = QStringLiteral("Durchschnitt (%1)").arg(form_text(c.blatt.form));
    // None when no row has a value: the text becomes a dash and zahl stays unset, so that nobody
    // takes a missing average for 0.
    const std::optional<int> d = c.k.durchschnitt_hundertstel;
    k.text = d ? QStringLiteral("%1 (%2)").arg(hundertstel_text(*d), form_text(c.blatt.form))
               : QStringLiteral("–");
    if (d)
        k.zahl = *d / 100.0;
    // The workbook rounds to two places as the program does, since ROUND takes halves of positive
    // numbers upwards. AVERAGE skips the empty cells of rows without a value.
    k.formel = QStringLiteral("ROUND(AVERAGE([notenwert]),2)");
    k.format = QStringLiteral("0.00");
    k.strich = true;
    k.fenster = _im_fenster(0, "lbl_durchschnitt", QStringLiteral("Durchschnitt"), k.text);
    k.seite = _auf_der_seite(0, QStringLiteral("Durchschnitt"), k.text);
    l.push_back(std::move(k));
}

void _teilnahme(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    const Kennzahlen& z = c.k;
    // The figures pushed here share the rank and line of their place, so the order of the pushes
    // is the order of the parts within the line.
    Kennzahl schueler = _anzahl(QStringLiteral("schueler"), QStringLiteral("Schüler"), z.schueler,
                                QStringLiteral("COUNTA([note])"));
    schueler.fenster = _im_fenster(2, "lbl_zahlen", QStringLiteral("Schüler"), schueler.text);
    schueler.seite = _auf_der_seite(3, TEILNAHME, QStringLiteral("%1 Schüler").arg(z.schueler));
    l.push_back(std::move(schueler));
    // Graded are the rows with a grade, with or without a value.
    Kennzahl benotet =
        _anzahl(QStringLiteral("benotet"), QStringLiteral("benotet"), z.benotet,
                QStringLiteral("COUNTA([note])-%1-%2").arg(FEHLT_FORMEL, UNGUELTIG_FORMEL));
    benotet.fenster = _im_fenster(2, "lbl_zahlen", QStringLiteral("benotet"), benotet.text);
    // The page names the graded rows without a value inside the graded.
    benotet.seite =
        _auf_der_seite(3, TEILNAHME,
                       z.ohne_notenwert > 0 ? QStringLiteral("%1 benotet (davon %2 ohne Notenwert)")
                                                  .arg(z.benotet)
                                                  .arg(z.ohne_notenwert)
                                            : QStringLiteral("%1 benotet").arg(z.benotet));
    l.push_back(std::move(benotet));
    Kennzahl fehlt =
        _anzahl(QStringLiteral("fehlt"), QStringLiteral("fehlt"), z.fehlt, FEHLT_FORMEL);
    fehlt.fenster = _im_fenster(2, "lbl_zahlen", QStringLiteral("fehlt"), fehlt.text);
    // The verb follows the number: "1 fehlt", but "0 fehlen" and "3 fehlen".
    fehlt.seite = _auf_der_seite(
        3, TEILNAHME,
        (z.fehlt == 1 ? QStringLiteral("%1 fehlt") : QStringLiteral("%1 fehlen")).arg(z.fehlt));
    l.push_back(std::move(fehlt));
    // The panel names these two only when there are any.
    Kennzahl ungueltig = _anzahl(QStringLiteral("ungueltig"), QStringLiteral("ungültig"),
                                 z.ungueltig, UNGUELTIG_FORMEL);
    // An empty value drops the part from the line, while the figure itself stays in the list with
    // its number and formula.
    ungueltig.fenster = _im_fenster(2, "lbl_zahlen", QStringLiteral("ungültig"),
                                    z.ungueltig > 0 ? ungueltig.text : QString());
    ungueltig.seite = _auf_der_seite(
        3, TEILNAHME, z.ungueltig > 0 ? QStringLiteral("%1 ungültig").arg(z.ungueltig) : QString());
    l.push_back(std::move(ungueltig));
    // COUNT takes numbers only, and a code without a base grade leaves its notenwert cell empty.
    // With 20 graded rows and 18 numbers the formula gives 2.
    Kennzahl ohne = _anzahl(QStringLiteral("ohne_notenwert"), QStringLiteral("ohne Notenwert"),
                            z.ohne_notenwert, QStringLiteral("{benotet}-COUNT([notenwert])"));
    const QString ohne_text = z.ohne_notenwert > 0 ? ohne.text : QString();
    ohne.fenster = _im_fenster(2, "lbl_zahlen", QStringLiteral("ohne Notenwert"), ohne_text);
    l.push_back(std::move(ohne));
}

// The share of 5 and 6 is taken of the rows with a value.
void _anteil(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    // 4.5 parts the grades under each form of the average: 4- is at most 4.3 and 5+ at least 4.7.
    // ISNUMBER is needed because a spreadsheet ranks text above any number, so a text cell would
    // otherwise count as a 5 or 6.
    l.push_back(_anzahl(QStringLiteral("anzahl_5_6"), QStringLiteral("Noten 5 und 6"),
                        c.k.anzahl_5_6, QStringLiteral("SUMPRODUCT(ISNUMBER([notenwert])*([notenwert]>4.5))")));
    Kennzahl k;
    k.schluessel = QStringLiteral("anteil_5_6");
    k.name = QStringLiteral("Anteil der Noten 5 und 6");
    k.text = anteil_text(c.k.anzahl_5_6, c.k.mit_notenwert());
    // Guards the division: when no row has a value the share stays unset. With 12 graded rows, 2
    // of them without a value, and five grades of 5 or 6, it is 5 / 10 = 0.5.
    if (c.k.mit_notenwert() > 0)
        k.zahl = double(c.k.anzahl_5_6) / c.k.mit_notenwert();
    k.formel = QStringLiteral("{anzahl_5_6}/COUNT([notenwert])");
    k.format = QStringLiteral("0.0%");
    k.strich = true;
    k.fenster = _im_fenster(1, "lbl_anteil", k.name, k.text);
    k.seite = _auf_der_seite(1, k.name, k.text);
    l.push_back(std::move(k));
}

void _mittel(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    if (c.blatt.modus != Modus::Punkte)
        return;
    const std::optional<double> punkte = c.k.mittel_punkte, prozent = c.k.mittel_prozent;
    Kennzahl p;
    p.schluessel = QStringLiteral("mittel_punkte");
    p.name = QStringLiteral("Mittel Punkte");
    p.zahl = punkte;
    p.formel = QStringLiteral("AVERAGE([wert])");
    p.format = QStringLiteral("0.00");
    p.strich = true;
    Kennzahl q;
    q.schluessel = QStringLiteral("mittel_prozent");
    q.name = QStringLiteral("Mittel Prozent");
    if (prozent)
        q.zahl = *prozent / 100;
    q.formel = QStringLiteral("AVERAGE([prozent])");
    q.format = QStringLiteral("0.0%");
    q.strich = true;
    // The texts need both means. Without them they stay empty and the page gets no such line,
    // because neither figure is given a place there.
    if (punkte && prozent) {
        p.text = QStringLiteral("%1 Punkte").arg(fest_deutsch(*punkte, 2));
        q.text = mittel_prozent_text(c.k);
        // The page shows both means as one part, carried by the first figure, so the second sets
        // no place on the page.
        p.seite = _auf_der_seite(4, QStringLiteral("Mittel"),
                                 QStringLiteral("%1 (%2)").arg(p.text, q.text));
    }
    p.fenster = _im_fenster(3, "lbl_mittel", QStringLiteral("Mittel"), p.text);
    // The empty label keeps "Mittel" from appearing twice, as both figures share one line of the
    // panel.
    q.fenster = _im_fenster(3, "lbl_mittel", QString(), q.text);
    l.push_back(std::move(p));
    l.push_back(std::move(q));
}

// The limit chosen: a label in the workbook, a line on the page (the panel
// shows it as its choice).
void _grenze(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    // This entry has a text but neither number nor formula, and its name carries the chosen limit.
    Kennzahl k;
    k.schluessel = QStringLiteral("grenze");
    k.text = grenze_text(c.grenze);
    k.name = QStringLiteral("Genehmigungsgrenze: %1").arg(k.text);
    k.seite = _auf_der_seite(2, QStringLiteral("Genehmigungsgrenze"), k.text);
    l.push_back(std::move(k));
}

// The task analysis: per task the mean points of the graded rows and their
// share of the task's maximum; one line per task in the panel, one line of
// all tasks on the page.
void _aufgabenanalyse(const KennzahlKontext& c, std::vector<Kennzahl>& l) {
    if (c.blatt.modus != Modus::Punkte)
        return;
    for (std::size_t a = 0; a < c.blatt.aufgaben.size(); ++a) {
        const Aufgabe& aufgabe = c.blatt.aufgaben[a];
        const QString nr = QString::number(a + 1);
        // A task without a name is shown by its number, so its line can still be told from the
        // others.
        const QString name =
            trimme(aufgabe.name).isEmpty() ? QStringLiteral("Aufgabe ") + nr : trimme(aufgabe.name);
        // A list of sums shorter than the tasks counts as 0 for the rest instead of being read
        // past its end.
        const double summe = a < c.k.aufgaben_summe.size() ? c.k.aufgaben_summe[a] : 0;
        const bool da = c.k.benotet > 0;
        Kennzahl m;
        m.schluessel = QStringLiteral("aufgabe%1_mittel").arg(nr);
        m.name = QStringLiteral("Aufgabe %1: Mittel Punkte").arg(nr);
        if (da)
            m.zahl = summe / c.k.benotet;
        // Divides by the graded rows instead of using AVERAGE, because a graded pupil's empty task
        // counts 0 points. Three graded rows with 4, nothing and 5 points give 9 / 3 = 3, where
        // AVERAGE would give 4.5. The two conditions leave out the points typed in ungraded rows.
        m.formel = QStringLiteral("SUMIFS([aufgabe%1],[note],\"<>fehlt\",[note],\"<>ungültig\")"
                                  "/{benotet}")
                       .arg(nr);
        m.format = QStringLiteral("0.00");
        m.strich = true;
        Kennzahl q;
        q.schluessel = QStringLiteral("aufgabe%1_anteil").arg(nr);
        q.name = QStringLiteral("Aufgabe %1: Anteil am Maximum").arg(nr);
        // Continues the example: a mean of 3 for a task worth 5 gives 0.6.
        if (da)
            q.zahl = summe / c.k.benotet / aufgabe.max;
        // Builds on the mean's figure through its key, so the two keys have to change together.
        // The maximum is written into the formula as a fixed number.
        q.formel = QStringLiteral("{aufgabe%1_mittel}/%2").arg(nr, zahl_text(aufgabe.max));
        q.format = QStringLiteral("0.0%");
        q.strich = true;
        QString wert;
        // The percentage is taken from the sums, here 9 of 15, and not from the mean already
        // rounded for display. Reading m.zahl is allowed only under this condition, since it is
        // unset otherwise.
        if (da)
            wert = QStringLiteral("%1 von %2 Punkten (%3)")
                       .arg(fest_deutsch(*m.zahl, 2), deutsche_zahl(aufgabe.max),
                            prozent_text(summe, aufgabe.max * c.k.benotet));
        // The number in the line's key gives each task its own line in the panel; on the page the
        // common key joins them into one. The share needs no place of its own, as this text
        // already contains it.
        m.fenster = {5, QStringLiteral("lbl_aufgabe") + nr, name, wert, true};
        m.seite = _auf_der_seite(5, QStringLiteral("Aufgabenanalyse"),
                                 wert.isEmpty() ? QString() : name + QStringLiteral(": ") + wert);
        l.push_back(std::move(m));
        l.push_back(std::move(q));
    }
}

} // namespace

// Turns an index counted from zero into the column letters: 0 is "A", 25 is "Z", 26 is "AA". The
// letters have no zero, hence the n - 1 in each step: for 26, n = 27 gives "A" and leaves 1, which
// puts another "A" in front. A negative index gives an empty name.
QString mappen_spaltenname(int spalte) {
    QString name;
    for (int n = spalte + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// The order here is the order of the columns. The name has to stay first and the tasks second,
// because the sum formula of _wert counts on their letters. The reference is to the one shared
// table, so a changed row affects later calls of spalten().
std::vector<SpaltenZeile>& spalten_tabelle() {
    static std::vector<SpaltenZeile> tabelle = {_name,      _aufgaben,  _wert,   _note,
                                                _notenwert, _notentext, _prozent};
    return tabelle;
}

// `ort` is a set of bits, and a column stays if it shares at least one with it. Titles, formats
// and the number of task columns are fixed when this runs, so the columns have to be built again
// after the mode, the form or the tasks of the sheet changed.
std::vector<Spalte> spalten(const Klassenarbeit& blatt, unsigned ort) {
    std::vector<Spalte> alle;
    for (const SpaltenZeile& zeile : spalten_tabelle())
        zeile(blatt, alle);
    std::erase_if(alle, [ort](const Spalte& s) { return (s.orte & ort) == 0; });
    return alle;
}

// Hides just the rows that are absent and have no name; a value typed without a name still shows,
// even an invalid one.
bool zeile_gezeigt(const Schueler& s, const Bewertung& b) {
    return b.art != Bewertung::Art::Fehlt || !trimme(s.name).isEmpty();
}

// The order here is the order of kennzahlen() and, among figures of equal rank, the order within a
// place. As with the columns, the reference leads to the one shared table.
std::vector<KennzahlZeile>& kennzahlen_tabelle() {
    static std::vector<KennzahlZeile> tabelle = {_durchschnitt, _teilnahme,       _anteil,
                                                 _mittel,       _aufgabenanalyse, _grenze};
    return tabelle;
}

std::vector<Kennzahl> kennzahlen(const Klassenarbeit& blatt, const Kennzahlen& k,
                                 Genehmigungsgrenze grenze) {
    std::vector<Kennzahl> liste;
    const KennzahlKontext kontext{blatt, k, grenze};
    for (const KennzahlZeile& zeile : kennzahlen_tabelle())
        zeile(kontext, liste);
    return liste;
}

// `ort` picks the member to read, the figure's place in the panel or on the page, so one function
// serves both. A line takes its label and its secondary mark from the first figure that opens it.
std::vector<KennzahlZeilenText> kennzahl_zeilen(const std::vector<Kennzahl>& liste,
                                                Platz Kennzahl::*ort) {
    // The pointers lead into `liste`, which stays unchanged while they are in use; sorting them
    // avoids copying the figures.
    std::vector<const Kennzahl*> da;
    for (const Kennzahl& k : liste) {
        // A negative rank means that the figure does not appear in this place.
        if ((k.*ort).rang >= 0)
            da.push_back(&k);
    }
    // Has to be stable, so that figures of equal rank keep the order of their builders. The limit,
    // for example, is built last but moves on the page by its rank 2 between the share (1) and the
    // participation (3).
    std::stable_sort(da.begin(), da.end(), [ort](const Kennzahl* a, const Kennzahl* b) {
        return (a->*ort).rang < (b->*ort).rang;
    });
    std::vector<KennzahlZeilenText> zeilen;
    for (const Kennzahl* k : da) {
        const Platz& p = k->*ort;
        auto zeile = std::find_if(zeilen.begin(), zeilen.end(),
                                  [&](const KennzahlZeilenText& z) { return z.zeile == p.zeile; });
        if (zeile == zeilen.end())
            zeile = zeilen.insert(zeilen.end(), {p.zeile, {}, p.beschriftung, p.nebenbei});
        // Checked after the line was opened: a line whose values are all empty still comes out,
        // with no parts, so the caller learns of it and can show it as empty.
        if (p.wert.isEmpty())
            continue;
        zeile->teile.append(p.beschriftung.isEmpty()
                                ? p.wert
                                : QStringLiteral("%1: %2").arg(p.beschriftung, p.wert));
    }
    return zeilen;
}

SchluesselTabelle ergebnis_tabelle(const Klassenarbeit& blatt,
                                   const std::vector<Bewertung>& bewertungen) {
    const std::vector<Spalte> liste = spalten(blatt, Spalte::Liste);
    SchluesselTabelle t;
    t.titel = kopf_text(blatt);
    for (const Spalte& s : liste) {
        t.kopf.append(s.titel);
        t.rechts.append(s.rechts);
    }
    // Rows and grades belong together by index; stopping at the shorter list keeps a row without
    // its grade out of the table.
    for (std::size_t i = 0; i < blatt.zeilen.size() && i < bewertungen.size(); ++i) {
        if (!zeile_gezeigt(blatt.zeilen[i], bewertungen[i]))
            continue;
        const ZeilenSicht sicht{blatt, blatt.zeilen[i], bewertungen[i]};
        QStringList zeile;
        for (const Spalte& s : liste)
            zeile.append(s.text(sicht));
        t.zeilen.append(zeile);
    }
    return t;
}

// A spreadsheet would take a pasted cell with one of these first characters for a formula, so an
// apostrophe marks it as text: "=A1" becomes "'=A1". Later characters do not matter, so a grade
// "2-" stays as it is, as does a lone "-".
QString als_text_kopiert(const QString& zelle) {
    if (zelle.isEmpty() || zelle == QStringLiteral("-"))
        return zelle;
    const QChar erstes = zelle.front();
    if (erstes == u'=' || erstes == u'+' || erstes == u'-' || erstes == u'@')
        return QLatin1Char('\'') + zelle;
    return zelle;
}

SchluesselTabelle kopier_tabelle(const Klassenarbeit& blatt,
                                 const std::vector<Bewertung>& bewertungen) {
    // The marks go into this table alone; other users of ergebnis_tabelle() get the cells without
    // an apostrophe.
    SchluesselTabelle t = ergebnis_tabelle(blatt, bewertungen);
    for (QString& k : t.kopf)
        k = als_text_kopiert(k);
    for (QStringList& zeile : t.zeilen) {
        for (QString& zelle : zeile)
            zelle = als_text_kopiert(zelle);
    }
    return t;
}

} // namespace zw
