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
    QStringEncoder kodierer(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    bool erstes = true;
    for (const QStringView feld : felder) {
        if (!erstes)
            *p++ = ';';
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
            p = kodierer.appendToBuffer(p, feld);
            continue;
        }
        *p++ = '"';
        qsizetype anfang = 0;
        for (qsizetype i = 0; i < feld.size(); ++i) {
            if (feld[i] == u'"') {
                p = kodierer.appendToBuffer(p, feld.sliced(anfang, i + 1 - anfang));
                *p++ = '"';
                anfang = i + 1;
            }
        }
        p = kodierer.appendToBuffer(p, feld.sliced(anfang));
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
