#pragma once

#include "klassenarbeit/klassenarbeit.h"

namespace zw {

// "Ergebnisse eintragen": one record per graded row of the sheet to its
// mode's result log (name and subject, or topic and kind, trimmed or "-", the
// value, the grade code and text), all in one append: all or none. On
// success the sheet remembers `jetzt` as the time it was entered. Returns
// the number of records; 0 when no row is graded (nothing is written then
// and the sheet stays as it was). Throws Fehler naming the log.
int trage_ergebnisse_ein(Klassenarbeit& blatt, const QDateTime& jetzt);

// The question before entering a sheet a second time, empty for a sheet
// that has not been entered yet.
QString nochmal_eintragen_frage(const Klassenarbeit& blatt);

} // namespace zw
