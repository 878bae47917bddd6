#include "storage/csv_lesen.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/plattform.h"
#include "common/text.h"

#include <QDir>

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zw {

namespace {

inline bool _ist_satzende(char c) {
    return c == '\r' || c == '\n';
}

inline bool _ist_feldende(char c) {
    return c == ';' || c == '\r' || c == '\n';
}

constexpr quint64 EINSEN = 0x0101010101010101ULL;
constexpr quint64 HOCH = 0x8080808080808080ULL;

// The high bit of each byte of `w` that equals `c`; bits above the lowest
// one may be set falsely (a borrow runs on), the lowest one is exact.
inline quint64 _gleiche_bytes(quint64 w, unsigned char c) {
    const quint64 x = w ^ (EINSEN * c);
    return (x - EINSEN) & ~x & HOCH;
}

// Position of the first ";", CR or LF at or after `pos`, or `n`. Fields are
// scanned sixteen (SSE2) or eight bytes at a time: they run to tens of bytes.
inline qsizetype _feldende(const char* t, qsizetype pos, qsizetype n) {
#ifdef __SSE2__
    while (pos + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
        const __m128i treffer = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        if (const int maske = _mm_movemask_epi8(treffer))
            return pos + std::countr_zero(unsigned(maske));
        pos += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + 8 <= n) {
            quint64 w;
            std::memcpy(&w, t + pos, 8);
            const quint64 treffer =
                _gleiche_bytes(w, ';') | _gleiche_bytes(w, '\r') | _gleiche_bytes(w, '\n');
            if (treffer) // the first byte is the lowest
                return pos + std::countr_zero(treffer) / 8;
            pos += 8;
        }
    }
    while (pos < n && !_ist_feldende(t[pos]))
        ++pos;
    return pos;
}

// The high bit of each byte of `x` that is zero, exactly.
inline quint64 _nullbytes(quint64 x) {
    constexpr quint64 SIEBEN = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & SIEBEN) + SIEBEN) | x | SIEBEN);
}

// The number of high bits in a mask of _nullbytes.
inline int _anzahl(quint64 maske) {
    return int(((maske >> 7) * EINSEN) >> 56);
}

} // namespace

qsizetype zeilenenden(QByteArrayView bytes) {
    const char* t = bytes.data();
    const qsizetype n = bytes.size();
    // Every LF and every CR count, a CR directly before an LF does not.
    qsizetype anzahl = 0;
    bool cr_davor = false;
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: one bit per byte that is LF or CR.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const unsigned lf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        const unsigned cr = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        if (!(lf | cr)) {
            cr_davor = false;
            continue;
        }
        // A CR that an LF follows counts with that LF. Records run to tens of
        // bytes, so a chunk holds few line ends: they are counted one by one
        // (std::popcount is a library call without the POPCNT instruction).
        unsigned enden = lf | (cr & ~(lf >> 1));
        if (cr_davor && (lf & 1))
            enden &= ~1u;
        for (; enden; enden &= enden - 1)
            ++anzahl;
        cr_davor = (cr >> 15) & 1;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            quint64 w;
            std::memcpy(&w, t + i, 8);
            const quint64 lf = _nullbytes(w ^ (EINSEN * '\n'));
            const quint64 cr = _nullbytes(w ^ (EINSEN * '\r'));
            if (!(lf | cr)) {
                cr_davor = false;
                continue;
            }
            // CR LF inside the word (the next byte is the next higher one),
            // and across the boundary to the word before.
            const quint64 paare = (cr << 8) & lf;
            anzahl +=
                _anzahl(lf) + _anzahl(cr) - _anzahl(paare) - ((cr_davor && (lf & 0x80)) ? 1 : 0);
            cr_davor = (cr >> 63) != 0;
        }
    }
    for (; i < n; ++i) {
        if (t[i] == '\n')
            anzahl += cr_davor ? 0 : 1;
        else if (t[i] == '\r')
            ++anzahl;
        cr_davor = t[i] == '\r';
    }
    return anzahl;
}

qsizetype erste_ungueltige_utf8_stelle(QByteArrayView bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, sixteen bytes at a time where SSE2 is there (x86-64
        // always has it), else eight; each stops on the first byte that is
        // not ASCII, so German text, with an umlaut every few words, is not
        // looked at again byte by byte.
#ifdef __SSE2__
        while (i + 16 <= n) {
            const int maske =
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
            if (maske) {
                i += std::countr_zero(unsigned(maske));
                break;
            }
            i += 16;
        }
#endif
        while (i + 8 <= n) {
            quint64 acht;
            std::memcpy(&acht, b + i, 8);
            if (const quint64 hoch = acht & 0x8080808080808080ULL) {
                if constexpr (std::endian::native == std::endian::little)
                    i += std::countr_zero(hoch) / 8;
                break;
            }
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = b[i];
        int laenge = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            laenge = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            laenge = 3;
            if (c == 0xE0)
                min2 = 0xA0; // overlong
            if (c == 0xED)
                max2 = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            laenge = 4;
            if (c == 0xF0)
                min2 = 0x90; // overlong
            if (c == 0xF4)
                max2 = 0x8F; // above U+10FFFF
        } else {
            return i;
        }
        if (i + laenge > n || b[i + 1] < min2 || b[i + 1] > max2)
            return i;
        for (int k = 2; k < laenge; ++k) {
            if (b[i + k] < 0x80 || b[i + k] > 0xBF)
                return i;
        }
        i += laenge;
    }
    return -1;
}

bool CsvLeser::naechster_datensatz(std::vector<QByteArrayView>& felder) {
    felder.clear();
    const qsizetype n = m_bytes.size();
    if (m_pos >= n)
        return false;
    const char* t = m_bytes.data();
    if (!_ist_satzende(t[m_pos])) {
        for (;;) {
            felder.push_back(_feld(felder.size()));
            if (m_pos < n && t[m_pos] == ';') {
                ++m_pos;
                continue;
            }
            break;
        }
    }
    // Here m_pos stands on CR, LF or the end of the bytes.
    if (m_pos < n) {
        if (t[m_pos] == '\r' && m_pos + 1 < n && t[m_pos + 1] == '\n')
            m_pos += 2;
        else
            ++m_pos;
    }
    return true;
}

QByteArrayView CsvLeser::_feld(std::size_t nummer) {
    const char* t = m_bytes.data();
    const qsizetype n = m_bytes.size();
    if (m_pos < n && t[m_pos] == '"')
        return _gequotetes_feld(nummer);
    const qsizetype anfang = m_pos;
    m_pos = _feldende(t, m_pos, n);
    return m_bytes.sliced(anfang, m_pos - anfang);
}

QByteArrayView CsvLeser::_gequotetes_feld(std::size_t nummer) {
    const char* t = m_bytes.data();
    const qsizetype n = m_bytes.size();
    ++m_pos; // the opening quote
    const qsizetype anfang = m_pos;
    // The field is put together from pieces of the bytes. While they follow
    // each other it is the bytes from `anfang` to `ende`; a piece further on
    // is moved up to `ende` where the bytes may be changed (it never reaches
    // the reading position, the quotes left out make room), else the field
    // goes into its position's buffer, whose capacity is reused.
    qsizetype ende = anfang;
    QByteArray* puffer = nullptr;
    const auto nimm = [&](qsizetype von, qsizetype bis) {
        if (von == bis)
            return;
        if (!puffer && von == ende) {
            ende = bis;
        } else if (m_schreibbar) {
            std::memmove(m_schreibbar + ende, t + von, std::size_t(bis - von));
            ende += bis - von;
        } else {
            if (!puffer) {
                if (m_puffer.size() <= nummer)
                    m_puffer.resize(nummer + 1);
                puffer = &m_puffer[nummer];
                puffer->clear();
                puffer->append(m_bytes.sliced(anfang, ende - anfang));
            }
            puffer->append(m_bytes.sliced(von, bis - von));
        }
    };
    const auto feld = [&]() {
        return puffer ? QByteArrayView(*puffer) : m_bytes.sliced(anfang, ende - anfang);
    };

    qsizetype stueck = anfang;
    for (;;) {
        const void* fund = std::memchr(t + m_pos, '"', std::size_t(n - m_pos));
        if (!fund) {
            // Never closed: the field takes the rest of the bytes.
            nimm(stueck, n);
            m_pos = n;
            return feld();
        }
        const qsizetype q = static_cast<const char*>(fund) - t;
        if (q + 1 < n && t[q + 1] == '"') {
            // A doubled quote stands for one.
            nimm(stueck, q + 1);
            m_pos = q + 2;
            stueck = m_pos;
            continue;
        }
        // The closing quote; what follows up to the field's end is appended.
        nimm(stueck, q);
        m_pos = _feldende(t, q + 1, n);
        nimm(q + 1, m_pos);
        return feld();
    }
}

QString feld_text(QByteArrayView feld) {
    // QString::fromUtf8 would drop a leading byte-order mark.
    if (feld.startsWith("\xEF\xBB\xBF"))
        return utf8_text(feld).value_or(QString());
    return QString::fromUtf8(feld);
}

std::vector<QStringList> lies_csv(QByteArrayView bytes) {
    std::vector<QStringList> datensaetze;
    CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    while (leser.naechster_datensatz(felder)) {
        QStringList liste;
        liste.reserve(qsizetype(felder.size()));
        for (const QByteArrayView feld : felder)
            liste.append(feld_text(feld));
        datensaetze.push_back(std::move(liste));
    }
    return datensaetze;
}

QByteArray lies_utf8_datei(const QString& pfad) {
    const auto fehlschlag = [&pfad](const QString& grund) {
        return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(pfad), grund));
    };
    using Art = plattform::Ergebnis::Art;
    QByteArray bytes;
    const plattform::Ergebnis gelesen =
        plattform::lies_gewoehnliche_datei(pfad, PROTOKOLL_HOECHSTGROESSE, bytes);
    if (gelesen.art == Art::Fehlt)
        return QByteArray();
    if (gelesen.art == Art::ZuGross)
        throw fehlschlag(QStringLiteral("Sie ist größer als %1, mehr liest das Programm aus einer "
                                        "Ergebnistabelle nicht. Benenne die Datei um, um sie "
                                        "aufzubewahren; die nächste berechnete Note beginnt dann "
                                        "eine neue Tabelle.")
                             .arg(groesse_text(PROTOKOLL_HOECHSTGROESSE)));
    if (!gelesen)
        throw fehlschlag(grund_text(gelesen));

    const qsizetype stelle = erste_ungueltige_utf8_stelle(bytes);
    if (stelle >= 0) {
        qsizetype zeile = 1;
        for (qsizetype i = 0; i < stelle; ++i) {
            if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n'))
                ++zeile;
        }
        throw fehlschlag(
            QStringLiteral("Sie ist nicht als UTF-8 gespeichert (ungültige Bytes in Zeile %1). "
                           "Wurde sie in einem anderen Programm mit einer anderen "
                           "Zeichenkodierung gespeichert?")
                .arg(zeile));
    }
    return bytes;
}

} // namespace zw
