// Reading and appending to files, and the lock of a path, on Linux and
// other Unix systems (see dateien.h).

#include "plattform/unix_intern.h"

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <sys/file.h>

namespace zw::plattform {

using namespace unix_intern;

namespace {

// Opens `pfad` for reading into `d` if it is an ordinary file, its size in
// `info`. O_NONBLOCK: opening a FIFO without a writer must not wait; the
// type check on the open descriptor then turns away everything but a file.
Ergebnis _oeffne_gewoehnliche(const QString& pfad, Deskriptor& d, struct stat& info) {
    const QByteArray name = _name(pfad);
    d.setze(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!d.offen())
        return errno == ENOENT ? _fehlt(name) : Ergebnis::fehler(errno);
    if (::fstat(d.fd(), &info) != 0)
        return Ergebnis::fehler(errno);
    if (S_ISDIR(info.st_mode))
        return Ergebnis::fehler(EISDIR);
    if (!S_ISREG(info.st_mode))
        return {Art::KeineGewoehnlicheDatei};
    return {};
}

} // namespace

Ergebnis lies_gewoehnliche_datei(const QString& pfad, qint64 hoechstens, QByteArray& inhalt) {
    inhalt.clear();
    Deskriptor d;
    struct stat info {};
    if (const Ergebnis e = _oeffne_gewoehnliche(pfad, d, info); !e)
        return e;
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

namespace {

// Reads up to `anzahl` bytes at `stelle` (fewer only at the file's end).
Ergebnis _lies_ab(int fd, qint64 stelle, qint64 anzahl, QByteArray& bytes) {
    bytes.resize(static_cast<qsizetype>(anzahl));
    qsizetype gelesen = 0;
    while (gelesen < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + gelesen, static_cast<std::size_t>(bytes.size() - gelesen),
                    static_cast<off_t>(stelle + gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return Ergebnis::fehler(errno);
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    bytes.truncate(gelesen);
    return {};
}

} // namespace

Ergebnis lies_anfang_und_ende(const QString& pfad, qint64 anfang, qint64 ende,
                              AnfangUndEnde& teile) {
    teile = {};
    Deskriptor d;
    struct stat info {};
    if (const Ergebnis e = _oeffne_gewoehnliche(pfad, d, info); !e)
        return e;
    teile.groesse = info.st_size;
    anfang = std::max<qint64>(0, anfang);
    ende = std::max<qint64>(0, ende);
    if (const Ergebnis e = _lies_ab(d.fd(), 0, std::min(anfang, teile.groesse), teile.anfang); !e)
        return e;
    if (teile.groesse <= anfang) {
        teile.ende = teile.anfang.right(std::min<qsizetype>(teile.anfang.size(), ende));
        return {};
    }
    const qint64 von = std::max<qint64>(0, teile.groesse - ende);
    return _lies_ab(d.fd(), von, teile.groesse - von, teile.ende);
}

Eintrag eintrag_an(const QString& pfad) noexcept {
    struct stat info {};
    if (::lstat(_name(pfad).constData(), &info) != 0)
        return Eintrag::Fehlt;
    if (S_ISREG(info.st_mode))
        return Eintrag::Datei;
    if (S_ISDIR(info.st_mode))
        return Eintrag::Ordner;
    if (S_ISLNK(info.st_mode))
        return Eintrag::Verweis;
    return S_ISFIFO(info.st_mode) ? Eintrag::Pipe : Eintrag::Anderes;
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

Ergebnis PfadSperre::nimm(const QString& pfad, int frist_ms) {
    const QByteArray name = _name(pfad) + ".sperrdatei";
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EACCES || errno == EROFS || errno == EPERM)
            return {};
        return Ergebnis::fehler(errno);
    }
    Sperre sperre(fd, frist_ms);
    if (!sperre.erhalten()) {
        ::close(fd);
        return {Art::Gesperrt};
    }
    sperre.behalte();
    m_fd = fd;
    return {};
}

} // namespace zw::plattform
