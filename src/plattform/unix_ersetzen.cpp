// Creating and replacing whole files, and the start's clean-up, on Linux and
// other Unix systems (see ersetzen.h).

#include "plattform/unix_intern.h"

#include <QFileInfo>

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

namespace zw::plattform {

using namespace unix_intern;

Ergebnis lege_exklusiv_an(const QString& pfad, QByteArrayView inhalt) {
    TemporaereDatei temp(_name(pfad));
    // For its owner only (see ordner.h).
    if (Ergebnis e = temp.erzeuge(0600, true); !e)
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
    }
    // For its owner only, also where the old file was readable by others.
    return m_d->temp.erzeuge(0600, true);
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

QString Ersatzdatei::schreibpfad() const {
    const TemporaereDatei& t = m_d->temp;
    if (!t.name().isEmpty())
        return QFile::decodeName(t.name());
    // Unnamed until bereitstellen: the process's view of its descriptor
    // opens the same file.
    return QStringLiteral("/proc/self/fd/%1").arg(t.fd());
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

} // namespace zw::plattform
