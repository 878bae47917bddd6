#include "storage/csv_dialekt.h"

#include <QString>
#include <QStringEncoder>

namespace zw {

namespace {

bool _braucht_anfuehrungszeichen(const QString& feld) {
    for (const QChar c : feld) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

void _haenge_utf8_an(QByteArray& ziel, QStringEncoder& kodierer, QStringView text) {
    const qsizetype alt = ziel.size();
    ziel.resize(alt + kodierer.requiredSpace(text.size()));
    char* ende = kodierer.appendToBuffer(ziel.data() + alt, text);
    ziel.resize(ende - ziel.constData());
}

} // namespace

void haenge_csv_zeile_an(QByteArray& ziel, std::initializer_list<QStringView> felder) {
    QStringEncoder kodierer(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    bool erstes = true;
    for (const QStringView feld : felder) {
        if (!erstes)
            ziel += ';';
        erstes = false;
        bool quoten = false;
        for (const QChar c : feld) {
            const char16_t u = c.unicode();
            if (u == u';' || u == u'"' || u == u'\r' || u == u'\n') {
                quoten = true;
                break;
            }
        }
        if (!quoten) {
            _haenge_utf8_an(ziel, kodierer, feld);
            continue;
        }
        ziel += '"';
        qsizetype anfang = 0;
        for (qsizetype i = 0; i < feld.size(); ++i) {
            if (feld[i] == u'"') {
                _haenge_utf8_an(ziel, kodierer, feld.sliced(anfang, i + 1 - anfang));
                ziel += '"';
                anfang = i + 1;
            }
        }
        _haenge_utf8_an(ziel, kodierer, feld.sliced(anfang));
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
