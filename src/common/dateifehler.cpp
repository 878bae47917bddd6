#include "common/dateifehler.h"

#include "plattform/plattform.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace zw {

QString systemfehler_text(std::error_code ec) {
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return systemfehler_text(ec.value());
    return QString::fromStdString(ec.message());
}

namespace {
// The German text of the errors a user can cause or meet with files; empty for others.
QString _bekannter_fehler(int errno_wert) {
    switch (errno_wert) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EEXIST:
    case ENOTDIR:
        return QStringLiteral("Eine Datei steht an der Stelle eines Ordners.");
    case EISDIR:
        return QStringLiteral("Das Ziel ist ein Ordner.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr frei.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case ENOENT:
        return QStringLiteral("Datei oder Ordner nicht gefunden.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Pfad ist zu lang.");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case ELOOP:
        return QStringLiteral("Die Verweise (Links) auf dem Weg dorthin bilden eine Schleife.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien gleichzeitig geöffnet.");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    default:
        return QString();
    }
}
} // namespace

QString systemfehler_text(int errno_wert) {
    const QString text = _bekannter_fehler(errno_wert);
    return text.isEmpty() ? QStringLiteral("Systemfehler %1.").arg(errno_wert) : text;
}

QString dateifehler_text(const QFileDevice& datei, int errno_wert) {
    if (QFileInfo(datei.fileName()).isDir())
        return _bekannter_fehler(EISDIR);
    const QString text = _bekannter_fehler(errno_wert);
    return text.isEmpty() ? datei.errorString() : text;
}

QString groesse_text(qint64 bytes) {
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    const bool mb = bytes >= 1024 * 1024;
    const double wert = double(bytes) / (mb ? 1024.0 * 1024.0 : 1024.0);
    // One decimal only where the value has one: "1,5 MB", but "256 MB".
    const int stellen = wert == double(qint64(wert)) ? 0 : 1;
    return deutsch.toString(wert, 'f', stellen) +
           (mb ? QStringLiteral(" MB") : QStringLiteral(" KB"));
}

QString grund_text(const plattform::Ergebnis& ergebnis) {
    using Art = plattform::Ergebnis::Art;
    switch (ergebnis.art) {
    case Art::KeineGewoehnlicheDatei:
        return QStringLiteral("Das Ziel ist keine gewöhnliche Datei.");
    case Art::Fehlt:
        return systemfehler_text(ENOENT);
    case Art::VerweisOhneZiel:
        return QStringLiteral("Sie ist ein Verweis (Link) auf eine Datei, die es nicht gibt.");
    case Art::Vorhanden:
        return QStringLiteral("Die Datei gibt es schon.");
    case Art::ZuGross:
        return systemfehler_text(EFBIG);
    case Art::Gesperrt:
        return QStringLiteral("Ein anderes Programm, etwa ein zweites geöffnetes Zensurwerk, hält "
                              "sie seit %1 Sekunden gesperrt. Bitte versuche es gleich noch "
                              "einmal.")
            .arg(plattform::SPERRFRIST_MS / 1000);
    case Art::Erledigt:
    case Art::Systemfehler:
        break;
    }
    return systemfehler_text(ergebnis.systemfehler);
}

} // namespace zw
