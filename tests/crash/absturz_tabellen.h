#pragma once

// The tables and records that the crash helper writes in its loop, shared
// with the test that kills it and checks what is left.

#include "grading/diktat.h"
#include "grading/punkte.h"

#include <QString>

namespace zw::test {

inline constexpr int KANDIDATEN = 6;

inline Schluessel kandidat_schluessel(int i) {
    return {{1, 99.0 - i * 0.5}, {2, 80.0 - i}, {3, 65.0}, {4, 48.0}, {5, 21.0}, {6, -1.0 * i}};
}

// Tables of a few hundred bytes up to several KiB, so a torn file would show.
inline DiktatGrenzen kandidat_grenzen(int i) {
    DiktatGrenzen grenzen;
    for (int k = 0; k < 10 + i * 40; ++k)
        grenzen.setze(QStringLiteral("Stufe %1 %2").arg(k).arg(QString(i + 1, QLatin1Char('x'))),
                      k * 0.5);
    return grenzen;
}

// Names from 50 bytes to about 20 KiB, so records cross 4 KiB pages and a kill
// can stop a write between two of them.
inline QString kandidat_name(int i) {
    return QString(50 + (i * 7919) % 20000, QChar(u'a' + i % 26));
}

} // namespace zw::test
