// The platform module on Linux and other Unix systems (see plattform.h).

#include "plattform/plattform.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zw::plattform {

namespace {

using Art = Ergebnis::Art;

QByteArray _name(const QString& pfad) {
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
std::pair<qint64, int> _schreibe_alles(int fd, QByteArrayView bytes) {
    qint64 geschrieben = 0;
    while (geschrieben < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + geschrieben, size_t(bytes.size() - geschrieben));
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

// Fehlt, or VerweisOhneZiel when a link at `name` points to nothing.
Ergebnis _fehlt(const QByteArray& name) {
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return {Art::VerweisOhneZiel};
    return {Art::Fehlt};
}

// Whether `name` still refers to the file described by `info`.
bool _heisst_so(const QByteArray& name, const struct stat& info) {
    struct stat jetzt {};
    return ::stat(name.constData(), &jetzt) == 0 && jetzt.st_dev == info.st_dev &&
           jetzt.st_ino == info.st_ino;
}

// An exclusive lock (flock) on an open file among the program's instances,
// waited for at most SPERRFRIST_MS. flock has no time-out of its own, so the
// wait is a series of tries with growing pauses (0.1 ms up to 5 ms): the
// holders keep it for microseconds. A file system that can't lock at all
// (ENOLCK, EINVAL) counts as locked: the lock only orders the instances.
class Sperre {
public:
    explicit Sperre(int fd) : m_fd(fd) {
        using Uhr = std::chrono::steady_clock;
        const auto ende = Uhr::now() + std::chrono::milliseconds(SPERRFRIST_MS);
        auto pause = std::chrono::microseconds(100);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_gesperrt = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_erhalten = true; // no locks here: go on without
                return;
            }
            if (Uhr::now() >= ende)
                return;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
        }
        m_erhalten = true;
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

// Unnamed files (O_TMPFILE, Linux) need /proc/self/fd to be given a name later.
bool _proc_da() {
#ifdef O_TMPFILE
    static const bool da = ::access("/proc/self/fd", X_OK) == 0;
    return da;
#else
    return false;
#endif
}
#ifndef O_TMPFILE
constexpr int O_TMPFILE = 0; // never used where _proc_da() is false
#endif

QByteArray _ordner_von(const QByteArray& pfad) {
    const qsizetype schraegstrich = pfad.lastIndexOf('/');
    return schraegstrich < 0    ? QByteArray(".")
           : schraegstrich == 0 ? QByteArray("/")
                                : pfad.left(schraegstrich);
}

// Six letters or digits, the pattern the clean-up knows.
QByteArray _zufallsendung() {
    static constexpr char ZEICHEN[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray endung(6, '0');
    for (char& c : endung)
        c = ZEICHEN[QRandomGenerator::global()->bounded(62)];
    return endung;
}

// Whether the file system of `ordner` gives the program's saves unnamed
// temporary files (see TemporaereDatei::erzeuge).
bool _unbenannt_moeglich(const QByteArray& ordner) {
    if (!_proc_da())
        return false;
    const Deskriptor d(::open(ordner.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    return d.offen();
}

// A temporary file "<ziel>.XXXXXX" beside `ziel`, locked before any other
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
    Ergebnis erzeuge(mode_t modus, bool modus_genau) {
        if (_proc_da()) {
            // Unnamed: no one sees the file until it is locked and named.
            m_d.setze(
                ::open(_ordner_von(m_ziel).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, modus));
            if (m_d.offen()) {
                ::flock(m_d.fd(), LOCK_EX | LOCK_NB);
                return modus_genau && ::fchmod(m_d.fd(), modus) != 0 ? Ergebnis::fehler(errno)
                                                                     : Ergebnis{};
            }
            // Older kernels take O_TMPFILE for O_DIRECTORY (EISDIR); other
            // file systems lack it.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Ergebnis::fehler(errno);
        }
        QByteArray name = m_ziel + ".XXXXXX";
        m_d.setze(::mkostemp(name.data(), O_CLOEXEC));
        if (!m_d.offen())
            return Ergebnis::fehler(errno);
        m_name = name;
        ::flock(m_d.fd(), LOCK_EX | LOCK_NB);
        // mkostemp creates the file for its owner only.
        if (!modus_genau) {
            const mode_t maske = ::umask(0);
            ::umask(maske);
            modus &= ~maske;
        }
        return ::fchmod(m_d.fd(), modus) != 0 ? Ergebnis::fehler(errno) : Ergebnis{};
    }

    // Gives an unnamed file its name "<ziel>.XXXXXX", still locked.
    Ergebnis benenne() {
        if (!m_name.isEmpty())
            return {};
        const QByteArray quelle = "/proc/self/fd/" + QByteArray::number(m_d.fd());
        for (int versuch = 0; versuch < 100; ++versuch) {
            const QByteArray name = m_ziel + '.' + _zufallsendung();
            if (::linkat(AT_FDCWD, quelle.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST)
                return Ergebnis::fehler(errno);
        }
        return Ergebnis::fehler(EEXIST);
    }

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

} // namespace

Ergebnis lies_gewoehnliche_datei(const QString& pfad, qint64 hoechstens, QByteArray& inhalt) {
    inhalt.clear();
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the type
    // check on the open descriptor then turns away everything but a file.
    const QByteArray name = _name(pfad);
    const Deskriptor d(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!d.offen())
        return errno == ENOENT ? _fehlt(name) : Ergebnis::fehler(errno);
    struct stat info {};
    if (::fstat(d.fd(), &info) != 0)
        return Ergebnis::fehler(errno);
    if (S_ISDIR(info.st_mode))
        return Ergebnis::fehler(EISDIR);
    if (!S_ISREG(info.st_mode))
        return {Art::KeineGewoehnlicheDatei};
    if (info.st_size > hoechstens)
        return {Art::ZuGross};
    // Read until the end, never more than one byte beyond the limit: the
    // file may have grown since fstat.
    QByteArray bytes;
    const qsizetype erwartet = static_cast<qsizetype>(info.st_size) + 1;
    bytes.resize(erwartet);
    qsizetype gelesen = 0;
    for (;;) {
        if (gelesen == bytes.size()) {
            if (gelesen > hoechstens)
                return {Art::ZuGross};
            bytes.resize(std::min<qint64>(2 * gelesen, hoechstens + 1));
        }
        const ssize_t n = ::read(d.fd(), bytes.data() + gelesen,
                                 static_cast<std::size_t>(bytes.size() - gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Ergebnis::fehler(errno);
        if (n == 0)
            break;
        gelesen += n;
    }
    bytes.truncate(gelesen);
    inhalt = std::move(bytes);
    return {};
}

Ergebnis haenge_an(const QString& pfad, QByteArrayView datensatz, const Vorspann& vorspann) {
    const QByteArray name = _name(pfad);
    // Non-blocking: a FIFO or device at the path must give an error at once,
    // never wait for a reader. Read access is only needed to look at the last
    // byte; a file that may be written but not read is still appended to.
    constexpr int flags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool lesbar = true;
    Deskriptor d(::open(name.constData(), O_RDWR | flags));
    if (!d.offen() && errno == EACCES) {
        lesbar = false;
        d.setze(::open(name.constData(), O_WRONLY | flags));
    }
    if (!d.offen()) {
        const int fehler = errno;
        if (fehler == ENOENT)
            return _fehlt(name);
        struct stat info {};
        if (fehler == ENXIO || (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
                                !S_ISDIR(info.st_mode)))
            return {Art::KeineGewoehnlicheDatei};
        return Ergebnis::fehler(fehler);
    }

    struct stat info {};
    if (::fstat(d.fd(), &info) != 0)
        return Ergebnis::fehler(errno);
    if (!S_ISREG(info.st_mode))
        return {Art::KeineGewoehnlicheDatei};

    // Looking at the end and writing are one step with respect to other
    // instances: another one's record may still be landing (a large write
    // grows the file page by page), and its unfinished end would look like a
    // torn record.
    Sperre sperre(d.fd());
    if (!sperre.erhalten())
        return {Art::Gesperrt};
    if (::fstat(d.fd(), &info) != 0)
        return Ergebnis::fehler(errno);
    // Deleted or replaced while we waited: the record belongs to the file
    // that has the name now.
    if (info.st_nlink == 0 || !_heisst_so(name, info))
        return {Art::Fehlt};
    const off_t groesse_vorher = info.st_size;

    int letztes = -1;
    if (lesbar && groesse_vorher > 0) {
        char byte = 0;
        const ssize_t n = ::pread(d.fd(), &byte, 1, groesse_vorher - 1);
        if (n < 0)
            return Ergebnis::fehler(errno);
        if (n == 1)
            letztes = static_cast<unsigned char>(byte);
    }
    QByteArray puffer = vorspann ? vorspann(letztes) : QByteArray();
    puffer += datensatz;

    // One write(2) on an O_APPEND descriptor: the kernel puts the bytes at the
    // end of the file; nothing before that end is read, moved or rewritten.
    auto [geschrieben, fehler] = _schreibe_alles(d.fd(), puffer);
    // The sync runs unlocked: it takes milliseconds, the step above
    // microseconds, so a waiting instance gets its turn at once.
    sperre.gib_frei();
    if (fehler == 0 && ::fdatasync(d.fd()) != 0)
        fehler = errno;
    if (fehler != 0) {
        // A failure reported is a record not written: cut back exactly the
        // bytes this call added (when no one else wrote meanwhile), so no torn
        // record and no doubtful one stays behind. Locked again, so no other
        // instance looks at the end in between.
        const Sperre wieder(d.fd());
        if (geschrieben > 0 && wieder.erhalten() && ::fstat(d.fd(), &info) == 0 &&
            info.st_size == groesse_vorher + geschrieben)
            (void)::ftruncate(d.fd(), groesse_vorher);
        return Ergebnis::fehler(fehler);
    }
    if (const int f = d.schliesse())
        return Ergebnis::fehler(f);
    return {};
}

PfadSperre::~PfadSperre() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

Ergebnis PfadSperre::nimm(const QString& pfad) {
    const QByteArray name = _name(pfad) + ".sperrdatei";
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EACCES || errno == EROFS || errno == EPERM)
            return {};
        return Ergebnis::fehler(errno);
    }
    Sperre sperre(fd);
    if (!sperre.erhalten()) {
        ::close(fd);
        return {Art::Gesperrt};
    }
    sperre.behalte();
    m_fd = fd;
    return {};
}

Ergebnis lege_exklusiv_an(const QString& pfad, QByteArrayView inhalt) {
    TemporaereDatei temp(_name(pfad));
    // The permissions of a newly created file, as open(2) gives them.
    if (Ergebnis e = temp.erzeuge(0666, false); !e)
        return e;
    if (const int fehler = _schreibe_alles(temp.fd(), inhalt).second)
        return Ergebnis::fehler(fehler);
    if (::fsync(temp.fd()) != 0)
        return Ergebnis::fehler(errno);
    if (Ergebnis e = temp.benenne(); !e)
        return e;

    // A link never replaces an existing file.
    int ergebnis = ::link(temp.name().constData(), temp.ziel().constData());
#ifdef RENAME_NOREPLACE
    // File systems without hard links: a rename that never replaces.
    if (ergebnis != 0 && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS)) {
        ergebnis = ::renameat2(AT_FDCWD, temp.name().constData(), AT_FDCWD, temp.ziel().constData(),
                               RENAME_NOREPLACE);
        if (ergebnis == 0)
            temp.vergiss_namen();
    }
#endif
    if (ergebnis != 0)
        return errno == EEXIST ? Ergebnis{Art::Vorhanden} : Ergebnis::fehler(errno);
    synchronisiere_ordner(pfad);
    return {};
}

struct Ersatzdatei::Daten {
    explicit Daten(QByteArray ziel) : temp(std::move(ziel)) {}
    TemporaereDatei temp;
    bool bereit = false;
};

namespace {
// The file a save to `pfad` replaces: a link is followed to its target (at
// most 128 steps, like QSaveFile), so the link stays a link.
QByteArray _ersetztes_ziel(const QString& pfad) {
    QFileInfo info(pfad);
    for (int tiefe = 0; tiefe < 128 && info.isSymLink(); ++tiefe)
        info.setFile(info.symLinkTarget());
    return _name(info.isSymLink() ? pfad : info.filePath());
}
} // namespace

Ersatzdatei::Ersatzdatei(const QString& pfad)
    : m_d(std::make_unique<Daten>(_ersetztes_ziel(pfad))) {}

Ersatzdatei::~Ersatzdatei() = default;

Ergebnis Ersatzdatei::oeffne() {
    const QByteArray& ziel = m_d->temp.ziel();
    struct stat info {};
    if (::stat(ziel.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return Ergebnis::fehler(EISDIR);
        // A file the user made read-only stays as it is.
        if (::access(ziel.constData(), W_OK) != 0)
            return Ergebnis::fehler(errno);
        return m_d->temp.erzeuge(info.st_mode & 0777, true);
    }
    return m_d->temp.erzeuge(0666, false);
}

Ergebnis Ersatzdatei::schreibe(QByteArrayView stueck) {
    const auto [geschrieben, fehler] = _schreibe_alles(m_d->temp.fd(), stueck);
    return fehler == 0 ? Ergebnis{} : Ergebnis::fehler(fehler);
}

Ergebnis Ersatzdatei::bereitstellen() {
    if (::fsync(m_d->temp.fd()) != 0)
        return Ergebnis::fehler(errno);
    if (Ergebnis e = m_d->temp.benenne(); !e)
        return e;
    m_d->bereit = true;
    return {};
}

Ergebnis setze_gemeinsam_ein(Ersatzdatei& erste, Ersatzdatei& zweite, int& fehlgeschlagen) {
    fehlgeschlagen = 0;
    TemporaereDatei& a = erste.m_d->temp;
    TemporaereDatei& b = zweite.m_d->temp;
    if (!erste.m_d->bereit || !zweite.m_d->bereit)
        return Ergebnis::fehler(EINVAL);

    // The first target's old file, locked while it stands under the
    // temporary name, so no clean-up takes it before it is swapped back or
    // removed.
    const Deskriptor alt(
        ::open(a.ziel().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    const bool alt_da = alt.offen() && ::fstat(alt.fd(), &info) == 0 && S_ISREG(info.st_mode);
    if (alt_da)
        ::flock(alt.fd(), LOCK_EX | LOCK_NB);
    bool getauscht = false;
#ifdef RENAME_EXCHANGE
    if (alt_da) {
        getauscht = ::renameat2(AT_FDCWD, a.name().constData(), AT_FDCWD, a.ziel().constData(),
                                RENAME_EXCHANGE) == 0;
        if (!getauscht && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
            errno != ENOENT)
            return Ergebnis::fehler(errno);
    }
#endif
    // Now the temporary name holds the old file (removed with it at the end)...
    if (!getauscht) {
        // ... or there was none, or the names can't be exchanged.
        if (::rename(a.name().constData(), a.ziel().constData()) != 0)
            return Ergebnis::fehler(errno);
        a.vergiss_namen();
    }

    if (::rename(b.name().constData(), b.ziel().constData()) != 0) {
        const int fehler = errno;
        fehlgeschlagen = 1;
#ifdef RENAME_EXCHANGE
        // The old first file back in its place; the new one goes with the
        // temporary name.
        if (getauscht)
            ::renameat2(AT_FDCWD, a.name().constData(), AT_FDCWD, a.ziel().constData(),
                        RENAME_EXCHANGE);
#endif
        if (!getauscht && !alt_da)
            ::unlink(a.ziel().constData());
        return Ergebnis::fehler(fehler);
    }
    b.vergiss_namen();
    if (getauscht) { // the old first file, still locked
        ::unlink(a.name().constData());
        a.vergiss_namen();
    }
    synchronisiere_ordner(QFile::decodeName(a.ziel()));
    if (_ordner_von(a.ziel()) != _ordner_von(b.ziel()))
        synchronisiere_ordner(QFile::decodeName(b.ziel()));
    return {};
}

Ergebnis Ersatzdatei::einsetzen() {
    if (!m_d->bereit)
        return Ergebnis::fehler(EINVAL);
    if (::rename(m_d->temp.name().constData(), m_d->temp.ziel().constData()) != 0)
        return Ergebnis::fehler(errno);
    m_d->temp.vergiss_namen();
    synchronisiere_ordner(QFile::decodeName(m_d->temp.ziel()));
    return {};
}

void synchronisiere_ordner(const QString& pfad) noexcept {
    const QByteArray ordner = _name(QFileInfo(pfad).absolutePath());
    const Deskriptor d(::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.offen())
        ::fsync(d.fd());
}

bool entferne_wenn_unbenutzt(const QString& pfad) noexcept {
    const QByteArray name = _name(pfad);
    // Only a regular file (no link, no pipe) that no running save holds locked.
    const Deskriptor d(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!d.offen())
        return false;
    struct stat info {};
    if (::fstat(d.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::flock(d.fd(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // Got the lock: its save has ended. When it ended well, the name is gone
    // (renamed to the target); it must still be this file.
    struct stat unter_dem_namen {};
    if (::lstat(name.constData(), &unter_dem_namen) != 0 || unter_dem_namen.st_dev != info.st_dev ||
        unter_dem_namen.st_ino != info.st_ino)
        return false;
    if (!_unbenannt_moeglich(_ordner_von(name)) && ::time(nullptr) - info.st_mtime < 60)
        return false;
    return ::unlink(name.constData()) == 0;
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

} // namespace zw::plattform
