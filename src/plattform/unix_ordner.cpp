// Folders, the desktop's trash and the process on Linux and other Unix
// systems (see ordner.h).

#include "plattform/ordner.h"

#include <QFile>

#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace zw::plattform {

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
