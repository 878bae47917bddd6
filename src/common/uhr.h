#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>

namespace zw {

// The one clock of the program. Tests replace it to get fixed stamps.
QDateTime jetzt();
void setze_uhr(std::function<QDateTime()> uhr);

// Date-time stamp "dd.MM.yyyy HH:mm" of a local date and time.
QString zeitstempel(const QDateTime& zeitpunkt);

// Minutes since 1 Jan 0001 00:00 of a stamp "d.m.yyyy H:MM" (leading zeros
// optional, white space between date and time, the whole text); 0 for
// anything else, an impossible date or time included.
qint64 datum_minuten(QStringView s);
// The same for a stamp's UTF-8 bytes.
qint64 datum_minuten(QByteArrayView utf8);

} // namespace zw
