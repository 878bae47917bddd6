#pragma once

#include "klassenarbeit/klassenliste.h"

#include <QString>

#include <optional>

class QWidget;

namespace zw {

// Asks which class of a class list with several classes to load: a window of
// `eltern` ("klassen_auswahl") with the classes in the list's order, each
// with its number of names, and "Laden" and "Abbrechen". The arrow keys or
// typing a class's first characters choose, Return or a double click loads,
// Escape or closing cancels. `vorschlag` (the sheet's class) is chosen at
// first when the list has it, else the first class. Returns the class, or
// nothing when cancelled.
std::optional<QString> waehle_klasse(QWidget* eltern, const Klassenliste& liste,
                                     const QString& datei, const QString& vorschlag);

} // namespace zw
