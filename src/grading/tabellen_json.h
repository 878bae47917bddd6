#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zw {

// One member of a table file: its name and its value as a double.
using JsonEintrag = std::pair<QString, double>;

// Largest table file that is read at all; a bigger one gives the defaults.
constexpr qint64 TABELLEN_HOECHSTGROESSE = 1024 * 1024;

// The bytes of a table file, or nullopt when it is missing, no regular file
// (a FIFO or a device is never opened for reading, so nothing blocks), larger
// than TABELLEN_HOECHSTGROESSE or unreadable.
std::optional<QByteArray> lies_tabellen_datei(const QString& pfad);

// Reads a table file: strict UTF-8 holding one JSON object, white space
// around the tokens, NaN, Infinity and -Infinity admitted as numbers. A name
// that occurs twice keeps the place of its first occurrence and the value of
// its last; only those last values are converted to doubles: numbers keep
// their value (correctly rounded, beyond the double range +-infinity; a whole
// number too large for a double fails), true/false give 1.0/0.0, strings the
// number they hold (number entry without the comma rule). Anything else
// (invalid UTF-8, a byte-order mark, anything after the object, another
// top-level value, null, arrays, objects, strings without a number, nesting
// deeper than the reader follows) gives nullopt.
std::optional<std::vector<JsonEintrag>> lies_tabellen_json(const QByteArray& inhalt);

// Writes the members in the given order, one per line, in the fixed layout of
// both table files. Names are pure-ASCII JSON strings, values use number
// display or the bare tokens Infinity, -Infinity and NaN.
QByteArray schreibe_tabellen_json(const std::vector<JsonEintrag>& eintraege);

// The pieces of the layout, exposed for tests.
QByteArray json_string(const QString& text);
QByteArray json_zahl(double wert);

} // namespace zw
