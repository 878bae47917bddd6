/*
 * Supplies the rule presets of a grade book, creates groups and assessments from them, and checks
 * a whole group against its limits. A group holds its own copy of a preset, and neue_leistung
 * copies area and weight out of that copy, so changing the rules here does not touch assessments
 * that already exist. Pupils, grades, origins and decisions are tied together by id. The setters
 * do not validate; pruefe_lerngruppe does so for the group as a whole and throws Fehler at the
 * first broken rule.
 */
#include "notenbuch/notenbuch.h"

#include "common/fehler.h"
#include "grading/notenschluessel.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace zw {

namespace {

const QString SCHRIFTLICH = QStringLiteral("schriftlich");
const QString MUENDLICH = QStringLiteral("mündlich und sonstige");

// The kinds that are written work in the presets with a written area.
const QStringList& _schriftliche_arten() {
    static const QStringList arten = {QStringLiteral("Klassenarbeit"), QStringLiteral("Klausur"),
                                      QStringLiteral("Schulaufgabe"), QStringLiteral("Diktat")};
    return arten;
}

// Every listed kind in the area its presets give it, with weight 1.
std::vector<ArtVorgabe> _arten_nach(const QStringList& erste_bereich_arten, int bereiche) {
    std::vector<ArtVorgabe> arten;
    for (const QString& art : leistungsarten()) {
        // Listed kinds go to area 0 and the others to area 1; with a single area everything lands
        // in 0. For "Schulaufgabe" and two areas, "Schulaufgabe" gets 0 and "Test" gets 1. The
        // comparison is by exact text, so a name not found in leistungsarten() has no effect.
        const bool erster = erste_bereich_arten.contains(art);
        arten.push_back({art, bereiche >= 2 && !erster ? 1 : 0, 1});
    }
    return arten;
}

// Also the base from which vorlage() builds every other preset: whatever a preset does not
// override stays as set here.
Regeln _eigene_gewichtung() {
    Regeln r;
    r.vorlage = EIGENE_GEWICHTUNG;
    r.bereiche = {{SCHRIFTLICH, 1}, {MUENDLICH, 1}};
    r.arten = _arten_nach(_schriftliche_arten(), 2);
    return r;
}

// The form that neue_notenbuch_id produces: eight hex digits in lower case. Both must change
// together, or newly made groups would fail the check.
const QRegularExpression& _id_muster() {
    static const QRegularExpression muster(QStringLiteral("^[0-9a-f]{8}$"));
    return muster;
}

// Characters as a person counts them (a surrogate pair is one).
qsizetype _zeichen(const QString& text) {
    // Only low surrogates are left out of the count, so a letter followed by one character outside
    // the basic plane makes three code units but counts as 2.
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

// A text of the file: at most `hoechstens` characters, valid UTF-16, and no
// control character (line breaks only where `mehrzeilig`).
void _pruefe_text(const QString& text, qsizetype hoechstens, const QString& was,
                  bool mehrzeilig = false) {
    if (_zeichen(text) > hoechstens)
        throw Fehler(QStringLiteral("%1 ist länger als %2 Zeichen.").arg(was).arg(hoechstens));
    if (!text.isValidUtf16())
        throw Fehler(QStringLiteral("%1 enthält ein ungültiges Zeichen.").arg(was));
    for (const QChar c : text) {
        // Tabs and carriage returns are refused even in multi-line texts; only the line feed is
        // let through there. 0x7f is the delete character, which lies outside the range below
        // 0x20.
        if ((c.unicode() < 0x20 && !(mehrzeilig && c == QLatin1Char('\n'))) || c.unicode() == 0x7f)
            throw Fehler(QStringLiteral("%1 enthält ein Steuerzeichen.").arg(was));
    }
}

// A missing date passes; only one that is present and invalid is refused.
void _pruefe_datum(const std::optional<QDate>& datum, const QString& was) {
    if (datum && !datum->isValid())
        throw Fehler(QStringLiteral("%1 ist kein gültiges Datum.").arg(was));
}

void _pruefe_regeln(const Regeln& r) {
    _pruefe_text(r.vorlage, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Der Name der Vorlage"));
    // Comes before the checks of the kinds, whose area index is tested against this list.
    if (r.bereiche.empty() || r.bereiche.size() > std::size_t(NOTENBUCH_HOECHSTENS_BEREICHE))
        throw Fehler(QStringLiteral("Eine Lerngruppe hat einen bis drei Bereiche."));
    for (const Bereich& b : r.bereiche) {
        _pruefe_text(b.name, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Der Name eines Bereichs"));
        if (b.gewicht < 1 || b.gewicht > NOTENBUCH_HOECHSTES_BEREICHSGEWICHT)
            throw Fehler(QStringLiteral(
                "Das Gewicht eines Bereichs muss eine ganze Zahl von 1 bis 100 sein."));
    }
    if (r.bayern_gso && r.bereiche.size() != 2)
        throw Fehler(QStringLiteral("Die Regel nach GSO § 28 braucht genau zwei Bereiche."));
    // Together the three conditions keep both ends within 0 to 99. Equal ends are allowed and
    // leave a range of one value.
    if (r.grenzfall_von < 0 || r.grenzfall_bis > 99 || r.grenzfall_von > r.grenzfall_bis)
        throw Fehler(
            QStringLiteral("Der Bereich der Grenzfälle muss zwischen ,00 und ,99 liegen."));
    if (r.mindestnoten < 0 || r.mindestnoten > NOTENBUCH_HOECHSTENS_LEISTUNGEN)
        throw Fehler(QStringLiteral("Die Mindestzahl der Noten ist ungültig."));
    if (r.arten.size() > std::size_t(NOTENBUCH_HOECHSTENS_LEISTUNGEN))
        throw Fehler(QStringLiteral("Die Regeln nennen zu viele Arten."));
    QSet<QString> arten;
    for (const ArtVorgabe& a : r.arten) {
        _pruefe_text(a.art, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Eine Art"));
        // Names must be unique because vorgabe_fuer_art takes the first match; a second entry
        // would never be reached.
        if (a.art.isEmpty() || arten.contains(a.art))
            throw Fehler(QStringLiteral("Eine Art ist leer oder doppelt genannt."));
        arten.insert(a.art);
        if (a.bereich < 0 || a.bereich >= int(r.bereiche.size()))
            throw Fehler(
                QStringLiteral("Die Art „%1“ nennt einen Bereich, den es nicht gibt.").arg(a.art));
        // A kind may have weight 0, unlike an area, whose weight starts at 1.
        if (a.gewicht < 0 || a.gewicht > NOTENBUCH_HOECHSTES_GEWICHT)
            throw Fehler(QStringLiteral("Das Gewicht der Art „%1“ ist ungültig.").arg(a.art));
    }
}

} // namespace

// The presets refer to these kinds by exact text, so renaming one here means renaming it in
// _schriftliche_arten and vorlage() too.
const QStringList& leistungsarten() {
    static const QStringList arten = {
        QStringLiteral("Klassenarbeit"),   QStringLiteral("Klausur"),
        QStringLiteral("Schulaufgabe"),    QStringLiteral("Test"),
        QStringLiteral("Stegreifaufgabe"), QStringLiteral("Diktat"),
        QStringLiteral("mündlich"),        QStringLiteral("Mitarbeit"),
        QStringLiteral("Referat"),         QStringLiteral("Hausaufgabe"),
        QStringLiteral("praktisch"),       QStringLiteral("Epochalnote")};
    return arten;
}

// The position of a name is the case number in vorlage(): append new presets at the end, or
// renumber the cases. The text itself is the lookup key and is kept in Regeln::vorlage, so a
// renamed preset is no longer found under its old name.
const QStringList& vorlagen() {
    static const QStringList namen = {EIGENE_GEWICHTUNG,
                                      QStringLiteral("Hessen Hauptfach (schriftlich ½)"),
                                      QStringLiteral("Hessen Nebenfach (schriftlich ⅓)"),
                                      QStringLiteral("Bayern Gymnasium (GSO § 28)"),
                                      QStringLiteral("Bayern Realschule"),
                                      QStringLiteral("Niedersachsen (ganze Noten)"),
                                      QStringLiteral("Nur schriftlich"),
                                      QStringLiteral("Nur mündlich")};
    return namen;
}

// Looks the name up by exact text and returns nothing for an unknown one. The result is a fresh
// copy, which the caller may change freely.
std::optional<Regeln> vorlage(const QString& name) {
    const QStringList& namen = vorlagen();
    const qsizetype i = namen.indexOf(name);
    if (i < 0)
        return std::nullopt;
    // Starts with two areas weighted 1 : 1; each case states only how it differs from that.
    Regeln r = _eigene_gewichtung();
    r.vorlage = name;
    switch (i) {
    case 0:
    case 1: // VOGSV § 32(3): about one half from written work in main subjects
        break;
    case 2: // ... about one third in the others
        // Weights 1 and 2 make the written area one part in three.
        r.bereiche[1].gewicht = 2;
        break;
    case 3: // GSO § 28: 1 : 1 up to two Schulaufgaben, 2 : 1 from the third
        r.bereiche = {{QStringLiteral("große Leistungsnachweise"), 1},
                      {QStringLiteral("kleine Leistungsnachweise"), 1}};
        // _pruefe_regeln accepts this flag only with exactly two areas, as set just above.
        r.bayern_gso = true;
        r.arten = _arten_nach({QStringLiteral("Schulaufgabe")}, 2);
        break;
    case 4: // one pool, a Schulaufgabe counts twice
        r.bereiche = {{QStringLiteral("Leistungen"), 1}};
        // The kinds must be assigned anew whenever the areas shrink to one: the base list puts
        // some of them in area 1, which no longer exists and would be refused by _pruefe_regeln.
        r.arten = _arten_nach({}, 1);
        for (ArtVorgabe& a : r.arten) {
            if (a.art == QStringLiteral("Schulaufgabe"))
                a.gewicht = 2;
        }
        r.jahr = Jahresmodus::AlleNoten;
        break;
    case 5:
        r.tendenz = Tendenz::Keine;
        r.jahr = Jahresmodus::AlleNoten;
        break;
    case 6:
        r.bereiche = {{SCHRIFTLICH, 1}};
        r.arten = _arten_nach({}, 1);
        break;
    case 7:
        r.bereiche = {{MUENDLICH, 1}};
        r.arten = _arten_nach({}, 1);
        break;
    }
    return r;
}

QString vorlage_text(const Regeln& regeln) {
    return regeln.geaendert ? regeln.vorlage + QStringLiteral(" (geändert)") : regeln.vorlage;
}

// A kind the rules do not name falls into the last area with weight 1, so with two areas it gets
// index 1. The rules must have at least one area, otherwise the index would be -1.
ArtVorgabe vorgabe_fuer_art(const Regeln& regeln, const QString& art) {
    for (const ArtVorgabe& a : regeln.arten) {
        if (a.art == art)
            return a;
    }
    return {art, int(regeln.bereiche.size()) - 1, 1};
}

// An index out of range makes at() throw before either flag is set, and a negative one is caught
// as well, since it becomes a huge size_t. The fixed GSO ratio is switched off because it would
// contradict a weight chosen by hand.
void setze_bereichsgewicht(Regeln& regeln, int bereich, int gewicht) {
    regeln.bereiche.at(std::size_t(bereich)).gewicht = gewicht;
    regeln.bayern_gso = false;
    regeln.geaendert = true;
}

void markiere_geaendert(Regeln& regeln) {
    regeln.geaendert = true;
}

// 32 random bits padded with zeros to eight digits, so 0xab becomes "000000ab". Uniqueness is not
// checked here; neue_leistung repeats the call until the id is free in its group.
QString neue_notenbuch_id() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                    QLatin1Char('0'));
}

Lerngruppe neue_lerngruppe(const QDate& heute) {
    // The school year begins in August. Both 10 September 2026 and 3 March 2027 give 2026, hence
    // "2026/27" with the first half ending on 31 January 2027. The remainder with two padded
    // digits turns 1999 into "1999/00".
    const int jahr = heute.month() >= 8 ? heute.year() : heute.year() - 1;
    Lerngruppe g;
    g.id = neue_notenbuch_id();
    g.schuljahr = QStringLiteral("%1/%2").arg(jahr).arg((jahr + 1) % 100, 2, 10, QLatin1Char('0'));
    g.halbjahr_ende = QDate(jahr + 1, 1, 31);
    // Dereferencing is sound because this name is the first entry of vorlagen().
    g.regeln = *vorlage(EIGENE_GEWICHTUNG);
    return g;
}

std::optional<Zeitraum> schuljahr_zeitraum(const QString& schuljahr) {
    static const QRegularExpression muster(QStringLiteral("^([0-9]{4})/([0-9]{2})$"));
    const QRegularExpressionMatch m = muster.match(schuljahr);
    if (!m.hasMatch())
        return std::nullopt;
    const int jahr = m.captured(1).toInt();
    // The second number must be the following year: "2026/28" is refused, while "1999/00" passes
    // because 2000 % 100 is 0.
    if (jahr < 1900 || (jahr + 1) % 100 != m.captured(2).toInt())
        return std::nullopt;
    return Zeitraum{QDate(jahr, 8, 1), QDate(jahr + 1, 7, 31)};
}

// Returns nothing for a malformed school year or a half-year end outside it, whichever section is
// asked for; pruefe_lerngruppe relies on that to check the end date.
std::optional<Zeitraum> zeitraum(const Lerngruppe& gruppe, Abschnitt abschnitt) {
    const std::optional<Zeitraum> jahr = schuljahr_zeitraum(gruppe.schuljahr);
    // The end may be the first day of the year but not the last, so that at least one day remains
    // for the second half.
    if (!jahr || !gruppe.halbjahr_ende.isValid() || gruppe.halbjahr_ende < jahr->von ||
        gruppe.halbjahr_ende >= jahr->bis)
        return std::nullopt;
    switch (abschnitt) {
    case Abschnitt::ErstesHalbjahr:
        return Zeitraum{jahr->von, gruppe.halbjahr_ende};
    case Abschnitt::ZweitesHalbjahr:
        // Starts on the day after the first half ends, so each day of the year belongs to exactly
        // one half: with 31 January 2027 as the end, this one runs from 1 February to 31 July
        // 2027.
        return Zeitraum{gruppe.halbjahr_ende.addDays(1), jahr->bis};
    case Abschnitt::Schuljahr:
        return jahr;
    }
    return std::nullopt;
}

// Builds the assessment without adding it to the group; until it is added, a second call does not
// know its id.
Leistung neue_leistung(const Lerngruppe& gruppe, const QString& art, const QDate& datum) {
    QSet<QString> vergeben;
    for (const Leistung& l : gruppe.leistungen)
        vergeben.insert(l.id);
    Leistung l;
    do
        l.id = neue_notenbuch_id();
    while (vergeben.contains(l.id));
    // Area and weight are copied as starting values, and the title starts as the name of the kind.
    const ArtVorgabe v = vorgabe_fuer_art(gruppe.regeln, art);
    l.datum = datum;
    l.art = art;
    l.titel = art;
    l.bereich = v.bereich;
    l.gewicht = v.gewicht;
    return l;
}

// Does not check whether the text is a grade; notencode_fehler has the message for that. A blank
// text removes the entry instead of storing it, because pruefe_lerngruppe refuses empty grades and
// any origin without a grade.
void setze_note(Leistung& leistung, const QString& schueler_id, const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty()) {
        leistung.noten.remove(schueler_id);
        // An emptied cell no longer holds the log record it came from.
        leistung.herkunft.remove(schueler_id);
    } else
        leistung.noten.insert(schueler_id, code);
}

// An empty code is no error, since it stands for a cell without a grade. The message quotes at
// most 20 code units of the input, which keeps it short when a long text was pasted.
QString notencode_fehler(const QString& code) {
    if (code.isEmpty() || punkte_codes().contains(code))
        return QString();
    return QStringLiteral("„%1“ ist keine Note: erlaubt sind 1, 1-, 2+, 2, 2-, 3+, 3, 3-, 4+, "
                          "4, 4-, 5+, 5, 5- und 6. Die Zelle zählt nicht.")
        .arg(code.left(20));
}

// Values that compare equal must hash alike, so a field may go in here only if the equality of
// Herkunft compares it too.
size_t qHash(const Herkunft& h, size_t seed) {
    return qHashMulti(seed, int(h.protokoll), h.stempel, h.name, h.wert);
}

// The order matters: the school year is checked before the dates that depend on it, the rules
// before the assessments that point to their areas, and the pupils first of all the id users,
// because their ids are collected for checking grades and decisions.
void pruefe_lerngruppe(const Lerngruppe& g) {
    if (!_id_muster().match(g.id).hasMatch())
        throw Fehler(QStringLiteral("Die Kennung der Lerngruppe ist ungültig."));
    if (!schuljahr_zeitraum(g.schuljahr))
        throw Fehler(QStringLiteral("Das Schuljahr muss die Form „2026/27“ haben."));
    // The school year has already passed, so a failure can only come from the half-year end, which
    // is what the message says.
    if (!zeitraum(g, Abschnitt::ErstesHalbjahr))
        throw Fehler(QStringLiteral(
            "Das Ende des ersten Halbjahres muss im Schuljahr vor dem 31. Juli liegen."));
    _pruefe_text(g.klasse, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Die Klasse"));
    _pruefe_text(g.fach, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Das Fach"));
    _pruefe_text(g.kurs, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Der Kurs"));
    _pruefe_regeln(g.regeln);

    if (g.schueler.size() > std::size_t(NOTENBUCH_HOECHSTENS_SCHUELER))
        throw Fehler(QStringLiteral("Eine Lerngruppe hat höchstens %1 Schülerinnen und Schüler.")
                         .arg(NOTENBUCH_HOECHSTENS_SCHUELER));
    QSet<QString> schueler;
    for (const NotenbuchSchueler& s : g.schueler) {
        if (!_id_muster().match(s.id).hasMatch() || schueler.contains(s.id))
            throw Fehler(QStringLiteral("Die Kennung eines Schülers ist ungültig oder doppelt."));
        schueler.insert(s.id);
        const int n = NOTENBUCH_HOECHSTENS_NAME;
        _pruefe_text(s.anzeigename, n, QStringLiteral("Ein Name"));
        _pruefe_text(s.nachname, n, QStringLiteral("Ein Nachname"));
        _pruefe_text(s.vorname, n, QStringLiteral("Ein Vorname"));
        _pruefe_text(s.schul_id, n, QStringLiteral("Eine Schul-ID"));
        _pruefe_text(s.bemerkung, NOTENBUCH_HOECHSTENS_TEXT, QStringLiteral("Eine Bemerkung"),
                     true);
        for (const std::optional<QDate>& d : s.mitteilung)
            _pruefe_datum(d, QStringLiteral("Das Datum der Mitteilung an die Eltern"));
    }

    if (g.leistungen.size() > std::size_t(NOTENBUCH_HOECHSTENS_LEISTUNGEN))
        throw Fehler(QStringLiteral("Eine Lerngruppe hat höchstens %1 Leistungen.")
                         .arg(NOTENBUCH_HOECHSTENS_LEISTUNGEN));
    QSet<QString> leistungen;
    // Counts over all assessments, because the limit holds for the group; testing inside the loop
    // stops as soon as it is passed.
    qsizetype herkuenfte = 0;
    for (const Leistung& l : g.leistungen) {
        herkuenfte += l.herkunft.size();
        if (herkuenfte > NOTENBUCH_HOECHSTENS_HERKUENFTE)
            throw Fehler(
                QStringLiteral("Eine Lerngruppe hält höchstens %1 Noten aus den Protokollen.")
                    .arg(NOTENBUCH_HOECHSTENS_HERKUENFTE));
        if (!_id_muster().match(l.id).hasMatch() || leistungen.contains(l.id))
            throw Fehler(QStringLiteral("Die Kennung einer Leistung ist ungültig oder doppelt."));
        leistungen.insert(l.id);
        _pruefe_datum(l.datum, QStringLiteral("Das Datum einer Leistung"));
        if (!l.datum.isValid())
            throw Fehler(QStringLiteral("Eine Leistung hat kein Datum."));
        if (l.bereich < 0 || l.bereich >= int(g.regeln.bereiche.size()))
            throw Fehler(QStringLiteral("Eine Leistung nennt einen Bereich, den es nicht gibt."));
        _pruefe_text(l.art, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Die Art einer Leistung"));
        _pruefe_text(l.titel, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Ein Titel"));
        if (l.gewicht < 0 || l.gewicht > NOTENBUCH_HOECHSTES_GEWICHT)
            throw Fehler(QStringLiteral(
                "Das Gewicht einer Leistung muss eine ganze Zahl von 0 bis 10 sein."));
        // Only the owner, the presence and the form of a grade are checked. A code that
        // notencode_fehler would reject still passes, so one mistyped cell does not make the whole
        // group invalid.
        for (auto it = l.noten.cbegin(); it != l.noten.cend(); ++it) {
            if (!schueler.contains(it.key()))
                throw Fehler(QStringLiteral("Eine Note gehört zu keinem Schüler der Gruppe."));
            if (it.value().isEmpty())
                throw Fehler(QStringLiteral("Eine leere Note ist gespeichert."));
            _pruefe_text(it.value(), NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Eine Note"));
        }
        for (auto it = l.herkunft.cbegin(); it != l.herkunft.cend(); ++it) {
            // An origin belongs to a grade of the same assessment and pupil; setze_note keeps this
            // true by removing both together.
            if (!l.noten.contains(it.key()))
                throw Fehler(QStringLiteral("Eine Herkunft gehört zu keiner Note der Gruppe."));
            const Herkunft& h = it.value();
            _pruefe_text(h.name, NOTENBUCH_HOECHSTENS_NAME, QStringLiteral("Eine Herkunft"));
            for (const QString* t : {&h.stempel, &h.wert})
                _pruefe_text(*t, NOTENBUCH_HOECHSTENS_HERKUNFT, QStringLiteral("Eine Herkunft"));
        }
    }

    // Decisions of pupils who left are accepted, since the id set holds every pupil of the group.
    for (auto it = g.entscheidungen.cbegin(); it != g.entscheidungen.cend(); ++it) {
        if (!schueler.contains(it.key()))
            throw Fehler(QStringLiteral("Eine Zeugnisnote gehört zu keinem Schüler der Gruppe."));
        for (const std::optional<Entscheidung>& e : it.value()) {
            if (!e)
                continue;
            // The suggestion may be missing, but one that is stored must be a whole grade as well.
            if (e->note < 1 || e->note > 6 ||
                (e->vorschlag && (*e->vorschlag < 1 || *e->vorschlag > 6)))
                throw Fehler(
                    QStringLiteral("Eine Zeugnisnote muss eine ganze Note von 1 bis 6 sein."));
            _pruefe_text(e->begruendung, NOTENBUCH_HOECHSTENS_TEXT,
                         QStringLiteral("Eine Begründung"), true);
            if (!e->datum.isValid())
                throw Fehler(QStringLiteral("Eine Zeugnisnote hat kein gültiges Datum."));
        }
    }
}

} // namespace zw
