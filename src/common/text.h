#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zw {

// Strict UTF-8 to text, for every place the program turns file or network
// bytes into text. Invalid sequences (overlong forms and encoded surrogates
// included) give nullopt instead of silent U+FFFD replacements, and a leading
// U+FEFF is kept as a character: QString::fromUtf8 drops it.
std::optional<QString> utf8_text(QByteArrayView bytes);

} // namespace zw
