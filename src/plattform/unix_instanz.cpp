// The instance lock on Linux and other Unix systems (see instanz.h).

#include "plattform/instanz.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace zw::plattform {

InstanzSperre::~InstanzSperre() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Ergebnis InstanzSperre::nimm_geteilt(const QString& pfad, int warte_ms) {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    const QByteArray name = QFile::encodeName(pfad);
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(warte_ms);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EACCES || errno == EROFS || errno == EPERM)
                return {};
            return Ergebnis::fehler(errno);
        }
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // Still the file at the path? A restore swaps the folder while it
            // holds the lock alone, so a waiter may end up on the old one.
            struct stat offen {
            }, dort{};
            if (::fstat(fd, &offen) == 0 && ::stat(name.constData(), &dort) == 0 &&
                offen.st_dev == dort.st_dev && offen.st_ino == dort.st_ino) {
                m_fd = fd;
                return {};
            }
        } else if (errno != EWOULDBLOCK) {
            ::close(fd);
            return {}; // a file system without locks
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= ende)
            return {Ergebnis::Art::Gesperrt};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool InstanzSperre::nimm_allein() {
    if (m_fd < 0)
        return true;
    // A conversion that fails keeps the shared lock (flock(2) converts in
    // place when it can, and LOCK_NB makes it fail at once otherwise).
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    ::flock(m_fd, LOCK_SH);
    return false;
}

void InstanzSperre::teile() {
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH);
}

} // namespace zw::plattform
