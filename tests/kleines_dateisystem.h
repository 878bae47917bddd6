#pragma once

// A small tmpfs that a test mounts for itself, to meet a really full disk.
// Mounting needs root (CI runs as root); tests skip with a message otherwise.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace zw::test {

class KleinesDateisystem {
public:
    // `bytes` of space (a multiple of 4 KiB); `inodes` limits the number of
    // files and folders when not 0. Mounted on a temporary folder of its own,
    // or on the existing folder `ort`.
    explicit KleinesDateisystem(qint64 bytes, int inodes = 0, const QString& ort = {})
        : m_ort(ort) {
        if (m_ort.isEmpty()) {
            if (!m_ordner.isValid())
                return;
            m_ort = m_ordner.path();
        }
        m_optionen = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (inodes > 0)
            m_optionen += ",nr_inodes=" + QByteArray::number(inodes);
        m_eingehaengt = ::mount("tmpfs", QFile::encodeName(m_ort).constData(), "tmpfs", 0,
                                m_optionen.constData()) == 0;
        m_fehler = m_eingehaengt ? 0 : errno;
    }
    ~KleinesDateisystem() {
        if (m_eingehaengt)
            ::umount2(QFile::encodeName(m_ort).constData(), MNT_DETACH);
    }
    KleinesDateisystem(const KleinesDateisystem&) = delete;
    KleinesDateisystem& operator=(const KleinesDateisystem&) = delete;

    bool eingehaengt() const { return m_eingehaengt; }
    int fehler() const { return m_fehler; }
    QString pfad() const { return m_ort; }

    // Mounts it again read-only, with what it holds; true when that worked.
    bool nur_lesbar() const {
        return m_eingehaengt && ::mount("tmpfs", QFile::encodeName(m_ort).constData(), "tmpfs",
                                        MS_REMOUNT | MS_RDONLY, m_optionen.constData()) == 0;
    }

    // Fills the remaining space with the file `name`; returns its size.
    qint64 fuelle(const QString& name = QStringLiteral("fueller")) const {
        const int fd = ::open(QFile::encodeName(pfad() + QLatin1Char('/') + name).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        const QByteArray block(4096, 'x');
        qint64 summe = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0)
                break;
            summe += n;
        }
        ::close(fd);
        return summe;
    }

private:
    QTemporaryDir m_ordner;
    QString m_ort;
    QByteArray m_optionen;
    bool m_eingehaengt = false;
    int m_fehler = 0;
};

// Mounts or skips the test.
#define ZW_KLEINES_DATEISYSTEM(name, ...)                                                          \
    zw::test::KleinesDateisystem name(__VA_ARGS__);                                                \
    if (!name.eingehaengt())                                                                       \
        QSKIP(qPrintable(QStringLiteral("Kein tmpfs einhängbar (%1); das geht nur als root.")      \
                             .arg(QString::fromLocal8Bit(strerror(name.fehler())))));

// Sets HOME for the life of the object, so the data directory lies elsewhere.
class HomeAuf {
public:
    explicit HomeAuf(const QString& ordner) : m_vorher(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(ordner));
    }
    ~HomeAuf() { qputenv("HOME", m_vorher); }

private:
    QByteArray m_vorher;
};

// HOME on a small tmpfs of its own while the object lives, for tests that
// run both on the disk and on a tmpfs.
class HomeAufKleinemDateisystem {
public:
    // Mounts `bytes` and points HOME there when `an`; else changes nothing.
    // False when it should be mounted and can't.
    bool richte_ein(bool an, qint64 bytes) {
        if (!an)
            return true;
        m_platte.emplace(bytes);
        if (!m_platte->eingehaengt())
            return false;
        m_home.emplace(m_platte->pfad());
        return true;
    }

private:
    std::optional<KleinesDateisystem> m_platte;
    std::optional<HomeAuf> m_home; // goes first: HOME back before the unmount
};

// HOME on a small tmpfs when `an`, or skips the test.
#define ZW_HOME_AUF_TMPFS_WENN(name, an, bytes)                                                    \
    zw::test::HomeAufKleinemDateisystem name;                                                      \
    if (!name.richte_ein(an, bytes))                                                               \
        QSKIP("Kein tmpfs einhängbar; das geht nur als root.");

} // namespace zw::test
