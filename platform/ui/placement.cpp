/*
 * Works out a window's top left corner, taking explicit placements as they are.
 */
#include <algorithm>

#include "platform/ui/screen_structure.h"

namespace vx::ui {

Origin placeWindow(const ScreenStructure& structure, int screenRows, int screenCols) {
  if (!structure.placement.centred) return Origin{structure.placement.row, structure.placement.col};
  // For 8 rows on 25: 12 - 4 + 1 = 9.
  int row = screenRows / 2 - structure.rows / 2 + 1;
  int col = screenCols / 2 - structure.cols / 2;
  return Origin{std::max(row, 1), std::max(col, 1)};
}

}  // namespace vx::ui
