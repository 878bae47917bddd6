#include "storage/csv_dialekt.h"

#include <QString>
#include <QStringEncoder>

namespace zw {

namespace {

// The characters that make a field quoted: ";", double quote, CR, LF.
constexpr quint64 SONDERZEICHEN = (1ULL << ';') | (1ULL << '"') | (1ULL << '\r') | (1ULL << '\n');

inline bool _sonderzeichen(char16_t u) {
    // The bound is tested first because shifting a 64-bit value by 64 or more is undefined; the
    // four marked characters all lie below 64.
    return u < 64 && ((SONDERZEICHEN >> u) & 1);
}

bool _braucht_anfuehrungszeichen(QStringView feld) {
    for (const QChar c : feld) {
        if (_sonderzeichen(c.unicode()))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The one writer of the dialect, for any range of fields.
template <typename Felder> void _haenge_an(QByteArray& ziel, const Felder& felder) {
    // Qt's encoder writes a lone surrogate as U+FFFD (QString::toUtf8 as "?").
    QStringEncoder kodierer(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // Straight into `ziel`, without a byte array per field: room for the
    // longest encoding first, then cut to what was written.
    const auto haenge_an = [&](QStringView text) {
        const qsizetype bisher = ziel.size();
        ziel.resize(bisher + kodierer.requiredSpace(text.size()));
        const char* ende = kodierer.appendToBuffer(ziel.data() + bisher, text);
        ziel.truncate(ende - ziel.constData());
    };
    bool erstes = true;
    for (const QStringView feld : felder) {
        if (!erstes)
            ziel += ';';
        erstes = false;
        if (!_braucht_anfuehrungszeichen(feld)) {
            haenge_an(feld);
            continue;
        }
        // Quoted, each inner double quote doubled: the pieces between them
        // are written as they are (a double quote never splits a pair).
        ziel += '"';
        qsizetype anfang = 0;
        for (qsizetype i = 0; i < feld.size(); ++i) {
            if (feld[i] == u'"') {
                haenge_an(feld.mid(anfang, i - anfang));
                ziel += "\"\"";
                anfang = i + 1;
            }
        }
        haenge_an(feld.mid(anfang));
        ziel += '"';
    }
    ziel += "\r\n";
}

} // namespace

void haenge_csv_zeile_an(QByteArray& ziel, std::initializer_list<QStringView> felder) {
    _haenge_an(ziel, felder);
}

QByteArray csv_zeile(const QStringList& felder) {
    QByteArray zeile;
    _haenge_an(zeile, felder);
    return zeile;
}

} // namespace zw
