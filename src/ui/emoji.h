#pragma once

// Colour emoji as pictures: drawn as text, colour emoji come out smaller
// than the letters beside them, and symbols that also exist as black text
// glyphs ("⬇️", "❌") lose their colour.

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QSize>
#include <QString>

#include <algorithm>

namespace zw {

// The emoji at the start of a label ("📊  Notenspiegel anzeigen" → "📊",
// "⬇️  Jetzt herunterladen" → "⬇️") and the words after it; a label that does
// not start with a symbol has no emoji.
QString emoji_von(const QString& text);
QString worte_von(const QString& text);

// A colour picture of the emoji, `seite` pixels square (device independent),
// drawn with the colour emoji font; a null icon when that font is missing.
QIcon emoji_bild(const QString& emoji, int seite);

// A button's label emoji as a picture of the letters' height (at least 16
// pixels) in front of the words; false, and the option unchanged, where the
// label has no emoji or the emoji font is missing.
template <typename Option>
bool emoji_als_bild(Option& option, const QFont& schrift, const QString& text) {
    const int seite = std::max(16, QFontMetrics(schrift).height());
    const QIcon icon = emoji_bild(emoji_von(text), seite);
    if (icon.isNull())
        return false;
    option.icon = icon;
    option.iconSize = QSize(seite, seite);
    // The label's space after the emoji keeps the picture off the words.
    option.text = QLatin1Char(' ') + worte_von(option.text);
    return true;
}

} // namespace zw
