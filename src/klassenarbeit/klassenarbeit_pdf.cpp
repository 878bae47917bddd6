#include "klassenarbeit/klassenarbeit_pdf.h"

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/konstanten.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "grading/notenschluessel.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "notenbuch/konferenzliste.h"
#include "storage/dokument_rahmen.h"
#include "storage/pdf_farben.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

using pdf::FARBE_AKZENT;
using pdf::FARBE_BALKEN;
using pdf::FARBE_GRAU;
using pdf::FARBE_KOPF;
using pdf::FARBE_LINIE;
using pdf::FARBE_STREIFEN;
using pdf::FARBE_TEXT;

// The class test's page: 18 mm margins all round, the footer in the band
// above the bottom one.
constexpr qreal RAND = 18.0 / 25.4 * dokument::DPI;
constexpr dokument::Rahmen RAHMEN{RAND, RAND, RAND, RAND, 260, 100, 50, false};
constexpr qreal INHALT_BREITE = RAHMEN.inhalt_breite();
using dokument::SEITE_BREITE;
using dokument::SEITE_HOEHE;

// The documents' type: embedded, no ligatures (see dokument::schrift).
QFont _schrift(int pixel, bool fett = false) {
    return dokument::schrift(pixel, fett);
}

// The key per base grade: "49 – 50 Punkte" (the smallest and largest value
// that grade covers) or "bis 2 Fehler".
QStringList _schluessel_bereiche(const Klassenarbeit& b) {
    QStringList bereiche;
    if (b.modus == Modus::Punkte) {
        const std::vector<SchluesselZeile> zeilen = schluessel_zeilen(maximum(b), b.schluessel);
        for (int n = 1; n <= 6; ++n) {
            std::optional<double> von, bis;
            for (const SchluesselZeile& z : zeilen) {
                if (grundnote(z.code) != n || !z.von)
                    continue;
                von = von ? std::min(*von, *z.von) : *z.von;
                bis = bis ? std::max(*bis, *z.bis) : *z.bis;
            }
            bereiche << (von ? QStringLiteral("%1 – %2 Punkte")
                                   .arg(deutsche_zahl(*von), deutsche_zahl(*bis))
                             : QStringLiteral("–"));
        }
        return bereiche;
    }
    // Dictation: the largest count that still earns the grade.
    for (int n = 1; n <= 6; ++n) {
        std::optional<double> bis;
        for (const auto& [code, grenze] : b.grenzen.eintraege()) {
            if (grundnote(code) == n && !std::isnan(grenze))
                bis = bis ? std::max(*bis, grenze) : grenze;
        }
        bereiche << (bis ? (std::isinf(*bis)
                                ? QStringLiteral("beliebig viele Fehler")
                                : QStringLiteral("bis %1 Fehler").arg(deutsche_zahl(*bis)))
                         : QStringLiteral("–"));
    }
    // The 6 is given to every count above the other grades' limits (also
    // above its own): "ab 16 Fehler" after "bis 15,5 Fehler" for the 5-,
    // errors being counted in halves.
    std::optional<double> darunter;
    for (const auto& [code, grenze] : b.grenzen.eintraege()) {
        const std::optional<int> g = grundnote(code);
        if (g && *g < 6 && std::isfinite(grenze))
            darunter = darunter ? std::max(*darunter, grenze) : grenze;
    }
    if (darunter)
        bereiche[5] =
            QStringLiteral("ab %1 Fehler").arg(deutsche_zahl((std::floor(*darunter * 2) + 1) / 2));
    else
        bereiche[5] = bereiche[5] == QStringLiteral("–") ? QStringLiteral("darüber") : bereiche[5];
    return bereiche;
}

// A typed text as its letters: the controls that turn the direction of what
// follows (U+202E and its kin) are left out, so a name reads as typed.
QString _wie_getippt(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069))
            continue;
        t.append(c);
    }
    return t;
}

// The teacher and the school as remembered in the data folder's settings.
QStringList _personen() {
    QStringList teile;
    const QString lehrkraft = trimme(_wie_getippt(einstellung(EINSTELLUNG_LEHRKRAFT)));
    const QString schule = trimme(_wie_getippt(einstellung(EINSTELLUNG_SCHULE)));
    if (!lehrkraft.isEmpty())
        teile << QStringLiteral("Lehrkraft: %1").arg(lehrkraft);
    if (!schule.isEmpty())
        teile << QStringLiteral("Schule: %1").arg(schule);
    return teile;
}

// At most `zeilen` lines of `text` wrapped to `breite`, the last one cut
// visibly with "…" when more would follow.
QStringList _hoechstens(const QString& text, const QFont& schrift, qreal breite, int zeilen) {
    QStringList z = dokument::umbrechen(text, schrift, breite);
    zeilen = std::max(1, zeilen);
    if (z.size() > zeilen) {
        const QString letzte = z[zeilen - 1] + QLatin1Char(' ') + z[zeilen].left(200);
        z.resize(zeilen);
        z.back() = QFontMetricsF(schrift).elidedText(letzte + QStringLiteral(" …"), Qt::ElideRight,
                                                     breite);
        if (!z.back().endsWith(QChar(0x2026)))
            z.back() = QFontMetricsF(schrift).elidedText(z.back(), Qt::ElideRight, breite * 0.95) +
                       QChar(0x2026);
    }
    return z;
}

// Items side by side after `vorn`, `trenner` between them ("Aufgaben –
// Aufgabe 1: 5 von 10   Aufgabe 2: …"): a line breaks only between two
// items, after the separator's mark (a comma stays at the line's end), so
// "5 von 10" is never torn apart; an item wider than a line wraps on its
// own. At most `zeilen` lines, as _hoechstens cuts them.
QStringList _in_reihe(const QString& vorn, const QStringList& teile, const QString& trenner,
                      const QFont& schrift, qreal breite, int zeilen) {
    const QFontMetricsF fm(schrift);
    QStringList reihen;
    QString reihe = vorn;
    bool leer = true;
    for (const QString& teil : teile) {
        const QString probe = leer ? reihe + teil : reihe + trenner + teil;
        if (leer || fm.horizontalAdvance(probe) <= breite) {
            reihe = probe;
        } else {
            reihen << reihe + trenner.trimmed();
            reihe = teil;
        }
        leer = false;
    }
    reihen << reihe;
    QStringList z;
    for (const QString& r : reihen)
        z << dokument::umbrechen(r, schrift, breite);
    if (z.size() > std::max(1, zeilen)) {
        const int bleiben = std::max(1, zeilen) - 1;
        const QString rest = z.mid(bleiben).join(QLatin1Char(' '));
        z.resize(bleiben);
        z << _hoechstens(rest, schrift, breite, 1);
    }
    return z;
}

QString _fuss(const QString& stempel) {
    return QStringLiteral("%1   ·   Version %2   ·   Erstellt am %3")
        .arg(APP_NAME, VERSION, stempel);
}

QString _kopfzeile(const Klassenarbeit& b) {
    QStringList teile;
    if (b.modus == Modus::Punkte) {
        if (!trimme(b.fach).isEmpty())
            teile << QStringLiteral("Fach: %1").arg(trimme(b.fach));
    } else {
        if (!trimme(b.thema).isEmpty())
            teile << QStringLiteral("Thema: %1").arg(trimme(b.thema));
        teile << QStringLiteral("Art: %1").arg(b.art);
    }
    if (!trimme(b.klasse).isEmpty())
        teile << QStringLiteral("Klasse: %1").arg(trimme(b.klasse));
    teile << QStringLiteral("Datum: %1").arg(datum_text(b.datum));
    if (b.modus == Modus::Punkte) {
        try {
            teile << QStringLiteral("Maximalpunkte: %1").arg(deutsche_zahl(maximum(b)));
        } catch (const Fehler&) {
        }
    }
    teile << _personen();
    return _wie_getippt(teile.join(QStringLiteral("   ·   ")));
}

QString _titel(const Klassenarbeit& b) {
    const QString t = trimme(_wie_getippt(b.titel));
    return t.isEmpty() ? QStringLiteral("Klassenarbeit") : t;
}

// The Notenspiegel as a table (grade, count) and bars below, `hoehe` high.
void _spiegel(dokument::Setzer& d, const Kennzahlen& k, qreal x, qreal breite, qreal balken_hoehe) {
    const QFont kopf = _schrift(100, true), zelle = _schrift(100);
    const qreal spalte = breite / 7;
    const qreal zeile = QFontMetricsF(zelle).lineSpacing() + 60;
    d.flaeche(QRectF(x, d.y, breite, zeile), FARBE_KOPF);
    d.text(kopf, FARBE_TEXT, x + 60, d.y + 30, QStringLiteral("Note"));
    d.text(zelle, FARBE_TEXT, x + 60, d.y + zeile + 30, QStringLiteral("Anzahl"));
    d.flaeche(QRectF(x, d.y + zeile, breite, zeile), FARBE_STREIFEN);
    const int groesste = std::max(1, *std::max_element(k.spiegel.begin(), k.spiegel.end()));
    for (int n = 0; n < 6; ++n) {
        const qreal mitte = x + spalte * (n + 1.5);
        const QString note = QString::number(n + 1);
        const QString anzahl = QString::number(k.spiegel[std::size_t(n)]);
        d.text(kopf, FARBE_TEXT, mitte - QFontMetricsF(kopf).horizontalAdvance(note) / 2, d.y + 30,
               note);
        d.text(zelle, FARBE_TEXT, mitte - QFontMetricsF(zelle).horizontalAdvance(anzahl) / 2,
               d.y + zeile + 30, anzahl);
        // The bar, its foot on one base line.
        const qreal h = balken_hoehe * k.spiegel[std::size_t(n)] / groesste;
        const qreal fuss = d.y + 2 * zeile + 80 + balken_hoehe;
        d.flaeche(QRectF(mitte - spalte * 0.3, fuss - h, spalte * 0.6, h), FARBE_BALKEN);
    }
    d.y += 2 * zeile + 80 + balken_hoehe;
    d.flaeche(QRectF(x + spalte, d.y, breite - spalte, 6), FARBE_LINIE);
    d.y += 40;
}

} // namespace

dokument::Seitenmodell klassenarbeit_seiten(const Klassenarbeit& b, Genehmigungsgrenze grenze,
                                            const QString& stempel) {
    const std::vector<Bewertung> bewertungen = bewerte_alle(b);
    const Kennzahlen k = berechne_kennzahlen(b, bewertungen, grenze);
    const QStringList bereiche = _schluessel_bereiche(b); // throws for a bad maximum
    const SchluesselTabelle namen = ergebnis_tabelle(b, bewertungen);

    const QFont titel = _schrift(200, true), kopf = _schrift(95),
                ueberschrift = _schrift(120, true), normal = _schrift(105),
                fett = _schrift(105, true), klein = _schrift(85);
    const QFontMetricsF titel_fm(titel), normal_fm(normal);
    const qreal zeile = normal_fm.lineSpacing() + 50;

    dokument::Seitenmodell modell(_titel(b), RAHMEN, _fuss(stempel));
    dokument::Setzer d(modell);
    { // The page for the file and the principal.
        // Head: the title wrapped to the width, nothing cut.
        for (const QString& z : dokument::umbrechen(_titel(b), titel, INHALT_BREITE)) {
            d.text(titel, FARBE_AKZENT, RAND, d.y, z);
            d.y += titel_fm.lineSpacing();
        }
        d.y += 40;
        for (const QString& z : dokument::umbrechen(_kopfzeile(b), kopf, INHALT_BREITE)) {
            d.text(kopf, FARBE_GRAU, RAND, d.y, z);
            d.y += QFontMetricsF(kopf).lineSpacing();
        }
        d.y += 160;

        // The key per grade.
        d.text(ueberschrift, FARBE_AKZENT, RAND, d.y,
               b.modus == Modus::Punkte ? QStringLiteral("Notenschlüssel")
                                        : QStringLiteral("Fehlergrenzen"));
        d.y += QFontMetricsF(ueberschrift).lineSpacing() + 40;
        // Two grades a line, each range after the widest grade word, or one
        // a line where a range would reach into the next grade's word.
        const qreal halb = INHALT_BREITE / 2, luecke = 120;
        const QFontMetricsF fett_fm(fett);
        QStringList woerter;
        qreal wort_breite = 0, bereich_breite = 0;
        for (int n = 0; n < 6; ++n) {
            // "2 gut:": the grade word without the code in brackets.
            const QString wort =
                notenbeschreibung(QString::number(n + 1)).section(QStringLiteral(" ("), 0, 0);
            woerter << QStringLiteral("%1 %2:").arg(n + 1).arg(wort);
            wort_breite = std::max(wort_breite, fett_fm.horizontalAdvance(woerter.back()));
            bereich_breite = std::max(bereich_breite, normal_fm.horizontalAdvance(bereiche[n]));
        }
        const int spalten = wort_breite + luecke + bereich_breite + luecke <= halb ? 2 : 1;
        for (int n = 0; n < 6; ++n) {
            const qreal x = RAND + (n % spalten) * halb;
            const qreal y = d.y + (n / spalten) * zeile;
            d.text(fett, FARBE_TEXT, x, y, woerter[n]);
            d.text(normal, FARBE_TEXT, x + wort_breite + luecke, y, bereiche[n]);
        }
        d.y += (6 / spalten) * zeile + 120;

        // The Notenspiegel.
        d.text(ueberschrift, FARBE_AKZENT, RAND, d.y, QStringLiteral("Notenspiegel"));
        d.y += QFontMetricsF(ueberschrift).lineSpacing() + 40;
        _spiegel(d, k, RAND, INHALT_BREITE, 900);
        d.y += 100;

        // The figures: their values after the widest name (at most a third
        // of the width); a figure's parts ("Aufgabe 1: 4,67 von 10 Punkten
        // (46,7 %), …") wrap between two parts, each whole where it fits.
        const std::vector<KennzahlZeilenText> figuren =
            kennzahl_zeilen(kennzahlen(b, k, grenze), &Kennzahl::seite);
        qreal namen_breite = 0;
        for (const KennzahlZeilenText& z : figuren)
            if (!z.teile.isEmpty())
                namen_breite = std::max(namen_breite, fett_fm.horizontalAdvance(z.zeile));
        const qreal wert_x = std::min(namen_breite + 300, INHALT_BREITE / 3);
        for (const KennzahlZeilenText& z : figuren) {
            if (z.teile.isEmpty())
                continue;
            d.text(fett, FARBE_TEXT, RAND, d.y, z.zeile);
            for (const QString& t : _in_reihe({}, z.teile, QStringLiteral(", "), normal,
                                              INHALT_BREITE - wert_x, int(z.teile.size()) * 40)) {
                d.text(normal, FARBE_TEXT, RAND + wert_x, d.y, t);
                d.y += zeile;
            }
        }
        d.y += 60;
        const QString urteil =
            grenz_zeile(grenze).nenner == 0
                ? QString()
                : (k.ueber_grenze
                       ? QStringLiteral("Der Anteil der Noten 5 und 6 liegt über der Grenze: Die "
                                        "Klassenarbeit braucht die Genehmigung der Schulleitung.")
                       : QStringLiteral("Der Anteil der Noten 5 und 6 liegt nicht über der "
                                        "Grenze."));
        for (const QString& z : dokument::umbrechen(urteil, fett, INHALT_BREITE)) {
            d.text(fett, k.ueber_grenze ? FARBE_AKZENT : FARBE_TEXT, RAND, d.y, z);
            d.y += zeile;
        }

        // Signatures at the foot of the first page.
        const qreal linie_y = d.unten() - 450;
        const qreal breite = (INHALT_BREITE - 600) / 2;
        for (int i = 0; i < 2; ++i) {
            const qreal x = RAND + i * (breite + 600);
            d.flaeche(QRectF(x, linie_y, breite, 5), FARBE_TEXT);
            qreal y = linie_y + 40;
            for (const QString& z : dokument::umbrechen(
                     i == 0 ? QStringLiteral("Datum, Unterschrift der Lehrkraft")
                            : QStringLiteral("Kenntnis genommen: Datum, Unterschrift der "
                                             "Schulleitung"),
                     klein, breite)) {
                d.text(klein, FARBE_GRAU, x, y, z);
                y += QFontMetricsF(klein).lineSpacing();
            }
        }

        // The name list on the following pages, its header on each of them.
        if (b.mit_namensliste) {
            dokument::Tabelle liste;
            liste.kopf = namen.kopf;
            for (const QStringList& zeile : namen.zeilen) {
                QStringList z;
                for (const QString& zelle : zeile)
                    z << _wie_getippt(zelle);
                liste.zeilen << z;
            }
            liste.rechts = namen.rechts;
            liste.kopf_schrift = fett;
            liste.zellen_schrift = normal;
            liste.breiten =
                dokument::natuerliche_breiten(namen.kopf, liste.zeilen, fett, normal, 200);
            // The name column gives up what is missing; a name too long
            // for it wraps onto further lines of its row, and only a name
            // longer than NAME_ZEILEN lines is cut with "…".
            qreal summe = 0;
            for (const qreal w : liste.breiten)
                summe += w;
            if (summe > INHALT_BREITE)
                liste.breiten[0] = std::max(1500.0, liste.breiten[0] - (summe - INHALT_BREITE));
            constexpr int NAME_ZEILEN = 10;
            const qreal name_breite = liste.breiten[0] - 200;
            for (QStringList& z : liste.zeilen) {
                if (!z.isEmpty() && normal_fm.horizontalAdvance(z[0]) > name_breite)
                    z[0] =
                        _hoechstens(z[0], normal, name_breite, NAME_ZEILEN).join(QLatin1Char('\n'));
            }
            liste.mehrzeilig = true;
            liste.innen_x = 100;
            liste.innen_y = 25;
            liste.kopf_hoehe = liste.zeilen_hoehe = zeile;
            liste.band_breite = INHALT_BREITE;
            liste.kopf_wie_zellen = false;
            // Each of the list's pages names the test it belongs to.
            const QString kopf_text = _kopfzeile(b);
            const auto listenkopf = [&](dokument::Setzer& s) {
                for (const QString& z :
                     dokument::umbrechen(QStringLiteral("Namensliste – ") + _titel(b), ueberschrift,
                                         INHALT_BREITE)) {
                    s.text(ueberschrift, FARBE_AKZENT, RAND, s.y, z);
                    s.y += QFontMetricsF(ueberschrift).lineSpacing();
                }
                s.y += 20;
                for (const QString& z : dokument::umbrechen(kopf_text, kopf, INHALT_BREITE)) {
                    s.text(kopf, FARBE_GRAU, RAND, s.y, z);
                    s.y += QFontMetricsF(kopf).lineSpacing();
                }
                s.y += 80;
            };
            liste.folgekopf = listenkopf;
            d.neue_seite();
            listenkopf(d);
            d.tabelle(liste);
        }
    }
    return modell;
}

QByteArray klassenarbeit_pdf_bytes(const Klassenarbeit& b, Genehmigungsgrenze grenze,
                                   const QString& stempel) {
    return dokument::pdf_bytes(klassenarbeit_seiten(b, grenze, stempel));
}

dokument::Seitenmodell einleger_seiten(const Klassenarbeit& b, const QString& stempel) {
    const std::vector<Bewertung> bewertungen = bewerte_alle(b);
    const Kennzahlen k = berechne_kennzahlen(b, bewertungen, Genehmigungsgrenze::Keine);
    std::vector<std::size_t> benotet;
    for (std::size_t i = 0; i < bewertungen.size(); ++i) {
        if (bewertungen[i].art == Bewertung::Art::Benotet)
            benotet.push_back(i);
    }
    // Four slips per page, one above the other, cut marks between them.
    constexpr int PRO_SEITE = 4;
    const qreal hoehe = (SEITE_HOEHE - 2 * RAND) / PRO_SEITE;
    const int seiten = std::max<int>(1, int((benotet.size() + PRO_SEITE - 1) / PRO_SEITE));
    const QFont name_f = _schrift(150, true), kopf_f = _schrift(90), normal = _schrift(100),
                fett = _schrift(100, true), note_f = _schrift(170, true), klein = _schrift(80);
    // The head as on the page, with the teacher and the school.
    QStringList kopf_teile{_wie_getippt(kopf_text(b))};
    kopf_teile << _personen();
    const QString kopf = kopf_teile.join(QStringLiteral("   ·   "));
    // For the parents: the average as a grade, without the form's name.
    const QString schnitt = k.durchschnitt_hundertstel
                                ? QStringLiteral("Klassendurchschnitt: %1")
                                      .arg(hundertstel_text(*k.durchschnitt_hundertstel))
                                : QString();
    QStringList spiegel;
    for (int n = 0; n < 6; ++n)
        spiegel << QStringLiteral("%1: %2").arg(n + 1).arg(k.spiegel[std::size_t(n)]);
    const QString spiegel_text =
        QStringLiteral("Notenspiegel der Klasse – ") + spiegel.join(QStringLiteral("   "));
    double max_p = 0;
    if (b.modus == Modus::Punkte)
        max_p = maximum(b);
    // One width for the name and the head on every slip: beside the widest
    // grade of all.
    const QFontMetricsF note_fm(note_f);
    qreal note_breite = 0;
    for (const std::size_t i : benotet)
        note_breite = std::max(note_breite, note_fm.horizontalAdvance(bewertungen[i].text));
    const qreal links = std::max(INHALT_BREITE / 2, INHALT_BREITE - note_breite - 300);
    const QFontMetricsF name_fm(name_f), kopf_fm(kopf_f), normal_fm(normal), fett_fm(fett);

    // The slips have no footer: each is cut out and goes home on its own.
    Q_UNUSED(stempel);
    dokument::Seitenmodell modell(_titel(b) + QStringLiteral(" – Einleger"), RAHMEN);
    dokument::Setzer d(modell);
    { // Four slips a page, top to bottom.
        for (int seite = 0; seite < seiten; ++seite) {
            if (seite > 0)
                d.neue_seite();
            for (int platz = 0; platz < PRO_SEITE; ++platz) {
                const std::size_t nr = std::size_t(seite * PRO_SEITE + platz);
                if (nr >= benotet.size())
                    break;
                const std::size_t i = benotet[nr];
                const Bewertung& bw = bewertungen[i];
                const qreal oben = RAND + platz * hoehe;
                // Cut marks: short dashes at both edges and a thin dotted line.
                const QPen schnitt_pen(FARBE_LINIE, 6, Qt::DashLine);
                d.linie(QLineF(0, oben, SEITE_BREITE, oben), schnitt_pen);
                if (platz == PRO_SEITE - 1 || nr + 1 == benotet.size())
                    d.linie(QLineF(0, oben + hoehe, SEITE_BREITE, oben + hoehe), schnitt_pen);
                const auto text = [&d](const QFont& f, const QColor& farbe, qreal x, qreal y,
                                       const QString& t) { d.text(f, farbe, x, y, t); };
                const QString name_getippt = trimme(_wie_getippt(b.zeilen[i].name));
                const QString name =
                    name_getippt.isEmpty() ? QStringLiteral("(ohne Namen)") : name_getippt;

                // What stands below the name, measured first: the name gets
                // the lines that are left above the signature line.
                const QString ergebnis =
                    b.modus == Modus::Punkte
                        ? QStringLiteral("%1 von %2 Punkten (%3)")
                              .arg(deutsche_zahl(bw.wert), deutsche_zahl(max_p), prozent_text(bw))
                        : QStringLiteral("%1 Fehler").arg(deutsche_zahl(bw.wert));
                QStringList aufgaben;
                for (std::size_t a = 0; a < b.aufgaben.size(); ++a) {
                    const QString p = a < std::size_t(b.zeilen[i].aufgaben.size())
                                          ? trimme(b.zeilen[i].aufgaben[qsizetype(a)])
                                          : QString();
                    aufgaben << QStringLiteral("%1: %2 von %3")
                                    .arg(_wie_getippt(trimme(b.aufgaben[a].name)),
                                         p.isEmpty() ? QStringLiteral("–")
                                                     : _wie_getippt(p).left(40),
                                         deutsche_zahl(b.aufgaben[a].max));
                }
                const QStringList kopf_z = _hoechstens(kopf, kopf_f, INHALT_BREITE, 2);
                const QStringList aufgaben_z =
                    aufgaben.isEmpty() ? QStringList()
                                       : _in_reihe(QStringLiteral("Aufgaben – "), aufgaben,
                                                   QStringLiteral("   "), normal, INHALT_BREITE, 2);
                const QStringList spiegel_z = _hoechstens(spiegel_text, normal, INHALT_BREITE, 2);
                const qreal linie = oben + hoehe - 250;
                const qreal darunter =
                    kopf_z.size() * kopf_fm.lineSpacing() + 80 + fett_fm.lineSpacing() + 40 +
                    (aufgaben_z.size() + spiegel_z.size() + (schnitt.isEmpty() ? 0 : 1)) *
                        normal_fm.lineSpacing();
                const qreal oben_rand = oben + 120;
                // The name in the slip's large type, or smaller where it
                // needs more lines than are left; cut with "…" only when it
                // does not fit even so.
                const qreal platz_name = linie - 60 - oben_rand - darunter;
                QFont nf = name_f;
                QStringList name_z;
                for (const int px : {150, 120, 95}) {
                    nf = _schrift(px, true);
                    const qreal ls = QFontMetricsF(nf).lineSpacing();
                    name_z = _hoechstens(name, nf, links, int(platz_name / ls));
                    if (!name_z.back().endsWith(QChar(0x2026)))
                        break;
                }
                qreal y = oben_rand;
                for (const QString& z : name_z) {
                    text(nf, FARBE_AKZENT, RAND, y, z);
                    y += QFontMetricsF(nf).lineSpacing();
                }
                // Below the grade, the head stands on one width on every slip.
                y = std::max(y, oben_rand + note_fm.lineSpacing());
                for (const QString& z : kopf_z) {
                    text(kopf_f, FARBE_GRAU, RAND, y, z);
                    y += kopf_fm.lineSpacing();
                }
                // The grade large at the right.
                const QString note = bw.text;
                text(note_f, FARBE_TEXT, RAND + INHALT_BREITE - note_fm.horizontalAdvance(note),
                     oben_rand, note);
                y += 80;
                text(fett, FARBE_TEXT, RAND, y, QStringLiteral("Ergebnis: ") + ergebnis);
                y += fett_fm.lineSpacing() + 40;
                for (const QStringList& block : {aufgaben_z, spiegel_z}) {
                    for (const QString& z : block) {
                        text(normal, FARBE_TEXT, RAND, y, z);
                        y += normal_fm.lineSpacing();
                    }
                }
                if (!schnitt.isEmpty()) {
                    text(normal, FARBE_TEXT, RAND, y, schnitt);
                    y += normal_fm.lineSpacing();
                }
                // The parent's signature near the slip's foot.
                d.flaeche(QRectF(RAND + INHALT_BREITE / 2, linie, INHALT_BREITE / 2, 5),
                          FARBE_TEXT);
                text(klein, FARBE_GRAU, RAND + INHALT_BREITE / 2, linie + 30,
                     QStringLiteral("Unterschrift einer/eines Erziehungsberechtigten"));
            }
        }
    }
    return modell;
}

QByteArray einleger_pdf_bytes(const Klassenarbeit& b, const QString& stempel) {
    return dokument::pdf_bytes(einleger_seiten(b, stempel));
}

// The bytes are complete before ersetze_dokument is entered, so an error while grading or painting
// leaves an existing file as it was.
QString speichere_klassenarbeit_pdf(const Klassenarbeit& blatt, Genehmigungsgrenze grenze) {
    return dokument::ersetze_dokument(KLASSENARBEIT_PDF_FILE,
                                      klassenarbeit_pdf_bytes(blatt, grenze, zeitstempel(jetzt())));
}

// Works in the same order: the slips are fully built first, and only then is the file replaced.
QString speichere_einleger_pdf(const Klassenarbeit& blatt) {
    return dokument::ersetze_dokument(EINLEGER_PDF_FILE,
                                      einleger_pdf_bytes(blatt, zeitstempel(jetzt())));
}

} // namespace zw
