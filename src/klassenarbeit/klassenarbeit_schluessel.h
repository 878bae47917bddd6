#pragma once

#include "klassenarbeit/klassenarbeit.h"

namespace zw {

// A sheet grades by its own copy of the program's table (made with the
// sheet, changed only in the sheet). Whether that copy is still the
// program's table in force now (read from its file, never written):
// points compare the bounds of the grades 1 to 6, dictation the limits with
// their codes and order.
bool wie_programm(const Klassenarbeit& blatt);

// The note that says so while it isn't, by mode.
QString eigener_schluessel_text(Modus modus);

} // namespace zw
