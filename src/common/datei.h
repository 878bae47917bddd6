#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zw {

// Replaces a file's whole content atomically (QSaveFile): a crash or a full
// disk leaves the old file. Throws Fehler naming the file.
void schreibe_datei(const QString& pfad, const QByteArray& inhalt);

// The whole content of a file, or nullopt when it can't be read.
std::optional<QByteArray> lies_datei(const QString& pfad);

} // namespace zw
