// Swapping two folders on Linux (see ordnertausch.h): renameat2 with
// RENAME_EXCHANGE, one system call. Other Unix systems have no such call and
// report ENOSYS.

#include "plattform/ersetzen.h"
#include "plattform/ordnertausch.h"
#include "plattform/unix_intern.h"

#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace zw::plattform {

using namespace unix_intern;

namespace {

Ergebnis _pruefe_ordner(const QByteArray& name) {
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? Ergebnis{Art::Fehlt} : Ergebnis::fehler(errno);
    if (!S_ISDIR(info.st_mode))
        return Ergebnis::fehler(ENOTDIR);
    return {};
}

} // namespace

Ergebnis tausche_ordner(const QString& a, const QString& b) {
    const QByteArray name_a = _name(a);
    const QByteArray name_b = _name(b);
    if (Ergebnis e = _pruefe_ordner(name_a); !e)
        return e;
    if (Ergebnis e = _pruefe_ordner(name_b); !e)
        return e;
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, name_a.constData(), AT_FDCWD, name_b.constData(), RENAME_EXCHANGE) !=
        0)
        return Ergebnis::fehler(errno);
#else
    return Ergebnis::fehler(ENOSYS);
#endif
    synchronisiere_ordner(a);
    if (QFileInfo(a).absolutePath() != QFileInfo(b).absolutePath())
        synchronisiere_ordner(b);
    return {};
}

} // namespace zw::plattform
