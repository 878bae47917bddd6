/*
 * Holds the program's name and version as shared inline constants.
 */
#pragma once

#include <QString>

namespace zw {

inline const QString APP_NAME = QStringLiteral("Zensurwerk - Kreidelicht");
inline const QString VERSION = QStringLiteral("1.5.2 (Demo)");

} // namespace zw
