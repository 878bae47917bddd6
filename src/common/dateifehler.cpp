/*
 * Turns error numbers, platform results and the kind of entry at a path into German wording for
 * messages. The number-based texts meet in _bekannter_fehler, whose empty answer means "not
 * listed"; systemfehler_text replaces that with the bare number, so its callers get a sentence
 * either way. grund_text maps a platform result to its own sentence or passes the number on to
 * that same table. The functions keep no state, and the error number comes in as an argument
 * instead of being read from errno here.
 */
#include "common/dateifehler.h"

#include "common/zahlen.h"
#include "plattform/plattform.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace zw {

QString systemfehler_text(std::error_code ec) {
    // Only these two categories carry errno values here. Another category numbers its errors
    // itself: its 1 would be read as EPERM, which is 1 on Linux, and told as a refused access.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return systemfehler_text(ec.value());
    return QString::fromStdString(ec.message());
}

namespace {
// The German text of the errors that file operations (open, read, write,
// sync, lock, link, rename, the moves into the trash, folder creation) can
// meet; empty for others. Several numbers share a meaning; on Linux some are
// even the same number (EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP).
QString _bekannter_fehler(int errno_wert) {
    // Labels that share a number on some system need an #if as below, since a switch with two
    // equal case values does not compile.
    switch (errno_wert) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EEXIST:
        return QStringLiteral("Die Datei gibt es schon.");
    case ENOTDIR:
        return QStringLiteral("Eine Datei steht an der Stelle eines Ordners.");
    // dateifehler_text takes this text straight from here without the numeric fallback, so without
    // this case it would return an empty reason for folders.
    case EISDIR:
        return QStringLiteral("Das Ziel ist ein Ordner.");
    case ENOTEMPTY:
        return QStringLiteral("Der Ordner ist nicht leer.");
    case EXDEV:
        return QStringLiteral("Quelle und Ziel liegen auf verschiedenen Dateisystemen; dorthin "
                              "kann nichts verschoben werden.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr frei.");
    // grund_text uses this sentence for ZuGross too, so it must also fit a file that is merely
    // over the program's own reading limit.
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("Die Datei ist zu groß.");
    // Kept apart from ENOSPC because a user's quota can be used up while the disk still has room.
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    // Also the text for Art::Fehlt, which grund_text looks up under this number.
    case ENOENT:
        return QStringLiteral("Datei oder Ordner nicht gefunden.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Pfad ist zu lang.");
    case EINVAL:
        return QStringLiteral("Das Dateisystem lässt diesen Vorgang oder diesen Namen nicht zu.");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case EUCLEAN:
    case EBADMSG:
        return QStringLiteral("Das Dateisystem ist beschädigt und muss geprüft werden.");
    case ELOOP:
        return QStringLiteral("Die Verweise (Links) auf dem Weg dorthin bilden eine Schleife.");
    case EMLINK:
        return QStringLiteral("Auf die Datei oder im Ordner gibt es zu viele Einträge.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("Die Datei ist gerade nicht verfügbar. Bitte versuche es gleich "
                              "noch einmal.");
    case ENOLCK:
        return QStringLiteral("Das Dateisystem kann keine Sperre mehr vergeben.");
    case EDEADLK:
        return QStringLiteral("Die Sperre hätte zwei Programme gegenseitig blockiert. Bitte "
                              "versuche es gleich noch einmal.");
    case EINTR:
    case ECANCELED:
        return QStringLiteral("Der Vorgang wurde unterbrochen.");
    // EMFILE is the limit of this process, ENFILE that of the whole system; the remedy for the
    // user is the same.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien gleichzeitig geöffnet.");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case ENOSYS:
        return QStringLiteral("Das Dateisystem unterstützt diesen Vorgang nicht.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Das Gerät ist nicht vorhanden oder nicht bereit.");
    case ENOMEDIUM:
        return QStringLiteral("Im Laufwerk ist kein Datenträger.");
    case ESTALE:
        return QStringLiteral("Die Datei auf dem Netzlaufwerk ist nicht mehr gültig; bitte das "
                              "Laufwerk neu verbinden.");
    case ETIMEDOUT:
        return QStringLiteral("Das Laufwerk antwortet nicht (Zeitüberschreitung).");
    case ENOTCONN:
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return QStringLiteral("Die Verbindung zum Laufwerk ist getrennt.");
    // Linux reports ENOKEY, for example, when a file is to be created in an encrypted folder whose
    // key is not loaded.
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
        return QStringLiteral("Der Ordner ist verschlüsselt und nicht entsperrt.");
    case EBADF:
        return QStringLiteral("Die Datei ist nicht (mehr) geöffnet.");
    default:
        // The empty string is the signal for systemfehler_text to fall back on the number, so a
        // new case must not return one.
        return QString();
    }
}
} // namespace

// ENOSPC gives its sentence from the table, while an unlisted 9999 gives "Systemfehler 9999."; 0
// is not listed either and gives "Systemfehler 0."
QString systemfehler_text(int errno_wert) {
    const QString text = _bekannter_fehler(errno_wert);
    return text.isEmpty() ? QStringLiteral("Systemfehler %1.").arg(errno_wert) : text;
}

// `errno_wert` has to be saved by the caller right after the failed call, since later calls may
// overwrite errno; 0 stands for no known number.
QString dateifehler_text(const QFileDevice& datei, int errno_wert) {
    // Asked before the number, so a folder at the path is named as the cause whatever number the
    // failed call left.
    if (QFileInfo(datei.fileName()).isDir())
        return _bekannter_fehler(EISDIR);
    // Qt's text of a system error is the C library's, in the system's
    // language: the number is told in German instead.
    if (errno_wert != 0)
        return systemfehler_text(errno_wert);
    // Reached only without a system number, where Qt's own text is the one reason left.
    return datei.errorString();
}

QString groesse_text(qint64 bytes) {
    const bool mb = bytes >= 1024 * 1024;
    // The unit changes at exactly 1,048,576 bytes: 1,572,864 bytes become 1.5 and MB, 512 bytes
    // become 0.5 and KB. Wholeness is tested on the unrounded value, so 1,025 bytes, about 1.001
    // KB, still get a decimal place.
    const double wert = double(bytes) / (mb ? 1024.0 * 1024.0 : 1024.0);
    // One decimal only where the value has one: "1,5 MB", but "256 MB".
    const int stellen = wert == double(qint64(wert)) ? 0 : 1;
    return fest_deutsch(wert, stellen) + (mb ? QStringLiteral(" MB") : QStringLiteral(" KB"));
}

// `hoechstens` is the limit, not the file's real size. The sentence has no full stop of its own;
// `rest` is put directly behind the size and has to bring any space or punctuation. One arg call
// fills all three places, so a "%2" inside `wer` stays as it is.
QString zu_gross_text(qint64 hoechstens, const QString& wer, const QString& rest) {
    return QStringLiteral("%1 ist größer als %2%3").arg(wer, groesse_text(hoechstens), rest);
}

// Meant for failed results: Erledigt has no sentence of its own and would yield the text of
// whatever number it carries, not an empty string.
QString grund_text(const plattform::Ergebnis& ergebnis) {
    using Art = plattform::Ergebnis::Art;
    // Without a default, so compilers that check enum switches can warn when a new Art has no
    // text.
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
        // The wait is taken from the platform's constant, so the message follows when that is
        // changed.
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

// The pronouns come along because the German sentence must agree with the noun: _journalfehler
// puts "ihn" in for a folder but "sie" for a pipe. A new kind of entry needs its noun and both
// forms.
std::optional<Hindernis> hindernis_an(const QString& pfad) {
    switch (plattform::eintrag_an(pfad)) {
    case plattform::Eintrag::Verweis:
        return Hindernis{QStringLiteral("ein symbolischer Link"), QStringLiteral("ihn"),
                         QStringLiteral("er")};
    case plattform::Eintrag::Ordner:
        return Hindernis{QStringLiteral("ein Ordner"), QStringLiteral("ihn"), QStringLiteral("er")};
    case plattform::Eintrag::Pipe:
        return Hindernis{QStringLiteral("eine benannte Pipe (FIFO)"), QStringLiteral("sie"),
                         QStringLiteral("sie")};
    case plattform::Eintrag::Anderes:
        return Hindernis{QStringLiteral("ein Gerät oder ein Socket"), QStringLiteral("es"),
                         QStringLiteral("es")};
    // A regular file or an empty place is no obstacle; the empty optional sends _journalfehler on
    // to the system's reason.
    case plattform::Eintrag::Datei:
    case plattform::Eintrag::Fehlt:
        break;
    }
    return std::nullopt;
}

} // namespace zw
