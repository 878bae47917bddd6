/*
 * Keeps the dictation limits in memory, moves them to and from their JSON file and grades an error
 * count with them. Loading goes from file bytes through the JSON reader into a table and falls
 * back to the built-in one if either step yields nothing; saving runs the other way. The entry
 * list holds the data and its order, and the hash index only finds places in it.
 */
#include "grading/diktat.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "grading/tabellen_json.h"

#include <QStringList>

#include <algorithm>

namespace zw {

// Goes through setze, so a code listed twice keeps its first place and takes its last limit.
DiktatGrenzen::DiktatGrenzen(std::initializer_list<Eintrag> eintraege) {
    m_eintraege.reserve(eintraege.size());
    m_platz.reserve(static_cast<qsizetype>(eintraege.size()));
    for (const auto& [code, grenze] : eintraege)
        setze(code, grenze);
}

void DiktatGrenzen::setze(const QString& code, double grenze) {
    const auto it = m_platz.constFind(code);
    if (it != m_platz.cend()) {
        m_eintraege[it.value()].second = grenze;
        return;
    }
    // The size before the append is the new entry's index, so this must precede emplace_back.
    // Entries are never removed or moved, which keeps stored indexes valid.
    m_platz.insert(code, m_eintraege.size());
    m_eintraege.emplace_back(code, grenze);
}

void DiktatGrenzen::reserviere(std::size_t anzahl) {
    m_eintraege.reserve(anzahl);
    m_platz.reserve(static_cast<qsizetype>(anzahl));
}

bool DiktatGrenzen::enthaelt(const QString& code) const {
    return m_platz.contains(code);
}

// 0.0 is also a real limit (that of "1" in the defaults); enthaelt tells the two apart.
double DiktatGrenzen::wert(const QString& code) const {
    const auto it = m_platz.constFind(code);
    return it != m_platz.cend() ? m_eintraege[it.value()].second : 0.0;
}

QStringList DiktatGrenzen::codes() const {
    QStringList liste;
    for (const auto& eintrag : m_eintraege)
        liste.append(eintrag.first);
    return liste;
}

// Built at run time during start-up, so initialisers of globals in other source files must not
// rely on it.
const DiktatGrenzen DIKTAT_DEFAULT = {
    {QStringLiteral("1"), 0.0},  {QStringLiteral("1-"), 0.5},  {QStringLiteral("2+"), 1.0},
    {QStringLiteral("2"), 2.0},  {QStringLiteral("2-"), 2.5},  {QStringLiteral("3+"), 3.0},
    {QStringLiteral("3"), 5.5},  {QStringLiteral("3-"), 6.5},  {QStringLiteral("4+"), 7.0},
    {QStringLiteral("4"), 9.5},  {QStringLiteral("4-"), 10.5}, {QStringLiteral("5+"), 11.5},
    {QStringLiteral("5"), 14.5}, {QStringLiteral("5-"), 15.5}, {QStringLiteral("6"), 16.0},
};

DiktatGrenzen lade_diktat_schluessel() {
    const auto inhalt = lies_tabellen_datei(datenpfad(DIKTAT_CONFIG_FILE));
    return inhalt ? diktat_grenzen_aus_json(*inhalt) : DIKTAT_DEFAULT;
}

DiktatGrenzen diktat_grenzen_aus_json(const QByteArray& inhalt) {
    const auto eintraege = lies_tabellen_json(inhalt);
    if (!eintraege)
        return DIKTAT_DEFAULT;
    // A readable table without entries stays empty here and isn't replaced by the defaults.
    DiktatGrenzen grenzen;
    grenzen.reserviere(eintraege->size());
    for (const auto& [code, grenze] : *eintraege)
        grenzen.setze(code, grenze); // the reader has already merged repeated codes
    return grenzen;
}

void speichere_diktat_schluessel(const DiktatGrenzen& s) {
    // The directory must exist before the file is written into it.
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(DIKTAT_CONFIG_FILE), diktat_grenzen_json(s));
}

QByteArray diktat_grenzen_json(const DiktatGrenzen& s) {
    return schreibe_tabellen_json(s.eintraege());
}

QString diktat_note_von_fehlern(double fehler, const DiktatGrenzen& grenzen) {
    // Same result as a stable sort by limit followed by the first limit not
    // below the count, in one pass: the smallest such limit, the earliest code
    // among equal ones (only a strictly smaller limit replaces the best so
    // far). "grenze >= fehler" is false for a NaN on either side.
    const DiktatGrenzen::Eintrag* bester = nullptr;
    // With the defaults, 6 errors meet 6.5 as the smallest limit that suffices and give "3-"; 17
    // exceed every limit and give "6".
    for (const auto& eintrag : grenzen.eintraege()) {
        if (eintrag.second >= fehler && (!bester || eintrag.second < bester->second))
            bester = &eintrag;
    }
    return bester ? bester->first : QStringLiteral("6");
}

bool ist_aufsteigend(const DiktatGrenzen& grenzen) {
    const auto& e = grenzen.eintraege();
    // Written as i + 1 because size() - 1 would wrap around for an empty table.
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        // The negated comparison also fails for NaN, which a plain ">" would let through.
        if (!(e[i].second <= e[i + 1].second))
            return false;
    }
    return true;
}

} // namespace zw
