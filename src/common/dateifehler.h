#pragma once

#include <QString>

#include <system_error>

class QFileDevice;

namespace zw::plattform {
struct Ergebnis;
}

namespace zw {

// A German description of an operating-system error, independent of the
// locales installed on the machine.
QString systemfehler_text(std::error_code ec);
QString systemfehler_text(int errno_wert);

// Why an operation on a file failed, in German: from errno where the program
// knows the error (the C library's own texts follow the system locale), else
// Qt's (translated) errorString().
QString dateifehler_text(const QFileDevice& datei, int errno_wert);

// Why a platform operation (common/plattform.h) did not happen, in German.
QString grund_text(const plattform::Ergebnis& ergebnis);

} // namespace zw
