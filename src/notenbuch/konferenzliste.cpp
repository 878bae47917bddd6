/*
 * Lays out the paper for a grade conference as pages of text and one table. A single Setzer
 * carries the vertical position d.y through the whole run, so the blocks must be written in
 * reading order, and each moves d.y on for the next. The table's figures come from berechne_alle,
 * while verteilung counts the stored decisions itself; both parts leave out pupils who left, so
 * their totals fit together.
 */
#include "notenbuch/konferenzliste.h"

#include "common/konstanten.h"
#include "common/zahlen.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "storage/pdf_farben.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

using pdf::FARBE_AKZENT;
using pdf::FARBE_GRAU;
using pdf::FARBE_TEXT;

// 15 mm, turned into layout units by way of the 25.4 mm of an inch.
constexpr qreal RAND = 15.0 / 25.4 * dokument::DPI;
constexpr dokument::Rahmen RAHMEN{RAND, RAND, RAND, RAND, 260, 100, 50, true};
constexpr qreal BREITE = RAHMEN.inhalt_breite();

QString _zeitpunkt_text(Zeitpunkt z) {
    return z == Zeitpunkt::Halbjahr ? QStringLiteral("Halbjahr") : QStringLiteral("Schuljahr");
}

// The school year always stands in the line; every other part is dropped when it is blank after
// trimming, so no label is left without a value.
QString _kopfzeile(const Lerngruppe& g, const KonferenzKopf& kopf) {
    QStringList teile;
    teile << QStringLiteral("Schuljahr: %1").arg(g.schuljahr);
    if (!trimme(g.klasse).isEmpty())
        teile << QStringLiteral("Klasse: %1").arg(trimme(g.klasse));
    if (!trimme(g.fach).isEmpty())
        teile << QStringLiteral("Fach: %1").arg(trimme(g.fach));
    if (!trimme(g.kurs).isEmpty())
        teile << QStringLiteral("Kurs: %1").arg(trimme(g.kurs));
    if (!trimme(kopf.lehrkraft).isEmpty())
        teile << QStringLiteral("Lehrkraft: %1").arg(trimme(kopf.lehrkraft));
    if (!trimme(kopf.schule).isEmpty())
        teile << QStringLiteral("Schule: %1").arg(trimme(kopf.schule));
    return teile.join(QStringLiteral("   ·   "));
}

QString _regelzeile(const Lerngruppe& g) {
    QStringList bereiche;
    // The base of the percentages below. It is not zero for rules that passed pruefe_lerngruppe,
    // which demands at least one area and weights of at least 1.
    int summe = 0;
    for (const Bereich& b : g.regeln.bereiche)
        summe += b.gewicht;
    for (const Bereich& b : g.regeln.bereiche) {
        // A single area needs no share, and under bayern_gso the ratio is the fixed text added at
        // the end. Otherwise shares are rounded to one decimal: weights 1 and 2 give 333.3 and
        // 666.7 per thousand, so 33.3 and 66.7 percent.
        if (g.regeln.bayern_gso || g.regeln.bereiche.size() == 1)
            bereiche << b.name;
        else
            bereiche << QStringLiteral("%1 %2 %").arg(
                b.name, deutsche_zahl(std::round(1000.0 * b.gewicht / summe) / 10));
    }
    // The texts go into one arg call, which fills all places in one pass; percent signs inside the
    // names or shares are therefore not taken for place markers.
    return QStringLiteral("Regeln: %1   ·   %2%3")
        .arg(vorlage_text(g.regeln), bereiche.join(QStringLiteral(" : ")),
             g.regeln.bayern_gso ? QStringLiteral(" (1 : 1, ab der dritten Schulaufgabe 2 : 1)")
                                 : QString());
}

QString _note(const std::optional<int>& n) {
    return n ? QString::number(*n) : QString();
}

} // namespace

QString konferenzliste_titel(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt) {
    return QStringLiteral("Konferenzliste %1 %2").arg(_zeitpunkt_text(zeitpunkt), gruppe.schuljahr);
}

// Works on the stored decisions alone, without calculating any grade.
Verteilung verteilung(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt) {
    Verteilung v;
    std::int64_t summe = 0;
    for (const NotenbuchSchueler& s : gruppe.schueler) {
        if (s.ausgetreten)
            continue;
        const auto it = gruppe.entscheidungen.constFind(s.id);
        if (it == gruppe.entscheidungen.constEnd())
            continue;
        // Each pupil's entry holds one optional decision per report moment, indexed by the enum's
        // value; an empty one means not decided yet.
        const std::optional<Entscheidung>& e = (*it)[std::size_t(zeitpunkt)];
        // A grade outside 1 to 6 would index past the six counters, so it is left out of the count
        // and of the average alike.
        if (!e || e->note < 1 || e->note > 6)
            continue;
        ++v.anzahl[std::size_t(e->note - 1)];
        ++v.entschieden;
        summe += e->note;
    }
    // Without a decision the average stays empty, which also avoids dividing by zero. Grades 2, 3
    // and 3 give 8/3 and so 267 hundredths.
    if (v.entschieden > 0)
        v.durchschnitt_hundertstel = hundertstel(kuerze(summe, v.entschieden));
    return v;
}

dokument::Seitenmodell konferenzliste_seiten(const Lerngruppe& g, Zeitpunkt zeitpunkt,
                                             const KonferenzKopf& kopf) {
    const QString titel = konferenzliste_titel(g, zeitpunkt);
    const QFont titel_schrift = dokument::schrift(170, true), kopf_schrift = dokument::schrift(85),
                ueberschrift = dokument::schrift(110, true), fett = dokument::schrift(80, true),
                normal = dokument::schrift(80);
    const QFontMetricsF normal_fm(normal);
    dokument::Seitenmodell modell(titel, RAHMEN,
                                  QStringLiteral("%1   ·   Version %2   ·   Erstellt am %3")
                                      .arg(APP_NAME, VERSION, kopf.stempel));
    dokument::Setzer d(modell);

    // Writes wrapped text line by line and leaves d.y below the last line. The room is checked
    // before every line, so a long paragraph may continue on the next page.
    const auto absatz = [&](const QFont& schrift, const QColor& farbe, qreal x, qreal breite,
                            const QString& text) {
        const qreal hoehe = QFontMetricsF(schrift).lineSpacing();
        for (const QString& z : dokument::umbrechen(text, schrift, breite)) {
            if (d.y + hoehe > d.unten())
                d.neue_seite();
            d.text(schrift, farbe, x, d.y, z);
            d.y += hoehe;
        }
    };
    absatz(titel_schrift, FARBE_AKZENT, RAND, BREITE, titel);
    d.y += 40;
    absatz(kopf_schrift, FARBE_GRAU, RAND, BREITE, _kopfzeile(g, kopf));
    absatz(kopf_schrift, FARBE_GRAU, RAND, BREITE, _regelzeile(g));
    d.y += 120;

    // The table: one row per pupil on the lists.
    const std::vector<Ergebnis> ergebnisse = berechne_alle(g, zeitpunkt);
    dokument::Tabelle t;
    t.kopf << QStringLiteral("Name");
    for (const Bereich& b : g.regeln.bereiche)
        t.kopf << QStringLiteral("Ø %1").arg(b.name);
    t.kopf << QStringLiteral("Gesamt") << QStringLiteral("Vorschlag")
           << QStringLiteral("Entscheidung") << QStringLiteral("Hinweise");
    t.kopf_wie_zellen = true;
    const int bereiche = int(g.regeln.bereiche.size());
    std::vector<std::pair<QString, QString>> begruendungen;
    // Results are matched to pupils by index, so the loop must run over all pupils and skip those
    // who left inside it. A row's number in the table can therefore differ from i.
    for (std::size_t i = 0; i < g.schueler.size(); ++i) {
        const NotenbuchSchueler& s = g.schueler[i];
        if (s.ausgetreten)
            continue;
        const Ergebnis& e = ergebnisse[i];
        QStringList zeile{s.anzeigename};
        // One cell per area, in the order of the heads above; an area without a mean still gets
        // its cell, or the later columns would shift.
        for (int b = 0; b < bereiche; ++b) {
            const Bereichsergebnis& be = e.bereiche[std::size_t(b)];
            zeile << (be.text.isEmpty() ? QStringLiteral("– (0)")
                                        : QStringLiteral("%1 (%2)").arg(be.text).arg(be.anzahl));
        }
        QStringList hinweise;
        for (const Hinweis& h : e.hinweise)
            hinweise << h.text;
        zeile << e.gesamt_text << _note(e.vorschlag) << _note(e.entscheidung)
              << hinweise.join(QStringLiteral("; "));
        t.zeilen << zeile;
        // The table has no column for the teacher's reason, so it is added here to the hints for
        // the closing section. A pupil with neither gets no entry there.
        QString voll = hinweise.join(QStringLiteral("; "));
        if (!trimme(e.begruendung).isEmpty())
            voll += (voll.isEmpty() ? QString() : QStringLiteral("\n")) +
                    QStringLiteral("Begründung: ") + e.begruendung;
        if (!voll.isEmpty())
            begruendungen.emplace_back(s.anzeigename, voll);
    }
    t.kopf_schrift = fett;
    t.zellen_schrift = normal;
    t.innen_x = 50;
    t.innen_y = 25;
    // One line of text plus twice innen_y; likewise the 100 added to the measured widths below is
    // twice innen_x. Change them together.
    t.kopf_hoehe = t.zeilen_hoehe = normal_fm.lineSpacing() + 50;
    // Figures in columns of their own width, the name as wide as the longest
    // (at most a quarter), the hints the rest; a hint or reason cut here
    // stands in full at the end.
    const QFontMetricsF fett_fm(fett);
    const qreal zahl = std::max(fett_fm.horizontalAdvance(QStringLiteral("Vorschlag")),
                                normal_fm.horizontalAdvance(QStringLiteral("– (00)"))) +
                       100;
    // A starting width for every column, replaced below where a column needs its own. With two
    // areas, column 0 is the name, 1 and 2 the means, 3 Gesamt, 4 Vorschlag, 5 Entscheidung and 6
    // Hinweise, so only 3 and 4 keep this width.
    t.breiten.assign(std::size_t(t.kopf.size()), zahl);
    // An area's column as wide as its head, within a seventh of the page.
    for (int b = 0; b < bereiche; ++b)
        t.breiten[std::size_t(1 + b)] =
            std::clamp(fett_fm.horizontalAdvance(t.kopf[1 + b]) + 100,
                       normal_fm.horizontalAdvance(QStringLiteral("0,00 (00)")) + 100, BREITE / 7);
    t.breiten[std::size_t(bereiche + 3)] =
        fett_fm.horizontalAdvance(QStringLiteral("Entscheidung")) + 100;
    qreal name = fett_fm.horizontalAdvance(t.kopf[0]) + 100;
    for (const QStringList& z : std::as_const(t.zeilen))
        name = std::max(name, normal_fm.horizontalAdvance(z[0]) + 100);
    t.breiten[0] = std::min(name, BREITE / 4);
    qreal fest = 0;
    // Stops before the last column, whose width is worked out from this sum and is at least 600.
    for (std::size_t k = 0; k + 1 < t.breiten.size(); ++k)
        fest += t.breiten[k];
    t.breiten.back() = std::max<qreal>(600, BREITE - fest);
    t.rechts = QList<bool>(t.kopf.size(), true);
    t.rechts[0] = false;
    t.rechts.back() = false;
    t.schlusslinie = true;
    d.tabelle(t);
    d.y += 60;
    absatz(dokument::schrift(70), FARBE_GRAU, RAND, BREITE,
           QStringLiteral("Bereichsmittel mit der Anzahl der gezählten Noten in Klammern; die "
                          "Zeugnisnote entscheidet die Lehrkraft."));
    d.y += 120;

    // The distribution of the decided grades.
    const Verteilung v = verteilung(g, zeitpunkt);
    // Room for the heading and three more lines is asked for at once, so that the heading does not
    // stand alone at the foot of a page.
    const qreal zeilenhoehe =
        QFontMetricsF(ueberschrift).lineSpacing() + 3 * normal_fm.lineSpacing();
    if (d.y + zeilenhoehe > d.unten())
        d.neue_seite();
    d.text(ueberschrift, FARBE_AKZENT, RAND, d.y,
           QStringLiteral("Verteilung der entschiedenen Noten"));
    d.y += QFontMetricsF(ueberschrift).lineSpacing() + 30;
    QStringList spiegel;
    // Index n holds the count of grade n + 1; grades nobody got are shown with 0.
    for (int n = 0; n < 6; ++n)
        spiegel << QStringLiteral("%1: %2").arg(n + 1).arg(v.anzahl[std::size_t(n)]);
    absatz(normal, FARBE_TEXT, RAND, BREITE, spiegel.join(QStringLiteral("    ")));
    // The table has one row per pupil on the lists, so its row count is the total that the decided
    // grades are set against.
    absatz(normal, FARBE_TEXT, RAND, BREITE,
           v.durchschnitt_hundertstel ? QStringLiteral("Durchschnitt: %1 (%2 von %3 entschieden)")
                                            .arg(hundertstel_text(*v.durchschnitt_hundertstel))
                                            .arg(v.entschieden)
                                            .arg(t.zeilen.size())
                                      : QStringLiteral("Noch keine Note entschieden."));

    // Every hint and reason in full: the table's cells are one line each.
    if (!begruendungen.empty()) {
        d.y += 160;
        // Starts a new page unless a second line of heading height fits below the heading.
        if (d.y + 2 * QFontMetricsF(ueberschrift).lineSpacing() > d.unten())
            d.neue_seite();
        d.text(ueberschrift, FARBE_AKZENT, RAND, d.y, QStringLiteral("Hinweise und Begründungen"));
        d.y += QFontMetricsF(ueberschrift).lineSpacing() + 30;
        // The text is indented by 200 and its width cut by the same amount, which keeps the right
        // edge in line with the name's.
        for (const auto& [name, text] : begruendungen) {
            absatz(fett, FARBE_TEXT, RAND, BREITE, name);
            absatz(normal, FARBE_TEXT, RAND + 200, BREITE - 200, text);
            d.y += 40;
        }
    }
    return modell;
}

} // namespace zw
