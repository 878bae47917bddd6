/*
 * Lays out two papers as page models: a pupil's current standing in grades, and a group's
 * weighting rules in words. Both builders drive a dokument::Setzer, whose y is the shared cursor:
 * the helpers _absatz and _ueberschrift draw at d.y, move it down and start a new page when the
 * space runs out, so blocks must be placed strictly from top to bottom. The standing takes its
 * means, total and suggestion from berechne and only lists the single grades itself.
 * gewichtung_text builds the weighting as plain headings and lines, which the page builder prints
 * unchanged.
 */
#include "notenbuch/notenbuch_papiere.h"

#include "common/konstanten.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "storage/pdf_farben.h"

#include <QFontMetricsF>

#include <algorithm>
#include <numeric>

namespace zw {

namespace {

using pdf::FARBE_AKZENT;
using pdf::FARBE_GRAU;
using pdf::FARBE_TEXT;

// A margin of 18 mm: divided by 25.4 it is in inches, and times DPI in the units of the page.
constexpr qreal RAND = 18.0 / 25.4 * dokument::DPI;
constexpr dokument::Rahmen RAHMEN{RAND, RAND, RAND, RAND, 260, 100, 50, false};
// Taken from the frame, so that paragraphs, the table and the continuation line follow when the
// margins change.
constexpr qreal BREITE = RAHMEN.inhalt_breite();

QString _datum(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString _fuss(const QDate& stand) {
    // The arg call with three values fills all places in one pass, so a "%2" inside a value would
    // not be taken for a place.
    return QStringLiteral("%1   ·   Version %2   ·   Erstellt am %3")
        .arg(APP_NAME, VERSION, _datum(stand));
}

// "Schuljahr 2026/27 · Klasse 7b · Mathematik · Kurs M1".
QString _gruppe_text(const Lerngruppe& g) {
    // The school year is always named. Class, subject and course are left out together with their
    // label when they are blank after trimming, so no separator stands without a text beside it.
    QStringList teile{QStringLiteral("Schuljahr %1").arg(g.schuljahr)};
    if (!trimme(g.klasse).isEmpty())
        teile << QStringLiteral("Klasse %1").arg(trimme(g.klasse));
    if (!trimme(g.fach).isEmpty())
        teile << trimme(g.fach);
    if (!trimme(g.kurs).isEmpty())
        teile << QStringLiteral("Kurs %1").arg(trimme(g.kurs));
    return teile.join(QStringLiteral("   ·   "));
}

// Wrapped lines of `text` from `y` on; a new page before a line that would
// reach into the footer.
void _absatz(dokument::Setzer& d, const QFont& f, const QColor& farbe, qreal x, qreal breite,
             const QString& text) {
    const qreal zeile = QFontMetricsF(f).lineSpacing();
    for (const QString& z : dokument::umbrechen(text, f, breite)) {
        if (d.y + zeile > d.unten())
            d.neue_seite();
        d.text(f, farbe, x, d.y, z);
        // The cursor ends directly under the last line; any gap after a paragraph is added by the
        // caller.
        d.y += zeile;
    }
}

// Draws one unwrapped line, so a heading has to fit the text width. The height includes a gap of
// 40 below the line, which the page check counts too; the three further lines it asks for are
// measured in the size 105 used for normal text.
void _ueberschrift(dokument::Setzer& d, const QString& text) {
    const QFont f = dokument::schrift(120, true);
    const qreal hoehe = QFontMetricsF(f).lineSpacing() + 40;
    // Keep the heading with at least two lines after it.
    if (d.y + hoehe + 3 * QFontMetricsF(dokument::schrift(105)).lineSpacing() > d.unten())
        d.neue_seite();
    d.text(f, FARBE_AKZENT, RAND, d.y, text);
    d.y += hoehe;
}

// A weight as its share of the sum, without decimals when the division comes out even and
// otherwise with one: 1 of 2 gives "50 %", 2 of 3 gives "66,7 %" because 200 % 3 is not 0. `summe`
// must not be 0, since it is the divisor of both the share and the remainder.
QString _anteil(int gewicht, int summe) {
    const double prozent = 100.0 * gewicht / summe;
    return QStringLiteral("%1 %").arg(fest_deutsch(prozent, (100 * gewicht) % summe == 0 ? 0 : 1));
}

// A value in sixtieths as a grade with two decimals: 100 → "1,67".
QString _wert_text(int sechzigstel) {
    return hundertstel_text(hundertstel(kuerze(sechzigstel, SECHZIGSTEL)));
}

QString _tabellen_note(const QString& code) {
    // A code that fails the check is still printed, marked as not counting, so the reader sees why
    // it has no part in the mean.
    if (!notencode_fehler(code).isEmpty())
        return QStringLiteral("%1 (zählt nicht)").arg(code);
    return code;
}

} // namespace

// ---- Leistungsstand ------------------------------------------------------

dokument::Seitenmodell leistungsstand_seiten(const Lerngruppe& g, Zeitpunkt zeitpunkt,
                                             const QDate& stand, const std::vector<int>& schueler,
                                             const std::function<void(int, int)>& nach_schueler) {
    std::vector<int> wer = schueler;
    // Only an empty list filters out pupils who have left; an index the caller names is printed
    // even if that pupil is marked "ausgetreten".
    if (wer.empty()) {
        for (int i = 0; i < int(g.schueler.size()); ++i) {
            if (!g.schueler[std::size_t(i)].ausgetreten)
                wer.push_back(i);
        }
    }
    const bool halbjahr = zeitpunkt == Zeitpunkt::Halbjahr;
    // Stays empty when the group's period cannot be determined; the grade list below then takes in
    // nothing and says that there is no grade yet.
    const std::optional<Zeitraum> zeit =
        zeitraum(g, halbjahr ? Abschnitt::ErstesHalbjahr : Abschnitt::Schuljahr);

    const QFont titel = dokument::schrift(200, true), name_schrift = dokument::schrift(140, true),
                kopf = dokument::schrift(95), normal = dokument::schrift(105),
                fett = dokument::schrift(105, true), klein = dokument::schrift(90);
    const qreal zeile = QFontMetricsF(normal).lineSpacing() + 30;

    dokument::Seitenmodell modell(QStringLiteral("Leistungsstand – %1").arg(_gruppe_text(g)),
                                  RAHMEN, _fuss(stand));
    dokument::Setzer d(modell);
    bool erste = true;
    // Each pupil's pages are counted on their own: a page given to parents
    // says nothing about the others.
    // A page after a pupil's first names the pupil in its top margin.
    std::size_t anfang = 0;
    int fertig = 0;
    QString name;
    // Closes the pages of the pupil just finished, from `anfang` to the end of the model. A pupil
    // with three pages adds the pairs (0, 3), (1, 3) and (2, 3), and the second and third page get
    // the continuation line. It can run only once the pupil's last page exists, because each pair
    // carries the number of pages. The line is elided in the middle, so a long name loses its
    // inner part before the words at the end.
    const auto zaehle = [&] {
        const int teil = int(modell.seiten.size() - anfang);
        for (int k = 0; k < teil; ++k) {
            modell.zaehlung.emplace_back(k, teil);
            if (k > 0)
                modell.seiten[anfang + std::size_t(k)].elemente.push_back(dokument::Text{
                    QPointF(RAND, RAND - 60),
                    QFontMetricsF(klein).elidedText(
                        QStringLiteral("%1 – Leistungsstand (Fortsetzung)").arg(name),
                        Qt::ElideMiddle, BREITE),
                    klein, FARBE_GRAU});
        }
    };
    for (const int index : wer) {
        // at() throws std::out_of_range for an index outside the list; a negative one becomes a
        // huge unsigned number and is caught the same way.
        const NotenbuchSchueler& s = g.schueler.at(std::size_t(index));
        // The first pupil uses the page the Setzer starts on. For the others the order matters:
        // zaehle() has to run while `name` and `anfang` still belong to the previous pupil and
        // before the new page is added, or that page would be counted as his. Afterwards `anfang`
        // points at the new page.
        if (!erste) {
            zaehle();
            d.neue_seite();
            anfang = modell.seiten.size() - 1;
        }
        erste = false;
        name = s.anzeigename;

        d.text(titel, FARBE_AKZENT, RAND, d.y, QStringLiteral("Leistungsstand (vorläufig)"));
        d.y += QFontMetricsF(titel).lineSpacing() + 20;
        // Set as a paragraph rather than a single line, so a name wider than the page wraps.
        _absatz(d, name_schrift, FARBE_TEXT, RAND, BREITE, s.anzeigename);
        d.y += 20;
        _absatz(d, kopf, FARBE_GRAU, RAND, BREITE,
                QStringLiteral("%1   ·   %2   ·   Stand: %3")
                    .arg(_gruppe_text(g),
                         halbjahr ? QStringLiteral("Halbjahr") : QStringLiteral("Schuljahr"),
                         _datum(stand)));
        d.y += 120;

        // The grades of the period, by date.
        std::vector<const Leistung*> spalten;
        // Columns in which the pupil has no entry are left out, so a missing grade does not show
        // as an empty row. The pointers refer into g.leistungen, which does not change here.
        for (const Leistung& l : g.leistungen) {
            if (l.noten.contains(s.id) && zeit && zeit->enthaelt(l.datum))
                spalten.push_back(&l);
        }
        // The stable sort leaves columns of the same day in the group's own order.
        std::stable_sort(spalten.begin(), spalten.end(),
                         [](const Leistung* a, const Leistung* b) { return a->datum < b->datum; });
        _ueberschrift(d, QStringLiteral("Noten"));
        if (spalten.empty()) {
            _absatz(d, normal, FARBE_TEXT, RAND, BREITE, QStringLiteral("Noch keine Note."));
        } else {
            dokument::Tabelle t;
            t.kopf = {QStringLiteral("Datum"),   QStringLiteral("Art"),     QStringLiteral("Titel"),
                      QStringLiteral("Bereich"), QStringLiteral("Gewicht"), QStringLiteral("Note")};
            t.rechts = {false, false, false, false, true, false};
            for (const Leistung* l : spalten) {
                // An area index outside the rules is drawn to the nearest existing area instead of
                // failing. This relies on the group having at least one area.
                const QString bereich = g.regeln.bereiche
                                            .at(std::size_t(std::clamp<int>(
                                                l->bereich, 0, int(g.regeln.bereiche.size()) - 1)))
                                            .name;
                // The cells follow the order of the headings above, and the width code below
                // addresses the columns by the same positions: 1 is the kind, 2 the title, 3 the
                // area. Adding or moving a column means changing all three places and `rechts`. A
                // weight of 0 is spelled out, because such a grade is listed without counting.
                t.zeilen.append({_datum(l->datum), l->art, l->titel, bereich,
                                 l->gewicht == 0 ? QStringLiteral("0 (zählt nicht)")
                                                 : QString::number(l->gewicht),
                                 _tabellen_note(l->noten.value(s.id))});
            }
            t.kopf_schrift = fett;
            t.zellen_schrift = normal;
            t.innen_x = 40;
            t.innen_y = 30;
            t.kopf_hoehe = t.zeilen_hoehe = zeile;
            t.breiten = dokument::natuerliche_breiten(t.kopf, t.zeilen, fett, normal, 80);
            // The title takes what is left; every other column keeps its width
            // up to a share of the page.
            const qreal art_max = BREITE * 0.2, bereich_max = BREITE * 0.22;
            // The kind may take at most 20 % of the width and the area 22 %, so long names in
            // these two columns cannot use up the room for the title.
            t.breiten[1] = std::min(t.breiten[1], art_max);
            t.breiten[3] = std::min(t.breiten[3], bereich_max);
            const qreal rest =
                BREITE - (t.breiten[0] + t.breiten[1] + t.breiten[3] + t.breiten[4] + t.breiten[5]);
            // The floor of 300 keeps the title column usable, even when the other columns leave
            // little or nothing.
            t.breiten[2] = std::max<qreal>(rest, 300);
            t.band_breite = BREITE;
            t.schlusslinie = true;
            d.tabelle(t);
        }
        d.y += 140;

        // The figures come from the calculation for the same pupil and moment, not from the rows
        // collected above; those serve the display only.
        const Ergebnis e = berechne(g, index, zeitpunkt);
        _ueberschrift(d, QStringLiteral("Bereiche"));
        // The shares use the weights of the result, not those in g.regeln, so they match the
        // figures printed beside them. Areas without a mean are included in the sum with the
        // weight the result gives them.
        int summe = 0;
        for (const Bereichsergebnis& b : e.bereiche)
            summe += b.gewicht;
        for (const Bereichsergebnis& b : e.bereiche) {
            QString text = b.name;
            // With a single area a share would always be the whole, so it is not shown. Weights of
            // 2 and 1 print as 66,7 % and 33,3 %. The lower bound of 1 avoids dividing by zero
            // when all weights are 0.
            if (e.bereiche.size() > 1)
                text += QStringLiteral(" (Anteil %1)").arg(_anteil(b.gewicht, std::max(1, summe)));
            text +=
                QStringLiteral(": ") + (b.mittel ? QStringLiteral("%1 aus %2 %3")
                                                       .arg(b.text)
                                                       .arg(b.anzahl)
                                                       .arg(b.anzahl == 1 ? QStringLiteral("Note")
                                                                          : QStringLiteral("Noten"))
                                                 : QStringLiteral("noch keine Note"));
            _absatz(d, normal, FARBE_TEXT, RAND, BREITE, text);
        }
        // The half-year grade enters the year only under a ratio. With AlleNoten the year is
        // formed from the single grades, and at the half-year itself there is no earlier grade to
        // name.
        if (!halbjahr && g.regeln.jahr != Jahresmodus::AlleNoten) {
            _absatz(d, normal, FARBE_TEXT, RAND, BREITE,
                    e.halbjahresnote ? QStringLiteral("Halbjahresnote: %1").arg(*e.halbjahresnote)
                                     : QStringLiteral("Halbjahresnote: keine"));
        }
        d.y += 80;
        _absatz(d, fett, FARBE_TEXT, RAND, BREITE,
                QStringLiteral("Gesamt (vorläufig): %1")
                    .arg(e.gesamt ? e.gesamt_text : QStringLiteral("noch keine Note")));
        QString vorschlag;
        // Three states are kept apart: a suggested grade, a total without a suggestion, which is
        // left to the teacher, and no total at all. The order of the tests matters, because a
        // total is present in the first case as well.
        if (e.vorschlag)
            vorschlag = QString::number(*e.vorschlag);
        else if (e.gesamt)
            vorschlag = QStringLiteral("Lehrkraft entscheidet");
        else
            vorschlag = QStringLiteral("noch keiner");
        _absatz(d, fett, FARBE_TEXT, RAND, BREITE,
                QStringLiteral("Vorschlag (vorläufig): %1").arg(vorschlag));
        d.y += 80;
        _absatz(d, klein, FARBE_GRAU, RAND, BREITE,
                QStringLiteral("Ein vorläufiger Stand, gerechnet nach der Gewichtung der "
                               "Lerngruppe. Die Zeugnisnote ist eine pädagogisch-fachliche "
                               "Gesamtwertung der Lehrkraft und kein bloßer Mittelwert."));
        // Counted after the pupil's content is complete, so the callback sees 1 up to the number
        // of pupils. If it throws, the exception leaves the function and the unfinished model is
        // dropped with it.
        ++fertig;
        if (nach_schueler)
            nach_schueler(fertig, int(wer.size()));
    }
    // Inside the loop a pupil is closed only when the next one begins, so the last one has to be
    // closed here.
    zaehle();
    return modell;
}

QByteArray leistungsstand_pdf_bytes(const Lerngruppe& gruppe, Zeitpunkt zeitpunkt,
                                    const QDate& stand, const std::vector<int>& schueler) {
    // Built without a progress callback, so this call cannot be stopped between pupils.
    return dokument::pdf_bytes(leistungsstand_seiten(gruppe, zeitpunkt, stand, schueler));
}

// ---- Gewichtung ----------------------------------------------------------

std::vector<GewichtungAbschnitt> gewichtung_text(const Lerngruppe& g) {
    // The sections are appended in the order in which they are printed; a reader of the result can
    // rely on that order but finds no other key than the heading.
    const Regeln& r = g.regeln;
    std::vector<GewichtungAbschnitt> teile;

    GewichtungAbschnitt bereiche{QStringLiteral("Bereiche und Gewichte"), {}};
    // The single area is tested first, so it wins even when the Bavarian flag is set. That matters
    // because the Bavarian sentence reads bereiche[1] and needs two areas.
    if (r.bereiche.size() == 1) {
        bereiche.zeilen << QStringLiteral("Ein Bereich „%1“: jede Note zählt mit dem Gewicht "
                                          "ihrer Leistung.")
                               .arg(r.bereiche[0].name);
    } else if (r.bayern_gso) {
        bereiche.zeilen << QStringLiteral(
                               "%1 und %2 zählen 1 : 1 (je 50 %), solange im Halbjahr höchstens "
                               "zwei Schulaufgaben geschrieben sind, ab der dritten Schulaufgabe "
                               "2 : 1 (%1 67 %, %2 33 %); für alle Schülerinnen und Schüler "
                               "gleich (GSO § 28).")
                               .arg(r.bereiche[0].name, r.bereiche[1].name);
    } else {
        // Weights of 2 and 1 add up to 3 and give the lines "66,7 %" and "33,3 %", followed by the
        // ratio "2 : 1" joined from the same weights.
        const int summe = std::accumulate(r.bereiche.begin(), r.bereiche.end(), 0,
                                          [](int s, const Bereich& b) { return s + b.gewicht; });
        QStringList gewichte;
        for (const Bereich& b : r.bereiche) {
            bereiche.zeilen << QStringLiteral("%1: %2 (Gewicht %3)")
                                   .arg(b.name, _anteil(b.gewicht, summe))
                                   .arg(b.gewicht);
            gewichte << QString::number(b.gewicht);
        }
        bereiche.zeilen << QStringLiteral("Verhältnis %1. Ein Bereich ohne Note zählt nicht; die "
                                          "anderen teilen sich das Ganze.")
                               .arg(gewichte.join(QStringLiteral(" : ")));
    }
    // Holds in all three cases above, so it is added after them.
    bereiche.zeilen << QStringLiteral("Im Bereich zählt jede Note mit dem Gewicht ihrer Leistung "
                                      "(0 bis 10; 0: gezeigt, zählt nicht).");
    teile.push_back(bereiche);

    GewichtungAbschnitt arten{QStringLiteral("Was in jedem Bereich zählt"), {}};
    for (int b = 0; b < int(r.bereiche.size()); ++b) {
        QStringList namen;
        QStringList gesehen;
        // The first mention of a kind in an area decides the weight that is shown; later ones are
        // ignored. Two columns of a teacher's own kind with weights 1 and 2 therefore appear once,
        // with weight 1. `gesehen` holds the bare kind, because `namen` already carries the weight
        // in its text.
        const auto nimm = [&](const QString& art, int gewicht) {
            if (gesehen.contains(art))
                return;
            gesehen << art;
            namen << (gewicht == 0 ? QStringLiteral("%1 (zählt nicht)").arg(art)
                                   : QStringLiteral("%1 (Gewicht %2)").arg(art).arg(gewicht));
        };
        for (const ArtVorgabe& a : r.arten) {
            if (a.bereich == b)
                nimm(a.art, a.gewicht);
        }
        // Kinds of the teacher's own words, as the group's columns use them.
        for (const Leistung& l : g.leistungen) {
            // Kinds that appear anywhere in the rules are passed over here, whatever area the
            // rules give them, so that only kinds unknown to the rules are added.
            if (l.bereich == b && std::none_of(r.arten.begin(), r.arten.end(),
                                               [&](const ArtVorgabe& a) { return a.art == l.art; }))
                nimm(l.art, l.gewicht);
        }
        // An area without any kind still gets its line, with a dash, so every area of the group is
        // listed.
        arten.zeilen << QStringLiteral("%1: %2").arg(
            r.bereiche[std::size_t(b)].name,
            namen.isEmpty() ? QStringLiteral("–") : namen.join(QStringLiteral(", ")));
    }
    teile.push_back(arten);

    GewichtungAbschnitt tendenz{QStringLiteral("Wert von „+“ und „−“"), {}};
    // The tendency is counted in sixtieths of a grade and a lower value is the better grade, so
    // "+" subtracts and "−" adds. With 20 sixtieths, 2+ is 120 − 20 = 100 and prints as 1,67,
    // while 2− is 140 and prints as 2,33.
    const int t = tendenz_sechzigstel(r.tendenz);
    if (t == 0)
        tendenz.zeilen << QStringLiteral("„+“ und „−“ zählen nicht: 2+, 2 und 2− zählen 2,00.");
    else
        tendenz.zeilen << QStringLiteral("„+“ und „−“ zählen je %1 Note: 2+ zählt %2, 2− zählt "
                                         "%3; die 6 hat keine Tendenz.")
                              .arg(tendenz_text(r.tendenz), _wert_text(2 * SECHZIGSTEL - t),
                                   _wert_text(2 * SECHZIGSTEL + t));
    teile.push_back(tendenz);

    GewichtungAbschnitt rundung{QStringLiteral("Rundung"), {}};
    rundung.zeilen << QStringLiteral(
        "Die Gesamtnote wird mit zwei Nachkommastellen gezeigt, ab der dritten Stelle 5 "
        "aufgerundet (2,505 wird 2,51). Der Vorschlag liest diese gezeigte Gesamtnote: bis x,49 "
        "die bessere, ab x,51 die schlechtere Note.");
    // The sentence above covers every total except one shown as exactly x,50; the group's setting
    // decides that one. There is no default branch, so a new Rundung value needs its own case or
    // the section ends without this rule.
    switch (r.rundung) {
    case Rundung::SchlechtereNote:
        rundung.zeilen << QStringLiteral("x,50 zur schlechteren Note (2,50 wird 3).");
        break;
    case Rundung::BessereNote:
        rundung.zeilen << QStringLiteral("x,50 zur besseren Note (2,50 wird 2).");
        break;
    case Rundung::LehrkraftEntscheidet:
        rundung.zeilen << QStringLiteral("Bei x,50 entscheidet die Lehrkraft.");
        break;
    }
    teile.push_back(rundung);

    GewichtungAbschnitt jahr{QStringLiteral("Jahresnote"), {}};
    switch (r.jahr) {
    case Jahresmodus::EinsZuZwei:
    case Jahresmodus::DreiZuSieben:
    case Jahresmodus::EinsZuEins: {
        // The last branch stands for EinsZuEins. A further ratio added to the case labels also
        // needs a branch here, or it would be printed as 1 : 1.
        const QString verhaeltnis = r.jahr == Jahresmodus::EinsZuZwei     ? QStringLiteral("1 : 2")
                                    : r.jahr == Jahresmodus::DreiZuSieben ? QStringLiteral("3 : 7")
                                                                          : QStringLiteral("1 : 1");
        jahr.zeilen << QStringLiteral("Die Halbjahresnote und die Noten des zweiten Halbjahres "
                                      "zählen im Verhältnis %1.")
                           .arg(verhaeltnis);
        break;
    }
    case Jahresmodus::AlleNoten:
        jahr.zeilen << QStringLiteral("Die Jahresnote wird aus allen Noten des Schuljahres "
                                      "gebildet.");
        break;
    }
    teile.push_back(jahr);

    GewichtungAbschnitt zeugnis{QStringLiteral("Die Zeugnisnote"), {}};
    zeugnis.zeilen << QStringLiteral(
        "Die Rechnung ergibt einen Vorschlag. Die Zeugnisnote ist eine pädagogisch-fachliche "
        "Gesamtwertung der Lehrkraft; weicht sie vom Vorschlag ab, wird der Grund festgehalten.");
    zeugnis.zeilen << QStringLiteral("Vorlage: %1").arg(vorlage_text(r));
    teile.push_back(zeugnis);
    return teile;
}

dokument::Seitenmodell gewichtung_seiten(const Lerngruppe& g,
                                         const std::optional<QDate>& bekanntgegeben) {
    const QFont titel = dokument::schrift(200, true), kopf = dokument::schrift(95),
                normal = dokument::schrift(105);
    // The date goes into the footer: the day of announcement when there is one, otherwise today.
    const QDate stand = bekanntgegeben ? *bekanntgegeben : jetzt().date();
    dokument::Seitenmodell modell(QStringLiteral("Gewichtung – %1").arg(_gruppe_text(g)), RAHMEN,
                                  _fuss(stand));
    dokument::Setzer d(modell);
    d.text(titel, FARBE_AKZENT, RAND, d.y, QStringLiteral("Gewichtung der Noten"));
    d.y += QFontMetricsF(titel).lineSpacing() + 20;
    _absatz(d, kopf, FARBE_GRAU, RAND, BREITE, _gruppe_text(g));
    d.y += 140;
    // A heading moves to the next page when too little room is left below it, while the lines of a
    // section may run over a page break.
    for (const GewichtungAbschnitt& a : gewichtung_text(g)) {
        _ueberschrift(d, a.ueberschrift);
        for (const QString& z : a.zeilen) {
            _absatz(d, normal, FARBE_TEXT, RAND, BREITE, z);
            d.y += 30;
        }
        d.y += 100;
    }
    d.y += 100;
    // Without a date the page carries a blank line, so that the day can be written in by hand on
    // the printed paper.
    _absatz(d, normal, FARBE_TEXT, RAND, BREITE,
            bekanntgegeben ? QStringLiteral("Bekanntgegeben am %1").arg(_datum(*bekanntgegeben))
                           : QStringLiteral("Bekanntgegeben am ____________________"));
    return modell;
}

QByteArray gewichtung_pdf_bytes(const Lerngruppe& gruppe,
                                const std::optional<QDate>& bekanntgegeben) {
    return dokument::pdf_bytes(gewichtung_seiten(gruppe, bekanntgegeben));
}

} // namespace zw
