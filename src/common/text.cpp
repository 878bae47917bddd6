/*
 * Decodes UTF-8 so that bad bytes are refused rather than repaired and, independently of that,
 * cuts overlong lines while copying the text piece by piece.
 */
#include "common/text.h"

#include "common/zahlen.h"

#include <QStringDecoder>

namespace zw {

std::optional<QString> utf8_text(QByteArrayView bytes) {
    if (!bytes.isValidUtf8())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// `hoechstens` must be at least 1: the reserve divides by it, and each piece has to advance p.
QString breche_lange_zeilen(const QString& text, qsizetype hoechstens) {
    QString ergebnis;
    qsizetype anfang = 0; // of the current line
    while (anfang <= text.size()) {
        qsizetype ende = text.indexOf(u'\n', anfang);
        if (ende < 0)
            ende = text.size();
        qsizetype p = anfang;
        while (ende - p > hoechstens) {
            if (ergebnis.isEmpty())
                ergebnis.reserve(text.size() + text.size() / hoechstens + 1);
            qsizetype schnitt = p + hoechstens;
            // The white space stays at the end of its piece: with a limit of 5, "ab cdefg" becomes
            // "ab " and "cdefg".
            qsizetype leer = schnitt - 1;
            while (leer > p && !ist_leerraum(text.at(leer).unicode()))
                --leer;
            // The test against p keeps every piece non-empty, so the loop ends.
            if (leer > p)
                schnitt = leer + 1;
            else if (text.at(schnitt).isLowSurrogate() && schnitt - 1 > p)
                --schnitt;
            ergebnis += QStringView(text).mid(p, schnitt - p);
            ergebnis += u'\n';
            p = schnitt;
        }
        // Holds only for a one-line text that fits; earlier lines would already be in `ergebnis`.
        if (p == anfang && ergebnis.isEmpty() && ende == text.size())
            return text; // nothing to cut: no copy
        ergebnis += QStringView(text).mid(p, ende - p);
        if (ende < text.size())
            ergebnis += u'\n';
        anfang = ende + 1;
    }
    return ergebnis;
}

} // namespace zw
