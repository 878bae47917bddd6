/*
 * Loads, checks and saves the points key and turns reached points into a grade code. Loading goes
 * from the file's bytes through JSON entries to a map, which is used only if every entry can be
 * read and the bounds fall strictly; otherwise the complete defaults apply, never a mixture. The
 * calculator keeps its own copy of a key without checking it, so the key must be valid beforehand.
 */
#include "grading/punkte.h"

#include "common/datei.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "grading/tabellen_json.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <optional>

namespace zw {

const Schluessel DEFAULT_SCHLUESSEL = {{1, 98.0}, {2, 80.0}, {3, 65.0},
                                       {4, 48.0}, {5, 21.0}, {6, 0.0}};

bool ist_monoton_absteigend(const Schluessel& schluessel) {
    // Presence comes first because at() below throws for a missing grade. Entries outside 1 to 6
    // are ignored.
    for (int note = 1; note <= 6; ++note) {
        if (!schluessel.contains(note))
            return false;
    }
    for (int note = 1; note < 6; ++note) {
        // Negating the comparison refuses equal bounds and also NaN, for which every comparison is
        // false.
        if (!(schluessel.at(note) > schluessel.at(note + 1)))
            return false;
    }
    return true;
}

namespace {

// A member name read as a whole number: white space around it, a sign,
// decimal digits of any script and single underscores between digits.
// Numbers beyond int are valid names of grades that have no effect.
std::optional<int> _lese_notennummer(const QString& name, bool& ungueltig) {
    ungueltig = false;
    const QString text = trimme(name);
    qsizetype pos = 0;
    bool negativ = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negativ = text[pos] == u'-';
        ++pos;
    }
    long long wert = 0;
    bool zu_gross = false;
    bool ziffer_davor = false;
    const QList<uint> cps = QStringView(text).mid(pos).toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        const uint c = cps[i];
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            // Stopping the growth here keeps the product within long long. Later digits are still
            // checked, so an overlong name stays distinct from a malformed one.
            if (wert < 1'000'000'000'000LL)
                wert = wert * 10 + QChar::digitValue(c);
            else
                zu_gross = true;
            ziffer_davor = true;
        } else if (c == '_' && ziffer_davor && i + 1 < cps.size() &&
                   QChar::category(cps[i + 1]) == QChar::Number_DecimalDigit) {
            // Clearing the flag demands a digit next: "1_0" reads as 10, while "1__0" and "1_" are
            // invalid.
            ziffer_davor = false;
        } else {
            ungueltig = true;
            return std::nullopt;
        }
    }
    // Also catches an empty name and a sign on its own.
    if (!ziffer_davor) {
        ungueltig = true;
        return std::nullopt;
    }
    // No value but not invalid either: the caller skips this entry and keeps the others.
    if (zu_gross || wert > 1'000'000'000LL)
        return std::nullopt;
    return static_cast<int>(negativ ? -wert : wert);
}

} // namespace

Schluessel lade_schluessel() {
    const auto inhalt = lies_tabellen_datei(datenpfad(CONFIG_FILE));
    return inhalt ? schluessel_aus_json(*inhalt) : DEFAULT_SCHLUESSEL;
}

Schluessel schluessel_aus_json(const QByteArray& inhalt) {
    const auto eintraege = lies_tabellen_json(inhalt);
    if (!eintraege)
        return DEFAULT_SCHLUESSEL;
    Schluessel schluessel;
    for (const auto& [name, wert] : *eintraege) {
        bool ungueltig = false;
        const auto note = _lese_notennummer(name, ungueltig);
        if (ungueltig)
            return DEFAULT_SCHLUESSEL;
        // Different names can mean the same grade, such as "1" and "+1"; the later entry then
        // overwrites the earlier one.
        if (note)
            schluessel[*note] = wert;
    }
    return ist_monoton_absteigend(schluessel) ? schluessel : DEFAULT_SCHLUESSEL;
}

QByteArray schluessel_json(const Schluessel& schluessel) {
    std::vector<JsonEintrag> eintraege;
    for (const auto& [note, grenze] : schluessel)
        eintraege.emplace_back(QString::number(note), grenze);
    return schreibe_tabellen_json(eintraege);
}

void speichere_schluessel(const Schluessel& schluessel) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(CONFIG_FILE), schluessel_json(schluessel));
}

QString notenbeschreibung(const QString& note) {
    static const QString WORTE[] = {
        QString(),
        QStringLiteral("sehr gut"),
        QStringLiteral("gut"),
        QStringLiteral("befriedigend"),
        QStringLiteral("ausreichend"),
        QStringLiteral("mangelhaft"),
        QStringLiteral("ungenügend"),
    };
    // A code without a leading digit falls back to 6, so "x" gives "ungenügend (x)"; 0 and 7 to 9
    // get an empty word.
    int basis = 6;
    if (!note.isEmpty() && note[0] >= u'0' && note[0] <= u'9')
        basis = note[0].unicode() - u'0';
    const QString wort = basis >= 1 && basis <= 6 ? WORTE[basis] : QString();
    return QStringLiteral("%1 (%2)").arg(wort, note);
}

std::optional<int> grundnote(QStringView note) {
    const QStringView code = trimme_ansicht(note);
    if (code.isEmpty())
        return std::nullopt;
    const char16_t c = code.front().unicode();
    // Only the first character counts, so "2-" and "2+" both give 2.
    if (c < u'1' || c > u'6')
        return std::nullopt;
    return int(c - u'0');
}

Zensurwerk::Zensurwerk(double max_p, const Schluessel& schluessel) : m_max_p(max_p) {
    setze_neuen_schluessel(schluessel);
}

void Zensurwerk::setze_neuen_schluessel(const Schluessel& s) {
    m_schluessel = s;
}

QString Zensurwerk::berechne(double punkte) const {
    if (m_max_p == 0.0) {
        throw Fehler(
            QStringLiteral("Division durch null: Die Maximalpunktzahl darf nicht 0 sein."));
    }
    double prozent = punkte / m_max_p * 100.0;
    prozent = prozent < 100.0 ? prozent : 100.0; // NaN fails the test and becomes 100
    prozent = std::max(0.0, prozent);

    // Position within a grade's band, 0 at its lower bound. With the defaults, 43 of 50 points are
    // 86 %, so (86 - 80) / (98 - 80) = 0.33 gives "2"; 47 points are 94 %, so 0.78 gives "2+". The
    // minimum width avoids 0 / 0 when the bound of grade 1 is 100.
    const auto band = [prozent](double unten, double oben) {
        return (prozent - unten) / std::max(oben - unten, 1e-9);
    };
    const Schluessel& k = m_schluessel;
    // Grade 1 has no plus: with the defaults "1" starts at 98.5 %, and below that it is "1-".
    if (prozent >= k.at(1))
        return band(k.at(1), 100.0) >= 0.25 ? QStringLiteral("1") : QStringLiteral("1-");
    for (int note = 2; note <= 5; ++note) {
        if (prozent >= k.at(note)) {
            const double lage = band(k.at(note), k.at(note - 1));
            const QString ziffer = QString::number(note);
            if (lage < 0.25)
                return ziffer + u'-';
            if (lage < 0.75)
                return ziffer;
            return ziffer + u'+';
        }
    }
    // Reached below the bound of grade 5; the bound of grade 6 is never read here.
    return QStringLiteral("6");
}

} // namespace zw
