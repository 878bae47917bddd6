#pragma once

// Test entry point: every test binary runs with HOME pointing at a fresh
// temporary directory, so the data directory never touches a real home.

#include "common/pfade.h"
#include "plattform/namen.h"
#include <QApplication>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace zw::test {

// Removes the data directory and everything in it.
inline void leere_datenverzeichnis() {
    QDir(QDir::homePath() + QStringLiteral("/.zensurwerk_demo")).removeRecursively();
}

// The bytes of a file in the data directory, or "<fehlt>" when it can't be read.
inline QByteArray lies_datendatei(const char* datei) {
    QFile f(zw::datenpfad(datei));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Writes a file in the data directory, creating the directory first.
inline void lege_datendatei_an(const char* datei, const QByteArray& bytes) {
    QDir().mkpath(zw::config_dir());
    QFile f(zw::datenpfad(datei));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The program's temporary name for the file name `ziel` with `endung` (six
// letters or digits), as a killed save leaves it (see plattform/namen.h).
inline QString temporaerer_name(const QString& ziel, const char* endung = "Ab12Cd") {
    return QFile::decodeName(zw::plattform::temporaerer_name(QFile::encodeName(ziel), endung));
}

// The names without the result logs' lock files, which stay beside the logs
// by design (see plattform::PfadSperre).
inline QStringList ohne_sperrdateien(QStringList namen) {
    // The locks of paths and the instance lock.
    namen.removeIf([](const QString& name) {
        return name.endsWith(u".sperrdatei") || name == QLatin1String(zw::INSTANZ_SPERRDATEI);
    });
    return namen;
}

} // namespace zw::test

#define ZW_TEST_MAIN(TestKlasse) ZW_TEST_MAIN_MIT(TestKlasse, QApplication)

// The same with another application class, such as the program's own.
#define ZW_TEST_MAIN_MIT(TestKlasse, AnwendungsKlasse)                                             \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir home;                                                                        \
        if (!home.isValid())                                                                       \
            return 2;                                                                              \
        qputenv("HOME", home.path().toUtf8());                                                     \
        /* The desktop folders (the trash among them) then follow HOME too. */                     \
        for (const char* xdg :                                                                     \
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})             \
            qunsetenv(xdg);                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        AnwendungsKlasse app(argc, argv);                                                          \
        TestKlasse test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
