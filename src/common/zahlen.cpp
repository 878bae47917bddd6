/*
 * Turns entered text into doubles, and doubles, counts and shares back into text. Reading goes
 * through _lese, which trims the text and maps decimal digits of other scripts to ASCII, then
 * through _parse_ascii, which checks the grammar itself and leaves the conversion to
 * std::from_chars. Display starts from std::to_chars, and the German decimal forms exchange the
 * point for a comma only at the end. Percentages take a path of their own, whole-number arithmetic
 * on decimal digits, so that binary rounding can't push a half to the wrong side. No state is kept
 * between calls.
 */
#include "common/zahlen.h"

#include "common/fehler.h"

#include <QChar>
#include <QList>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace zw {

// Wider than QChar::isSpace by the control characters U+001C to U+001F. The zero-width space
// U+200B and U+FEFF don't count, so trimming leaves them in place.
bool ist_leerraum(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

QStringView trimme_ansicht(QStringView text) {
    // Trimmed by UTF-16 units: every white-space character lies in the BMP and
    // no surrogate is white space. (A round trip through UCS-4 would lose a
    // leading U+FEFF, which QString::fromUcs4 takes for a byte-order mark.)
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && ist_leerraum(text[anfang].unicode()))
        ++anfang;
    // The bound is anfang, not 0: for a text of white space alone the first loop has already
    // reached the end, and the result is an empty view.
    while (ende > anfang && ist_leerraum(text[ende - 1].unicode()))
        --ende;
    // The view points into the caller's characters and is valid only as long as they are; trimme
    // makes a copy for callers that need to keep the text.
    return text.mid(anfang, ende - anfang);
}

QString trimme(QStringView text) {
    return trimme_ansicht(text).toString();
}

namespace {

// Reads "digit (['_'] digit)*" starting at pos; appends the digits to out.
// Returns false when an underscore is not framed by digits.
bool _lese_ziffern(const std::string& s, std::size_t& pos, std::string& out) {
    // Finding no digit at all is a success that leaves out unchanged. This lets ".5" and "5."
    // through, and the caller has to check for emptiness itself.
    const std::size_t start = out.size();
    while (pos < s.size()) {
        const char c = s[pos];
        if (c >= '0' && c <= '9') {
            out.push_back(c);
            ++pos;
        } else if (c == '_') {
            const bool davor = out.size() > start;
            // Looking one character ahead rejects "1_" and "1__0" at the first underscore, while
            // "1_000" yields "1000".
            const bool danach = pos + 1 < s.size() && s[pos + 1] >= '0' && s[pos + 1] <= '9';
            if (!davor || !danach)
                return false;
            ++pos;
        } else {
            break;
        }
    }
    return true;
}

// Compares the rest of s from pos with wort, ignoring ASCII case; wort itself must be in lower
// case. The match has to reach the end of s, so "inf" doesn't match "infinity" and the caller
// tries both.
bool _ist_gleich_ohne_gross(const std::string& s, std::size_t pos, const char* wort) {
    std::size_t i = 0;
    for (; wort[i] != '\0'; ++i) {
        if (pos + i >= s.size())
            return false;
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != wort[i])
            return false;
    }
    return pos + i == s.size();
}

// The grammar of a decimal floating-point literal; nullopt when the text is none.
std::optional<double> _parse_ascii(const std::string& s) {
    std::size_t pos = 0;
    bool negativ = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negativ = s[pos] == '-';
        ++pos;
    }
    // The sign is held apart and multiplied in at the end, because std::from_chars accepts no
    // leading "+". Multiplying also keeps the sign of zero: "-0" gives -0.0.
    const double vorzeichen = negativ ? -1.0 : 1.0;
    if (_ist_gleich_ohne_gross(s, pos, "inf") || _ist_gleich_ohne_gross(s, pos, "infinity"))
        return vorzeichen * std::numeric_limits<double>::infinity();
    if (_ist_gleich_ohne_gross(s, pos, "nan"))
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), vorzeichen);

    std::string ganz;
    std::string bruch;
    if (!_lese_ziffern(s, pos, ganz))
        return std::nullopt;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (!_lese_ziffern(s, pos, bruch))
            return std::nullopt;
    }
    // One side of the point may be empty but not both: ".", a lone sign and "e5" are no numbers.
    if (ganz.empty() && bruch.empty())
        return std::nullopt;

    long long exponent = 0;
    std::string exp_ziffern;
    bool exp_negativ = false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            exp_negativ = s[pos] == '-';
            ++pos;
        }
        if (!_lese_ziffern(s, pos, exp_ziffern) || exp_ziffern.empty())
            return std::nullopt;
        for (char c : exp_ziffern) {
            // Saturate: beyond this every value overflows or underflows anyway.
            if (exponent < 100'000'000)
                exponent = exponent * 10 + (c - '0');
        }
        if (exp_negativ)
            exponent = -exponent;
    }
    // Anything left over makes the whole text invalid, for example the second point in "1.000.5".
    if (pos != s.size())
        return std::nullopt;

    // Puts every accepted spelling into one form with digits on both sides of the point: ".5"
    // becomes "0.5e0".
    const std::string rein = (ganz.empty() ? "0" : ganz) + "." + (bruch.empty() ? "0" : bruch) +
                             "e" + std::to_string(exponent);
    double wert = 0.0;
    const auto [ende, ec] = std::from_chars(rein.data(), rein.data() + rein.size(), wert);
    if (ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the position of the first
        // significant digit.
        const auto erste = ganz.find_first_not_of('0');
        // Out of range implies a digit other than 0, so when ganz has none, bruch has one and its
        // search succeeds. "1e400" gives 400 + 1 = 401, hence infinity; "0.001e-400" gives -400 -
        // 2 = -402, hence 0.
        long long groesse = 0;
        if (erste != std::string::npos)
            groesse = exponent + static_cast<long long>(ganz.size() - erste);
        else
            groesse = exponent - static_cast<long long>(bruch.find_first_not_of('0'));
        wert = groesse > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || ende != rein.data() + rein.size()) {
        return std::nullopt;
    }
    return vorzeichen * wert;
}

// text is what gets parsed, original what the message quotes, so the user sees the entry with its
// own commas.
double _lese(const QString& original, const QString& text) {
    const QString getrimmt = trimme(text);
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(getrimmt.size()));
    bool gueltig = !getrimmt.isEmpty();
    for (const char32_t c : getrimmt.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            ascii.push_back(static_cast<char>('0' + QChar::digitValue(c)));
        } else if (c < 0x80) {
            ascii.push_back(static_cast<char>(c));
        } else {
            // Beyond ASCII only decimal digits are accepted; a typographic minus sign (U+2212),
            // say, makes the entry invalid. Other ASCII characters pass on to _parse_ascii, which
            // judges them.
            gueltig = false;
            break;
        }
    }
    if (gueltig) {
        if (const auto wert = _parse_ascii(ascii))
            return *wert;
    }
    // Tests the entry before trimming: one made of blanks alone gets the second message, with the
    // blanks quoted.
    if (original.isEmpty())
        throw Fehler(QStringLiteral("Bitte eine Zahl eingeben, das Feld ist leer."));
    throw Fehler(QStringLiteral("„%1“ ist keine gültige Zahl.").arg(original));
}

} // namespace

double lese_zahl_feld(const QString& feld, const QString& text) {
    try {
        return lese_zahl(text);
    } catch (const Fehler& f) {
        throw Fehler(feld + QStringLiteral(": ") + f.beschreibung());
    }
}

double lese_zahl(const QString& text) {
    QString mit_punkt = text;
    // There are no thousands separators: "1.000" reads as 1, and "1.000,5" becomes "1.000.5" and
    // is rejected.
    mit_punkt.replace(QLatin1Char(','), QLatin1Char('.'));
    return _lese(text, mit_punkt);
}

double lese_zahl_ohne_komma(const QString& text) {
    return _lese(text, text);
}

QString zahl_text(double wert) {
    if (std::isnan(wert))
        return QStringLiteral("nan");
    // Infinity and NaN must leave before the code below, which relies on finding an "e" in the
    // scientific form.
    if (std::isinf(wert))
        return wert > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (wert == 0.0)
        return std::signbit(wert) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char puffer[64];
    const auto [ende, ec] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::scientific);
    const std::string wiss(puffer, ende); // e.g. "-4.25e+01"
    std::size_t pos = 0;
    std::string ergebnis;
    if (wiss[pos] == '-') {
        ergebnis.push_back('-');
        ++pos;
    }
    const std::size_t e_pos = wiss.find('e');
    std::string ziffern;
    for (std::size_t i = pos; i < e_pos; ++i) {
        if (wiss[i] != '.')
            ziffern.push_back(wiss[i]);
    }
    const int exponent = std::stoi(wiss.substr(e_pos + 1));
    // For -42.5 the digits are "425", exponent is 1 and punkt is 2, so the point goes after the
    // second digit.
    const int punkt = exponent + 1; // value = 0.ZIFFERN * 10^punkt
    const int anzahl = static_cast<int>(ziffern.size());

    // 1e16 has punkt 17 and takes the exponent form; 0.0001 has punkt -3 and is still written out,
    // while 0.00001 becomes "1e-05".
    if (punkt > 16 || punkt < -3) {
        ergebnis.push_back(ziffern[0]);
        if (anzahl > 1) {
            ergebnis.push_back('.');
            ergebnis.append(ziffern, 1);
        }
        ergebnis.push_back('e');
        ergebnis.push_back(exponent < 0 ? '-' : '+');
        const std::string betrag = std::to_string(exponent < 0 ? -exponent : exponent);
        if (betrag.size() < 2)
            ergebnis.push_back('0');
        ergebnis += betrag;
    } else if (punkt <= 0) {
        // 0.0025 has the digits "25" and punkt -2: two zeros go between "0." and the digits.
        ergebnis += "0.";
        ergebnis.append(static_cast<std::size_t>(-punkt), '0');
        ergebnis += ziffern;
    } else if (punkt >= anzahl) {
        // 1500 has the digits "15" and punkt 4: two zeros fill up the whole part before ".0".
        ergebnis += ziffern;
        ergebnis.append(static_cast<std::size_t>(punkt - anzahl), '0');
        ergebnis += ".0";
    } else {
        ergebnis.append(ziffern, 0, static_cast<std::size_t>(punkt));
        ergebnis.push_back('.');
        ergebnis.append(ziffern, static_cast<std::size_t>(punkt));
    }
    return QString::fromLatin1(ergebnis.data(), static_cast<qsizetype>(ergebnis.size()));
}

QString fest(double wert, int nachkommastellen) {
    if (std::isnan(wert))
        return QStringLiteral("nan");
    if (std::isinf(wert))
        return wert > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // The largest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals. When the text doesn't fit, std::to_chars reports an error and the result is
    // empty.
    char puffer[400];
    const auto [ende, ec] = std::to_chars(puffer, puffer + sizeof puffer, wert,
                                          std::chars_format::fixed, nachkommastellen);
    if (ec != std::errc())
        return QString();
    return QString::fromLatin1(puffer, ende - puffer);
}

namespace {

// The decimal point of a text made by fest or zahl_text as a comma.
QString _mit_komma(QString text) {
    // A text without a point, such as "1e+16" or "inf", stays as it is.
    const qsizetype punkt = text.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        text[punkt] = QLatin1Char(',');
    return text;
}

} // namespace

QString fest_deutsch(double wert, int nachkommastellen) {
    return _mit_komma(fest(wert, nachkommastellen));
}

QString deutsche_zahl(double wert) {
    if (std::isnan(wert))
        return QStringLiteral("NaN");
    if (std::isinf(wert))
        return wert > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    QString text = zahl_text(wert);
    // Has to run before the comma replaces the point, since it looks for ".0".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return _mit_komma(std::move(text));
}

QString anzahl_text(qint64 anzahl) {
    // The locale is named outright, so the separators don't depend on the system's settings.
    return QLocale(QLocale::German, QLocale::Germany).toString(anzahl);
}

namespace {

__extension__ typedef __int128 Gross;

// A finite double >= 0 as the shortest decimal that reads back to it (the
// number as typed): ziffern · 10^exponent.
struct Dezimal {
    qint64 ziffern;
    int exponent;
};

// The value must not be negative: a "-" would be taken for a digit. 8.5 is written "8.5e+00",
// which gives the digits 85 with one decimal, so 85 · 10^-1.
Dezimal _dezimal(double wert) {
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::scientific);
    Q_ASSERT(fehler == std::errc());
    Dezimal d{0, 0};
    const char* p = puffer;
    int nachkomma = 0;
    bool nach_punkt = false;
    for (; p != ende && *p != 'e'; ++p) {
        if (*p == '.') {
            nach_punkt = true;
            continue;
        }
        d.ziffern = d.ziffern * 10 + (*p - '0');
        nachkomma += nach_punkt ? 1 : 0;
    }
    int e = 0;
    // std::from_chars reads a "-" but no "+", so a plus sign is skipped first.
    if (p != ende)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), ende, e);
    d.exponent = e - nachkomma;
    // The test for 0 keeps the loop from running forever, as 0 is divisible by 10 every time.
    while (d.ziffern != 0 && d.ziffern % 10 == 0) {
        d.ziffern /= 10;
        ++d.exponent;
    }
    return d;
}

Gross _zehn_hoch(int n) {
    Gross z = 1;
    while (n-- > 0)
        z *= 10;
    return z;
}

} // namespace

std::optional<qint64> prozent_zehntel(double teil, double ganzes) {
    if (!std::isfinite(teil) || !std::isfinite(ganzes) || !(ganzes > 0) || !(teil >= 0))
        return std::nullopt;
    // Also catches -0.0, which passes the check above and must not reach _dezimal with its sign.
    if (teil == 0)
        return 0;
    // teil/ganzes = (a·10^ea)/(b·10^eb) with the numbers as typed; brought to
    // one exponent, the tenths rounded half up are floor((2000·A + B) / (2·B))
    // with whole A and B.
    const Dezimal a = _dezimal(teil), b = _dezimal(ganzes);
    // 8.5 of 40 is 85 · 10^-1 over 4 · 10^1, so d is -2 and B becomes 400. Then (2000 · 85 + 400)
    // / 800 = 213: the exact 212.5 tenths, rounded up.
    const int d = a.exponent - b.exponent;
    Gross A = a.ziffern, B = b.ziffern;
    // A and B have at most 17 digits; 2000·A + B must stay below 2^127
    // (about 1.7·10^38).
    if (d > 0) {
        // With d at most 17, A stays below 10^34 and 2000 · A below 2 · 10^37, within the limit.
        // Raising this bound needs that sum done again.
        if (d > 17)
            return std::nullopt;
        A *= _zehn_hoch(d);
    } else if (d < 0) {
        if (-d > 20)
            return 0; // A/B < 10^17/10^20: far below half a tenth
        B *= _zehn_hoch(-d);
    }
    const Gross zehntel = (2000 * A + B) / (2 * B);
    if (zehntel > Gross(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(zehntel);
}

QString prozent_text(double teil, double ganzes) {
    const std::optional<qint64> z = prozent_zehntel(teil, ganzes);
    if (!z)
        return QString();
    // The tenths are never negative here, so the remainder is a single plain digit: 213 gives
    // "21,3 %".
    return QStringLiteral("%1,%2 %").arg(*z / 10).arg(*z % 10);
}

} // namespace zw
