// What the Unix files of the platform module share (see unix_intern.h).

#include "plattform/unix_intern.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace zw::plattform::unix_intern {

namespace {

// Unnamed files (O_TMPFILE, Linux) need /proc/self/fd to be given a name later.
bool _proc_da() {
#ifdef O_TMPFILE
    // Asked once per process and kept. X_OK on a folder is the right to look up names in it, which
    // following a path below it needs.
    static const bool da = ::access("/proc/self/fd", X_OK) == 0;
    return da;
#else
    return false;
#endif
}
#ifndef O_TMPFILE
constexpr int O_TMPFILE = 0; // never used where _proc_da() is false
#endif

// The temporary name beside `ziel` with `endung` (see namen.h).
QByteArray _temporaerer_pfad(const QByteArray& ziel, QByteArrayView endung) {
    // Without a slash the index is -1, so the folder part is empty and the whole of `ziel` is the
    // name. "a/b" gives the folder "a/" and the name "b".
    const qsizetype schraegstrich = ziel.lastIndexOf('/');
    return ziel.left(schraegstrich + 1) +
           temporaerer_name(QByteArrayView(ziel).sliced(schraegstrich + 1), endung);
}

} // namespace

std::pair<qint64, int> _schreibe_alles(int fd, QByteArrayView bytes) {
    qint64 geschrieben = 0;
    while (geschrieben < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + geschrieben, size_t(bytes.size() - geschrieben));
        if (n < 0) {
            // A signal came before any byte was taken, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return {geschrieben, errno};
        }
        // No progress and no error would loop for ever, so it ends as EIO.
        if (n == 0)
            return {geschrieben, EIO};
        geschrieben += n;
    }
    return {geschrieben, 0};
}

Ergebnis _fehlt(const QByteArray& name) {
    struct stat info {};
    // lstat looks at the link itself, so it succeeds where its target is gone. That the target is
    // missing is not checked here: the caller must know it.
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return {Art::VerweisOhneZiel};
    return {Art::Fehlt};
}

bool _heisst_so(const QByteArray& name, const struct stat& info) {
    struct stat jetzt {};
    // Inode numbers repeat across devices, so both must match. The caller keeps the file open
    // meanwhile, or its number could pass to a new file.
    return ::stat(name.constData(), &jetzt) == 0 && jetzt.st_dev == info.st_dev &&
           jetzt.st_ino == info.st_ino;
}

Sperrwarten _warte_auf_sperre(int fd, int frist_ms) {
    using Uhr = std::chrono::steady_clock;
    const auto ende = Uhr::now() + std::chrono::milliseconds(frist_ms);
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Sperrwarten::Gesperrt;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Sperrwarten::OhneSperren;
        // Checked after a try, so a wait of 0 still makes one attempt.
        if (Uhr::now() >= ende)
            return Sperrwarten::Abgelaufen;
        std::this_thread::sleep_for(pause);
        // 100 µs doubles to 3200, then 6400 is cut to 5000.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
}

QByteArray _ordner_von(const QByteArray& pfad) {
    // "datei" gives ".", "/datei" gives "/", "/a/b" gives "/a".
    const qsizetype schraegstrich = pfad.lastIndexOf('/');
    return schraegstrich < 0    ? QByteArray(".")
           : schraegstrich == 0 ? QByteArray("/")
                                : pfad.left(schraegstrich);
}

bool _unbenannt_moeglich(const QByteArray& ordner) {
    if (!_proc_da())
        return false;
    // Only a real attempt tells. The probe has no name, so it vanishes when `d` closes.
    const Deskriptor d(::open(ordner.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    return d.offen();
}

// Tries an unnamed file first and falls back to a named one from mkostemp. m_name stays empty in
// the first case, which tells benenne() that there is work left.
Ergebnis TemporaereDatei::erzeuge(mode_t modus, bool modus_genau) {
    if (_proc_da()) {
        // Unnamed: no one sees the file until it is locked and named.
        m_d.setze(::open(_ordner_von(m_ziel).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, modus));
        if (m_d.offen()) {
            ::flock(m_d.fd(), LOCK_EX | LOCK_NB);
            // open already took the umask off `modus`; only an exact mode needs setting again.
            return modus_genau && ::fchmod(m_d.fd(), modus) != 0 ? Ergebnis::fehler(errno)
                                                                 : Ergebnis{};
        }
        // Older kernels take O_TMPFILE for O_DIRECTORY (EISDIR); other
        // file systems lack it.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Ergebnis::fehler(errno);
    }
    // mkostemp overwrites the six X in place, so `name` holds the real name afterwards.
    QByteArray name = _temporaerer_pfad(m_ziel, "XXXXXX");
    m_d.setze(::mkostemp(name.data(), O_CLOEXEC));
    if (!m_d.offen())
        return Ergebnis::fehler(errno);
    // Set only once the file exists, as the destructor unlinks whatever is named here.
    m_name = name;
    ::flock(m_d.fd(), LOCK_EX | LOCK_NB);
    // mkostemp creates the file for its owner only.
    if (!modus_genau) {
        // The mask can only be read by setting another, so it is put back at once. 0666 under a
        // mask of 022 becomes 0644.
        const mode_t maske = ::umask(0);
        ::umask(maske);
        modus &= ~maske;
    }
    return ::fchmod(m_d.fd(), modus) != 0 ? Ergebnis::fehler(errno) : Ergebnis{};
}

Ergebnis TemporaereDatei::benenne() {
    if (!m_name.isEmpty())
        return {};
    // The entry in /proc is a link to the open file; AT_SYMLINK_FOLLOW makes linkat name that
    // file, not the entry.
    const QByteArray quelle = "/proc/self/fd/" + QByteArray::number(m_d.fd());
    for (int versuch = 0; versuch < 100; ++versuch) {
        const QByteArray name = _temporaerer_pfad(m_ziel, zufallsendung());
        if (::linkat(AT_FDCWD, quelle.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_name = name;
            return {};
        }
        // Only a name already taken is worth another random ending.
        if (errno != EEXIST)
            return Ergebnis::fehler(errno);
    }
    return Ergebnis::fehler(EEXIST);
}

} // namespace zw::plattform::unix_intern
