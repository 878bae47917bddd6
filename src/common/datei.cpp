#include "common/datei.h"

#include "common/dateifehler.h"
#include "common/fehler.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace zw {

void schreibe_datei(const QString& pfad, const QByteArray& inhalt) {
    QSaveFile datei(pfad);
    const auto fehlschlag = [&pfad](const QString& grund) {
        return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                          .arg(QDir::toNativeSeparators(pfad), grund));
    };
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly))
        throw fehlschlag(dateifehler_text(datei, errno));
    if (datei.write(inhalt) != inhalt.size()) {
        const QString grund = dateifehler_text(datei, errno);
        datei.cancelWriting();
        throw fehlschlag(grund);
    }
    if (!datei.commit())
        throw fehlschlag(dateifehler_text(datei, errno));
}

std::optional<QByteArray> lies_datei(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray inhalt = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        return std::nullopt;
    return inhalt;
}

} // namespace zw
