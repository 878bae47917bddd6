#pragma once

// The texts of the overview command's success box, without widgets.

#include "storage/gesamtuebersicht.h"
#include "storage/mappe_schreiber.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zw {

// The success box's text: the counts, the three files' paths, then the
// hints below (each empty when there is nothing to say).
QString ergebnis_text(const GesamtErgebnis& e);

// Names that differ only in letter case or white space: at most ten sets,
// each on a line of its own, "…" for more. Empty for no sets.
QString namenshinweis(const QList<QStringList>& saetze);

// Texts longer than a cell holds, cut in the workbook (the table and the
// PDF keep them whole). Empty when nothing was cut.
QString kuerzungshinweis(const std::vector<mappe::Kuerzung>& gekuerzt);

} // namespace zw
