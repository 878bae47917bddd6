#pragma once

#include <array>
#include <optional>

class QWidget;

namespace zw {

// Opens the "Notenspiegel" window over root with the counts of the grades 1
// to 6 and their shares. It shows the counts of this moment and does not
// follow later changes. The sum of the counts must be above zero. With an
// average, two more lines give the number of results and the average grade.
QWidget* zeige_notenspiegel(QWidget* root, const std::array<int, 6>& anzahl,
                            std::optional<double> durchschnitt = std::nullopt);

} // namespace zw
