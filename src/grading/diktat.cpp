#include "grading/diktat.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "grading/tabellen_json.h"

#include <QStringList>

#include <algorithm>

namespace zw {

DiktatGrenzen::DiktatGrenzen(std::initializer_list<Eintrag> eintraege) {
    for (const auto& [code, grenze] : eintraege)
        setze(code, grenze);
}

void DiktatGrenzen::setze(const QString& code, double grenze) {
    const auto it = std::find_if(m_eintraege.begin(), m_eintraege.end(),
                                 [&code](const Eintrag& e) { return e.first == code; });
    if (it != m_eintraege.end())
        it->second = grenze;
    else
        m_eintraege.emplace_back(code, grenze);
}

bool DiktatGrenzen::enthaelt(const QString& code) const {
    return std::any_of(m_eintraege.begin(), m_eintraege.end(),
                       [&code](const Eintrag& e) { return e.first == code; });
}

double DiktatGrenzen::wert(const QString& code) const {
    for (const auto& [c, grenze] : m_eintraege) {
        if (c == code)
            return grenze;
    }
    return 0.0;
}

QStringList DiktatGrenzen::codes() const {
    QStringList liste;
    for (const auto& eintrag : m_eintraege)
        liste.append(eintrag.first);
    return liste;
}

const DiktatGrenzen DIKTAT_DEFAULT = {
    {QStringLiteral("1"), 0.0},  {QStringLiteral("1-"), 0.5},  {QStringLiteral("2+"), 1.0},
    {QStringLiteral("2"), 2.0},  {QStringLiteral("2-"), 2.5},  {QStringLiteral("3+"), 3.0},
    {QStringLiteral("3"), 5.5},  {QStringLiteral("3-"), 6.5},  {QStringLiteral("4+"), 7.0},
    {QStringLiteral("4"), 9.5},  {QStringLiteral("4-"), 10.5}, {QStringLiteral("5+"), 11.5},
    {QStringLiteral("5"), 14.5}, {QStringLiteral("5-"), 15.5}, {QStringLiteral("6"), 16.0},
};

DiktatGrenzen lade_diktat_schluessel() {
    const auto inhalt = lies_datei(datenpfad(DIKTAT_CONFIG_FILE));
    return inhalt ? diktat_grenzen_aus_json(*inhalt) : DIKTAT_DEFAULT;
}

DiktatGrenzen diktat_grenzen_aus_json(const QByteArray& inhalt) {
    const auto eintraege = lies_tabellen_json(inhalt);
    if (!eintraege)
        return DIKTAT_DEFAULT;
    DiktatGrenzen grenzen;
    for (const auto& [code, grenze] : *eintraege)
        grenzen.setze(code, grenze); // a repeated code keeps its first place and its last value
    return grenzen;
}

void speichere_diktat_schluessel(const DiktatGrenzen& s) {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(DIKTAT_CONFIG_FILE), diktat_grenzen_json(s));
}

QByteArray diktat_grenzen_json(const DiktatGrenzen& s) {
    return schreibe_tabellen_json(s.eintraege());
}

QString diktat_note_von_fehlern(double fehler, const DiktatGrenzen& grenzen) {
    // Stable insertion sort by limit. It only asks "<", so a NaN limit (possible
    // through an edited file) cannot upset it the way it would std::sort.
    std::vector<DiktatGrenzen::Eintrag> sortiert;
    sortiert.reserve(grenzen.groesse());
    for (const auto& eintrag : grenzen.eintraege()) {
        auto pos = sortiert.end();
        while (pos != sortiert.begin() && eintrag.second < std::prev(pos)->second)
            --pos;
        sortiert.insert(pos, eintrag);
    }
    for (const auto& [code, grenze] : sortiert) {
        if (grenze >= fehler)
            return code;
    }
    return QStringLiteral("6");
}

} // namespace zw
