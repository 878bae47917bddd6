#include "grading/tabellen_json.h"

#include "common/datei.h"
#include "common/fehler.h"
#include "common/text.h"
#include "common/zahlen.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace zw {

namespace {

// Line end of text files on this platform.
#ifdef Q_OS_WIN
constexpr char ZEILENENDE[] = "\r\n";
#else
constexpr char ZEILENENDE[] = "\n";
#endif

// Arrays and objects are only admitted as values that a later duplicate
// replaces; they are checked but never used. Deeper nesting is refused.
constexpr int MAX_TIEFE = 512;

// A member value as read: its kind and where its text lies. It is converted
// only once duplicates are resolved, so an earlier value that a later one
// replaces is checked as JSON but never converted.
struct RohWert {
    enum class Art { Null, Wahr, Falsch, Zahl, Text, Behaelter };
    Art art = Art::Null;
    qsizetype anfang = 0; // first character of the token
    qsizetype ende = 0;   // one past its last character
};

// Converts the text of a JSON number token (already checked against the
// grammar). The value is correctly rounded however long the mantissa; a
// literal beyond the double range is +-infinity, below it +-0.0. A whole
// number (no fraction, no exponent) is an integer: -0 is 0.0, and one too
// large for a double is a failure.
std::optional<double> _zahl_aus_token(const std::string& ascii) {
    if (ascii == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (ascii == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (ascii == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    const char* anfang = ascii.data();
    const char* ende = anfang + ascii.size();
    const bool ganzzahl = ascii.find_first_of(".eE") == std::string::npos;
    double wert = 0.0;
    const auto [ptr, ec] = std::from_chars(anfang, ende, wert);
    if (ptr != ende)
        return std::nullopt; // not reached after the grammar check
    if (ec == std::errc()) {
        if (ganzzahl && wert == 0.0)
            return 0.0;
        return wert;
    }
    if (ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range: overflow or underflow, told apart by the decimal magnitude
    // of the first significant digit.
    const bool negativ = ascii.front() == '-';
    const std::size_t e_pos = ascii.find_first_of("eE");
    const std::string mantisse =
        ascii.substr(negativ ? 1 : 0,
                     e_pos == std::string::npos ? std::string::npos : e_pos - (negativ ? 1 : 0));
    long long exponent = 0;
    if (e_pos != std::string::npos) {
        std::size_t i = e_pos + 1;
        const bool e_negativ = ascii[i] == '-';
        if (ascii[i] == '-' || ascii[i] == '+')
            ++i;
        for (; i < ascii.size(); ++i)
            exponent = std::min(exponent * 10 + (ascii[i] - '0'), 1'000'000'000'000LL);
        if (e_negativ)
            exponent = -exponent;
    }
    const std::size_t punkt = std::min(mantisse.find('.'), mantisse.size());
    long long groesse = 0; // value lies in [10^(groesse-1), 10^groesse)
    for (std::size_t i = 0, stelle = 0; i < mantisse.size(); ++i) {
        if (mantisse[i] == '.')
            continue;
        if (mantisse[i] != '0') {
            groesse = static_cast<long long>(punkt) - static_cast<long long>(stelle);
            break;
        }
        ++stelle;
    }
    if (groesse + exponent > 0) {
        if (ganzzahl)
            return std::nullopt;
        return negativ ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    }
    return negativ ? -0.0 : 0.0;
}

// Recursive-descent reader for the table files' JSON: one object at the top.
class TabellenLeser {
public:
    explicit TabellenLeser(const QString& text) : m_text(text) {}

    // The members with duplicates resolved, or nullopt on any syntax error.
    std::optional<std::vector<std::pair<QString, RohWert>>> lies() {
        _leerraum();
        if (!_zeichen(u'{'))
            return std::nullopt;
        std::vector<std::pair<QString, RohWert>> mitglieder;
        QHash<QString, std::size_t> platz;
        _leerraum();
        if (!_zeichen(u'}')) {
            for (;;) {
                _leerraum();
                QString name;
                if (!_string(&name))
                    return std::nullopt;
                _leerraum();
                if (!_zeichen(u':'))
                    return std::nullopt;
                _leerraum();
                RohWert wert;
                if (!_wert(wert, 1))
                    return std::nullopt;
                const auto it = platz.constFind(name);
                if (it == platz.cend()) {
                    platz.insert(name, mitglieder.size());
                    mitglieder.emplace_back(std::move(name), std::move(wert));
                } else {
                    mitglieder[it.value()].second = std::move(wert);
                }
                _leerraum();
                if (_zeichen(u'}'))
                    break;
                if (!_zeichen(u','))
                    return std::nullopt;
            }
        }
        _leerraum();
        if (m_pos != m_text.size())
            return std::nullopt; // every character up to the end must be used
        return mitglieder;
    }

    // A kept value as a double: numbers keep their value, true/false give
    // 1.0/0.0, strings the number they hold; null and containers fail.
    std::optional<double> umwandeln(const RohWert& wert) {
        switch (wert.art) {
        case RohWert::Art::Wahr:
            return 1.0;
        case RohWert::Art::Falsch:
            return 0.0;
        case RohWert::Art::Zahl: {
            std::string token; // ASCII by the grammar; short ones need no allocation
            token.reserve(static_cast<std::size_t>(wert.ende - wert.anfang));
            for (qsizetype i = wert.anfang; i < wert.ende; ++i)
                token.push_back(static_cast<char>(m_text[i].unicode()));
            return _zahl_aus_token(token);
        }
        case RohWert::Art::Text: {
            m_pos = wert.anfang;
            QString text;
            if (!_string(&text))
                return std::nullopt; // not reached: the string was checked
            try {
                return lese_zahl_ohne_komma(text);
            } catch (const Fehler&) {
                return std::nullopt;
            }
        }
        case RohWert::Art::Null:
        case RohWert::Art::Behaelter:
            break;
        }
        return std::nullopt;
    }

private:
    bool _am_ende() const { return m_pos >= m_text.size(); }
    char16_t _jetzt() const { return _am_ende() ? u'\0' : m_text[m_pos].unicode(); }

    bool _zeichen(char16_t c) {
        if (_am_ende() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    bool _wort(QLatin1StringView wort) {
        if (!QStringView(m_text).mid(m_pos).startsWith(wort))
            return false;
        m_pos += wort.size();
        return true;
    }

    // JSON white space only: space, tab, line feed, carriage return.
    void _leerraum() {
        while (!_am_ende()) {
            const char16_t c = _jetzt();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }

    bool _wert(RohWert& wert, int tiefe) {
        wert.anfang = m_pos;
        const bool gut = _wert_art(wert.art, tiefe);
        wert.ende = m_pos;
        return gut;
    }

    bool _wert_art(RohWert::Art& art, int tiefe) {
        const char16_t c = _jetzt();
        if (c == u'"') {
            art = RohWert::Art::Text;
            return _string(nullptr);
        }
        if (c == u'{' || c == u'[') {
            art = RohWert::Art::Behaelter;
            return _behaelter(tiefe + 1);
        }
        if (_wort(QLatin1StringView("null"))) {
            art = RohWert::Art::Null;
            return true;
        }
        if (_wort(QLatin1StringView("true"))) {
            art = RohWert::Art::Wahr;
            return true;
        }
        if (_wort(QLatin1StringView("false"))) {
            art = RohWert::Art::Falsch;
            return true;
        }
        art = RohWert::Art::Zahl;
        return _zahl();
    }

    // An array or object that is only checked, never kept.
    bool _behaelter(int tiefe) {
        if (tiefe > MAX_TIEFE)
            return false;
        const bool objekt = _jetzt() == u'{';
        const char16_t schluss = objekt ? u'}' : u']';
        ++m_pos;
        _leerraum();
        if (_zeichen(schluss))
            return true;
        for (;;) {
            _leerraum();
            if (objekt) {
                if (!_string(nullptr))
                    return false;
                _leerraum();
                if (!_zeichen(u':'))
                    return false;
                _leerraum();
            }
            RohWert wert;
            if (!_wert(wert, tiefe))
                return false;
            _leerraum();
            if (_zeichen(schluss))
                return true;
            if (!_zeichen(u','))
                return false;
        }
    }

    static int _hex(char16_t c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // A string keeps every character exactly, a U+FEFF included. \u escapes
    // are UTF-16 units, so a surrogate pair becomes its character.
    // With aus == nullptr the string is only checked.
    bool _string(QString* aus) {
        if (!_zeichen(u'"'))
            return false;
        // Most strings hold no escape: take them in one piece.
        for (qsizetype i = m_pos; i < m_text.size(); ++i) {
            const char16_t c = m_text[i].unicode();
            if (c == u'"') {
                if (aus)
                    *aus = m_text.mid(m_pos, i - m_pos);
                m_pos = i + 1;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
        }
        QString verworfen;
        if (!aus)
            aus = &verworfen;
        aus->clear();
        for (;;) {
            if (_am_ende())
                return false;
            const char16_t c = m_text[m_pos++].unicode();
            if (c == u'"')
                return true;
            if (c < 0x20)
                return false; // control characters must be escaped
            if (c != u'\\') {
                aus->append(QChar(c));
                continue;
            }
            if (_am_ende())
                return false;
            switch (m_text[m_pos++].unicode()) {
            case u'"':
                aus->append(u'"');
                break;
            case u'\\':
                aus->append(u'\\');
                break;
            case u'/':
                aus->append(u'/');
                break;
            case u'b':
                aus->append(u'\b');
                break;
            case u'f':
                aus->append(u'\f');
                break;
            case u'n':
                aus->append(u'\n');
                break;
            case u'r':
                aus->append(u'\r');
                break;
            case u't':
                aus->append(u'\t');
                break;
            case u'u': {
                int einheit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int ziffer = _hex(_jetzt());
                    if (ziffer < 0)
                        return false;
                    einheit = einheit * 16 + ziffer;
                    ++m_pos;
                }
                aus->append(QChar(static_cast<char16_t>(einheit)));
                break;
            }
            default:
                return false;
            }
        }
    }

    bool _ziffern() {
        const qsizetype anfang = m_pos;
        while (_jetzt() >= u'0' && _jetzt() <= u'9')
            ++m_pos;
        return m_pos > anfang;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, NaN, Infinity, -Infinity.
    bool _zahl() {
        if (_wort(QLatin1StringView("NaN")) || _wort(QLatin1StringView("Infinity")) ||
            _wort(QLatin1StringView("-Infinity")))
            return true;
        _zeichen(u'-');
        if (!_zeichen(u'0') && !_ziffern())
            return false;
        if (_zeichen(u'.') && !_ziffern())
            return false;
        if (_zeichen(u'e') || _zeichen(u'E')) {
            if (!_zeichen(u'+'))
                _zeichen(u'-');
            if (!_ziffern())
                return false;
        }
        return true;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QByteArray> lies_tabellen_datei(const QString& pfad) {
    BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, TABELLEN_HOECHSTGROESSE);
    if (!gelesen)
        return std::nullopt;
    return std::move(gelesen.bytes);
}

std::optional<std::vector<JsonEintrag>> lies_tabellen_json(const QByteArray& inhalt) {
    const std::optional<QString> text = utf8_text(inhalt);
    if (!text)
        return std::nullopt;
    TabellenLeser leser(*text);
    const auto mitglieder = leser.lies();
    if (!mitglieder)
        return std::nullopt;
    std::vector<JsonEintrag> eintraege;
    eintraege.reserve(mitglieder->size());
    for (const auto& [name, roh] : *mitglieder) {
        const std::optional<double> wert = leser.umwandeln(roh);
        if (!wert)
            return std::nullopt;
        eintraege.emplace_back(name, *wert);
    }
    return eintraege;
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
