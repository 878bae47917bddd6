#include "common/uhr.h"

#include <QLocale>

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

} // namespace zw
