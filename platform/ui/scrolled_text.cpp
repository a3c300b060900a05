/*
 * Scrolling changes only top_, the index of the first visible line, and each key move goes through
 * scrollTo, whose clamp stops it at either end of the text.
 */
#include "platform/ui/scrolled_text.h"

#include <algorithm>

#include "platform/ui/scroll_keys.h"

namespace vx::ui {

ScrolledText::ScrolledText(std::vector<std::string> lines, int pageRows)
    : lines_(std::move(lines)), pageRows_(std::max(pageRows, 1)) {}

int ScrolledText::count() const { return std::clamp(static_cast<int>(lines_.size()) - top_, 0, pageRows_); }

// With 25 lines and 10 rows this is 15, so the last page is full; a text shorter than a page gives
// 0 and cannot scroll.
int ScrolledText::lastTop() const { return std::max(static_cast<int>(lines_.size()) - pageRows_, 0); }

void ScrolledText::scrollTo(int top) { top_ = std::clamp(top, 0, lastTop()); }

bool ScrolledText::takeKey(int key) {
  switch (scrollMoveOf(key)) {
    case ScrollMove::kRowUp:
      scrollTo(top_ - 1);
      return true;
    case ScrollMove::kRowDown:
      scrollTo(top_ + 1);
      return true;
    case ScrollMove::kPageUp:
      scrollTo(top_ - pageRows_);
      return true;
    case ScrollMove::kPageDown:
      scrollTo(top_ + pageRows_);
      return true;
    case ScrollMove::kFirst:
      scrollTo(0);
      return true;
    case ScrollMove::kLast:
      scrollTo(lastTop());
      return true;
    case ScrollMove::kNone:
      return false;
  }
  return false;
}

}  // namespace vx::ui
