#pragma once

#include <array>

class QWidget;

namespace zw {

// Opens the "Notenspiegel" window over root with the counts of the grades 1
// to 6 and their shares. It shows the counts of this moment and does not
// follow later changes. The sum of the counts must be above zero.
QWidget* zeige_notenspiegel(QWidget* root, const std::array<int, 6>& anzahl);

} // namespace zw
