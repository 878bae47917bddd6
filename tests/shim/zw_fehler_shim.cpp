// LD_PRELOAD shim that makes system calls on files in the data directory
// fail the way a sick disk does, for errors a tmpfs can't produce (I/O errors
// in fsync or rename, quotas). Set by ZW_FEHLER, a comma-separated list of
//   write=ERRNO[@BYTES]   writes fail with ERRNO once BYTES (default 0) went through
//   fsync=ERRNO  fdatasync=ERRNO  link=ERRNO  linkat=ERRNO  rename=ERRNO
//   tmpfile=ERRNO  open(2) of an unnamed temporary file (O_TMPFILE) fails,
//                  as on a file system without them
// with ERRNO one of ENOSPC, EDQUOT, EFBIG, EIO, EPERM, EOPNOTSUPP, EXDEV, EEXIST,
// ESTALE, EROFS, ENOTCONN, EAGAIN, and
//   kill=N   the process kills itself (SIGKILL) at its N-th rename into the
//            data directory (rename or renameat2), before that rename
// Only files whose path contains "/.zensurwerk_demo/" are affected, and
// those whose path contains ZW_FEHLER_AUCH when it is set (a folder the
// teacher chose, for saves outside the data directory).
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char ORDNER[] = "/.zensurwerk_demo";

int fehlernummer(const char* name) {
    static const struct {
        const char* name;
        int nummer;
    } nummern[] = {{"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},     {"EFBIG", EFBIG},
                   {"EIO", EIO},       {"EPERM", EPERM},       {"EOPNOTSUPP", EOPNOTSUPP},
                   {"EXDEV", EXDEV},   {"EEXIST", EEXIST},     {"ESTALE", ESTALE},
                   {"EROFS", EROFS},   {"ENOTCONN", ENOTCONN}, {"EAGAIN", EAGAIN}};
    for (const auto& n : nummern) {
        const size_t laenge = strlen(n.name);
        if (strncmp(name, n.name, laenge) == 0 && !isalnum((unsigned char)name[laenge]))
            return n.nummer;
    }
    return 0;
}

// The errno configured for `aufruf`, 0 when none; `bytes` gets the @ value.
int fehler_fuer(const char* aufruf, long* bytes) {
    const char* liste = getenv("ZW_FEHLER");
    const size_t laenge = strlen(aufruf);
    for (const char* p = liste; p && *p;) {
        if (strncmp(p, aufruf, laenge) == 0 && p[laenge] == '=') {
            const char* wert = p + laenge + 1;
            const char* at = strchr(wert, '@');
            const char* komma = strchr(wert, ',');
            if (bytes)
                *bytes = at && (!komma || at < komma) ? atol(at + 1) : 0;
            return fehlernummer(wert);
        }
        p = strchr(p, ',');
        if (p)
            ++p;
    }
    return 0;
}

// Whether `pfad` lies in the data directory or in ZW_FEHLER_AUCH.
int betroffen(const char* pfad) {
    const char* auch = getenv("ZW_FEHLER_AUCH");
    return std::strstr(pfad, ORDNER) != nullptr || (auch && *auch && std::strstr(pfad, auch));
}

int im_datenordner(int fd) {
    char link[64], ziel[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, ziel, sizeof ziel - 1);
    if (n <= 0)
        return 0;
    ziel[n] = 0;
    return betroffen(ziel);
}

int pfad_im_datenordner(const char* pfad) {
    return pfad && betroffen(pfad);
}

long geschrieben_gesamt = 0;

} // namespace

#define ORIGINAL(typ, name, ...)                                                                   \
    typedef typ (*name##_t)(__VA_ARGS__);                                                          \
    static name##_t original_##name;                                                               \
    if (!original_##name)                                                                          \
        original_##name = reinterpret_cast<name##_t>(dlsym(RTLD_NEXT, #name));

extern "C" ssize_t write(int fd, const void* puffer, size_t anzahl) {
    ORIGINAL(ssize_t, write, int, const void*, size_t)
    long grenze = 0;
    const int fehler = fehler_fuer("write", &grenze);
    if (fehler && im_datenordner(fd)) {
        if (geschrieben_gesamt >= grenze) {
            errno = fehler;
            return -1;
        }
        if (static_cast<long>(anzahl) > grenze - geschrieben_gesamt)
            anzahl = static_cast<size_t>(grenze - geschrieben_gesamt);
        const ssize_t n = original_write(fd, puffer, anzahl);
        if (n > 0)
            geschrieben_gesamt += n;
        return n;
    }
    return original_write(fd, puffer, anzahl);
}

extern "C" int open(const char* pfad, int flags, ...) {
    ORIGINAL(int, open, const char*, int, ...)
    mode_t modus = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list argumente;
        va_start(argumente, flags);
        modus = va_arg(argumente, mode_t);
        va_end(argumente);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        const int fehler = fehler_fuer("tmpfile", nullptr);
        if (fehler && pfad_im_datenordner(pfad)) {
            errno = fehler;
            return -1;
        }
    }
    return original_open(pfad, flags, modus);
}

extern "C" int fsync(int fd) {
    ORIGINAL(int, fsync, int)
    const int fehler = fehler_fuer("fsync", nullptr);
    if (fehler && im_datenordner(fd)) {
        errno = fehler;
        return -1;
    }
    return original_fsync(fd);
}

extern "C" int fdatasync(int fd) {
    ORIGINAL(int, fdatasync, int)
    const int fehler = fehler_fuer("fdatasync", nullptr);
    if (fehler && im_datenordner(fd)) {
        errno = fehler;
        return -1;
    }
    return original_fdatasync(fd);
}

extern "C" int link(const char* alt, const char* neu) {
    ORIGINAL(int, link, const char*, const char*)
    const int fehler = fehler_fuer("link", nullptr);
    if (fehler && pfad_im_datenordner(neu)) {
        errno = fehler;
        return -1;
    }
    return original_link(alt, neu);
}

extern "C" int linkat(int altfd, const char* alt, int neufd, const char* neu, int flags) {
    ORIGINAL(int, linkat, int, const char*, int, const char*, int)
    const int fehler = fehler_fuer("linkat", nullptr);
    if (fehler && pfad_im_datenordner(neu)) {
        errno = fehler;
        return -1;
    }
    return original_linkat(altfd, alt, neufd, neu, flags);
}

// Counts a rename into the data directory and kills the process at the
// configured one: a kill that falls between two renames, every time.
static long umbenennungen = 0;

static void vielleicht_toeten(const char* neu) {
    const char* liste = getenv("ZW_FEHLER");
    const char* kill = liste ? strstr(liste, "kill=") : nullptr;
    if (kill && pfad_im_datenordner(neu) && ++umbenennungen == atol(kill + 5))
        ::kill(getpid(), SIGKILL);
}

extern "C" int renameat2(int altfd, const char* alt, int neufd, const char* neu,
                         unsigned int flags) {
    ORIGINAL(int, renameat2, int, const char*, int, const char*, unsigned int)
    vielleicht_toeten(neu);
    return original_renameat2(altfd, alt, neufd, neu, flags);
}

extern "C" int rename(const char* alt, const char* neu) {
    ORIGINAL(int, rename, const char*, const char*)
    vielleicht_toeten(neu);
    const int fehler = fehler_fuer("rename", nullptr);
    if (fehler && pfad_im_datenordner(neu)) {
        errno = fehler;
        return -1;
    }
    return original_rename(alt, neu);
}
