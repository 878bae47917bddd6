#include "storage/csv_dialekt.h"

#include <QString>
#include <QStringEncoder>

namespace zw {

namespace {

// The characters that make a field quoted: ";", double quote, CR, LF.
constexpr quint64 SONDERZEICHEN = (1ULL << ';') | (1ULL << '"') | (1ULL << '\r') | (1ULL << '\n');

inline bool _sonderzeichen(char16_t u) {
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

void haenge_csv_zeile_an(QByteArray& ziel, std::initializer_list<QStringView> felder) {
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
        ziel += '"';
        haenge_an(feld.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")));
        ziel += '"';
    }
    ziel += "\r\n";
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
