/*
 * Creates sheets, grades their rows and draws class figures and German texts from the grades. A
 * row's typed text goes through bewerte, whose result is absent, invalid or graded; the list of
 * these, in row order, is what berechne_kennzahlen sums up into counts, means and the check
 * against the approval limit. Grade means and limits are computed in whole numbers, points and
 * percentages in doubles. A value that can't be read makes its row invalid with a reason, while an
 * unusable maximum throws Fehler from maximum itself.
 */
#include "klassenarbeit/klassenarbeit.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"

#include <QRandomGenerator>

#include <cmath>

namespace zw {

// All 64 random bits as 16 hex digits, padded with zeros: 255 gives "00000000000000ff". Uniqueness
// rests on the randomness; no existing id is compared.
QString neue_zeilen_id() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

Klassenarbeit neue_klassenarbeit(Modus modus, const QDateTime& jetzt) {
    Klassenarbeit blatt;
    blatt.id =
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    blatt.modus = modus;
    blatt.datum = jetzt.date();
    // Whole seconds: the file keeps no more, so a sheet reads back equal.
    blatt.angelegt = jetzt.addMSecs(-jetzt.time().msec());
    if (modus == Modus::Punkte) {
        blatt.schluessel = DEFAULT_SCHLUESSEL;
        blatt.maximalpunkte = QStringLiteral("50");
    } else {
        blatt.grenzen = DIKTAT_DEFAULT;
        blatt.art = QStringLiteral("klassisches Diktat");
    }
    return blatt;
}

namespace {

bool _leer(const QString& text) {
    return trimme(text).isEmpty();
}

// A typed value: the number, or the German reason why it counts nowhere.
struct Gelesen {
    std::optional<double> zahl;
    QString fehler;
};

// Turns the Fehler of lese_zahl into a returned reason, so one bad cell doesn't stop the grading
// of the sheet. `was` is a plural noun that opens the message about negative numbers.
Gelesen _lies_wert(const QString& text, const QString& was) {
    double zahl = 0;
    try {
        zahl = lese_zahl(text);
    } catch (const Fehler& f) {
        return {std::nullopt, f.beschreibung()};
    }
    // NaN and infinity are sorted out before the sign test: NaN < 0 is false and would pass as a
    // number, and -infinity gets the message about finiteness.
    if (std::isnan(zahl))
        return {std::nullopt, QStringLiteral("„%1“ ist keine Zahl.").arg(text)};
    if (std::isinf(zahl))
        return {std::nullopt, QStringLiteral("„%1“ ist keine endliche Zahl.").arg(text)};
    if (zahl < 0)
        return {std::nullopt, QStringLiteral("%1 dürfen nicht negativ sein.").arg(was)};
    return {zahl, QString()};
}

} // namespace

// With tasks their sum is the maximum and the maximalpunkte field is not read at all; tasks of 10,
// 15 and 25 points give 50.
double maximum(const Klassenarbeit& blatt) {
    if (!blatt.aufgaben.empty()) {
        double summe = 0;
        for (const Aufgabe& a : blatt.aufgaben)
            summe += a.max;
        if (!(summe > 0) || !std::isfinite(summe))
            throw Fehler(QStringLiteral("Die Aufgaben ergeben keine gültige Maximalpunktzahl."));
        return summe;
    }
    const double max_p = lese_zahl_feld(QStringLiteral("Maximalpunkte"), blatt.maximalpunkte);
    if (!(max_p > 0) || !std::isfinite(max_p))
        throw Fehler(QStringLiteral("Maximalpunkte: Die Maximalpunktzahl muss eine Zahl über 0 "
                                    "sein."));
    return max_p;
}

// Grades one row in stages: an empty row returns as constructed, a bad value returns as invalid
// with its reason, and only then is the maximum needed. So a missing maximum doesn't turn empty
// rows invalid.
Bewertung bewerte(const Klassenarbeit& blatt, const Schueler& zeile) {
    Bewertung b;
    if (blatt.modus == Modus::Diktat) {
        if (_leer(zeile.wert))
            return b;
        const Gelesen g = _lies_wert(zeile.wert, QStringLiteral("Fehlerzahlen"));
        if (!g.zahl) {
            b.art = Bewertung::Art::Ungueltig;
            b.hinweis = g.fehler;
            return b;
        }
        b.art = Bewertung::Art::Benotet;
        b.wert = *g.zahl;
        b.note = note_von_wert(blatt, b.wert, 0);
        b.text = notenbeschreibung(b.note);
        return b;
    }

    double punkte = 0;
    if (blatt.aufgaben.empty()) {
        if (_leer(zeile.wert))
            return b;
        const Gelesen g = _lies_wert(zeile.wert, QStringLiteral("Punkte"));
        if (!g.zahl) {
            b.art = Bewertung::Art::Ungueltig;
            b.hinweis = g.fehler;
            return b;
        }
        punkte = *g.zahl;
    } else {
        // A row with tasks is absent when all its task cells are empty; an
        // empty cell beside filled ones counts 0 points.
        bool etwas = false, fehler = false;
        for (std::size_t i = 0; i < blatt.aufgaben.size(); ++i) {
            // value() gives an empty text past the end, so a row with fewer cells than tasks reads
            // as if the rest were empty.
            const QString text = zeile.aufgaben.value(qsizetype(i));
            QString hinweis;
            if (!_leer(text)) {
                etwas = true;
                const Gelesen g = _lies_wert(text, QStringLiteral("Punkte"));
                if (!g.zahl)
                    hinweis = g.fehler;
                else if (*g.zahl > blatt.aufgaben[i].max)
                    hinweis = QStringLiteral("Mehr Punkte als die Aufgabe hat (höchstens %1).")
                                  .arg(deutsche_zahl(blatt.aufgaben[i].max));
                else {
                    punkte += *g.zahl;
                    b.aufgaben_punkte.resize(blatt.aufgaben.size());
                    b.aufgaben_punkte[i] = *g.zahl;
                }
            }
            fehler = fehler || !hinweis.isEmpty();
            // Appended for good and empty cells too, so that the position in the list is the
            // task's index.
            b.aufgaben_hinweise.append(hinweis);
        }
        if (!etwas) {
            b.aufgaben_hinweise.clear();
            return b;
        }
        if (fehler) {
            b.art = Bewertung::Art::Ungueltig;
            b.hinweis = QStringLiteral("Eine Aufgabe ist falsch eingetragen.");
            return b;
        }
    }

    double max_p = 0;
    try {
        max_p = maximum(blatt);
    } catch (const Fehler& f) {
        b.art = Bewertung::Art::Ungueltig;
        b.hinweis = f.beschreibung();
        return b;
    }
    b.art = Bewertung::Art::Benotet;
    b.wert = punkte;
    b.note = note_von_wert(blatt, punkte, max_p);
    b.text = notenbeschreibung(b.note);
    b.prozent = punkte / max_p * 100;
    b.maximum = max_p;
    // Extra points leave the row graded, so a hint alone doesn't mean invalid: 52 of 50 points
    // give 104 percent and this hint.
    if (punkte > max_p)
        b.hinweis = QStringLiteral("Mehr als die Maximalpunktzahl %1 (Zusatzpunkte): "
                                   "bewertet wie die volle Punktzahl.")
                        .arg(deutsche_zahl(max_p));
    return b;
}

// max_p counts only in points mode, where bewerte passes the checked maximum; a dictation passes
// 0.
QString note_von_wert(const Klassenarbeit& blatt, double wert, double max_p) {
    if (blatt.modus == Modus::Diktat)
        return diktat_note_von_fehlern(wert, blatt.grenzen);
    return Zensurwerk(max_p, blatt.schluessel).berechne(wert);
}

// Keeps the rows' order with one entry per row, empty ones included; plane_eintrag and
// berechne_kennzahlen pair bewertungen[i] with zeilen[i].
std::vector<Bewertung> bewerte_alle(const Klassenarbeit& blatt) {
    std::vector<Bewertung> alle;
    alle.reserve(blatt.zeilen.size());
    for (const Schueler& z : blatt.zeilen)
        alle.push_back(bewerte(blatt, z));
    return alle;
}

const std::vector<FormZeile>& durchschnitts_formen() {
    // The form that counts "2+" as 1,7 is the 0.3 row of the tendencies.
    static const std::vector<FormZeile> formen = {
        {DurchschnittsForm::Ganz, QStringLiteral("ganz"), QStringLiteral("ganze Noten"),
         Tendenz::Keine, QStringLiteral("0")},
        {DurchschnittsForm::Viertel, QStringLiteral("viertel"),
         QStringLiteral("mit Tendenz: 2+ = 1,75, 2- = 2,25"), Tendenz::Viertel,
         QStringLiteral("0.00")},
        {DurchschnittsForm::Drittel, QStringLiteral("drittel"),
         QStringLiteral("mit Tendenz: 2+ = 1,7, 2- = 2,3"), Tendenz::DreiZehntel,
         QStringLiteral("0.0")},
    };
    return formen;
}

namespace {

// The row of a table whose `feld` is `wert`; the first when none is.
template <typename Zeile, typename Wert>
const Zeile& _zeile_mit(const std::vector<Zeile>& tabelle, Wert Zeile::*feld, Wert wert) {
    for (const Zeile& z : tabelle) {
        if (z.*feld == wert)
            return z;
    }
    // An enum value without a row gets the first one: whole grades among the forms, no limit among
    // the limits. The table must not be empty.
    return tabelle.front();
}

} // namespace

const FormZeile& form_zeile(DurchschnittsForm form) {
    return _zeile_mit(durchschnitts_formen(), &FormZeile::form, form);
}

// The table is handed out as changeable, and a change acts on every later grenz_zeile and
// ueber_grenze. The last text writes the same comparison as numerator and denominator, with %1 for
// the fives and sixes and %2 for the total, so they have to change together. A denominator of 0
// means no limit.
std::vector<GrenzZeile>& genehmigungsgrenzen() {
    static std::vector<GrenzZeile> grenzen = {
        {Genehmigungsgrenze::Keine, QStringLiteral("keine"), QStringLiteral("keine"), 0, 0, {}},
        {Genehmigungsgrenze::Dreissig, QStringLiteral("30 %"), QStringLiteral("mehr als 30 %"), 3,
         10, QStringLiteral("%1*10>%2*3")},
        {Genehmigungsgrenze::Drittel, QStringLiteral("ein Drittel"),
         QStringLiteral("mehr als ein Drittel"), 1, 3, QStringLiteral("%1*3>%2")},
        {Genehmigungsgrenze::Haelfte, QStringLiteral("die Hälfte"),
         QStringLiteral("mehr als die Hälfte"), 1, 2, QStringLiteral("%1*2>%2")},
    };
    return grenzen;
}

const GrenzZeile& grenz_zeile(Genehmigungsgrenze grenze) {
    return _zeile_mit<GrenzZeile>(genehmigungsgrenzen(), &GrenzZeile::grenze, grenze);
}

// "2+" gives 200 - 25 = 175 in the Viertel form and 200 - 30 = 170 in the Drittel form. nullopt
// comes back only when grundnote finds no base grade.
std::optional<int> notenwert_hundertstel(const QString& note, DurchschnittsForm form) {
    const std::optional<int> grund = grundnote(note);
    if (!grund)
        return std::nullopt;
    const int basis = *grund * 100;
    const QStringView code = trimme_ansicht(note);
    if (code.size() < 2)
        return basis;
    // Sixtieths of the tendency table in hundredths: 15 → 25, 18 → 30.
    const int schritt = tendenz_sechzigstel(form_zeile(form).schritt) * 100 / SECHZIGSTEL;
    if (code.at(1) == QLatin1Char('+'))
        return basis - schritt;
    if (code.at(1) == QLatin1Char('-'))
        return basis + schritt;
    return basis;
}

// Reaching the limit is not yet over it: at 30 percent, 3 of 10 compares 30 > 30 and stays within,
// 4 of 10 compares 40 > 30 and is over.
bool ueber_grenze(int anzahl_5_6, int benotet, Genehmigungsgrenze grenze) {
    // Exact: a / n > zaehler / nenner, cross-multiplied in whole numbers.
    const GrenzZeile& z = grenz_zeile(grenze);
    if (z.nenner == 0)
        return false;
    return qint64(anzahl_5_6) * z.nenner > qint64(benotet) * z.zaehler;
}

Kennzahlen berechne_kennzahlen(const Klassenarbeit& blatt,
                               const std::vector<Bewertung>& bewertungen,
                               Genehmigungsgrenze grenze) {
    Kennzahlen k;
    qint64 summe = 0;
    double punkte = 0, prozent = 0;
    for (std::size_t i = 0; i < bewertungen.size(); ++i) {
        const Bewertung& b = bewertungen[i];
        const bool hat_name = i < blatt.zeilen.size() && !_leer(blatt.zeilen[i].name);
        switch (b.art) {
        case Bewertung::Art::Fehlt:
            // An empty row without a name is a blank line and counts nowhere; invalid and graded
            // rows count even without a name.
            if (hat_name) {
                ++k.schueler;
                ++k.fehlt;
            }
            break;
        case Bewertung::Art::Ungueltig:
            ++k.schueler;
            ++k.ungueltig;
            break;
        case Bewertung::Art::Benotet: {
            ++k.schueler;
            ++k.benotet;
            // Points and percent are the points mode's, whose codes all
            // have a base grade; a dictation's errors are no mean.
            punkte += b.wert;
            prozent += b.prozent.value_or(0);
            if (!blatt.aufgaben.empty()) {
                k.aufgaben_summe.resize(blatt.aufgaben.size());
                for (std::size_t a = 0; a < b.aufgaben_punkte.size() && a < blatt.aufgaben.size();
                     ++a)
                    k.aufgaben_summe[a] += b.aufgaben_punkte[a];
            }
            const std::optional<int> g = grundnote(b.note);
            if (!g) {
                // Still counts as graded, but stays out of the distribution, the mean and the
                // share of fives and sixes.
                ++k.ohne_notenwert;
                break;
            }
            ++k.spiegel[std::size_t(*g - 1)];
            if (*g >= 5)
                ++k.anzahl_5_6;
            // The dereference holds because notenwert_hundertstel fails only when grundnote does,
            // and that was tested above.
            summe += *notenwert_hundertstel(b.note, blatt.form);
            break;
        }
        }
    }
    if (k.mit_notenwert() > 0) {
        // Rounded half up from the exact quotient of whole numbers.
        const qint64 n = k.mit_notenwert();
        // Adding n before dividing by 2n rounds the half up: 175 and 200 sum to 375, and (750 + 2)
        // / 4 gives 188 for the exact 187.5.
        k.durchschnitt_hundertstel = int((2 * summe + n) / (2 * n));
    }
    if (k.benotet > 0 && blatt.modus == Modus::Punkte) {
        k.mittel_punkte = punkte / k.benotet;
        k.mittel_prozent = prozent / k.benotet;
        k.summe_punkte = punkte;
        try {
            k.maximum = maximum(blatt);
        } catch (const Fehler&) {
            k.maximum = 0; // no row is graded then
        }
    }
    // Measured against the grades that have a base grade, not against all graded rows.
    k.ueber_grenze = ueber_grenze(k.anzahl_5_6, k.mit_notenwert(), grenze);
    return k;
}

QString prozent_text(const Bewertung& b) {
    if (b.art != Bewertung::Art::Benotet || !b.prozent)
        return QString();
    return zw::prozent_text(b.wert, b.maximum);
}

QString mittel_prozent_text(const Kennzahlen& k) {
    if (!k.mittel_prozent || k.benotet == 0)
        return QString();
    // All rows share one maximum, so the mean percentage is the total over maximum times rows: 40
    // and 45 of 50 give 85 of 100.
    return zw::prozent_text(k.summe_punkte, k.maximum * k.benotet);
}

QString form_text(DurchschnittsForm form) {
    return form_zeile(form).text;
}

QString grenze_text(Genehmigungsgrenze grenze) {
    return grenz_zeile(grenze).text;
}

QString hundertstel_text(int hundertstel) {
    // Exact: a whole number of hundredths is the nearest two-decimal text
    // of its double.
    return fest_deutsch(hundertstel / 100.0, 2);
}

QString anteil_text(int anzahl, int von) {
    if (von == 0)
        return QStringLiteral("%1 von %2").arg(anzahl).arg(von);
    // One decimal, rounded half up from the exact quotient.
    const qint64 zehntel = (2000 * qint64(anzahl) + von) / (2 * qint64(von));
    // 1 of 3 gives 333 tenths and "33,3"; 1 of 4 gives 250 and, with no tenths left over, "25".
    const QString prozent = fest_deutsch(double(zehntel) / 10, zehntel % 10 == 0 ? 0 : 1);
    return QStringLiteral("%1 von %2 (%3 %)").arg(anzahl).arg(von).arg(prozent);
}

// Relies on the flag set by berechne_kennzahlen, so `grenze` has to be the limit given there;
// otherwise the text names a limit that wasn't the one compared.
QString warnung_text(const Kennzahlen& k, Genehmigungsgrenze grenze) {
    if (!k.ueber_grenze)
        return QString();
    return QStringLiteral("⚠ Anteil der Noten 5 und 6: %1, %2 – die Klassenarbeit braucht die "
                          "Genehmigung der Schulleitung.")
        .arg(anteil_text(k.anzahl_5_6, k.mit_notenwert()), grenze_text(grenze));
}

QString datum_text(const QDate& datum) {
    return datum.toString(QStringLiteral("dd.MM.yyyy"));
}

QString kopf_text(const Klassenarbeit& blatt) {
    QStringList teile;
    for (const QString& t : {blatt.titel, blatt.modus == Modus::Punkte ? blatt.fach : blatt.thema,
                             blatt.modus == Modus::Diktat ? blatt.art : QString(), blatt.klasse}) {
        if (!_leer(t))
            teile.append(trimme(t));
    }
    teile.append(datum_text(blatt.datum));
    return teile.join(QStringLiteral(" – "));
}

// In points mode an unusable maximum throws Fehler here, since the table is built from it; a
// dictation needs only its limits.
SchluesselTabelle schluessel_tabelle(const Klassenarbeit& blatt) {
    if (blatt.modus == Modus::Diktat)
        return diktat_tabelle(blatt.grenzen);
    return notenschluessel_tabelle(maximum(blatt), blatt.schluessel);
}

} // namespace zw
