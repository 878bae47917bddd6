#pragma once

// What the overview's benchmarks share: the process's CPU time and peak
// memory, and the names and grades of a school's logs.

#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace zw::bench {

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
