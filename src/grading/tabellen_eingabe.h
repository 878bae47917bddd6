#pragma once

#include "grading/diktat.h"
#include "grading/punkte.h"

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace zw {

// The rules of the table dialogs, once for every place that edits a
// grading table (the views' tables and a class sheet's own key): the fields'
// texts as typed become a table, or the German message that refuses them.
// Every field is read first, so a text that is no number is named before a
// wrong order.

// A table read from the fields; `fehler` empty when it was taken.
struct SchluesselEingabe {
    Schluessel schluessel;
    QString fehler;
};
struct GrenzenEingabe {
    DiktatGrenzen grenzen;
    QString fehler;
};

// The points key from the fields per grade: each a number (a comma reads as
// the decimal point), the bounds falling strictly from 1 to 6.
SchluesselEingabe lies_schluessel_eingabe(const std::map<int, QString>& felder);

// The dictation limits from the fields per grade code, in their order: each a
// number, each limit at least the one before it.
GrenzenEingabe lies_grenzen_eingabe(const std::vector<std::pair<QString, QString>>& felder);

} // namespace zw
