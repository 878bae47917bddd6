/*
 * Splits semicolon-separated bytes into records and fields, and loads such files with a size bound
 * and a UTF-8 check. CsvLeser moves m_pos forward through the bytes and hands out views, which
 * point into the input or, for some quoted fields, into m_puffer. lies_csv turns these views into
 * strings of their own before it asks for the next record. Malformed quoting raises no error here;
 * lies_utf8_datei is where unreadable files throw.
 */
#include "storage/csv_lesen.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/text.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace zw {

namespace {

inline bool _ist_satzende(char c) {
    return c == '\r' || c == '\n';
}

inline bool _ist_feldende(char c) {
    return c == ';' || c == '\r' || c == '\n';
}

// Position of the first ";", CR or LF at or after `pos`, or `n`.
inline qsizetype _feldende(const char* t, qsizetype pos, qsizetype n) {
    while (pos < n && !_ist_feldende(t[pos]))
        ++pos;
    return pos;
}

} // namespace

// Returns the index of the first byte of the first bad sequence, or -1. The lead byte sets the
// length and, for E0, ED, F0 and F4, a narrower range for the second byte: E0 80 80 fails at E0,
// because 80 is below A0.
qsizetype erste_ungueltige_utf8_stelle(QByteArrayView bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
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
        // The length is tested first, so a sequence cut off by the end of the bytes is reported
        // without reading past them.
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

// An empty line is a record without fields and still returns true; false means the bytes are used
// up. The views last until the next call at most, as that call may refill the buffers.
bool CsvLeser::naechster_datensatz(std::vector<QByteArrayView>& felder) {
    felder.clear();
    const qsizetype n = m_bytes.size();
    if (m_pos >= n)
        return false;
    const char* t = m_bytes.data();
    if (!_ist_satzende(t[m_pos])) {
        for (;;) {
            // After a ";" there is always another field, so "a;" gives "a" and an empty one. The
            // field's position selects its buffer, which keeps quoted fields of one record apart.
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

// For "a""b" in quotes, the first piece is a and one quote, still a plain view. The piece b begins
// one byte after `ende`, so both are copied into the buffer, giving a"b. A field without such a
// gap is never copied.
QByteArrayView CsvLeser::_gequotetes_feld(std::size_t nummer) {
    const char* t = m_bytes.data();
    const qsizetype n = m_bytes.size();
    ++m_pos; // the opening quote
    const qsizetype anfang = m_pos;
    // The field is put together from pieces of the bytes. While they follow
    // each other it is the bytes from `anfang` to `ende`; from the first
    // piece further on, the field goes into its position's buffer, whose
    // capacity is reused.
    qsizetype ende = anfang;
    QByteArray* puffer = nullptr;
    const auto nimm = [&](qsizetype von, qsizetype bis) {
        if (von == bis)
            return;
        if (!puffer && von == ende) {
            ende = bis;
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
        // Searching for quotes alone lets ";", CR and LF inside the quotes belong to the field. If
        // the opening quote was the last byte, the length is 0 and the field is empty.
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
        // Text after the closing quote is kept: "ab"c gives abc. This leaves m_pos on a separator
        // or at the end, as naechster_datensatz expects.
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

// Empty lines come out as empty lists, so the index of a record still counts them.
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
    BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, PROTOKOLL_HOECHSTGROESSE);
    // A missing file reads as empty, the same as a table without records.
    if (gelesen.fehlt())
        return QByteArray();
    if (gelesen.zu_gross())
        throw fehlschlag(zu_gross_text(PROTOKOLL_HOECHSTGROESSE, QStringLiteral("Sie"),
                                       QStringLiteral(", mehr liest das Programm aus einer "
                                                      "Ergebnistabelle nicht. Benenne die Datei "
                                                      "um, um sie aufzubewahren; die nächste "
                                                      "berechnete Note beginnt dann eine neue "
                                                      "Tabelle.")));
    if (!gelesen)
        throw fehlschlag(gelesen.grund);
    QByteArray bytes = std::move(gelesen.bytes);

    if (!QByteArrayView(bytes).isValidUtf8()) {
        const qsizetype stelle = std::max<qsizetype>(0, erste_ungueltige_utf8_stelle(bytes));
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
