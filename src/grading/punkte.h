#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <map>
#include <optional>

namespace zw {

// Points key: grade number -> lower percentage bound of that grade.
// A std::map keeps the entries ordered by ascending grade number.
using Schluessel = std::map<int, double>;

extern const Schluessel DEFAULT_SCHLUESSEL;

// Valid when grades 1 to 6 are present and their bounds fall strictly.
bool ist_monoton_absteigend(const Schluessel& schluessel);

// The key in CONFIG_FILE when it is readable and valid, else the defaults.
// Never fails, reports nothing, never touches the file.
Schluessel lade_schluessel();

// The same from the bytes of a table file.
Schluessel schluessel_aus_json(const QByteArray& inhalt);

// The bytes of the table file for the key.
QByteArray schluessel_json(const Schluessel& schluessel);

// Writes the key to CONFIG_FILE (atomically). Throws Fehler.
void speichere_schluessel(const Schluessel& schluessel);

// The grade text of any grade code, e.g. "gut (2-)".
QString notenbeschreibung(const QString& note);

// The base grade of a grade code for every figure (Notenspiegel, average,
// share of 5 and 6): its first character after white space when that is a
// digit 1 to 6, else none. A code without one ("x", "7") is still a grade a
// pupil got, but it counts in no figure.
std::optional<int> grundnote(QStringView note);

// Grade calculator: turns reached points into one of the 15 points codes.
class Zensurwerk {
public:
    Zensurwerk(double max_p, const Schluessel& schluessel);

    void setze_neuen_schluessel(const Schluessel& s);

    // Throws Fehler (a division by zero) when max_p is zero.
    QString berechne(double punkte) const;

    double max_p() const { return m_max_p; }
    const Schluessel& schluessel() const { return m_schluessel; }

private:
    double m_max_p;
    Schluessel m_schluessel;
};

} // namespace zw
