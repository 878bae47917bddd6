#include "storage/csv_dialekt.h"

#include <QString>
#include <QStringEncoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zw {

namespace {

// The characters that make a field quoted: ";", double quote, CR, LF.
constexpr quint64 SONDERZEICHEN = (1ULL << ';') | (1ULL << '"') | (1ULL << '\r') | (1ULL << '\n');

inline bool _sonderzeichen(char16_t u) {
    return u < 64 && ((SONDERZEICHEN >> u) & 1);
}

// Writes the UTF-8 of `text` at `p` and returns the end, or returns nullptr
// as soon as `text` turns out to need quotes (only when `pruefen`). Runs of
// ASCII go eight units at a time where SSE2 is there (x86-64 always has it).
// Surrogates are left to Qt's encoder from the first one on, so a lone one
// comes out exactly as Qt writes it (U+FFFD).
template <bool pruefen> char* _utf8(char* p, QStringView text) {
    const char16_t* s = text.utf16();
    const char16_t* const e = s + text.size();
    while (s < e) {
#ifdef __SSE2__
        while (e - s >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i stop = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))),
                                           _mm_setzero_si128());
            stop = _mm_xor_si128(stop, _mm_set1_epi16(-1)); // units of 0x80 and above
            if constexpr (pruefen) {
                stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16(';')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16('"')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
                stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, _mm_set1_epi16('\n')));
            }
            if (_mm_movemask_epi8(stop) != 0)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
            p += 8;
            s += 8;
        }
        if (s == e)
            break;
#endif
        const char16_t u = *s;
        if (u < 0x80) {
            if (pruefen && _sonderzeichen(u))
                return nullptr;
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            if constexpr (pruefen) {
                for (const char16_t* r = s; r < e; ++r) {
                    if (_sonderzeichen(*r))
                        return nullptr;
                }
            }
            QStringEncoder kodierer(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            return kodierer.appendToBuffer(p, QStringView(s, e));
        }
        ++s;
    }
    return p;
}

bool _braucht_anfuehrungszeichen(const QString& feld) {
    for (const QChar c : feld) {
        if (_sonderzeichen(c.unicode()))
            return true;
    }
    return false;
}

} // namespace

void haenge_csv_zeile_an(QByteArray& ziel, std::initializer_list<QStringView> felder) {
    // Room for the worst case once (three bytes per UTF-16 unit, every
    // character a doubled quote, the quotes, separators and CR LF), then
    // straight writes, and one cut to the real length.
    qsizetype hoechstens = 2;
    for (const QStringView feld : felder)
        hoechstens += 6 * feld.size() + 3;
    const qsizetype alt = ziel.size();
    ziel.resize(alt + hoechstens);
    char* p = ziel.data() + alt;
    bool erstes = true;
    for (const QStringView feld : felder) {
        if (!erstes)
            *p++ = ';';
        erstes = false;
        if (char* ende = _utf8<true>(p, feld)) {
            p = ende;
            continue;
        }
        // Quoted: the bytes written so far are written again.
        *p++ = '"';
        qsizetype anfang = 0;
        for (qsizetype i = 0; i < feld.size(); ++i) {
            if (feld[i] == u'"') {
                p = _utf8<false>(p, feld.sliced(anfang, i + 1 - anfang));
                *p++ = '"';
                anfang = i + 1;
            }
        }
        p = _utf8<false>(p, feld.sliced(anfang));
        *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    ziel.resize(p - ziel.constData());
}

QByteArray csv_zeile(const QStringList& felder) {
    QString zeile;
    for (qsizetype i = 0; i < felder.size(); ++i) {
        if (i > 0)
            zeile += QLatin1Char(';');
        const QString& feld = felder.at(i);
        if (_braucht_anfuehrungszeichen(feld)) {
            zeile += QLatin1Char('"');
            zeile += QString(feld).replace(QLatin1Char('"'), QStringLiteral("\"\""));
            zeile += QLatin1Char('"');
        } else {
            zeile += feld;
        }
    }
    zeile += QStringLiteral("\r\n");
    return zeile.toUtf8();
}

} // namespace zw
