#include "common/pfade.h"

#include "common/dateifehler.h"
#include "common/einstellungen.h"
#include "common/fehler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace zw {

namespace {
QString& _base_dir_override() {
    static QString ordner;
    return ordner;
}
} // namespace

QString config_dir() {
    return QDir::homePath() + QStringLiteral("/.zensurwerk_demo");
}

QString datenpfad(const char* dateiname) {
    return config_dir() + QLatin1Char('/') + QString::fromUtf8(dateiname);
}

void erstelle_datenverzeichnis() {
    const QString ordner = config_dir();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(ordner.toStdString()), ec);
    if (ec) {
        throw Fehler(QStringLiteral("Der Datenordner „%1“ konnte nicht angelegt werden: %2")
                         .arg(QDir::toNativeSeparators(ordner), systemfehler_text(ec)));
    }
}

QString base_dir() {
    if (!_base_dir_override().isEmpty())
        return _base_dir_override();
    const QString neben_programm = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(neben_programm + QStringLiteral("/logo.png")) ||
        QFileInfo::exists(neben_programm + QStringLiteral("/changelog.txt")))
        return neben_programm;
    const QString relativ =
        QDir::cleanPath(neben_programm + QLatin1Char('/') + RESSOURCEN_RELATIV_ZUM_PROGRAMM);
    if (QFileInfo::exists(relativ + QStringLiteral("/logo.png")) ||
        QFileInfo::exists(relativ + QStringLiteral("/changelog.txt")))
        return relativ;
    return INSTALLIERTE_RESSOURCEN;
}

QString logo_path() {
    return base_dir() + QStringLiteral("/logo.png");
}

void setze_base_dir(const QString& ordner) {
    _base_dir_override() = ordner;
}

} // namespace zw
