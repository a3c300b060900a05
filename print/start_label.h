// The "Start at label:" window, shown after the destination dialog when
// labels or cards are to print on sheet stock: the label of the first sheet
// the printing starts at, since the labels before it may have been used.
#pragma once

#include <optional>
#include <string_view>

namespace vx::print {

// 1 to labelsPerSheet, 1 at first; nothing at Esc or Cancel. A number off
// the sheet beeps, and the entry is typed again.
std::optional<int> askStartLabel(std::string_view stockName, int labelsPerSheet);

}  // namespace vx::print
