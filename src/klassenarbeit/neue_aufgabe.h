#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QString>

#include <optional>

namespace zw {

// "+ Aufgabe" without widgets: whether a points sheet takes one more task,
// and the typed maximum read as that task.
struct NeueAufgabe {
    std::optional<Aufgabe> aufgabe; // the task to append, when the input holds
    QString grund;                  // otherwise the German reason
};

// Empty when the sheet takes one more task, else why not (asked before the
// maximum is asked for).
QString keine_weitere_aufgabe(const Klassenarbeit& blatt);

// The next task of `blatt` ("Aufgabe n") with the maximum `eingabe`: a number
// above zero, with a decimal comma or point.
NeueAufgabe lese_neue_aufgabe(const Klassenarbeit& blatt, const QString& eingabe);

} // namespace zw
