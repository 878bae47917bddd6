#include "storage/result_logs.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_dialekt.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zw {

namespace {

Fehler _schreibfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

QString _grund(int systemfehler) {
    return systemfehler_text(systemfehler);
}

const QString KEINE_GEWOEHNLICHE_DATEI = QStringLiteral("Das Ziel ist keine gewöhnliche Datei.");

// Writes all of `bytes` in as few write(2) calls as the kernel allows. Returns
// the number of bytes written and, when that is short, the error that stopped
// it (ENOSPC, EFBIG with SIGXFSZ ignored, EIO, ...).
std::pair<qint64, int> _schreibe_alles(int fd, const QByteArray& bytes) {
    qint64 geschrieben = 0;
    while (geschrieben < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + geschrieben, size_t(bytes.size() - geschrieben));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {geschrieben, errno};
        }
        if (n == 0)
            return {geschrieben, EIO};
        geschrieben += n;
    }
    return {geschrieben, 0};
}

enum class Ergebnis { Fertig, FehltNoch };

// Appends `datensatz` to the existing log at `pfad`. FehltNoch when there is
// no log yet.
Ergebnis _haenge_an_bestehendes(const QString& pfad, const QByteArray& datensatz) {
    const QByteArray name = QFile::encodeName(pfad);
    // Non-blocking: a FIFO or device at the log's path must give an error at
    // once, never wait for a reader. Read access is only needed to look at the
    // last byte; a log that may be written but not read is still appended to.
    constexpr int flags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool lesbar = true;
    int fd = ::open(name.constData(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES) {
        lesbar = false;
        fd = ::open(name.constData(), O_WRONLY | flags);
    }
    if (fd < 0) {
        const int fehler = errno;
        if (fehler == ENOENT)
            return Ergebnis::FehltNoch;
        struct stat info {};
        if (fehler == ENXIO || (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
                                !S_ISDIR(info.st_mode)))
            throw _schreibfehler(pfad, KEINE_GEWOEHNLICHE_DATEI);
        throw _schreibfehler(pfad, _grund(fehler));
    }
    const auto schliesse_und_wirf = [fd, &pfad](const QString& grund) {
        ::close(fd);
        return _schreibfehler(pfad, grund);
    };

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw schliesse_und_wirf(_grund(errno));
    if (!S_ISREG(info.st_mode))
        throw schliesse_und_wirf(KEINE_GEWOEHNLICHE_DATEI);
    const off_t groesse_vorher = info.st_size;

    // A record torn by a crash, a power cut or another program leaves the log
    // without its final line end. The new record starts on a fresh line: the
    // missing CR LF (or LF after a lone CR) goes in the same write, so the
    // torn record stays as it is and the new one is whole.
    QByteArray puffer;
    if (lesbar && groesse_vorher > 0) {
        char letztes = 0;
        const ssize_t n = ::pread(fd, &letztes, 1, groesse_vorher - 1);
        if (n < 0)
            throw schliesse_und_wirf(_grund(errno));
        if (n == 1 && letztes != '\n')
            puffer = letztes == '\r' ? QByteArray("\n") : QByteArray("\r\n");
    }
    puffer += datensatz;

    // One write(2) on an O_APPEND descriptor: the kernel puts the bytes at the
    // end of the file; nothing before that end is read, moved or rewritten.
    auto [geschrieben, fehler] = _schreibe_alles(fd, puffer);
    // Synced, so a power cut after the grade was shown does not take the
    // record with it.
    if (fehler == 0 && ::fdatasync(fd) != 0)
        fehler = errno;
    if (fehler != 0) {
        // A failure reported is a record not written: cut back exactly the
        // bytes this call added (when no one else wrote meanwhile), so no torn
        // record and no doubtful one of ours stays behind.
        if (geschrieben > 0 && ::fstat(fd, &info) == 0 &&
            info.st_size == groesse_vorher + geschrieben)
            (void)::ftruncate(fd, groesse_vorher);
        throw schliesse_und_wirf(_grund(fehler));
    }
    if (::close(fd) != 0)
        throw _schreibfehler(pfad, _grund(errno));
    return Ergebnis::Fertig;
}

// Creates the log at `pfad` with `inhalt` (header row and first record) in
// one step: the bytes go to a temporary file beside it, which is then linked
// into place. Neither a failure nor a crash can leave an empty log. FehltNoch
// when another writer created the log meanwhile.
Ergebnis _lege_neu_an(const QString& pfad, const QByteArray& inhalt) {
    QByteArray temp = QFile::encodeName(pfad) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw _schreibfehler(pfad, _grund(errno));
    // The clean-up at start leaves a locked temporary file alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto raeume_auf_und_wirf = [fd, &temp, &pfad](int fehler) {
        ::close(fd);
        ::unlink(temp.constData());
        return _schreibfehler(pfad, _grund(fehler));
    };

    // mkostemp creates the file for its owner only; a log gets the usual
    // permissions, as if created by open(2).
    const mode_t maske = ::umask(0);
    ::umask(maske);
    if (::fchmod(fd, 0666 & ~maske) != 0)
        throw raeume_auf_und_wirf(errno);
    const auto [geschrieben, fehler] = _schreibe_alles(fd, inhalt);
    if (fehler != 0)
        throw raeume_auf_und_wirf(fehler);
    if (::fsync(fd) != 0)
        throw raeume_auf_und_wirf(errno);
    if (::close(fd) != 0) {
        const int f = errno;
        ::unlink(temp.constData());
        throw _schreibfehler(pfad, _grund(f));
    }

    const QByteArray ziel = QFile::encodeName(pfad);
    int ergebnis = ::link(temp.constData(), ziel.constData());
    // File systems without hard links: a rename that never replaces.
    if (ergebnis != 0 && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS))
        ergebnis =
            ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, ziel.constData(), RENAME_NOREPLACE);
    const int linkfehler = errno;
    ::unlink(temp.constData());
    if (ergebnis == 0) {
        synchronisiere_ordner(pfad);
        return Ergebnis::Fertig;
    }
    if (linkfehler == EEXIST)
        return Ergebnis::FehltNoch;
    throw _schreibfehler(pfad, _grund(linkfehler));
}

// Appends the stamp and `felder` as one record to the log `dateiname`; the
// header row `kopf` goes first when the file did not exist.
void _haenge_an(const char* dateiname, const QStringList& kopf, const QStringList& felder) {
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(dateiname);
    const QByteArray datensatz = csv_zeile(QStringList{zeitstempel(jetzt())} + felder);

    // Existence alone decides about the header: an empty file already has its
    // place and gets none. The loop ends unless the log keeps vanishing and
    // reappearing between the two steps.
    for (int versuch = 0; versuch < 3; ++versuch) {
        if (_haenge_an_bestehendes(pfad, datensatz) == Ergebnis::Fertig)
            return;
        if (_lege_neu_an(pfad, csv_zeile(kopf) + datensatz) == Ergebnis::Fertig)
            return;
    }
    throw _schreibfehler(pfad, _grund(ENOENT));
}

} // namespace

void schreibe_csv_zeile(const QString& name, const QString& fach, double punkte,
                        const QString& note, const QString& beschreibung) {
    _haenge_an(EXPORT_FILE,
               {QStringLiteral("Datum"), QStringLiteral("Name"), QStringLiteral("Fach"),
                QStringLiteral("Punkte"), QStringLiteral("Note"), QStringLiteral("Beschreibung")},
               {name, fach, zahl_text(punkte), note, beschreibung});
}

namespace {
QStringList _diktat_kopf() {
    return {QStringLiteral("Datum"),       QStringLiteral("Name"),   QStringLiteral("Diktat-Thema"),
            QStringLiteral("Art"),         QStringLiteral("Fehler"), QStringLiteral("Note"),
            QStringLiteral("Beschreibung")};
}
} // namespace

void diktat_csv_zeile(const QString& name, const QString& thema, const QString& art, double fehler,
                      const QString& note, const QString& beschreibung) {
    _haenge_an(DIKTAT_EXPORT_FILE, _diktat_kopf(),
               {name, thema, art, zahl_text(fehler), note, beschreibung});
}

void leere_diktat_csv() {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(DIKTAT_EXPORT_FILE), csv_zeile(_diktat_kopf()));
}

} // namespace zw
