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

// The text with every line ("\n"-separated) longer than `hoechstens`
// characters cut into lines of at most that length: after the last white
// space inside each piece where there is one, else at the length (never
// inside a surrogate pair). No character is lost or changed. A text widget
// lays a line out as one paragraph, at a cost that grows with the square of
// its length: one line of 1 MiB without spaces took over a minute.
QString breche_lange_zeilen(const QString& text, qsizetype hoechstens);

} // namespace zw
