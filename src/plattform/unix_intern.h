#pragma once

// What the Unix files of the platform module share (see plattform.h): a
// descriptor that closes itself, writes that report a short write, the wait
// for a lock, and the temporary file beside a target that saves and
// exclusive creates write to. Only the unix_*.cpp files include this.

#include "plattform/plattform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace zw::plattform::unix_intern {

using Art = Ergebnis::Art;

inline QByteArray _name(const QString& pfad) {
    return QFile::encodeName(pfad);
}

// A file descriptor, closed with the object.
class Deskriptor {
public:
    explicit Deskriptor(int fd = -1) : m_fd(fd) {}
    ~Deskriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;

    int fd() const { return m_fd; }
    bool offen() const { return m_fd >= 0; }
    // Takes `fd` in place of the one held, which is closed.
    void setze(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and reports the close's errno (0 when it worked).
    int schliesse() {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

// Writes all of `bytes` in as few write(2) calls as the kernel allows. Returns
// the number of bytes written and, when that is short, the error that stopped
// it (ENOSPC, EFBIG with SIGXFSZ ignored, EIO, ...).
std::pair<qint64, int> _schreibe_alles(int fd, QByteArrayView bytes);

// Fehlt, or VerweisOhneZiel when a link at `name` points to nothing.
Ergebnis _fehlt(const QByteArray& name);

// Whether `name` still refers to the file described by `info`.
bool _heisst_so(const QByteArray& name, const struct stat& info);

// How a wait for an exclusive lock (flock) on an open file ended.
enum class Sperrwarten {
    Gesperrt,    // the lock is held
    OhneSperren, // the file system can't lock at all (ENOLCK, EINVAL)
    Abgelaufen,  // another holder kept it longer than the wait
};

// Waits at most `frist_ms` for an exclusive lock on `fd`. flock has no
// time-out of its own, so the wait is a series of tries with growing pauses
// (0.1 ms up to 5 ms): the holders keep it for microseconds.
Sperrwarten _warte_auf_sperre(int fd, int frist_ms);

// An exclusive lock (flock) on an open file among the program's instances,
// waited for at most SPERRFRIST_MS. A file system that can't lock at all
// counts as locked: the lock only orders the instances.
class Sperre {
public:
    explicit Sperre(int fd, int frist_ms = SPERRFRIST_MS) : m_fd(fd) {
        const Sperrwarten warten = _warte_auf_sperre(fd, frist_ms);
        m_gesperrt = warten == Sperrwarten::Gesperrt;
        m_erhalten = warten != Sperrwarten::Abgelaufen;
    }
    ~Sperre() { gib_frei(); }
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

    bool erhalten() const { return m_erhalten; }
    // The lock stays with the descriptor (until it is closed).
    void behalte() { m_gesperrt = false; }
    void gib_frei() {
        if (std::exchange(m_gesperrt, false))
            ::flock(m_fd, LOCK_UN);
    }

private:
    int m_fd;
    bool m_erhalten = false;
    bool m_gesperrt = false;
};

// Waits at most `frist_ms` for an exclusive lock on `fd` and keeps it
// (until the descriptor closes). A file system without locks counts as locked.
inline bool _sperre_halten(int fd, int frist_ms) {
    return _warte_auf_sperre(fd, frist_ms) != Sperrwarten::Abgelaufen;
}

QByteArray _ordner_von(const QByteArray& pfad);

// Whether the file system of `ordner` gives the program's saves unnamed
// temporary files (see TemporaereDatei::erzeuge).
bool _unbenannt_moeglich(const QByteArray& ordner);

// A temporary file ".<ziel>.zw-tmp-XXXXXX" beside `ziel` (see namen.h), locked before any other
// process can see its name, and kept locked until this object ends: then its
// name is removed (unless it was renamed away) before the descriptor closes.
class TemporaereDatei {
public:
    explicit TemporaereDatei(QByteArray ziel) : m_ziel(std::move(ziel)) {}
    ~TemporaereDatei() {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    // Creates it with `modus` (the umask applied) or, when `modus_genau`, exactly `modus`.
    Ergebnis erzeuge(mode_t modus, bool modus_genau);

    // Gives an unnamed file its temporary name (see namen.h), still locked.
    Ergebnis benenne();

    // The name is gone: renamed away by the caller.
    void vergiss_namen() { m_name.clear(); }

    int fd() const { return m_d.fd(); }
    const QByteArray& name() const { return m_name; }
    const QByteArray& ziel() const { return m_ziel; }

private:
    QByteArray m_ziel;
    QByteArray m_name; // empty while unnamed
    Deskriptor m_d;    // closed (unlocked) after the destructor removed the name
};

} // namespace zw::plattform::unix_intern

namespace zw::plattform {

// What an Ersatzdatei holds: its temporary file, and whether it is ready
// (bereitstellen done) to take its target's place.
struct Ersatzdatei::Daten {
    explicit Daten(QByteArray ziel) : temp(std::move(ziel)) {}
    unix_intern::TemporaereDatei temp;
    bool bereit = false;
};

} // namespace zw::plattform
