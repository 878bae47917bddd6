#pragma once

// What the benchmarks share: a home folder of their own, the process's CPU
// time and peak memory, the event loop's longest gap, and the names and
// grades of a school's logs.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <sys/resource.h>
#include <time.h>

namespace zw::bench {

// For main(), before the application is made: HOME in `home` (a benchmark
// never touches the real one) and Qt's offscreen platform unless the caller
// chose one. False when the folder could not be made.
inline bool eigenes_zuhause(const QTemporaryDir& home) {
    if (!home.isValid())
        return false;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

// CPU time of the process (user + system) in ms: on a busy machine the wall
// clock also counts the time other processes had the cores.
inline double cpu_ms() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// The peak memory of the process so far, in KiB.
inline long maxrss_kb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// CPU time of the calling thread in ns.
inline qint64 thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest gap between two turns of the event loop: on the wall clock
// (what the user sees, other processes' turns on the cores included) and in
// the GUI thread's own CPU time (the work that blocked it).
class Herzschlag {
public:
    Herzschlag() {
        m_takt.setInterval(0);
        QObject::connect(&m_takt, &QTimer::timeout, [this] {
            const qint64 jetzt = m_uhr.nsecsElapsed();
            const qint64 cpu = thread_cpu_ns();
            m_max = std::max(m_max, jetzt - m_zuletzt);
            m_cpu_max = std::max(m_cpu_max, cpu - m_cpu_zuletzt);
            m_zuletzt = jetzt;
            m_cpu_zuletzt = cpu;
        });
    }
    void start() {
        m_max = m_cpu_max = 0;
        m_uhr.start();
        m_zuletzt = 0;
        m_cpu_zuletzt = thread_cpu_ns();
        m_takt.start();
    }
    void stop() {
        m_takt.stop();
        // The gap up to now counts as well.
        m_max = std::max(m_max, m_uhr.nsecsElapsed() - m_zuletzt);
        m_cpu_max = std::max(m_cpu_max, thread_cpu_ns() - m_cpu_zuletzt);
    }
    qint64 max_ns() const { return m_max; }
    qint64 cpu_max_ns() const { return m_cpu_max; }

private:
    QTimer m_takt;
    QElapsedTimer m_uhr;
    qint64 m_zuletzt = 0, m_max = 0, m_cpu_zuletzt = 0, m_cpu_max = 0;
};

// First and last names of a school's pupils, umlauts and all: 30 × 30 names.
inline const QStringList VORNAMEN = {
    QStringLiteral("Lena"),     QStringLiteral("Jonas"),  QStringLiteral("Ömer"),
    QStringLiteral("Zoë"),      QStringLiteral("Jürgen"), QStringLiteral("Marie-Luise"),
    QStringLiteral("Ängelika"), QStringLiteral("Mats"),   QStringLiteral("Sören"),
    QStringLiteral("Leonie"),   QStringLiteral("Büşra"),  QStringLiteral("Luca"),
    QStringLiteral("Anna"),     QStringLiteral("Ben"),    QStringLiteral("Fatma"),
    QStringLiteral("Élodie"),   QStringLiteral("Paul"),   QStringLiteral("Malte"),
    QStringLiteral("Greta"),    QStringLiteral("Noah"),   QStringLiteral("Ida"),
    QStringLiteral("Yusuf"),    QStringLiteral("Hannah"), QStringLiteral("Till"),
    QStringLiteral("Mia"),      QStringLiteral("Emil"),   QStringLiteral("Frieda"),
    QStringLiteral("Milan"),    QStringLiteral("Nele"),   QStringLiteral("Ole")};
inline const QStringList NACHNAMEN = {
    QStringLiteral("Müller"), QStringLiteral("Schmidt"), QStringLiteral("Schröder"),
    QStringLiteral("Weiß"),   QStringLiteral("Öztürk"),  QStringLiteral("Zimmermann"),
    QStringLiteral("Bäcker"), QStringLiteral("Krüger"),  QStringLiteral("Hoffmann"),
    QStringLiteral("Lange"),  QStringLiteral("Groß"),    QStringLiteral("Yılmaz"),
    QStringLiteral("Köhler"), QStringLiteral("Wagner"),  QStringLiteral("Böhm"),
    QStringLiteral("Fuchs"),  QStringLiteral("Jäger"),   QStringLiteral("Vogel"),
    QStringLiteral("Keller"), QStringLiteral("Schäfer"), QStringLiteral("Neumann"),
    QStringLiteral("Nowak"),  QStringLiteral("Roth"),    QStringLiteral("Ludwig"),
    QStringLiteral("Peters"), QStringLiteral("Brandt"),  QStringLiteral("Kühn"),
    QStringLiteral("Sommer"), QStringLiteral("Winter"),  QStringLiteral("Franke")};

// The grades with their tendencies, and the words of the whole grades.
inline const QStringList NOTEN = {QStringLiteral("1"), QStringLiteral("1-"), QStringLiteral("2+"),
                                  QStringLiteral("2"), QStringLiteral("2-"), QStringLiteral("3+"),
                                  QStringLiteral("3"), QStringLiteral("3-"), QStringLiteral("4+"),
                                  QStringLiteral("4"), QStringLiteral("4-"), QStringLiteral("5+"),
                                  QStringLiteral("5"), QStringLiteral("5-"), QStringLiteral("6")};
inline const QStringList WORTE = {QStringLiteral("sehr gut"),     QStringLiteral("gut"),
                                  QStringLiteral("befriedigend"), QStringLiteral("ausreichend"),
                                  QStringLiteral("mangelhaft"),   QStringLiteral("ungenügend")};

// A log's description of the grade `note`: "gut (2-)".
inline QString beschreibung(const QString& note) {
    return WORTE[note.left(1).toInt() - 1] + QStringLiteral(" (") + note + u')';
}

} // namespace zw::bench
