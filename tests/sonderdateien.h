#pragma once

// Things at a path where the program expects a file it reads: a FIFO with and
// without a writer, a link to /dev/zero, a folder, a link to nothing, a file
// over the reader's bound. Put in place for a test and checked afterwards to
// be unchanged (nothing taken out of the FIFO, nothing written anywhere).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zw::test {

enum class Sonderdatei {
    FifoOhneSchreiber,
    FifoMitSchreiber,
    GeraetNull,
    Ordner,
    VerweisOhneZiel,
    UeberDerGrenze,
};

// The German reason every reader gives for it (after "…: "); empty for
// UeberDerGrenze, whose text depends on the reader.
inline QString grund_fuer(Sonderdatei art) {
    switch (art) {
    case Sonderdatei::FifoOhneSchreiber:
    case Sonderdatei::FifoMitSchreiber:
    case Sonderdatei::GeraetNull:
        return QStringLiteral("Das Ziel ist keine gewöhnliche Datei.");
    case Sonderdatei::Ordner:
        return QStringLiteral("Das Ziel ist ein Ordner.");
    case Sonderdatei::VerweisOhneZiel:
        return QStringLiteral("Sie ist ein Verweis (Link) auf eine Datei, die es nicht gibt.");
    case Sonderdatei::UeberDerGrenze:
        break;
    }
    return QString();
}

// Adds one row per kind to a table with the column "art".
inline void sonderdateien_zeilen() {
    QTest::newRow("fifo ohne schreiber") << Sonderdatei::FifoOhneSchreiber;
    QTest::newRow("fifo mit schreiber") << Sonderdatei::FifoMitSchreiber;
    QTest::newRow("verweis auf /dev/zero") << Sonderdatei::GeraetNull;
    QTest::newRow("ordner") << Sonderdatei::Ordner;
    QTest::newRow("verweis ohne ziel") << Sonderdatei::VerweisOhneZiel;
    QTest::newRow("über der grenze") << Sonderdatei::UeberDerGrenze;
}

class SonderdateiAn {
public:
    // `grenze`: the reader's bound in bytes; the file over it is sparse, so
    // even hundreds of MB cost no disk space.
    SonderdateiAn(const QString& pfad, Sonderdatei art, qint64 grenze)
        : m_pfad(pfad), m_name(QFile::encodeName(pfad)), m_art(art), m_groesse(grenze + 1) {
        QDir().mkpath(QFileInfo(pfad).path());
        switch (art) {
        case Sonderdatei::FifoOhneSchreiber:
            m_ok = ::mkfifo(m_name.constData(), 0644) == 0;
            break;
        case Sonderdatei::FifoMitSchreiber:
            // Held open for writing (and reading, so the open does not wait),
            // with bytes waiting in the pipe.
            m_ok = ::mkfifo(m_name.constData(), 0644) == 0 &&
                   (m_schreiber = ::open(m_name.constData(), O_RDWR | O_NONBLOCK)) >= 0 &&
                   ::write(m_schreiber, IM_ROHR, sizeof IM_ROHR) == ssize_t(sizeof IM_ROHR);
            break;
        case Sonderdatei::GeraetNull:
            m_ok = QFile::link(QStringLiteral("/dev/zero"), pfad);
            break;
        case Sonderdatei::Ordner:
            m_ok = QDir().mkdir(pfad);
            break;
        case Sonderdatei::VerweisOhneZiel:
            m_ok = QFile::link(pfad + QStringLiteral(".gibt-es-nicht"), pfad);
            break;
        case Sonderdatei::UeberDerGrenze: {
            QFile datei(pfad);
            m_ok = datei.open(QIODevice::WriteOnly) && datei.resize(m_groesse);
            break;
        }
        }
    }
    ~SonderdateiAn() {
        if (m_schreiber >= 0)
            ::close(m_schreiber);
        if (m_art == Sonderdatei::Ordner)
            QDir().rmdir(m_pfad);
        else
            QFile::remove(m_pfad);
    }
    SonderdateiAn(const SonderdateiAn&) = delete;
    SonderdateiAn& operator=(const SonderdateiAn&) = delete;

    bool angelegt() const { return m_ok; }

    // Still what it was: nothing read out of the pipe, nothing written.
    bool unveraendert() const {
        struct stat info {};
        if (::lstat(m_name.constData(), &info) != 0)
            return false;
        switch (m_art) {
        case Sonderdatei::FifoOhneSchreiber:
            return S_ISFIFO(info.st_mode);
        case Sonderdatei::FifoMitSchreiber: {
            char gelesen[sizeof IM_ROHR + 1];
            return S_ISFIFO(info.st_mode) &&
                   ::read(m_schreiber, gelesen, sizeof gelesen) == ssize_t(sizeof IM_ROHR);
        }
        case Sonderdatei::GeraetNull:
        case Sonderdatei::VerweisOhneZiel:
            return S_ISLNK(info.st_mode);
        case Sonderdatei::Ordner:
            return S_ISDIR(info.st_mode) && QDir(m_pfad).isEmpty();
        case Sonderdatei::UeberDerGrenze:
            return S_ISREG(info.st_mode) && info.st_size == m_groesse;
        }
        return false;
    }

private:
    static constexpr char IM_ROHR[] = "unberührt";
    QString m_pfad;
    QByteArray m_name;
    Sonderdatei m_art;
    qint64 m_groesse;
    int m_schreiber = -1;
    bool m_ok = false;
};

} // namespace zw::test

Q_DECLARE_METATYPE(zw::test::Sonderdatei)
