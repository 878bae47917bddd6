#include "grading/tabellen_json.h"

#include "common/fehler.h"
#include "common/zahlen.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cmath>

namespace zw {

namespace {

// Line end of text files on this platform.
#ifdef Q_OS_WIN
constexpr char ZEILENENDE[] = "\r\n";
#else
constexpr char ZEILENENDE[] = "\n";
#endif

// Converts the text of a JSON number token. Besides JSON's own numbers the
// reader admits exactly NaN, Infinity and -Infinity. A whole-number literal
// too large for a double is a failure; a fractional one overflows to infinity.
std::optional<double> _zahl_aus_token(const char* text, rapidjson::SizeType laenge) {
    const QString token = QString::fromLatin1(text, laenge);
    if (token == QLatin1String("NaN"))
        return std::nan("");
    if (token == QLatin1String("Infinity"))
        return HUGE_VAL;
    if (token == QLatin1String("-Infinity"))
        return -HUGE_VAL;
    if (token.contains(QLatin1Char('I')) || token.contains(QLatin1Char('N')))
        return std::nullopt; // "Inf", "-NaN" and the like are not JSON
    try {
        const double wert = lese_zahl_ohne_komma(token);
        const bool ganzzahl = !token.contains(QLatin1Char('.')) &&
                              !token.contains(QLatin1Char('e')) &&
                              !token.contains(QLatin1Char('E'));
        if (ganzzahl && std::isinf(wert))
            return std::nullopt;
        return wert;
    } catch (const Fehler&) {
        return std::nullopt;
    }
}

// SAX handler that keeps the scalar members of one top-level object.
class TabellenLeser : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TabellenLeser> {
public:
    std::vector<JsonEintrag> eintraege;

    bool Default() { return false; } // null, and anything not handled below
    bool Bool(bool b) { return _wert(b ? 1.0 : 0.0); }
    bool RawNumber(const char* text, rapidjson::SizeType laenge, bool) {
        const auto wert = _zahl_aus_token(text, laenge);
        return wert && _wert(*wert);
    }
    bool String(const char* text, rapidjson::SizeType laenge, bool) {
        if (m_tiefe != 1)
            return false;
        try {
            return _wert(lese_zahl_ohne_komma(QString::fromUtf8(text, laenge)));
        } catch (const Fehler&) {
            return false;
        }
    }
    bool Key(const char* text, rapidjson::SizeType laenge, bool) {
        m_name = QString::fromUtf8(text, laenge);
        return true;
    }
    bool StartObject() { return ++m_tiefe == 1; }
    bool EndObject(rapidjson::SizeType) {
        --m_tiefe;
        return true;
    }
    bool StartArray() { return false; }

private:
    bool _wert(double wert) {
        if (m_tiefe != 1)
            return false;
        eintraege.emplace_back(m_name, wert);
        return true;
    }

    int m_tiefe = 0;
    QString m_name;
};

} // namespace

std::optional<std::vector<JsonEintrag>> lies_tabellen_json(const QByteArray& inhalt) {
    constexpr unsigned FLAGS = rapidjson::kParseNanAndInfFlag |
                               rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::MemoryStream strom(inhalt.constData(), static_cast<std::size_t>(inhalt.size()));
    TabellenLeser leser;
    rapidjson::Reader reader;
    if (reader.Parse<FLAGS>(strom, leser).IsError())
        return std::nullopt;
    return std::move(leser.eintraege);
}

QByteArray json_string(const QString& text) {
    static const char HEX[] = "0123456789abcdef";
    QByteArray aus;
    aus.reserve(text.size() + 2);
    aus.append('"');
    for (const QChar zeichen : text) {
        const char16_t c = zeichen.unicode();
        switch (c) {
        case u'"':
            aus.append("\\\"");
            break;
        case u'\\':
            aus.append("\\\\");
            break;
        case u'\b':
            aus.append("\\b");
            break;
        case u'\f':
            aus.append("\\f");
            break;
        case u'\n':
            aus.append("\\n");
            break;
        case u'\r':
            aus.append("\\r");
            break;
        case u'\t':
            aus.append("\\t");
            break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                aus.append(static_cast<char>(c));
            } else {
                // UTF-16 units, so characters beyond the BMP become their surrogate pair.
                aus.append("\\u");
                aus.append(HEX[(c >> 12) & 0xF]);
                aus.append(HEX[(c >> 8) & 0xF]);
                aus.append(HEX[(c >> 4) & 0xF]);
                aus.append(HEX[c & 0xF]);
            }
        }
    }
    aus.append('"');
    return aus;
}

QByteArray json_zahl(double wert) {
    if (std::isnan(wert))
        return "NaN";
    if (std::isinf(wert))
        return wert > 0 ? "Infinity" : "-Infinity";
    return zahl_text(wert).toLatin1();
}

QByteArray schreibe_tabellen_json(const std::vector<JsonEintrag>& eintraege) {
    if (eintraege.empty())
        return "{}";
    QByteArray aus = "{";
    aus.append(ZEILENENDE);
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        aus.append("  ");
        aus.append(json_string(eintraege[i].first));
        aus.append(": ");
        aus.append(json_zahl(eintraege[i].second));
        if (i + 1 < eintraege.size())
            aus.append(',');
        aus.append(ZEILENENDE);
    }
    aus.append('}');
    return aus;
}

} // namespace zw
