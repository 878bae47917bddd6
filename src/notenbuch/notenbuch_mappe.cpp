/*
 * Turns a gradebook into a two-sheet workbook whose means, totals and proposals are live formulas,
 * and into a plain table that can be copied as HTML or tab-separated text. The first sheet carries
 * the grades with area, weight, date and kind above them; the second computes from those rows, so
 * the column and row numbering of both has to stay in step. Results from berechne are stored
 * beside the formulas, which means the formulas here and the calculation there must follow the
 * same rules. Both sheets and the table take their pupils from _auf_der_liste, in the same order.
 * The row callbacks refer to the group instead of copying it, so it has to outlive the sheets.
 */
#include "notenbuch/notenbuch_mappe.h"

#include "notenbuch/notenbuch_rechnung.h"

#include <QDateTime>

namespace zw {

namespace {

using mappe::Blatt;
using mappe::Spalte;
using mappe::Zelle;

// Rows of the sheets as the spreadsheet numbers them.
constexpr int NOTEN_KOPF = 4;   // Bereich, Gewicht, Datum, Art
// Also used as a row number: the last row above the titles holds the weights, and the formula for
// the total reads them from there.
constexpr int ZEUGNIS_KOPF = 3; // von, bis, Gewicht
// One row for the column titles and one more because spreadsheet rows count from 1: 4 rows above,
// titles in row 5, first pupil in row 6. On the report sheet the same sum gives row 5.
constexpr int NOTEN_ERSTE = NOTEN_KOPF + 2;
constexpr int ZEUGNIS_ERSTE = ZEUGNIS_KOPF + 2;

// "A", …, "Z", "AA", … for a column from 0.
QString _spalte(int c) {
    QString s;
    // There is no digit for zero in this numbering, hence the shift by one before each division.
    // Column 26 becomes 27, gives "A" with 1 left over, then another "A": "AA".
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// Relative reference with the column from 0 and the row from 1, so (1, 6) is "B6".
QString _zelle(int c, int zeile) {
    return _spalte(c) + QString::number(zeile);
}

// Absolute reference, (1, 3) gives "$B$3". Used for header cells that have to stay put when a
// formula is copied to another row.
QString _fest(int c, int zeile) {
    return QStringLiteral("$%1$%2").arg(_spalte(c)).arg(zeile);
}

// The denominator must not be 0; callers pass only fractions taken from a filled optional.
double _wert(const Bruch& b) {
    return double(b.zaehler) / double(b.nenner);
}

// Indices into g.schueler of the pupils who haven't left. The position in this list decides the
// row on both sheets, so a report row finds its grades by position alone.
std::vector<int> _auf_der_liste(const Lerngruppe& g) {
    std::vector<int> wer;
    for (int i = 0; i < int(g.schueler.size()); ++i) {
        if (!g.schueler[std::size_t(i)].ausgetreten)
            wer.push_back(i);
    }
    return wer;
}

// Midnight makes the cell a whole day, so comparing it with the "von" and "bis" cells includes
// both end days.
Zelle _datum(const QDate& d) {
    Zelle z = Zelle::als_zeitpunkt(QDateTime(d, QTime(0, 0)), d.toString(Qt::ISODate));
    z.format = QStringLiteral("dd.mm.yyyy");
    return z;
}

Zelle _ganz(int n) {
    return Zelle::als_zahl(n, QString(), QStringLiteral("0"));
}

// A formula whose result is a number, or the empty text.
Zelle _formel(const QString& f, const std::optional<double>& ergebnis) {
    // The stored result has to match the formula's own outcome: no value corresponds to the
    // formula's "" branch and is therefore written as a text result, not as 0.
    return ergebnis ? Zelle::als_formel(f, *ergebnis) : Zelle::als_textformel(f, QString());
}

// One block of the report sheet: a moment's columns.
struct Block {
    // Columns count from 0, with the names in column 0. For two areas the half-year block has
    // means in 1 and 2, then total 3, shown total 4, proposal 5 and report grade 6; the year block
    // starts at 7.
    int erste = 0; // first column (the areas' means)
    int bereiche = 0;
    bool verhaeltnis = false; // the year under a ratio: second half's total and half-year grade
    int gesamt_2 = -1, halbjahresnote = -1;
    int gesamt = 0, gezeigt = 0, vorschlag = 0, zeugnis = 0;
    Zeitraum zeit;
    int letzte() const { return zeugnis; }
};

// Hands out the columns from left to right. The report grade has to come last, because letzte()
// returns it and the next block starts right after it.
Block _block(int erste, int bereiche, bool verhaeltnis, const Zeitraum& zeit) {
    Block b;
    b.erste = erste;
    b.bereiche = bereiche;
    b.verhaeltnis = verhaeltnis;
    b.zeit = zeit;
    int c = erste + bereiche;
    if (verhaeltnis) {
        b.gesamt_2 = c++;
        b.halbjahresnote = c++;
    }
    b.gesamt = c++;
    b.gezeigt = c++;
    b.vorschlag = c++;
    b.zeugnis = c++;
    return b;
}

class Formeln {
public:
    explicit Formeln(const Lerngruppe& g) {
        // Two columns per assessment, the grade as text and its value. Without assessments the
        // range still spans B to C, so the formulas keep a valid reference.
        const int letzte = 2 * std::max<int>(1, int(g.leistungen.size()));
        const auto zeile = [&](int r) {
            // The sheet name goes in without quotes, so it must be one a spreadsheet accepts bare,
            // without spaces for instance.
            return QStringLiteral("%1!%2:%3")
                .arg(QLatin1String(NOTENBUCH_MAPPE_NOTEN), _fest(1, r), _fest(letzte, r));
        };
        m_bereich = zeile(1);
        m_gewicht = zeile(2);
        m_datum = zeile(3);
        m_art = zeile(4);
        m_letzte = letzte;
    }

    // Spans the text columns as well, to have the same width as the header ranges; SUMPRODUCT
    // needs ranges of equal size.
    QString werte(int noten_zeile) const {
        return QStringLiteral("%1!%2:%3")
            .arg(QLatin1String(NOTENBUCH_MAPPE_NOTEN), _zelle(1, noten_zeile),
                 _zelle(m_letzte, noten_zeile));
    }

    // The counted weights of area `a` (from 1) in the block's period.
    QString bedingung(const Block& b, int a) const {
        // Each comparison gives 1 or 0, so an assessment outside the area or period drops to 0 and
        // the others keep their weight. Text columns drop out too, since their first row holds the
        // area's name and not its number. The dates come from rows 1 and 2 of the block's first
        // column.
        return QStringLiteral("(%1=%2)*(%3>=%4)*(%3<=%5)*%6")
            .arg(m_bereich)
            .arg(a)
            .arg(m_datum, _fest(b.erste, 1), _fest(b.erste, 2), m_gewicht);
    }

    // Weighted mean of one area, or "" when nothing counts. The values are passed to SUMPRODUCT as
    // a separate argument because it treats text there as 0, whereas multiplying by a grade text
    // would give an error. ISNUMBER keeps the weights of missing grades out of the divisor: 2 with
    // weight 2 and 4 with weight 1 give 8/3, and without the second grade 4/2.
    QString mittel(const Block& b, int a, int noten_zeile) const {
        const QString c = bedingung(b, a), w = werte(noten_zeile);
        return QStringLiteral("=IF(SUMPRODUCT(%1*ISNUMBER(%2))=0,\"\",SUMPRODUCT(%1,%2)/"
                              "SUMPRODUCT(%1*ISNUMBER(%2)))")
            .arg(c, w);
    }

    // The Bavarian rule's weight of the first area: 2 from the third
    // Schulaufgabe of weight above 0 in the period.
    QString bayern(const Block& b) const {
        // EXACT compares case-sensitively, which a plain = in a spreadsheet does not.
        return QStringLiteral("=IF(SUMPRODUCT(EXACT(%1,\"Schulaufgabe\")*(%2>0)*(%3>=%4)*(%3<=%5))"
                              ">=3,2,1)")
            .arg(m_art, m_gewicht, m_datum, _fest(b.erste, 1), _fest(b.erste, 2));
    }

    // The total over the areas' means of row `r` in columns [von, bis].
    static QString gesamt(int von, int bis, int r) {
        // Starts without "=" so that it can be embedded; callers put the sign in front. Areas
        // without a mean hold "" and are left out of both sums. Rounding to 12 places removes
        // binary noise, which could otherwise push a value lying exactly on a half to the wrong
        // side in the later rounding to two places.
        const QString gewichte =
            QStringLiteral("%1:%2").arg(_fest(von, ZEUGNIS_KOPF), _fest(bis, ZEUGNIS_KOPF));
        const QString mittel = QStringLiteral("%1:%2").arg(_zelle(von, r), _zelle(bis, r));
        return QStringLiteral("IF(COUNT(%2)=0,\"\",ROUND(SUMPRODUCT(%1,%2)/"
                              "SUMPRODUCT(%1*ISNUMBER(%2)),12))")
            .arg(gewichte, mittel);
    }

    // Works on the shown total, already rounded to two places, so 2.496 counts as 2.50. In whole
    // hundredths that is 250: the fraction 50 gives 3 under SchlechtereNote and 2 under
    // BessereNote, while 251 gives 3 under both. The result is kept within 1 to 6.
    static QString vorschlag(const QString& gezeigt, Rundung rundung) {
        const QString h = QStringLiteral("ROUND(%1*100,0)").arg(gezeigt);
        const auto note = [&](const QString& vergleich) {
            return QStringLiteral("MIN(6,MAX(1,INT(%1/100)+IF(MOD(%1,100)%2,1,0)))")
                .arg(h, vergleich);
        };
        switch (rundung) {
        case Rundung::SchlechtereNote:
            return QStringLiteral("=IF(%1=\"\",\"\",%2)")
                .arg(gezeigt, note(QStringLiteral(">=50")));
        case Rundung::BessereNote:
            return QStringLiteral("=IF(%1=\"\",\"\",%2)").arg(gezeigt, note(QStringLiteral(">50")));
        case Rundung::LehrkraftEntscheidet:
            break;
        }
        // An exact half leaves the cell empty for the teacher to decide; otherwise the choice
        // between > and >= makes no difference.
        return QStringLiteral("=IF(%1=\"\",\"\",IF(MOD(%2,100)=50,\"\",%3))")
            .arg(gezeigt, h, note(QStringLiteral(">50")));
    }

private:
    QString m_bereich, m_gewicht, m_datum, m_art;
    int m_letzte = 2;
};

QString _zeitpunkt_text(Zeitpunkt z) {
    return z == Zeitpunkt::Halbjahr ? QStringLiteral("Halbjahr") : QStringLiteral("Schuljahr");
}

} // namespace

// Builds the descriptions of both sheets; the pupils' rows are produced later through the
// callbacks. At least one area is required, since the clamp below needs an upper bound that isn't
// under 0.
std::vector<mappe::Blatt> notenbuch_mappen_blaetter(const Lerngruppe& g) {
    const std::vector<int> wer = _auf_der_liste(g);
    const Regeln& r = g.regeln;
    const int n_bereiche = int(r.bereiche.size());

    // ---- Noten ----
    Blatt noten;
    noten.name = QString::fromLatin1(NOTENBUCH_MAPPE_NOTEN);
    noten.spalten.push_back(Spalte{QStringLiteral("Name"), {}, true, false, 40, false});
    noten.darueber.assign(NOTEN_KOPF, std::vector<Zelle>(1 + 2 * g.leistungen.size()));
    noten.darueber[0][0] = Zelle::als_text(QStringLiteral("Bereich"));
    noten.darueber[1][0] = Zelle::als_text(QStringLiteral("Gewicht"));
    noten.darueber[2][0] = Zelle::als_text(QStringLiteral("Datum"));
    noten.darueber[3][0] = Zelle::als_text(QStringLiteral("Art"));
    for (std::size_t k = 0; k < g.leistungen.size(); ++k) {
        const Leistung& l = g.leistungen[k];
        noten.spalten.push_back(Spalte{l.titel, {}, true, false, 20, true});
        noten.spalten.push_back(
            Spalte{QStringLiteral("Wert"), QStringLiteral("0.00"), false, false, 12, false});
        // Assessment k sits in columns 1 + 2k and 2 + 2k, so k = 2 uses F and G. The row callback
        // repeats this arithmetic.
        const std::size_t c = 1 + 2 * k;
        const int bereich = std::clamp(l.bereich, 0, n_bereiche - 1);
        noten.darueber[0][c] = Zelle::als_text(r.bereiche[std::size_t(bereich)].name);
        // The formulas compare with this number, counted from 1, and not with the name beside it.
        noten.darueber[0][c + 1] = _ganz(bereich + 1);
        noten.darueber[1][c + 1] = _ganz(l.gewicht);
        noten.darueber[2][c + 1] = _datum(l.datum);
        noten.darueber[3][c + 1] = Zelle::als_text(l.art);
    }
    noten.zeilen = qsizetype(wer.size());
    // Holds g by reference and the pupil list by copy. Cells are assigned by index without a
    // check, so the caller has to supply a row of full width; cells not assigned stay as they were
    // passed in.
    noten.zeile = [&g, wer](qsizetype i, std::vector<Zelle>& zellen) {
        const NotenbuchSchueler& s = g.schueler[std::size_t(wer[std::size_t(i)])];
        zellen[0] = Zelle::als_text(s.anzeigename);
        for (std::size_t k = 0; k < g.leistungen.size(); ++k) {
            const auto it = g.leistungen[k].noten.constFind(s.id);
            if (it == g.leistungen[k].noten.cend())
                continue;
            zellen[1 + 2 * k] = Zelle::als_text(*it);
            // A grade text without a numeric value leaves this cell untouched, and ISNUMBER then
            // keeps it out of the mean.
            if (const std::optional<int> w = notenwert_sechzigstel(*it, g.regeln.tendenz))
                zellen[2 + 2 * k] = Zelle::als_zahl(double(*w) / SECHZIGSTEL);
        }
    };

    // ---- Zeugnisnoten ----
    const std::optional<Zeitraum> erstes = zeitraum(g, Abschnitt::ErstesHalbjahr);
    const std::optional<Zeitraum> zweites = zeitraum(g, Abschnitt::ZweitesHalbjahr);
    const std::optional<Zeitraum> jahr = zeitraum(g, Abschnitt::Schuljahr);
    // Begins after it ends, so no date satisfies both comparisons and the means stay empty when
    // the group has no such period.
    const Zeitraum leer{QDate(2000, 1, 1), QDate(1999, 12, 31)};
    const bool verhaeltnis = r.jahr != Jahresmodus::AlleNoten;
    const Block hj = _block(1, n_bereiche, false, erstes.value_or(leer));
    // Under a ratio the block covers only the second half, because the first half enters through
    // the half-year grade; otherwise it covers the whole year.
    const Block sj = _block(hj.letzte() + 1, n_bereiche, verhaeltnis,
                            (verhaeltnis ? zweites : jahr).value_or(leer));
    const int spalten = sj.letzte() + 1;
    const Formeln formeln(g);

    Blatt zeugnis;
    zeugnis.name = QString::fromLatin1(NOTENBUCH_MAPPE_ZEUGNIS);
    zeugnis.spalten.assign(std::size_t(spalten), Spalte{});
    zeugnis.spalten[0] = Spalte{QStringLiteral("Name"), {}, true, false, 40, false};
    zeugnis.darueber.assign(ZEUGNIS_KOPF, std::vector<Zelle>(std::size_t(spalten)));
    zeugnis.darueber[0][0] = Zelle::als_text(QStringLiteral("von"));
    zeugnis.darueber[1][0] = Zelle::als_text(QStringLiteral("bis"));
    zeugnis.darueber[2][0] = Zelle::als_text(QStringLiteral("Gewicht"));
    for (const auto& [b, z] : {std::pair{&hj, Zeitpunkt::Halbjahr}, {&sj, Zeitpunkt::Schuljahr}}) {
        const QString vor = _zeitpunkt_text(z) + QStringLiteral(": ");
        zeugnis.darueber[0][std::size_t(b->erste)] = _datum(b->zeit.von);
        zeugnis.darueber[1][std::size_t(b->erste)] = _datum(b->zeit.bis);
        // These serve as the fixed weights and, for the first area under the Bavarian rule, as the
        // stored result of its formula.
        const std::vector<int> gewichte = bereichsgewichte(g, b->zeit);
        for (int a = 0; a < n_bereiche; ++a) {
            const std::size_t c = std::size_t(b->erste + a);
            zeugnis.spalten[c] = Spalte{vor + r.bereiche[std::size_t(a)].name,
                                        QStringLiteral("0.00"),
                                        false,
                                        false,
                                        16,
                                        false};
            zeugnis.darueber[2][c] = (r.bayern_gso && a == 0)
                                         ? Zelle::als_formel(formeln.bayern(*b), gewichte[0])
                                         : _ganz(gewichte[std::size_t(a)]);
        }
        const auto spalte = [&](int c, const QString& titel, const QString& format) {
            zeugnis.spalten[std::size_t(c)] = Spalte{vor + titel, format, false, false, 16, false};
        };
        if (b->verhaeltnis) {
            spalte(b->gesamt_2, QStringLiteral("Gesamt 2. Halbjahr"), QStringLiteral("0.00"));
            spalte(b->halbjahresnote, QStringLiteral("Halbjahresnote"), QStringLiteral("0"));
        }
        spalte(b->gesamt, QStringLiteral("Gesamt"), QStringLiteral("0.0000"));
        spalte(b->gezeigt, QStringLiteral("Gesamt gezeigt"), QStringLiteral("0.00"));
        spalte(b->vorschlag, QStringLiteral("Vorschlag"), QStringLiteral("0"));
        spalte(b->zeugnis, QStringLiteral("Zeugnisnote"), QStringLiteral("0"));
    }

    zeugnis.zeilen = qsizetype(wer.size());
    // The blocks and formulas are copied because the locals are gone by the time rows are
    // requested. Only the group is held by reference.
    zeugnis.zeile = [&g, wer, hj, sj, formeln, n_bereiche](qsizetype i,
                                                           std::vector<Zelle>& zellen) {
        const int index = wer[std::size_t(i)];
        const NotenbuchSchueler& s = g.schueler[std::size_t(index)];
        // The same pupil is in different rows on the two sheets: the first one is in row 6 of the
        // grades and row 5 of the report.
        const int nz = NOTEN_ERSTE + int(i), zz = ZEUGNIS_ERSTE + int(i);
        zellen[0] = Zelle::als_text(s.anzeigename);
        // Empty when the pupil has no entry at all or none for this moment.
        const auto entscheidung = [&](Zeitpunkt z) -> std::optional<int> {
            const auto it = g.entscheidungen.constFind(s.id);
            if (it == g.entscheidungen.cend() || !(*it)[std::size_t(z)])
                return std::nullopt;
            return (*it)[std::size_t(z)]->note;
        };
        for (const auto& [b, z] :
             {std::pair{&hj, Zeitpunkt::Halbjahr}, {&sj, Zeitpunkt::Schuljahr}}) {
            const Ergebnis e = berechne(g, index, z);
            // Same weighting as the sheet's total, needed under a ratio where e.gesamt is the
            // combined year total: means 2.0 with weight 2 and 3.5 with weight 1 give 7.5/3 = 2.5.
            std::optional<double> teil; // the period's own total
            double zaehler = 0, nenner = 0;
            for (int a = 0; a < n_bereiche; ++a) {
                const Bereichsergebnis& be = e.bereiche[std::size_t(a)];
                std::optional<double> m;
                if (be.mittel) {
                    m = _wert(*be.mittel);
                    zaehler += be.gewicht * *m;
                    nenner += be.gewicht;
                }
                zellen[std::size_t(b->erste + a)] = _formel(formeln.mittel(*b, a + 1, nz), m);
            }
            if (nenner > 0)
                teil = zaehler / nenner;
            const QString gesamt_teil = Formeln::gesamt(b->erste, b->erste + n_bereiche - 1, zz);
            if (b->verhaeltnis) {
                zellen[std::size_t(b->gesamt_2)] = _formel(QLatin1Char('=') + gesamt_teil, teil);
                // A report grade in the half-year block takes precedence over the proposal there,
                // so typing one into the workbook changes the year's total too.
                const QString hz = _zelle(hj.zeugnis, zz), hv = _zelle(hj.vorschlag, zz);
                zellen[std::size_t(b->halbjahresnote)] = _formel(
                    QStringLiteral("=IF(ISNUMBER(%1),%1,IF(ISNUMBER(%2),%2,\"\"))").arg(hz, hv),
                    e.halbjahresnote ? std::optional<double>(*e.halbjahresnote) : std::nullopt);
                // x is the share of the half-year grade, y that of the second half. Under
                // DreiZuSieben, a grade of 3 and a total of 2.4 give (9 + 16.8)/10 = 2.58. When
                // one of the two is missing, the other stands alone.
                const auto [x, y] = g.regeln.jahr == Jahresmodus::EinsZuZwei     ? std::pair{1, 2}
                                    : g.regeln.jahr == Jahresmodus::DreiZuSieben ? std::pair{3, 7}
                                                                                 : std::pair{1, 1};
                const QString t = _zelle(b->gesamt_2, zz), h = _zelle(b->halbjahresnote, zz);
                zellen[std::size_t(b->gesamt)] = _formel(
                    QStringLiteral("=IF(AND(%1=\"\",%2=\"\"),\"\",IF(%2=\"\",%1,IF(%1=\"\",%2,"
                                   "ROUND((%3*%2+%4*%1)/%5,12))))")
                        .arg(t, h)
                        .arg(x)
                        .arg(y)
                        .arg(x + y),
                    e.gesamt ? std::optional<double>(_wert(*e.gesamt)) : std::nullopt);
            } else {
                zellen[std::size_t(b->gesamt)] =
                    _formel(QLatin1Char('=') + gesamt_teil,
                            e.gesamt ? std::optional<double>(_wert(*e.gesamt)) : std::nullopt);
            }
            const QString gesamt = _zelle(b->gesamt, zz), gezeigt = _zelle(b->gezeigt, zz);
            zellen[std::size_t(b->gezeigt)] = _formel(
                QStringLiteral("=IF(%1=\"\",\"\",ROUND(%1,2))").arg(gesamt),
                e.gesamt_hundertstel ? std::optional<double>(double(*e.gesamt_hundertstel) / 100)
                                     : std::nullopt);
            zellen[std::size_t(b->vorschlag)] =
                _formel(Formeln::vorschlag(gezeigt, g.regeln.rundung),
                        e.vorschlag ? std::optional<double>(*e.vorschlag) : std::nullopt);
            // A plain number and not a formula. Without a decision the cell is left free for an
            // entry.
            if (const std::optional<int> d = entscheidung(z))
                zellen[std::size_t(b->zeugnis)] = Zelle::als_zahl(*d);
        }
    };
    return {noten, zeugnis};
}

// The group stays alive for the whole call, as the row callbacks require.
std::vector<mappe::Kuerzung> speichere_notenbuch_mappe(const QString& ziel,
                                                       const Lerngruppe& gruppe) {
    return mappe::speichere_arbeitsmappe(ziel, notenbuch_mappen_blaetter(gruppe));
}

// One row per listed pupil for the given moment. Headings and alignment flags are appended in
// step, and every row has to supply its cells in that order: name, one per area, then the five
// closing columns.
SchluesselTabelle notenbuch_bericht_tabelle(const Lerngruppe& g, Zeitpunkt zeitpunkt) {
    SchluesselTabelle t;
    t.titel = QStringLiteral("%1 – %2 %3 – %4")
                  .arg(_zeitpunkt_text(zeitpunkt), g.klasse, g.fach, g.schuljahr);
    t.kopf << QStringLiteral("Name");
    t.rechts << false;
    for (const Bereich& b : g.regeln.bereiche) {
        t.kopf << b.name;
        t.rechts << true;
    }
    t.kopf << QStringLiteral("Gesamt") << QStringLiteral("Vorschlag")
           << QStringLiteral("Zeugnisnote") << QStringLiteral("Begründung")
           << QStringLiteral("Hinweise");
    t.rechts << true << true << true << false << false;
    for (const int i : _auf_der_liste(g)) {
        const Ergebnis e = berechne(g, i, zeitpunkt);
        QStringList z{g.schueler[std::size_t(i)].anzeigename};
        for (const Bereichsergebnis& b : e.bereiche)
            z << (b.mittel ? QStringLiteral("%1 (%2)").arg(b.text).arg(b.anzahl) : QString());
        QStringList hinweise;
        for (const Hinweis& h : e.hinweise)
            hinweise << h.text;
        // Missing values become empty strings rather than being skipped, so later cells stay under
        // their headings.
        z << e.gesamt_text << (e.vorschlag ? QString::number(*e.vorschlag) : QString())
          << (e.entscheidung ? QString::number(*e.entscheidung) : QString()) << e.begruendung
          << hinweise.join(QStringLiteral("; "));
        t.zeilen.append(z);
    }
    return t;
}

// Puts an apostrophe before text that a spreadsheet would take for a formula when pasted: "=1+1"
// becomes "'=1+1". Only the first character matters, so a grade such as "2+" is unchanged, as is a
// lone "-".
QString formelsicher(const QString& zelle) {
    if (zelle.isEmpty() || zelle == u"-")
        return zelle;
    const QChar c = zelle.front();
    if (c == u'=' || c == u'+' || c == u'-' || c == u'@')
        return QLatin1Char('\'') + zelle;
    return zelle;
}

namespace {
// Takes the table by value, so the caller's own copy keeps its cells without apostrophes.
SchluesselTabelle _sicher(SchluesselTabelle t) {
    for (QString& k : t.kopf)
        k = formelsicher(k);
    for (QStringList& z : t.zeilen) {
        for (QString& c : z)
            c = formelsicher(c);
    }
    return t;
}
} // namespace

// The prefixes are added before the conversion, while cells are still separate strings; the
// tab-separated form does the same, so both carry identical cell texts into the conversion.
QString notenbuch_kopie_html(const SchluesselTabelle& tabelle) {
    return tabelle_html(_sicher(tabelle));
}

QString notenbuch_kopie_tsv(const SchluesselTabelle& tabelle) {
    return tabelle_tsv(_sicher(tabelle));
}

} // namespace zw
