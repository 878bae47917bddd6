#include "storage/csv_dialekt.h"

#include <QString>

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

} // namespace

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
