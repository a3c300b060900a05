#include "platform/ui/scrolled_text.h"

#include <algorithm>

#include "platform/screen/key_codes.h"

namespace vx::ui {

namespace sc = vx::screen;

ScrolledText::ScrolledText(std::vector<std::string> lines, int pageRows)
    : lines_(std::move(lines)), pageRows_(std::max(pageRows, 1)) {}

int ScrolledText::count() const { return std::clamp(static_cast<int>(lines_.size()) - top_, 0, pageRows_); }

int ScrolledText::lastTop() const { return std::max(static_cast<int>(lines_.size()) - pageRows_, 0); }

void ScrolledText::scrollTo(int top) { top_ = std::clamp(top, 0, lastTop()); }

bool ScrolledText::takeKey(int key) {
  switch (key) {
    case sc::kUp:
    case sc::kWheelUp:
      scrollTo(top_ - 1);
      return true;
    case sc::kDown:
    case sc::kWheelDown:
      scrollTo(top_ + 1);
      return true;
    case sc::kPgUp:
      scrollTo(top_ - pageRows_);
      return true;
    case sc::kPgDn:
      scrollTo(top_ + pageRows_);
      return true;
    case sc::kHome:
    case sc::kCtrlPgUp:
      scrollTo(0);
      return true;
    case sc::kEnd:
    case sc::kCtrlPgDn:
      scrollTo(lastTop());
      return true;
    default:
      return false;
  }
}

}  // namespace vx::ui
