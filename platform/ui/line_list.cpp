/*
 * Keeps text lines in memory with a page over them, given by the first shown line and the
 * highlighted one. Keys and clicks change these two, and the window reads the result through
 * count(), row() and highlighted(). The highlight is meant to stay on the page, so moves go
 * through moveTo() or shift both by the same amount.
 */
#include "platform/ui/line_list.h"

#include <algorithm>
#include <new>

#include "platform/screen/key_codes.h"
#include "platform/ui/scroll_keys.h"

namespace vx::ui {

namespace sc = vx::screen;

void LineList::showIn(const Window& window, int listField) {
  const Control& list = window.control(listField);
  pageRows_ = std::max(list.rows, 1);
  // Both positions count from 1, hence two subtractions: a window at row 5 with its list at row 3
  // gives screen row 6.
  screenRow_ = window.origin().row - 1 + list.row - 1;
  screenCol_ = window.origin().col - 1 + list.col - 1;
  cols_ = list.cols;
  // A taller page may leave top_ too far down; it is pulled back before the highlight is brought
  // into view.
  top_ = std::min(top_, lastTop());
  if (!lines_.empty()) moveTo(at_);
}

void LineList::clear() {
  lines_.clear();
  top_ = 0;
  at_ = 0;
}

bool LineList::append(std::string line) {
  try {
    lines_.push_back(std::move(line));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int LineList::count() const { return std::clamp(lineCount() - top_, 0, pageRows_); }

int LineList::lastTop() const { return std::max(lineCount() - pageRows_, 0); }

void LineList::moveTo(int index) {
  at_ = std::clamp(index, 0, std::max(lineCount() - 1, 0));
  if (at_ < top_) top_ = at_;
  if (at_ >= top_ + pageRows_) top_ = at_ - pageRows_ + 1;
}

// A page, as far as there are lines: the highlight keeps its row on the page.
// When the page cannot move, the first or the last line is highlighted.
void LineList::scrollBy(int rows) {
  int top = std::clamp(top_ + rows, 0, lastTop());
  if (top == top_) return moveTo(rows < 0 ? 0 : lineCount() - 1);
  // Moves by what the page really moved: 12 lines, 5 rows, top 5 and highlight 6 go to top 7 and
  // highlight 8.
  at_ += top - top_;
  top_ = top;
}

bool LineList::takeKey(int key) {
  switch (scrollMoveOf(key)) {
    case ScrollMove::kRowUp:
      moveTo(at_ - 1);
      return true;
    case ScrollMove::kRowDown:
      moveTo(at_ + 1);
      return true;
    case ScrollMove::kPageUp:
      scrollBy(-pageRows_);
      return true;
    case ScrollMove::kPageDown:
      scrollBy(pageRows_);
      return true;
    case ScrollMove::kFirst:
      moveTo(0);
      return true;
    case ScrollMove::kLast:
      moveTo(lineCount() - 1);
      return true;
    case ScrollMove::kNone:
      break;
  }
  return (key == sc::kMouseLeft || key == sc::kMouseSelect) && highlightClicked();
}

// True when the pointer is on a row that shows a line.
bool LineList::highlightClicked() {
  sc::MousePos mouse = Runtime::current().mouse();
  int index = mouse.row - screenRow_;
  if (index < 0 || index >= count() || mouse.col < screenCol_ || mouse.col >= screenCol_ + cols_) return false;
  at_ = top_ + index;
  return true;
}

}  // namespace vx::ui
