#include "common/datei.h"

#include "common/fehler.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zw {

void schreibe_datei(const QString& pfad, const QByteArray& inhalt) {
    QSaveFile datei(pfad);
    const auto fehlschlag = [&pfad](const QString& grund) {
        return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                          .arg(QDir::toNativeSeparators(pfad), grund));
    };
    if (!datei.open(QIODevice::WriteOnly))
        throw fehlschlag(datei.errorString());
    if (datei.write(inhalt) != inhalt.size()) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        throw fehlschlag(grund);
    }
    if (!datei.commit())
        throw fehlschlag(datei.errorString());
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
