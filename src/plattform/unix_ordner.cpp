// Folders, the desktop's trash and the process on Linux and other Unix
// systems (see ordner.h).

#include "plattform/ordner.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace zw::plattform {

Ergebnis lege_eigenen_ordner_an(const QString& pfad) {
    const QByteArray name = QFile::encodeName(pfad);
    // Made 0700 at once, not widened by the umask and narrowed later.
    if (::mkdir(name.constData(), 0700) == 0)
        return {};
    const int fehler = errno;
    struct stat st {};
    if (fehler == EEXIST)
        return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)
                   ? Ergebnis{}
                   : Ergebnis{Ergebnis::Art::Vorhanden};
    return Ergebnis::fehler(fehler);
}

bool nur_fuer_besitzer(const QString& pfad) noexcept {
    const QByteArray name = QFile::encodeName(pfad);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool gut = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
               (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
    if (gut) {
        const mode_t modus = st.st_mode & (S_ISDIR(st.st_mode) ? 0700 : 0600);
        gut = (st.st_mode & 07777) == modus || ::fchmod(fd, modus) == 0;
    }
    ::close(fd);
    return gut;
}

bool ist_beschreibbarer_ordner(const QString& pfad) noexcept {
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

std::optional<quint64> dateisystem_von_ordner(const QString& pfad) noexcept {
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return quint64(st.st_dev);
}

bool ist_geteilter_ordner(const QString& pfad) noexcept {
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_mode & S_ISVTX);
}

QString benutzerkennung() {
    return QString::number(::getuid());
}

QByteArray heimatordner_roh() {
    return qgetenv("HOME");
}

void schreibfehler_statt_abbruch_bei_groessengrenze() noexcept {
    std::signal(SIGXFSZ, SIG_IGN);
}

void gib_freien_speicher_zurueck() noexcept {
#if defined(__GLIBC__)
    // glibc keeps the freed blocks of a worker thread's arena for that arena;
    // without this the overview's peak stays resident and grows run by run.
    // Trims every arena, not only the calling thread's.
    ::malloc_trim(0);
#endif
}

} // namespace zw::plattform
