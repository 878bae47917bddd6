#include "storage/csv_lesen.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/text.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace zw {

namespace {

inline bool _ist_satzende(char16_t c) {
    return c == u'\r' || c == u'\n';
}

inline bool _ist_feldende(char16_t c) {
    return c == u';' || c == u'\r' || c == u'\n';
}

// Offset of the first byte that does not start a valid UTF-8 sequence
// (overlong forms, encoded surrogates and values above U+10FFFF included),
// or -1. Only used to say where a file went wrong.
qsizetype _erste_ungueltige_stelle(QByteArrayView bytes) {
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

} // namespace

bool CsvLeser::naechster_datensatz(std::vector<QStringView>& felder) {
    felder.clear();
    const qsizetype n = m_text.size();
    if (m_pos >= n)
        return false;
    const char16_t* t = m_text.utf16();
    if (!_ist_satzende(t[m_pos])) {
        for (;;) {
            felder.push_back(_feld(felder.size()));
            if (m_pos < n && t[m_pos] == u';') {
                ++m_pos;
                continue;
            }
            break;
        }
    }
    // Here m_pos stands on CR, LF or the end of the text.
    if (m_pos < n) {
        if (t[m_pos] == u'\r' && m_pos + 1 < n && t[m_pos + 1] == u'\n')
            m_pos += 2;
        else
            ++m_pos;
    }
    return true;
}

QStringView CsvLeser::_feld(std::size_t nummer) {
    const char16_t* t = m_text.utf16();
    const qsizetype n = m_text.size();
    if (m_pos < n && t[m_pos] == u'"')
        return _gequotetes_feld(nummer);
    const qsizetype anfang = m_pos;
    while (m_pos < n && !_ist_feldende(t[m_pos]))
        ++m_pos;
    return m_text.sliced(anfang, m_pos - anfang);
}

QStringView CsvLeser::_gequotetes_feld(std::size_t nummer) {
    const char16_t* t = m_text.utf16();
    const qsizetype n = m_text.size();
    QString* puffer = nullptr;
    const auto puffer_holen = [&]() {
        if (m_puffer.size() <= nummer)
            m_puffer.resize(nummer + 1);
        puffer = &m_puffer[nummer];
        puffer->clear();
    };

    ++m_pos; // the opening quote
    qsizetype stueck = m_pos;
    for (;;) {
        qsizetype q = m_pos;
        while (q < n && t[q] != u'"')
            ++q;
        if (q == n) {
            // Never closed: the field takes the rest of the text.
            m_pos = n;
            if (!puffer)
                return m_text.sliced(stueck);
            puffer->append(m_text.sliced(stueck));
            return *puffer;
        }
        if (q + 1 < n && t[q + 1] == u'"') {
            // A doubled quote stands for one.
            if (!puffer)
                puffer_holen();
            puffer->append(m_text.sliced(stueck, q + 1 - stueck));
            m_pos = q + 2;
            stueck = m_pos;
            continue;
        }
        // The closing quote; what follows up to the field's end is appended.
        m_pos = q + 1;
        const qsizetype rest = m_pos;
        while (m_pos < n && !_ist_feldende(t[m_pos]))
            ++m_pos;
        if (!puffer && rest == m_pos)
            return m_text.sliced(stueck, q - stueck);
        if (!puffer)
            puffer_holen();
        puffer->append(m_text.sliced(stueck, q - stueck));
        puffer->append(m_text.sliced(rest, m_pos - rest));
        return *puffer;
    }
}

std::vector<QStringList> lies_csv(QStringView text) {
    std::vector<QStringList> datensaetze;
    CsvLeser leser(text);
    std::vector<QStringView> felder;
    while (leser.naechster_datensatz(felder)) {
        QStringList liste;
        liste.reserve(qsizetype(felder.size()));
        for (const QStringView feld : felder)
            liste.append(feld.toString());
        datensaetze.push_back(std::move(liste));
    }
    return datensaetze;
}

QString lies_utf8_datei(const QString& pfad) {
    const auto fehlschlag = [&pfad](const QString& grund) {
        return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(pfad), grund));
    };
    QFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::ReadOnly))
        throw fehlschlag(dateifehler_text(datei, errno));
    errno = 0;
    const QByteArray bytes = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw fehlschlag(dateifehler_text(datei, errno));
    datei.close();

    std::optional<QString> text = utf8_text(bytes);
    if (!text) {
        const qsizetype stelle = _erste_ungueltige_stelle(bytes);
        const qsizetype zeile =
            stelle < 0 ? 1 : QByteArrayView(bytes).first(stelle).count('\n') + 1;
        throw fehlschlag(
            QStringLiteral("Sie ist nicht als UTF-8 gespeichert (ungültige Bytes in Zeile %1). "
                           "Wurde sie in einem anderen Programm mit einer anderen "
                           "Zeichenkodierung gespeichert?")
                .arg(zeile));
    }
    return std::move(*text);
}

} // namespace zw
