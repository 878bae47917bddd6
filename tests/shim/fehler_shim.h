#pragma once

// Starting a helper process under the fault shim (zw_fehler_shim.cpp), which
// makes the system calls named in ZW_FEHLER fail. A test that uses it gets
// ZW_FEHLER_SHIM (the shim's path) from its CMake target.

#include <QProcessEnvironment>
#include <QString>

namespace zw::test {

// This process's environment with the shim preloaded and `zw_fehler` as the
// faults to make.
inline QProcessEnvironment umgebung_mit_fehlern(const QString& zw_fehler) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZW_FEHLER_SHIM));
    // In the sanitizer build the shim stands before the ASan runtime in the
    // library list; its calls still reach the runtime's interceptors.
    if (umgebung.contains(QStringLiteral("ASAN_OPTIONS")))
        umgebung.insert(QStringLiteral("ASAN_OPTIONS"),
                        umgebung.value(QStringLiteral("ASAN_OPTIONS")) +
                            QStringLiteral(":verify_asan_link_order=0"));
    umgebung.insert(QStringLiteral("ZW_FEHLER"), zw_fehler);
    return umgebung;
}

} // namespace zw::test
