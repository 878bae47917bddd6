#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zw {

// Unicode white space as the program understands it everywhere: trimming of
// entries, number entry, the update file, the grade statistics and the gap
// between date and time in a stamp.
bool ist_leerraum(char32_t c) noexcept;

// The text without leading and trailing white space (see ist_leerraum): the
// one trimming of the program, for entries, the update file and the grade
// statistics alike.
QString trimme(QStringView text);
// The same as a view into `text`, without a copy.
QStringView trimme_ansicht(QStringView text);

// Number entry: every "," becomes "." and the text is read as a double.
// Throws Fehler with a German description that quotes the text.
double lese_zahl(const QString& text);

// Number entry of a named field: a failure's description starts with the
// field's name, e.g. "Maximalpunkte: „zwei“ ist keine gültige Zahl.".
double lese_zahl_feld(const QString& feld, const QString& text);

// The same grammar without the comma replacement (used for numbers held as
// JSON strings in the table files).
double lese_zahl_ohne_komma(const QString& text);

// Number display: shortest text that reads back to the same value, ".0" kept
// for whole numbers, exponent form from 1e16 and below 1e-4, inf/-inf/nan.
QString zahl_text(double wert);

// Fixed decimals, rounding the stored value exactly (ties to even).
QString fest(double wert, int nachkommastellen);

// German number texts for the windows and documents; every decimal comma
// the program shows comes from these.
//
// Fixed decimals as fest, with the decimal comma: 87.46 at 1 → "87,5".
QString fest_deutsch(double wert, int nachkommastellen);
// The shortest text as zahl_text, with the decimal comma and without ".0"
// for whole numbers ("42", "42,5", "1e+16"), "∞" for infinity.
QString deutsche_zahl(double wert);
// A count with German thousands separators: 40000 → "40.000".
QString anzahl_text(qint64 anzahl);

// The share teil/ganzes in tenths of a percent, rounded half up from the
// exact fraction of the two numbers as typed, i.e. of the shortest decimals
// that read back to the stored values (8.5 of 40 → 213, 2.3 of 8 → 288):
// every percentage of the class sheet comes from here. Empty for a whole
// that is not a positive finite number, a part that is not finite or not at
// least 0, or a part more than 10^17 times the whole in decimal exponent
// (never a sheet's).
std::optional<qint64> prozent_zehntel(double teil, double ganzes);
// The same as a German text with one decimal and the sign: "21,3 %"; empty
// where prozent_zehntel is.
QString prozent_text(double teil, double ganzes);

} // namespace zw
