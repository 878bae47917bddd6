#include "grading/notenschluessel.h"

#include "common/fehler.h"
#include "common/zahlen.h"

#include <algorithm>
#include <cmath>

namespace zw {

const QStringList& punkte_codes() {
    static const QStringList codes = {
        QStringLiteral("1"),  QStringLiteral("1-"), QStringLiteral("2+"), QStringLiteral("2"),
        QStringLiteral("2-"), QStringLiteral("3+"), QStringLiteral("3"),  QStringLiteral("3-"),
        QStringLiteral("4+"), QStringLiteral("4"),  QStringLiteral("4-"), QStringLiteral("5+"),
        QStringLiteral("5"),  QStringLiteral("5-"), QStringLiteral("6")};
    return codes;
}

std::vector<SchluesselZeile> schluessel_zeilen(double max_p, const Schluessel& schluessel) {
    const Zensurwerk zensurwerk(max_p, schluessel);
    const QStringList& codes = punkte_codes();
    // A maximum of zero fails here, with grading's own description.
    zensurwerk.berechne(0.0);
    if (!(max_p > 0.0 && max_p <= GROESSTES_MAXIMUM)) {
        throw Fehler(QStringLiteral("Maximalpunkte: Für den Notenschlüssel muss die "
                                    "Maximalpunktzahl größer als 0 und höchstens %1 sein.")
                         .arg(anzahl_text(qint64(GROESSTES_MAXIMUM))));
    }

    // The values: every half point from 0 to the maximum, then the maximum
    // itself when it is no half point (full marks).
    const auto halbe = static_cast<qint64>(std::floor(max_p * 2.0));
    const qint64 anzahl = halbe + 1 + (double(halbe) / 2.0 < max_p ? 1 : 0);
    const auto wert = [&](qint64 i) { return i <= halbe ? double(i) / 2.0 : max_p; };
    // Rank of a code, 0 for "6" up to 14 for "1".
    const auto rang = [&](qint64 i) {
        const qsizetype platz = codes.indexOf(zensurwerk.berechne(wert(i)));
        Q_ASSERT(platz >= 0);
        return codes.size() - 1 - platz;
    };

    // More points never give a worse grade (the percentage, its clamping and
    // each band's position all grow with the points, and the bounds of a
    // valid key fall from grade to grade), so the values of one code form
    // one run; its end is found by bisection instead of grading every value.
    std::vector<SchluesselZeile> zeilen;
    for (const QString& code : codes)
        zeilen.push_back({code, std::nullopt, std::nullopt});
    for (qint64 anfang = 0; anfang < anzahl;) {
        const qsizetype r = rang(anfang);
        qint64 unten = anfang, oben = anzahl - 1; // the run ends in [unten, oben]
        while (unten < oben) {
            const qint64 mitte = unten + (oben - unten + 1) / 2;
            if (rang(mitte) == r)
                unten = mitte;
            else
                oben = mitte - 1;
        }
        SchluesselZeile& zeile = zeilen[std::size_t(codes.size() - 1 - r)];
        zeile.von = wert(anfang);
        zeile.bis = wert(unten);
        anfang = unten + 1;
    }
    return zeilen;
}

namespace {

// The share of `von` in `max_p` in percent, for the column "Prozent ab": a
// lower bound, so it is never shown below its true value. One decimal, a
// second where the share has one (76,25), and a share with more digits
// rounded up at the second (33,34 for a third).
QString _prozent_ab(double von, double max_p) {
    const double hundertstel = von * 10000.0 / max_p;
    double ganz = std::nearbyint(hundertstel);
    // The division's rounding noise does not make an exact share inexact.
    if (std::fabs(hundertstel - ganz) > 1e-9 * std::max(1.0, hundertstel))
        ganz = std::ceil(hundertstel);
    const int stellen = std::fmod(ganz, 10.0) == 0.0 ? 1 : 2;
    return fest_deutsch(ganz / 100.0, stellen);
}

} // namespace

SchluesselTabelle notenschluessel_tabelle(double max_p, const Schluessel& schluessel) {
    const std::vector<SchluesselZeile> zeilen = schluessel_zeilen(max_p, schluessel);
    SchluesselTabelle t;
    t.titel = QStringLiteral("Notenschlüssel – %1 %2")
                  .arg(deutsche_zahl(max_p),
                       max_p == 1.0 ? QStringLiteral("Punkt") : QStringLiteral("Punkte"));
    QStringList grenzen;
    for (int note = 1; note <= 6; ++note)
        grenzen.append(
            QStringLiteral("%1 ab %2 %").arg(note).arg(deutsche_zahl(schluessel.at(note))));
    t.hinweise.append(QStringLiteral("Prozentgrenzen:  ") + grenzen.join(QStringLiteral("  ·  ")));
    t.kopf = {QStringLiteral("Note"), QStringLiteral("Punkte von"), QStringLiteral("Punkte bis"),
              QStringLiteral("Prozent ab")};
    t.rechts = {false, true, true, true};
    bool unerreichbar = false;
    for (const SchluesselZeile& z : zeilen) {
        if (!z.von) {
            unerreichbar = true;
            t.zeilen.append({notenbeschreibung(z.code), QStringLiteral("–"), QStringLiteral("–"),
                             QStringLiteral("–")});
            continue;
        }
        t.zeilen.append({notenbeschreibung(z.code), deutsche_zahl(*z.von), deutsche_zahl(*z.bis),
                         _prozent_ab(*z.von, max_p)});
    }
    t.hinweise.append(unerreichbar
                          ? QStringLiteral("In halben Punkten. „–“: Diese Note kommt bei dieser "
                                           "Maximalpunktzahl nicht vor.")
                          : QStringLiteral("In halben Punkten."));
    return t;
}

SchluesselTabelle diktat_tabelle(const DiktatGrenzen& grenzen) {
    SchluesselTabelle t;
    t.titel = QStringLiteral("Fehlergrenzen – Diktat");
    t.kopf = {QStringLiteral("Fehler bis"), QStringLiteral("Note")};
    t.rechts = {true, false};
    std::optional<double> groesste;
    for (const auto& [code, grenze] : grenzen.eintraege()) {
        t.zeilen.append({deutsche_zahl(grenze), notenbeschreibung(code)});
        if (!std::isnan(grenze) && (!groesste || grenze > *groesste))
            groesste = grenze;
    }
    // Above every limit the lookup gives "6", whatever the table holds.
    const QString sechs = notenbeschreibung(QStringLiteral("6"));
    if (!groesste)
        t.hinweise.append(QStringLiteral("Jede Fehlerzahl: %1").arg(sechs));
    else if (!std::isinf(*groesste) || *groesste < 0)
        t.hinweise.append(
            QStringLiteral("Mehr als %1 Fehler: %2").arg(deutsche_zahl(*groesste), sechs));
    return t;
}

QString tabelle_html(const SchluesselTabelle& tabelle) {
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n");
    const auto zeile = [&](const QStringList& zellen, const QString& tag) {
        html += QStringLiteral("<tr>");
        for (qsizetype s = 0; s < zellen.size(); ++s) {
            const bool rechts = s < tabelle.rechts.size() && tabelle.rechts[s];
            html += QStringLiteral("<%1%2>%3</%1>")
                        .arg(tag, rechts ? QStringLiteral(" align=\"right\"") : QString(),
                             zellen[s].toHtmlEscaped());
        }
        html += QStringLiteral("</tr>\n");
    };
    zeile(tabelle.kopf, QStringLiteral("th"));
    for (const QStringList& z : tabelle.zeilen)
        zeile(z, QStringLiteral("td"));
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

QString tabelle_tsv(const SchluesselTabelle& tabelle) {
    // A tab or line break inside a cell would shift the columns: it becomes a space.
    const auto zelle = [](QString text) {
        for (QChar& c : text) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        }
        return text;
    };
    QString tsv;
    const auto zeile = [&](const QStringList& zellen) {
        QStringList teile;
        for (const QString& z : zellen)
            teile.append(zelle(z));
        tsv += teile.join(u'\t') + QStringLiteral("\r\n");
    };
    zeile(tabelle.kopf);
    for (const QStringList& z : tabelle.zeilen)
        zeile(z);
    return tsv;
}

} // namespace zw
