#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace zw {

// The one clock of the program. Tests replace it to get fixed stamps.
QDateTime jetzt();
void setze_uhr(std::function<QDateTime()> uhr);

// Date-time stamp "dd.MM.yyyy HH:mm" of a local date and time.
QString zeitstempel(const QDateTime& zeitpunkt);

} // namespace zw
