#pragma once

#include <QString>

#include <system_error>

namespace zw {

// A German description of an operating-system error, independent of the
// locales installed on the machine.
QString systemfehler_text(std::error_code ec);
QString systemfehler_text(int errno_wert);

} // namespace zw
