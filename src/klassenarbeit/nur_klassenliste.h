#pragma once

#include "klassenarbeit/klassenarbeit.h"

namespace zw {

// Whether a sheet holds nothing but a class list loaded into it, so closing
// its window, or the window turning to another sheet, removes it instead of
// leaving a sheet of bare names behind:
// `anfang` is the sheet as the window first showed it, `geladen` the sheet
// right after the class list (or the gradebook group's pupils) was loaded,
// `jetzt` the sheet now. True when `anfang` was blank (no name, value, task,
// title or topic, never entered), the load changed only the rows, the class
// and the group, and nothing changed since (`jetzt` == `geladen`): a title,
// a value, a task, a date or a row deleted keeps the sheet.
bool nur_geladene_klassenliste(const Klassenarbeit& anfang, const Klassenarbeit& geladen,
                               const Klassenarbeit& jetzt);

} // namespace zw
