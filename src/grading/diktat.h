#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zw {

// Dictation limits: an ordered table of grade code -> largest error count
// that still earns it. The order is the order of insertion; setting a code
// that is already present keeps its place. A hash index from code to place
// keeps setze and the look-ups by code constant-time, also for tables of
// tens of thousands of codes from an edited file.
class DiktatGrenzen {
public:
    using Eintrag = std::pair<QString, double>;

    DiktatGrenzen() = default;
    DiktatGrenzen(std::initializer_list<Eintrag> eintraege);

    void setze(const QString& code, double grenze);
    void reserviere(std::size_t anzahl);
    bool enthaelt(const QString& code) const;
    double wert(const QString& code) const; // 0.0 when the code is absent
    QStringList codes() const;

    const std::vector<Eintrag>& eintraege() const { return m_eintraege; }
    bool leer() const { return m_eintraege.empty(); }
    std::size_t groesse() const { return m_eintraege.size(); }

    // Equal entries in equal order (the index follows from them).
    friend bool operator==(const DiktatGrenzen& a, const DiktatGrenzen& b) {
        return a.m_eintraege == b.m_eintraege;
    }

private:
    std::vector<Eintrag> m_eintraege;
    QHash<QString, std::size_t> m_platz; // code -> index in m_eintraege
};

extern const DiktatGrenzen DIKTAT_DEFAULT;

// The table in DIKTAT_CONFIG_FILE, or the defaults when it can't be read.
// Never fails, reports nothing, never touches the file.
DiktatGrenzen lade_diktat_schluessel();

// The rule a table edited by hand must keep (the counterpart of the points
// key's ist_monoton_absteigend): each limit at least the one before it. An
// empty table or a single limit keeps it; a limit that is not a number
// breaks it.
bool ist_aufsteigend(const DiktatGrenzen& grenzen);

// The same from the bytes of a table file.
DiktatGrenzen diktat_grenzen_aus_json(const QByteArray& inhalt);

// The bytes of the table file for the table.
QByteArray diktat_grenzen_json(const DiktatGrenzen& s);

// Writes the table to DIKTAT_CONFIG_FILE (atomically). Throws Fehler.
void speichere_diktat_schluessel(const DiktatGrenzen& s);

// The code of the smallest limit not below the count (ties: table order);
// "6" when none is, the table is empty or the count is not a number. A NaN
// limit never matches and never keeps another code from matching. One pass,
// no sorting.
QString diktat_note_von_fehlern(double fehler, const DiktatGrenzen& grenzen);

} // namespace zw
