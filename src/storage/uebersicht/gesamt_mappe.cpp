/*
 * Describes the workbook as two sheets whose rows are made on demand, and hands them to the
 * workbook writer. The first sheet turns each result into typed cells, with geloggte_zahl deciding
 * whether a logged value becomes a number or stays text. The second sheet refers back to the first
 * by formulas that match on the pupil number, so both must number the groups alike. Each formula
 * is given the result computed here from the same rows. The groups must cover the rows in
 * ascending order, because a row's group is found by moving forward through their ends.
 */
#include "storage/uebersicht/gesamt_mappe.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>

namespace zw {

namespace {

using mappe::Blatt;
using mappe::Spalte;
using mappe::Zelle;

// Columns of "Übersicht".
enum { DATUM, NAME, FACH_THEMA, ART, PUNKTE, FEHLER, NOTE, NOTENWERT, BESCHREIBUNG, NUMMER };
// Columns of "Schüler".
enum { S_NUMMER, S_NAME, S_ERGEBNISSE, S_DURCHSCHNITT };

// In a spreadsheet format "mm" means the month, but the minutes when it follows "hh".
const QString DATUMSFORMAT = QStringLiteral("dd.mm.yyyy hh:mm");

// The format that shows a logged number with its own decimals ("43.5" as
// "43,5" in a German spreadsheet, "42.0" as "42,0", "1.25" as "1,25").
QString _zahlenformat(const QString& geloggt) {
    // Counting the characters after the point would be wrong here: "1.5e-7" would seem to have
    // four decimals.
    if (geloggt.contains(QLatin1Char('e')) || geloggt.contains(QLatin1Char('E')))
        return QStringLiteral("General");
    const qsizetype punkt = geloggt.indexOf(QLatin1Char('.'));
    const qsizetype stellen = punkt < 0 ? 0 : geloggt.size() - punkt - 1;
    if (stellen <= 1)
        return {}; // the column's "0.0"
    // "1.25" has two decimals and gets "0.00"; the zeros stop at 30.
    return QStringLiteral("0.") + QString(std::min<qsizetype>(stellen, 30), QLatin1Char('0'));
}

Zelle _zahl_oder_text(const QString& geloggt) {
    if (const auto z = geloggte_zahl(geloggt))
        return Zelle::als_zahl(*z, geloggt, _zahlenformat(geloggt));
    return Zelle::als_text(geloggt);
}

// The sheet name as a formula refers to it.
QString _bezug(const char* blatt, const char* spalte) {
    // Gives for example 'Übersicht'!$J:$J. Taking the whole column keeps the formula independent
    // of the number of rows; the header cell is text, which COUNT and AVERAGE pass over.
    return QStringLiteral("'%1'!$%2:$%2").arg(QString::fromUtf8(blatt), QLatin1String(spalte));
}

} // namespace

std::optional<double> geloggte_zahl(const QString& text) {
    // The program logs numbers in the C form (digits, ".", exponent); a
    // leading "+", white space, a comma or anything else is not its form.
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    for (const char c : bytes) {
        // from_chars alone would accept "inf" and "nan"; their letters are turned down here.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    // The loop lets "+" through only for exponents such as "1e+16".
    if (bytes.front() == '+')
        return std::nullopt;
    double wert = 0;
    const char* ende = bytes.constData() + bytes.size();
    const auto [p, ec] = std::from_chars(bytes.constData(), ende, wert);
    // The whole text has to be used up: "1.2.3" stops at the second point and is refused, as is a
    // lone "-", which has no digits, and "1e999", which is out of range.
    if (ec != std::errc() || p != ende || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

std::vector<mappe::Blatt> gesamt_mappen_blaetter(const UnifiedRows& rows,
                                                 const SchuelerGruppen& gruppen) {
    // Static, so the row function can use it without a capture after this function has returned.
    static const QString LERNZIELKONTROLLE = QStringLiteral("Lernzielkontrolle");

    Blatt uebersicht;
    uebersicht.name = QString::fromUtf8(GESAMT_MAPPE_BLATT);
    // The order must match the enum of this sheet's columns, by which the row function fills its
    // cells, and the column letters in the formulas below.
    uebersicht.spalten = {
        {QStringLiteral("Datum"), DATUMSFORMAT},
        {QStringLiteral("Name"), {}, true},
        {QStringLiteral("Fach/Thema"), {}, true},
        {QStringLiteral("Art"), {}, true},
        {QStringLiteral("Punkte"), QStringLiteral("0.0")},
        {QStringLiteral("Fehler"), QStringLiteral("0.0")},
        {QStringLiteral("Note"), {}, true, false, 50, true},
        {QStringLiteral("Notenwert"), QStringLiteral("0"), false, false, 50, true},
        {QStringLiteral("Beschreibung"), {}, true, false, 60},
        {QStringLiteral("Schüler-Nr."), QStringLiteral("0"), false, true},
    };
    uebersicht.zeilen = qsizetype(rows.size());
    // The group index lives in the function object and carries over from row to row. With groups
    // ending at 3 and 5, row 3 moves it from 0 to 1. If an earlier row is asked for again, such as
    // row 0 on a second pass, the search restarts at the first group.
    uebersicht.zeile = [&rows, &gruppen, gruppe = std::size_t(0)](qsizetype i,
                                                                  std::vector<Zelle>& z) mutable {
        const UnifiedRow& r = rows[std::size_t(i)];
        // Rows come in order, so the group only ever moves on.
        if (gruppe > 0 && i < gruppen[gruppe - 1].bis)
            gruppe = 0;
        while (gruppe < gruppen.size() && i >= gruppen[gruppe].bis)
            ++gruppe;

        const QDateTime zeit = _parse_date_safe(r.datum);
        // An invalid date has the year 0 in Qt, so a stamp that yields no date, or one in year 1,
        // is shown as its logged text.
        z[DATUM] =
            zeit.date().year() > 1 ? Zelle::als_zeitpunkt(zeit, r.datum) : Zelle::als_text(r.datum);
        z[NAME] = Zelle::als_text(r.name);
        z[FACH_THEMA] = Zelle::als_text(r.fach_thema);
        z[ART] = Zelle::als_text(r.art);
        // Just one of the two columns is assigned; the other cell stays as it was handed in.
        z[r.art == LERNZIELKONTROLLE ? PUNKTE : FEHLER] = _zahl_oder_text(r.punkte_fehler);
        z[NOTE] = Zelle::als_text(r.note);
        // The base grade as the statistics count it (none when the code has none).
        const Statistik s = _calc_stats(std::span<const UnifiedRow>(&r, 1));
        if (s.count == 1)
            z[NOTENWERT] = Zelle::als_zahl(s.avg);
        z[BESCHREIBUNG] = Zelle::als_text(r.beschreibung);
        // Must equal the number the pupil's row gets on the second sheet (its index plus 1), or
        // COUNTIF and AVERAGEIF match the wrong results.
        z[NUMMER] = Zelle::als_zahl(double(gruppe + 1));
    };

    Blatt schueler;
    schueler.name = QString::fromUtf8(SCHUELER_BLATT);
    schueler.spalten = {
        {QStringLiteral("Nr."), QStringLiteral("0")},
        {QStringLiteral("Name"), {}, true},
        {QStringLiteral("Ergebnisse"), QStringLiteral("0")},
        {QStringLiteral("Durchschnittsnote"), QStringLiteral("0.00")},
    };
    // J and H are the letters of NUMMER (index 9) and NOTENWERT (index 7); moving a column means
    // changing them too.
    const QString nummern = _bezug(GESAMT_MAPPE_BLATT, "J");
    const QString notenwerte = _bezug(GESAMT_MAPPE_BLATT, "H");
    const auto schnitt = [](const QString& formel, const Statistik& s) {
        // A pupil without a grade that counts has no average: "–", as in the PDF.
        const QString mit_ersatz = QStringLiteral("=IFERROR(%1,\"–\")").arg(formel);
        // The second argument is the formula's present result, so its kind follows the case: a
        // number for an average, text for the dash. AVERAGE and AVERAGEIF fail with a division by
        // zero when no number matches, which IFERROR turns into that dash.
        return s.count > 0 ? Zelle::als_formel(mit_ersatz, s.avg)
                           : Zelle::als_textformel(mit_ersatz, QStringLiteral("–"));
    };
    schueler.zeilen = qsizetype(gruppen.size());
    // The column references and `schnitt` are copied because they are locals here; rows and groups
    // are only referred to.
    schueler.zeile = [&rows, &gruppen, nummern, notenwerte, schnitt](qsizetype i,
                                                                     std::vector<Zelle>& z) {
        const SchuelerGruppe& g = gruppen[std::size_t(i)];
        // The header takes sheet row 1, so pupil 0 is in row 2 and its number 1 in A2.
        const QString zelle = QStringLiteral("A%1").arg(i + 2);
        z[S_NUMMER] = Zelle::als_zahl(double(i + 1));
        // The group's title as the document has it.
        z[S_NAME] = Zelle::als_text(g.ohne_namen ? QStringLiteral("Ohne Namen") : g.name);
        // `bis` is one past the group's last row: from 3 to 5 makes 2 results.
        z[S_ERGEBNISSE] = Zelle::als_formel(QStringLiteral("=COUNTIF(%1,%2)").arg(nummern, zelle),
                                            double(g.bis - g.von));
        const Statistik s = _calc_stats(
            std::span<const UnifiedRow>(rows.data() + g.von, std::size_t(g.bis - g.von)));
        z[S_DURCHSCHNITT] =
            schnitt(QStringLiteral("AVERAGEIF(%1,%2,%3)").arg(nummern, zelle, notenwerte), s);
    };
    // Below the table, outside its filter and sorting: all results.
    Zelle alle = Zelle::als_text(QStringLiteral("Alle Ergebnisse"));
    alle.fett = true;
    Zelle anzahl =
        Zelle::als_formel(QStringLiteral("=COUNT(%1)").arg(nummern), double(rows.size()));
    anzahl.fett = true;
    // Averages the single results, not the pupils' averages: grades 1, 1, 1 of one pupil and 4 of
    // another give 1.75, not 2.5.
    Zelle gesamt = schnitt(QStringLiteral("AVERAGE(%1)").arg(notenwerte), _calc_stats(rows));
    gesamt.fett = true;
    // The empty first cell puts the label under the names and the two totals under their own
    // columns.
    schueler.darunter.push_back({Zelle::leer(), alle, anzahl, gesamt});

    std::vector<Blatt> blaetter;
    blaetter.push_back(std::move(uebersicht));
    blaetter.push_back(std::move(schueler));
    return blaetter;
}

std::vector<mappe::Kuerzung>
schreibe_gesamt_arbeitsmappe(const QString& pfad, const UnifiedRows& rows,
                             const SchuelerGruppen& gruppen,
                             const std::function<void()>& zwischendurch) {
    // The sheets are a temporary that lasts until the writer returns, so their row functions stay
    // valid while it calls them.
    return mappe::schreibe_arbeitsmappe(pfad, gesamt_mappen_blaetter(rows, gruppen), zwischendurch);
}

} // namespace zw
