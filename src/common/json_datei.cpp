/*
 * Checks the bytes in three steps, encoding, syntax and top element, and returns the reason of the
 * first that fails. Callers tell success from refusal by which alternative the variant holds.
 */
#include "common/json_datei.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zw {

std::variant<QJsonObject, QString> json_objekt_der_datei(const QByteArray& inhalt) {
    // Qt's reader replaces bad bytes silently; they are refused first.
    if (!QByteArrayView(inhalt).isValidUtf8())
        return QStringLiteral("sie ist kein gültiger UTF-8-Text");
    QJsonParseError fehler{};
    const QJsonDocument dok = QJsonDocument::fromJson(inhalt, &fehler);
    if (fehler.error != QJsonParseError::NoError)
        return QStringLiteral("sie ist kein gültiges JSON (Zeichen %1)").arg(fehler.offset);
    // An array such as [1] is valid JSON and gets this far.
    if (!dok.isObject())
        return QStringLiteral("sie enthält kein JSON-Objekt");
    return dok.object();
}

} // namespace zw
