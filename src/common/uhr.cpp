#include "common/uhr.h"

#include "common/zahlen.h"

#include <QLocale>
#include <QString>

namespace zw {

namespace {
std::function<QDateTime()>& _uhr() {
    static std::function<QDateTime()> uhr;
    return uhr;
}
} // namespace

QDateTime jetzt() {
    return _uhr() ? _uhr()() : QDateTime::currentDateTime();
}

void setze_uhr(std::function<QDateTime()> uhr) {
    _uhr() = std::move(uhr);
}

QString zeitstempel(const QDateTime& zeitpunkt) {
    return QLocale::c().toString(zeitpunkt, QStringLiteral("dd.MM.yyyy HH:mm"));
}

namespace {

// Minutes since 1 Jan 0001 00:00 of a date and time; 0 when there is no
// such day or time. The proleptic Gregorian calendar, as QDate has it; there
// is no year 0.
qint64 _minuten_von(int tag, int monat, int jahr, int stunde, int minute) {
    static constexpr int TAGE_DAVOR[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int TAGE[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool schaltjahr = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    if (jahr < 1 || monat < 1 || monat > 12 || tag < 1 ||
        tag > TAGE[monat - 1] + (monat == 2 && schaltjahr ? 1 : 0) || stunde > 23 || minute > 59)
        return 0;
    const qint64 j = jahr - 1;
    const qint64 tage = j * 365 + j / 4 - j / 100 + j / 400 + TAGE_DAVOR[monat - 1] +
                        (monat > 2 && schaltjahr ? 1 : 0) + tag - 1;
    return tage * 1440 + stunde * 60 + minute;
}

// The stamp parser over UTF-16 units or, for stamps of ASCII bytes, bytes.
template <typename Einheit> qint64 _minuten(const Einheit* p, const Einheit* const ende) {
    const auto zahl = [&](int min_ziffern, int max_ziffern, int& wert) {
        int ziffern = 0;
        wert = 0;
        while (p < ende && ziffern < max_ziffern && *p >= '0' && *p <= '9') {
            wert = wert * 10 + int(*p - '0');
            ++p;
            ++ziffern;
        }
        return ziffern >= min_ziffern;
    };
    const auto zeichen = [&](char c) {
        if (p < ende && *p == Einheit(c)) {
            ++p;
            return true;
        }
        return false;
    };
    int tag = 0, monat = 0, jahr = 0, stunde = 0, minute = 0;
    if (!zahl(1, 2, tag) || !zeichen('.') || !zahl(1, 2, monat) || !zeichen('.') ||
        !zahl(4, 4, jahr))
        return 0;
    const Einheit* vor_leerraum = p;
    while (p < ende && ist_leerraum(char32_t(*p)))
        ++p;
    if (p == vor_leerraum)
        return 0;
    if (!zahl(1, 2, stunde) || !zeichen(':') || !zahl(1, 2, minute) || p != ende)
        return 0;
    return _minuten_von(tag, monat, jahr, stunde, minute);
}

} // namespace

qint64 datum_minuten(QStringView s) {
    return _minuten(s.utf16(), s.utf16() + s.size());
}

qint64 datum_minuten(QByteArrayView utf8) {
    for (const char c : utf8) {
        // White space beyond ASCII (a no-break space, say) may be white
        // space too: such a stamp is read as text.
        if (static_cast<unsigned char>(c) >= 0x80)
            return datum_minuten(QStringView(QString::fromUtf8(utf8)));
    }
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    return _minuten(p, p + utf8.size());
}

} // namespace zw
