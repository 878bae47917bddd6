#pragma once

// The first steps of reading one of the program's JSON files (a class
// sheet, a gradebook): strict UTF-8, valid JSON, one object at the top.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <variant>

namespace zw {

// The file's top object, or why it is none, as the second half of a German
// sentence about the file ("sie ist kein gültiges JSON (Zeichen 12)").
std::variant<QJsonObject, QString> json_objekt_der_datei(const QByteArray& inhalt);

} // namespace zw
