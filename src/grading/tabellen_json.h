#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zw {

// One member of a table file: its name and its value as a double.
using JsonEintrag = std::pair<QString, double>;

// Reads a table file: one JSON object whose member values are numbers
// (also NaN, Infinity, -Infinity), true/false (1.0/0.0) or strings holding a
// number. Members come back in file order, duplicates included. Anything
// else (no JSON, a byte-order mark, trailing text, another top-level value,
// null, arrays, objects, strings without a number) gives nullopt.
std::optional<std::vector<JsonEintrag>> lies_tabellen_json(const QByteArray& inhalt);

// Writes the members in the given order, one per line, in the fixed layout of
// both table files. Names are pure-ASCII JSON strings, values use number
// display or the bare tokens Infinity, -Infinity and NaN.
QByteArray schreibe_tabellen_json(const std::vector<JsonEintrag>& eintraege);

// The pieces of the layout, exposed for tests.
QByteArray json_string(const QString& text);
QByteArray json_zahl(double wert);

} // namespace zw
