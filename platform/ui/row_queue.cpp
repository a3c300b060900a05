/*
 * Limits the highlight to rows that exist.
 */
#include "platform/ui/row_queue.h"

#include <algorithm>

namespace vx::ui {

// The inner max keeps std::clamp's upper bound from falling below 0.
void RowQueue::setHighlighted(int index) { highlighted_ = std::clamp(index, 0, std::max(count() - 1, 0)); }

}  // namespace vx::ui
