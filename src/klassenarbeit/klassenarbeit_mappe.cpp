#include "klassenarbeit/klassenarbeit_mappe.h"

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/zahlen.h"
#include "grading/punkte.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "klassenarbeit/viertelstufen.h"
#include "notenbuch/konferenzliste.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace zw {

namespace {

using mappe::Blatt;
using mappe::Zelle;

// The table's cells of one column, e.g. "$E$5:$E$34", for a table whose
// first row is `erste` (as numbered); an empty table refers to its first
// row, which stays empty, so no formula reaches the header.
QString _bereich(int spalte, qsizetype erste, qsizetype zeilen) {
    const QString s = mappen_spaltenname(spalte);
    return QStringLiteral("$%1$%2:$%1$%3")
        .arg(s, QString::number(erste),
             QString::number(erste + std::max<qsizetype>(1, zeilen) - 1));
}

// A figure's label below the table.
Zelle _beschriftung(const QString& text, bool fett = false) {
    Zelle z = Zelle::als_text(text);
    z.fett = fett;
    return z;
}

Zelle _mit_format(Zelle z, const QString& format) {
    z.format = format;
    return z;
}

// A figure's cell: its formula with the window's value as the stored
// result; one whose result may be missing (no graded row) shows "–" then,
// as the window shows it.
Zelle _kennzahl_zelle(const Kennzahl& k, const QString& formel) {
    if (k.formel.isEmpty())
        return Zelle::leer();
    if (!k.strich)
        return _mit_format(Zelle::als_formel(QLatin1Char('=') + formel, k.zahl.value_or(0)),
                           k.format);
    const QString mit_ersatz = QStringLiteral("=IFERROR(%1,\"–\")").arg(formel);
    if (!k.zahl)
        return Zelle::als_textformel(mit_ersatz, QStringLiteral("–"));
    return _mit_format(Zelle::als_formel(mit_ersatz, *k.zahl), k.format);
}

QString _wertname(const Klassenarbeit& blatt) {
    return blatt.modus == Modus::Punkte ? QStringLiteral("Punkte") : QStringLiteral("Fehler");
}

// A formula's text constant.
QString _text(const QString& t) {
    return QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The key sheet: the explanation, then per step its lowest quarter value,
// code, value and text. Its table starts in row 3.
constexpr qsizetype SCHLUESSEL_ERSTE_ZEILE = 3;

Blatt _schluessel_blatt(const Klassenarbeit& blatt, const std::vector<ViertelStufe>& stufen) {
    Blatt b;
    b.name = klassenarbeit_schluessel_blatt(blatt.modus);
    b.nur_lesen = true;
    b.darueber.push_back(
        {_beschriftung(QStringLiteral("Je Note der kleinste Wert in Viertelschritten, ab dem sie "
                                      "gilt, von Zensurwerk berechnet; die Tabelle der "
                                      "Klassenarbeit schlägt ihre Noten hier nach."))});
    b.spalten = {
        // Narrow: the explanation above runs on over the empty cells beside it.
        {QStringLiteral("ab ") + _wertname(blatt), QStringLiteral("0.00"), false, false, 12},
        {QStringLiteral("Note"), {}, true, false, 50, true},
        {QStringLiteral("Notenwert"), form_zeile(blatt.form).mappen_format, false, false, 50, true},
        {QStringLiteral("Notentext"), {}, true}};
    b.zeilen = qsizetype(stufen.size());
    const DurchschnittsForm form = blatt.form;
    b.zeile = [stufen, form](qsizetype i, std::vector<Zelle>& z) {
        const ViertelStufe& s = stufen[std::size_t(i)];
        z[0] = Zelle::als_zahl(s.ab);
        z[1] = Zelle::als_text(s.note);
        // A code without a base grade has no value: a text, which no figure counts.
        const std::optional<int> w = notenwert_hundertstel(s.note, form);
        z[2] = w ? Zelle::als_zahl(*w / 100.0) : Zelle::als_text(QStringLiteral("–"));
        z[3] = Zelle::als_text(notenbeschreibung(s.note));
    };
    return b;
}

// The code a lookup in the steps gives `wert` (on the grid, not negative).
QString _nachgeschlagen(const std::vector<ViertelStufe>& stufen, double wert) {
    auto s = std::upper_bound(stufen.begin(), stufen.end(), wert,
                              [](double w, const ViertelStufe& st) { return w < st.ab; });
    return s == stufen.begin() ? QString() : std::prev(s)->note;
}

// The program's test of an empty cell (only white space, see trimme) for a
// cell or, inside SUMPRODUCT, a range: the length of its text once tabs,
// line breaks and no-break spaces are spaces and TRIM took the spaces.
QString _laenge_ohne_leerraum(const QString& zellen) {
    return QStringLiteral("LEN(TRIM(SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(SUBSTITUTE(%1,CHAR(9),\" \"),"
                          "CHAR(10),\" \"),CHAR(13),\" \"),\"\u00a0\",\" \")))")
        .arg(zellen);
}

// The formulas of a row whose grade is looked up: over its value cell, as
// the program grades a row (empty or only white space: "fehlt"; not a
// number or negative: "ungültig"; off the quarter grid: no grade, said in
// Hinweis). With tasks the value cell is their sum, empty when a task is
// wrong, so the row reads "ungültig" then.
struct ZeilenFormeln {
    QString wert;    // the value cell, "C5"
    QString leer;    // the condition of a row without a value
    QString bereich; // the key's table on its sheet

    // `im_raster` for a value on the grid; the texts for no value, a value
    // that is no number or negative, and one off the grid.
    QString bewertet(const QString& im_raster, const QString& fehlt = {},
                     const QString& ungueltig = {}, const QString& ausserhalb = {}) const {
        return QStringLiteral("=IF(%1,%2,IF(ISNUMBER(%3),IF(%3<0,%4,IF(MOD(%3*4,1)=0,%5,%6)),%4))")
            .arg(leer, _text(fehlt), wert, _text(ungueltig), im_raster, _text(ausserhalb));
    }
    QString nachschlagen(int spalte) const {
        return QStringLiteral("VLOOKUP(%1,%2,%3,TRUE)").arg(wert, bereich).arg(spalte);
    }
};

// With tasks: the tasks' cells of a row ("B5:C5"), and the condition that
// one of them is wrong as bewerte finds it: filled (not only white space)
// but no number, below 0 or above the task's maximum.
QString _aufgaben_falsch(const QString& zellen, const std::vector<Aufgabe>& aufgaben) {
    QStringList maxima;
    for (const Aufgabe& a : aufgaben)
        maxima << QString::number(a.max, 'g', 17);
    return QStringLiteral("SUMPRODUCT((%1>0)-ISNUMBER(%2)*(%2>=0)*(%2<={%3}))>0")
        .arg(_laenge_ohne_leerraum(zellen), zellen, maxima.join(QLatin1Char(',')));
}

} // namespace

QString klassenarbeit_schluessel_blatt(Modus modus) {
    return modus == Modus::Punkte ? QStringLiteral("Notenschlüssel")
                                  : QStringLiteral("Fehlergrenzen");
}

std::vector<mappe::Blatt> klassenarbeit_mappen_blaetter(const Klassenarbeit& blatt,
                                                        const std::vector<Bewertung>& bewertungen,
                                                        Genehmigungsgrenze grenze) {
    const bool punkte = blatt.modus == Modus::Punkte;
    const std::vector<Spalte> beschrieben = spalten(blatt, Spalte::Mappe);
    QHash<QString, int> spalte_von; // column key -> its index
    Blatt b;
    b.name = QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT);
    for (const Spalte& s : beschrieben) {
        spalte_von.insert(s.schluessel, int(b.spalten.size()));
        mappe::Spalte m = s.mappe;
        m.titel = s.titel;
        b.spalten.push_back(std::move(m));
    }
    // Why a row's grade is fixed, or why a corrected value has none.
    b.spalten.push_back({QStringLiteral("Hinweis"), {}, true});
    const std::size_t anzahl_spalten = b.spalten.size();

    // The head, so the file says first which test it is.
    const auto kopfzeile = [&](Zelle a, Zelle wert = {}) {
        std::vector<Zelle> z(anzahl_spalten);
        z[0] = std::move(a);
        z[1] = std::move(wert);
        b.darueber.push_back(std::move(z));
        return qsizetype(b.darueber.size());
    };
    kopfzeile(_beschriftung(kopf_text(blatt), true));
    for (const auto& [name, schluessel] :
         {std::pair{QStringLiteral("Lehrkraft"), EINSTELLUNG_LEHRKRAFT},
          std::pair{QStringLiteral("Schule"), EINSTELLUNG_SCHULE}}) {
        const QString wert = trimme(einstellung(schluessel));
        if (!wert.isEmpty())
            kopfzeile(_beschriftung(name), Zelle::als_text(wert));
    }
    QString maximum_zelle;
    std::optional<double> max_p;
    if (punkte) {
        try {
            max_p = maximum(blatt);
        } catch (const Fehler&) {
        }
        const qsizetype z =
            kopfzeile(_beschriftung(QStringLiteral("Maximalpunkte")),
                      max_p ? Zelle::als_zahl(*max_p) : Zelle::als_text(blatt.maximalpunkte));
        maximum_zelle = QStringLiteral("$B$%1").arg(z);
    }
    b.darueber.push_back(std::vector<Zelle>(anzahl_spalten));
    // The table's first row as numbered (the header row is just above it).
    const qsizetype erste_zeile = qsizetype(b.darueber.size()) + 2;

    // The key to look grades up in; none when the maximum is not valid (no
    // row is graded then) or too large for the grid.
    std::vector<ViertelStufe> stufen;
    try {
        stufen = viertel_stufen(blatt);
    } catch (const Fehler&) {
    }
    const QString bereich =
        QStringLiteral("'%1'!$A$%2:$D$%3")
            .arg(klassenarbeit_schluessel_blatt(blatt.modus))
            .arg(SCHLUESSEL_ERSTE_ZEILE)
            .arg(SCHLUESSEL_ERSTE_ZEILE + std::max<qsizetype>(1, qsizetype(stufen.size())) - 1);
    const QString wert_spalte = mappen_spaltenname(spalte_von.value(QStringLiteral("wert")));
    const int aufgaben = int(blatt.aufgaben.size());
    const QString fest = QStringLiteral("%1 nicht in Viertelschritten: Note von Zensurwerk, fest "
                                        "eingetragen")
                             .arg(_wertname(blatt));
    const QString nachrechnen =
        QStringLiteral("%1 nicht in Viertelschritten: Note in Zensurwerk berechnen")
            .arg(_wertname(blatt));

    // The rows are few (a class): made here, handed out by the sheet.
    auto zeilen = std::make_shared<std::vector<std::vector<Zelle>>>();
    for (std::size_t i = 0; i < blatt.zeilen.size() && i < bewertungen.size(); ++i) {
        const Bewertung& bw = bewertungen[i];
        if (!zeile_gezeigt(blatt.zeilen[i], bw))
            continue;
        const qsizetype nr = erste_zeile + qsizetype(zeilen->size());
        const ZeilenSicht sicht{blatt, blatt.zeilen[i], bw, nr};
        std::vector<Zelle> z;
        z.reserve(anzahl_spalten);
        for (const Spalte& s : beschrieben)
            z.push_back(s.zelle(sicht));
        z.emplace_back();
        const bool benotet = bw.art == Bewertung::Art::Benotet;
        // A graded row is looked up only where the lookup gives the
        // program's grade. An absent or invalid row is too, so points typed
        // in later, or a wrong value or task corrected, grade it.
        const bool nachschlagen =
            !stufen.empty() && (!benotet || (im_viertelraster(bw.wert) &&
                                             _nachgeschlagen(stufen, bw.wert) == bw.note));
        if (nachschlagen) {
            ZeilenFormeln f;
            f.wert = wert_spalte + QString::number(nr);
            const QString aufgaben_zellen =
                QStringLiteral("B%1:%2%1").arg(QString::number(nr), mappen_spaltenname(aufgaben));
            f.leer =
                aufgaben > 0
                    ? QStringLiteral("SUMPRODUCT(%1)=0").arg(_laenge_ohne_leerraum(aufgaben_zellen))
                    : _laenge_ohne_leerraum(f.wert) + QStringLiteral("=0");
            f.bereich = bereich;
            const auto setze = [&](const char* schluessel, Zelle zelle) {
                const auto s = spalte_von.constFind(QString::fromLatin1(schluessel));
                if (s != spalte_von.cend())
                    z[std::size_t(s.value())] = std::move(zelle);
            };
            // With tasks: their sum, none while the row is empty or a task wrong.
            if (aufgaben > 0) {
                const QString summe =
                    QStringLiteral("=IF(OR(%1,%2),\"\",SUM(%3))")
                        .arg(f.leer, _aufgaben_falsch(aufgaben_zellen, blatt.aufgaben),
                             aufgaben_zellen);
                setze("wert", benotet ? Zelle::als_formel(summe, bw.wert)
                                      : Zelle::als_textformel(summe, QString()));
            }
            setze("note", Zelle::als_textformel(
                              f.bewertet(f.nachschlagen(2), QStringLiteral("fehlt"),
                                         QStringLiteral("ungültig")),
                              z[std::size_t(spalte_von.value(QStringLiteral("note")))].text));
            const QString wert_formel = f.bewertet(f.nachschlagen(3));
            const auto w = benotet ? notenwert_hundertstel(bw.note, blatt.form) : std::nullopt;
            if (w)
                setze("notenwert", Zelle::als_formel(wert_formel, *w / 100.0));
            else
                setze("notenwert", Zelle::als_textformel(wert_formel, benotet ? QStringLiteral("–")
                                                                              : QString()));
            setze("notentext", Zelle::als_textformel(f.bewertet(f.nachschlagen(4)), bw.text));
            if (!maximum_zelle.isEmpty()) {
                // A share, no band: off the grid too.
                const QString anteil =
                    QStringLiteral("=IF(%1,\"\",IF(ISNUMBER(%2),IF(%2<0,\"\",%2/%3),\"\"))")
                        .arg(f.leer, f.wert, maximum_zelle);
                setze("prozent", bw.prozent ? Zelle::als_formel(anteil, *bw.prozent / 100)
                                            : Zelle::als_textformel(anteil, QString()));
            }
            z.back() =
                Zelle::als_textformel(f.bewertet(_text(QString()), {}, {}, nachrechnen), QString());
        } else if (benotet) {
            z.back() = Zelle::als_text(im_viertelraster(bw.wert)
                                           ? QStringLiteral("Note von Zensurwerk, fest "
                                                            "eingetragen")
                                           : fest);
        }
        zeilen->push_back(std::move(z));
    }
    b.zeilen = qsizetype(zeilen->size());
    b.zeile = [zeilen](qsizetype i, std::vector<Zelle>& z) { z = (*zeilen)[std::size_t(i)]; };

    // Below the table: the window's figures, each a formula over the table
    // with the window's own value as its stored result.
    const Kennzahlen k = berechne_kennzahlen(blatt, bewertungen, grenze);
    const qsizetype erste = erste_zeile + b.zeilen + 1; // the first row below, as numbered
    const auto zeile = [&](Zelle beschriftung, Zelle wert) {
        std::vector<Zelle> z(anzahl_spalten);
        z[0] = std::move(beschriftung);
        z[1] = std::move(wert);
        b.darunter.push_back(std::move(z));
        return QStringLiteral("$B$%1").arg(erste + qsizetype(b.darunter.size()) - 1);
    };
    const QString werte =
        _bereich(spalte_von.value(QStringLiteral("notenwert")), erste_zeile, b.zeilen);
    zeile(_beschriftung(QStringLiteral("Notenspiegel"), true), Zelle::leer());
    // Counted by comparison, which a text (a row without a value) never
    // passes; no number in a criterion text, which a spreadsheet would read
    // in its own language.
    for (int n = 1; n <= 6; ++n)
        zeile(_beschriftung(QStringLiteral("Note %1").arg(n)),
              _mit_format(
                  Zelle::als_formel(QStringLiteral("=SUMPRODUCT(ISNUMBER(%1)*(%1>%2.5)*(%1<%3.5))")
                                        .arg(werte, QString::number(n - 1), QString::number(n)),
                                    k.spiegel[std::size_t(n - 1)]),
                  QStringLiteral("0")));
    // A figure's formula names the table's columns as [key] and earlier
    // figures' cells as {key}.
    QHash<QString, QString> zellen;
    const auto formel = [&](QString f) {
        for (auto s = spalte_von.cbegin(); s != spalte_von.cend(); ++s)
            f.replace(QLatin1Char('[') + s.key() + QLatin1Char(']'),
                      _bereich(s.value(), erste_zeile, b.zeilen));
        for (auto z = zellen.cbegin(); z != zellen.cend(); ++z)
            f.replace(QLatin1Char('{') + z.key() + QLatin1Char('}'), z.value());
        return f;
    };
    for (const Kennzahl& kz : kennzahlen(blatt, k, grenze)) {
        if (!kz.in_mappe)
            continue;
        zellen.insert(kz.schluessel,
                      zeile(_beschriftung(kz.name), _kennzahl_zelle(kz, formel(kz.formel))));
    }
    // The warning's condition as ueber_grenze compares, over the cells of
    // the count of 5 and 6 and the rows with a value.
    const GrenzZeile& g = grenz_zeile(grenze);
    if (g.nenner != 0) {
        const QString warnung = QStringLiteral("⚠ Anteil der Noten 5 und 6 %1 – die Klassenarbeit "
                                               "braucht die Genehmigung der Schulleitung.")
                                    .arg(grenze_text(grenze));
        std::vector<Zelle> z(anzahl_spalten);
        const QString bedingung = g.bedingung.arg(zellen.value(QStringLiteral("anzahl_5_6")),
                                                  formel(QStringLiteral("COUNT([notenwert])")));
        z[0] = Zelle::als_textformel(QStringLiteral("=IF(%1,\"%2\",\"\")").arg(bedingung, warnung),
                                     k.ueber_grenze ? warnung : QString());
        z[0].fett = true;
        b.darunter.push_back(std::move(z));
    }

    std::vector<Blatt> blaetter;
    blaetter.push_back(std::move(b));
    if (!stufen.empty())
        blaetter.push_back(_schluessel_blatt(blatt, stufen));
    return blaetter;
}

std::vector<mappe::Kuerzung>
speichere_klassenarbeit_mappe(const QString& ziel, const Klassenarbeit& blatt,
                              const std::vector<Bewertung>& bewertungen,
                              Genehmigungsgrenze grenze) {
    return mappe::speichere_arbeitsmappe(ziel,
                                         klassenarbeit_mappen_blaetter(blatt, bewertungen, grenze));
}

QString klassenarbeit_mappen_name(const Klassenarbeit& blatt) {
    QStringList teile;
    const QString titel = trimme(blatt.titel);
    teile << (titel.isEmpty() ? QStringLiteral("Klassenarbeit") : titel);
    for (const QString& t :
         {blatt.modus == Modus::Punkte ? blatt.fach : blatt.thema, blatt.klasse}) {
        if (!trimme(t).isEmpty())
            teile << trimme(t);
    }
    if (blatt.datum.isValid())
        teile << blatt.datum.toString(QStringLiteral("yyyy-MM-dd"));
    QString name;
    for (const QChar c : teile.join(QStringLiteral(" – "))) {
        // Not in a file name on every system; a "." would make the rest
        // look like a file type to the save dialog.
        const bool verboten =
            c.unicode() < 0x20 || c == QChar(0x7f) || QStringLiteral("/\\:*?\"<>|.").contains(c);
        if (ist_leerraum(c.unicode()))
            name += QLatin1Char(' ');
        else if (!verboten)
            name += c;
        else if (c != QLatin1Char('.'))
            name += QLatin1Char('_');
    }
    name = name.simplified();
    if (name.size() > 120)
        name.truncate(name.at(119).isHighSurrogate() ? 119 : 120);
    name = name.trimmed();
    return name + QStringLiteral(".xlsx");
}

QString mit_xlsx_endung(const QString& pfad) {
    if (pfad.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return pfad;
    return pfad + QStringLiteral(".xlsx");
}

} // namespace zw
