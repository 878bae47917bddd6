/*
 * Works out where the program's data and its resources lie. datenpfad only composes a path below
 * config_dir; the folder itself exists once erstelle_datenverzeichnis has run, which reports
 * failure as a Fehler. base_dir searches for the resources anew on each call unless setze_base_dir
 * has fixed a folder. ignoriere_relative_xdg_ordner changes the environment of the process, so it
 * affects only what reads those variables afterwards.
 */
#include "common/pfade.h"

#include "common/dateifehler.h"
#include "common/einstellungen.h"
#include "common/fehler.h"
#include "plattform/plattform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace zw {

namespace {
// A static inside the function is built at its first use, so callers do not depend on the order in
// which global objects are initialised.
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

namespace {

// The bytes of a name for people: valid UTF-8 as text, every other byte as
// \xNN.
QString _lesbar(const QByteArray& roh) {
    QString text;
    for (qsizetype i = 0; i < roh.size();) {
        const auto b = static_cast<unsigned char>(roh[i]);
        // The first byte gives the length of the sequence; 0 marks a continuation byte that cannot
        // start one. The bounds check comes before the view, so nothing past the end is read.
        // Example: in the bytes 4D FC 6C, M is text, FC claims 4 bytes where 2 are left and
        // becomes \xFC, and l is tested afresh and is text again.
        const qsizetype laenge = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (laenge > 0 && i + laenge <= roh.size() &&
            QByteArrayView(roh.constData() + i, laenge).isValidUtf8()) {
            text += QString::fromUtf8(roh.constData() + i, laenge);
            i += laenge;
        } else {
            text += QStringLiteral("\\x") +
                    QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
}

} // namespace

void erstelle_datenverzeichnis() {
    // The program's paths are text; a home folder whose name is not UTF-8
    // would come out as another folder (with U+FFFD in its name). Nothing is
    // written anywhere then.
    const QByteArray heim = plattform::heimatordner_roh();
    if (!QByteArrayView(heim).isValidUtf8())
        throw Fehler(QStringLiteral("Der Datenordner konnte nicht angelegt werden: Der Name des "
                                    "persönlichen Ordners („%1“) ist nicht als UTF-8 kodiert. "
                                    "Zensurwerk legt seine Daten nur dort an und schreibt "
                                    "nirgendwo anders hin; bitte den Ordner umbenennen.")
                         .arg(_lesbar(heim)));
    const QString ordner = config_dir();
    std::error_code ec;
    // The parents as the umask makes them, the data folder itself for its
    // owner only (0700).
    std::filesystem::create_directories(std::filesystem::path(ordner.toStdString()).parent_path(),
                                        ec);
    // Each failure is folded into ec, so one message at the end serves them all.
    if (!ec) {
        // Every change of the settings calls this function again, so a data folder that is already
        // there has to count as success; Vorhanden stands for something else under its name.
        const plattform::Ergebnis e = plattform::lege_eigenen_ordner_an(ordner);
        if (e.art == plattform::Ergebnis::Art::Vorhanden)
            ec = std::make_error_code(std::errc::file_exists);
        else if (!e)
            ec = std::error_code(e.systemfehler, std::generic_category());
    }
    if (ec) {
        // "Exists" here means a file holds the folder's name.
        if (ec == std::errc::file_exists)
            ec = std::make_error_code(std::errc::not_a_directory);
        throw Fehler(QStringLiteral("Der Datenordner „%1“ konnte nicht angelegt werden: %2")
                         .arg(QDir::toNativeSeparators(ordner), systemfehler_text(ec)));
    }
}

// A relative value would point to a different folder depending on the current directory. Once
// unset, the variable counts as not given.
void ignoriere_relative_xdg_ordner() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QString wert = qEnvironmentVariable(name);
        if (!wert.isEmpty() && QDir::isRelativePath(wert))
            qunsetenv(name);
    }
    // These two hold lists separated by colons, so only the relative entries go:
    // "/usr/share:share" becomes "/usr/share". If no absolute entry is left, the variable is
    // unset.
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        if (!qEnvironmentVariableIsSet(name))
            continue;
        QStringList absolut;
        const QStringList ordner = qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts);
        for (const QString& o : ordner)
            if (!QDir::isRelativePath(o))
                absolut.append(o);
        // Nothing relative was found, so the value stays as it was, empty entries included. A
        // value of only colons gives 0 on both sides and stays too.
        if (absolut.size() == ordner.size())
            continue;
        if (absolut.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(absolut.join(u':')));
    }
}

// The order is the fixed folder, the program's own folder, the path relative to it, then the
// installed one. Either logo.png or changelog.txt is enough to recognise a folder.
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
    // The last choice is returned without a check, so a caller must expect that a file is missing
    // there.
    return INSTALLIERTE_RESSOURCEN;
}

QString logo_path() {
    return base_dir() + QStringLiteral("/logo.png");
}

// An empty ordner lifts the override, and base_dir searches again.
void setze_base_dir(const QString& ordner) {
    _base_dir_override() = ordner;
}

} // namespace zw
