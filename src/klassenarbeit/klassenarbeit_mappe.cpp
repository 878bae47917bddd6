#include "klassenarbeit/klassenarbeit_mappe.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"

#include <QHash>

#include <memory>

namespace zw {

namespace {

using mappe::Blatt;
using mappe::Zelle;

// The table's cells of one column, e.g. "$E$2:$E$31"; an empty table
// refers to its first row, which stays empty, so no formula reaches the
// header.
QString _bereich(int spalte, qsizetype zeilen) {
    const QString s = mappen_spaltenname(spalte);
    return QStringLiteral("$%1$2:$%1$%2")
        .arg(s, QString::number(std::max<qsizetype>(2, 1 + zeilen)));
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

} // namespace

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
    const std::size_t anzahl_spalten = b.spalten.size();

    // The rows are few (a class): made here, handed out by the sheet.
    auto zeilen = std::make_shared<std::vector<std::vector<Zelle>>>();
    for (std::size_t i = 0; i < blatt.zeilen.size() && i < bewertungen.size(); ++i) {
        if (!zeile_gezeigt(blatt.zeilen[i], bewertungen[i]))
            continue;
        // As the spreadsheet numbers it.
        const ZeilenSicht sicht{blatt, blatt.zeilen[i], bewertungen[i],
                                qsizetype(zeilen->size()) + 2};
        std::vector<Zelle> z;
        z.reserve(anzahl_spalten);
        for (const Spalte& s : beschrieben)
            z.push_back(s.zelle(sicht));
        zeilen->push_back(std::move(z));
    }
    b.zeilen = qsizetype(zeilen->size());
    b.zeile = [zeilen](qsizetype i, std::vector<Zelle>& z) { z = (*zeilen)[std::size_t(i)]; };

    // Below the table: the window's figures, each a formula over the table
    // with the window's own value as its stored result.
    const Kennzahlen k = berechne_kennzahlen(blatt, bewertungen, grenze);
    const qsizetype erste = 1 + b.zeilen + 2; // the first row below, as numbered
    const auto zeile = [&](Zelle beschriftung, Zelle wert) {
        std::vector<Zelle> z(anzahl_spalten);
        z[0] = std::move(beschriftung);
        z[1] = std::move(wert);
        b.darunter.push_back(std::move(z));
        return QStringLiteral("$B$%1").arg(erste + qsizetype(b.darunter.size()) - 1);
    };
    const QString werte = _bereich(spalte_von.value(QStringLiteral("notenwert")), b.zeilen);
    zeile(_beschriftung(QStringLiteral("Notenspiegel"), true), Zelle::leer());
    for (int n = 1; n <= 6; ++n)
        zeile(_beschriftung(QStringLiteral("Note %1").arg(n)),
              _mit_format(Zelle::als_formel(QStringLiteral("=SUMPRODUCT(--(ROUND(%1,0)=%2))")
                                                .arg(werte, QString::number(n)),
                                            k.spiegel[std::size_t(n - 1)]),
                          QStringLiteral("0")));
    // A figure's formula names the table's columns as [key] and earlier
    // figures' cells as {key}.
    QHash<QString, QString> zellen;
    const auto formel = [&](QString f) {
        for (auto s = spalte_von.cbegin(); s != spalte_von.cend(); ++s)
            f.replace(QLatin1Char('[') + s.key() + QLatin1Char(']'), _bereich(s.value(), b.zeilen));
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

    // The head, so the file says which test it is.
    b.darunter.push_back(std::vector<Zelle>(anzahl_spalten));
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
