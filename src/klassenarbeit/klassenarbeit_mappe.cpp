#include "klassenarbeit/klassenarbeit_mappe.h"

#include "common/fehler.h"
#include "common/zahlen.h"

#include <memory>

namespace zw {

namespace {

using mappe::Blatt;
using mappe::Spalte;
using mappe::Zelle;

// "A" for 0, "Z" for 25, "AA" for 26, as a formula names a column.
QString _spaltenname(int spalte) {
    QString name;
    for (int n = spalte + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// The table's cells of one column, e.g. "$E$2:$E$31"; an empty table
// refers to its first row, which stays empty, so no formula reaches the
// header.
QString _bereich(int spalte, qsizetype zeilen) {
    const QString s = _spaltenname(spalte);
    return QStringLiteral("$%1$2:$%1$%2")
        .arg(s, QString::number(std::max<qsizetype>(2, 1 + zeilen)));
}

QString _notenwert_format(DurchschnittsForm form) {
    switch (form) {
    case DurchschnittsForm::Ganz:
        return QStringLiteral("0");
    case DurchschnittsForm::Viertel:
        return QStringLiteral("0.00");
    case DurchschnittsForm::Drittel:
        return QStringLiteral("0.0");
    }
    return {};
}

// A task's points as typed: a number when it counts, the typed text when
// it is wrong, nothing when empty.
Zelle _aufgabe(const QString& text, const QString& hinweis) {
    if (trimme(text).isEmpty())
        return Zelle::leer();
    if (hinweis.isEmpty()) {
        try {
            return Zelle::als_zahl(lese_zahl(text));
        } catch (const Fehler&) {
        }
    }
    return Zelle::als_text(text);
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

// A formula whose result may be missing (no graded row): "–" then, as the
// window shows it.
Zelle _oder_strich(const QString& formel, std::optional<double> wert, const QString& format) {
    const QString mit_ersatz = QStringLiteral("=IFERROR(%1,\"–\")").arg(formel);
    if (!wert)
        return Zelle::als_textformel(mit_ersatz, QStringLiteral("–"));
    return _mit_format(Zelle::als_formel(mit_ersatz, *wert), format);
}

// The condition of the approval limit over the cells of the count of 5 and
// 6 and of the graded rows, as ueber_grenze compares them.
QString _grenz_bedingung(Genehmigungsgrenze grenze, const QString& anzahl, const QString& von) {
    switch (grenze) {
    case Genehmigungsgrenze::Keine:
        return {};
    case Genehmigungsgrenze::Dreissig:
        return QStringLiteral("%1*10>%2*3").arg(anzahl, von);
    case Genehmigungsgrenze::Drittel:
        return QStringLiteral("%1*3>%2").arg(anzahl, von);
    case Genehmigungsgrenze::Haelfte:
        return QStringLiteral("%1*2>%2").arg(anzahl, von);
    }
    return {};
}

} // namespace

std::vector<mappe::Blatt> klassenarbeit_mappen_blaetter(const Klassenarbeit& blatt,
                                                        const std::vector<Bewertung>& bewertungen,
                                                        Genehmigungsgrenze grenze) {
    const bool punkte = blatt.modus == Modus::Punkte;
    const int aufgaben = int(blatt.aufgaben.size());
    const int NAME = 0, WERT = 1 + aufgaben, NOTE = WERT + 1, NOTENWERT = WERT + 2,
              NOTENTEXT = WERT + 3, PROZENT = WERT + 4;

    Blatt b;
    b.name = QString::fromUtf8(KLASSENARBEIT_MAPPE_BLATT);
    b.spalten.push_back({QStringLiteral("Name"), {}, true, false, 40});
    for (const Aufgabe& a : blatt.aufgaben)
        b.spalten.push_back({QStringLiteral("%1 (%2)").arg(a.name, deutsche_zahl(a.max)), {}});
    b.spalten.push_back({punkte ? QStringLiteral("Punkte") : QStringLiteral("Fehler"), {}});
    b.spalten.push_back({QStringLiteral("Note"), {}, true, false, 50, true});
    b.spalten.push_back(
        {QStringLiteral("Notenwert"), _notenwert_format(blatt.form), false, false, 50, true});
    b.spalten.push_back({QStringLiteral("Notentext"), {}, true});
    if (punkte)
        b.spalten.push_back({QStringLiteral("Prozent"), QStringLiteral("0.0%")});
    const std::size_t spalten = b.spalten.size();

    // The rows are few (a class): made here, handed out by the sheet.
    auto zeilen = std::make_shared<std::vector<std::vector<Zelle>>>();
    for (std::size_t i = 0; i < blatt.zeilen.size() && i < bewertungen.size(); ++i) {
        const Schueler& s = blatt.zeilen[i];
        const Bewertung& w = bewertungen[i];
        const QString name = trimme(s.name);
        if (w.art == Bewertung::Art::Fehlt && name.isEmpty())
            continue;
        const bool benotet = w.art == Bewertung::Art::Benotet;
        const qsizetype zeile = qsizetype(zeilen->size()) + 2; // as the spreadsheet numbers it
        std::vector<Zelle> z(spalten);
        z[NAME] = Zelle::als_text(name);
        for (int k = 0; k < aufgaben; ++k)
            z[std::size_t(1 + k)] = _aufgabe(s.aufgaben.value(k), w.aufgaben_hinweise.value(k));
        if (aufgaben > 0) {
            // The sum as a formula, so a corrected task changes it.
            if (benotet)
                z[WERT] =
                    Zelle::als_formel(QStringLiteral("=SUM(B%1:%2%1)")
                                          .arg(QString::number(zeile), _spaltenname(aufgaben)),
                                      w.wert);
        } else if (benotet) {
            z[WERT] = Zelle::als_zahl(w.wert);
        } else if (!trimme(s.wert).isEmpty()) {
            z[WERT] = Zelle::als_text(s.wert); // counts nowhere, as typed
        }
        if (benotet) {
            z[NOTE] = Zelle::als_text(w.note);
            // A code without a base grade has no value: no figure counts it.
            if (const std::optional<int> wert = notenwert_hundertstel(w.note, blatt.form))
                z[NOTENWERT] = Zelle::als_zahl(*wert / 100.0);
            z[NOTENTEXT] = Zelle::als_text(w.text);
            if (punkte && w.prozent)
                z[std::size_t(PROZENT)] = Zelle::als_zahl(*w.prozent / 100);
        } else {
            z[NOTE] = Zelle::als_text(w.art == Bewertung::Art::Fehlt ? QStringLiteral("fehlt")
                                                                     : QStringLiteral("ungültig"));
        }
        zeilen->push_back(std::move(z));
    }
    b.zeilen = qsizetype(zeilen->size());
    b.zeile = [zeilen](qsizetype i, std::vector<Zelle>& z) { z = (*zeilen)[std::size_t(i)]; };

    // Below the table: the window's figures, each a formula over the table
    // with the window's own value as its stored result.
    const Kennzahlen k = berechne_kennzahlen(blatt, bewertungen, grenze);
    const QString noten = _bereich(NOTE, b.zeilen), werte = _bereich(NOTENWERT, b.zeilen);
    const qsizetype erste = 1 + b.zeilen + 2; // the first row below, as numbered
    const auto zeile = [&](Zelle beschriftung, Zelle wert) {
        std::vector<Zelle> z(spalten);
        z[0] = std::move(beschriftung);
        z[1] = std::move(wert);
        b.darunter.push_back(std::move(z));
        return QStringLiteral("$B$%1").arg(erste + qsizetype(b.darunter.size()) - 1);
    };
    zeile(_beschriftung(QStringLiteral("Notenspiegel"), true), Zelle::leer());
    for (int n = 1; n <= 6; ++n)
        zeile(_beschriftung(QStringLiteral("Note %1").arg(n)),
              _mit_format(Zelle::als_formel(QStringLiteral("=SUMPRODUCT(--(ROUND(%1,0)=%2))")
                                                .arg(werte, QString::number(n)),
                                            k.spiegel[std::size_t(n - 1)]),
                          QStringLiteral("0")));
    zeile(_beschriftung(QStringLiteral("Durchschnitt (%1)").arg(form_text(blatt.form))),
          _oder_strich(QStringLiteral("ROUND(AVERAGE(%1),2)").arg(werte),
                       k.durchschnitt_hundertstel
                           ? std::optional<double>(*k.durchschnitt_hundertstel / 100.0)
                           : std::nullopt,
                       QStringLiteral("0.00")));
    const auto anzahl = [](const QString& formel, int wert) {
        return _mit_format(Zelle::als_formel(formel, wert), QStringLiteral("0"));
    };
    zeile(_beschriftung(QStringLiteral("Schüler")),
          anzahl(QStringLiteral("=COUNTA(%1)").arg(noten), k.schueler));
    // Graded are the rows with a grade, with or without a value; the share
    // of 5 and 6 is taken of the rows with a value.
    const QString fehlt_formel = QStringLiteral("COUNTIF(%1,\"fehlt\")").arg(noten);
    const QString ungueltig_formel = QStringLiteral("COUNTIF(%1,\"ungültig\")").arg(noten);
    const QString benotet =
        zeile(_beschriftung(QStringLiteral("benotet")),
              anzahl(QStringLiteral("=COUNTA(%1)-%2-%3").arg(noten, fehlt_formel, ungueltig_formel),
                     k.benotet));
    zeile(_beschriftung(QStringLiteral("fehlt")), anzahl(QLatin1Char('=') + fehlt_formel, k.fehlt));
    zeile(_beschriftung(QStringLiteral("ungültig")),
          anzahl(QLatin1Char('=') + ungueltig_formel, k.ungueltig));
    zeile(_beschriftung(QStringLiteral("ohne Notenwert")),
          anzahl(QStringLiteral("=%1-COUNT(%2)").arg(benotet, werte), k.ohne_notenwert));
    const QString mit_wert = QStringLiteral("COUNT(%1)").arg(werte);
    const QString anzahl_5_6 =
        zeile(_beschriftung(QStringLiteral("Noten 5 und 6")),
              anzahl(QStringLiteral("=SUMPRODUCT(--(ROUND(%1,0)>=5))").arg(werte), k.anzahl_5_6));
    zeile(_beschriftung(QStringLiteral("Anteil der Noten 5 und 6")),
          _oder_strich(QStringLiteral("%1/%2").arg(anzahl_5_6, mit_wert),
                       k.mit_notenwert() > 0
                           ? std::optional<double>(double(k.anzahl_5_6) / k.mit_notenwert())
                           : std::nullopt,
                       QStringLiteral("0.0%")));
    if (punkte) {
        zeile(_beschriftung(QStringLiteral("Mittel Punkte")),
              _oder_strich(QStringLiteral("AVERAGE(%1)").arg(_bereich(WERT, b.zeilen)),
                           k.mittel_punkte, QStringLiteral("0.00")));
        zeile(_beschriftung(QStringLiteral("Mittel Prozent")),
              _oder_strich(QStringLiteral("AVERAGE(%1)").arg(_bereich(PROZENT, b.zeilen)),
                           k.mittel_prozent ? std::optional<double>(*k.mittel_prozent / 100)
                                            : std::nullopt,
                           QStringLiteral("0.0%")));
    }
    // Texts stand in the first column only, so the columns of numbers stay narrow.
    zeile(_beschriftung(QStringLiteral("Genehmigungsgrenze: %1").arg(grenze_text(grenze))),
          Zelle::leer());
    if (grenze != Genehmigungsgrenze::Keine) {
        const QString warnung = QStringLiteral("⚠ Anteil der Noten 5 und 6 %1 – die Klassenarbeit "
                                               "braucht die Genehmigung der Schulleitung.")
                                    .arg(grenze_text(grenze));
        std::vector<Zelle> z(spalten);
        z[0] =
            Zelle::als_textformel(QStringLiteral("=IF(%1,\"%2\",\"\")")
                                      .arg(_grenz_bedingung(grenze, anzahl_5_6, mit_wert), warnung),
                                  k.ueber_grenze ? warnung : QString());
        z[0].fett = true;
        b.darunter.push_back(std::move(z));
    }

    // The head, so the file says which test it is.
    b.darunter.push_back(std::vector<Zelle>(spalten));
    zeile(_beschriftung(kopf_text(blatt), true), Zelle::leer());
    if (punkte) {
        try {
            zeile(_beschriftung(QStringLiteral("Maximalpunkte")), Zelle::als_zahl(maximum(blatt)));
        } catch (const Fehler&) {
            zeile(_beschriftung(QStringLiteral("Maximalpunkte")),
                  Zelle::als_text(blatt.maximalpunkte));
        }
    }

    std::vector<Blatt> blaetter;
    blaetter.push_back(std::move(b));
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
