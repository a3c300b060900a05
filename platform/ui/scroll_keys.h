// The keys that move through rows shown a page at a time, the same in every
// list: Up/Down and the mouse wheel a row, PgUp/PgDn a page, Ctrl-PgUp and
// Home to the first, Ctrl-PgDn and End to the last (tabbed terminals often
// keep Ctrl-PgUp/Ctrl-PgDn for themselves).
#pragma once

namespace vx::ui {

enum class ScrollMove { kNone, kRowUp, kRowDown, kPageUp, kPageDown, kFirst, kLast };

ScrollMove scrollMoveOf(int key);

}  // namespace vx::ui
