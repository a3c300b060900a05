// Lines of text shown a page at a time in a list field, with no line
// highlighted: Up/Down and the mouse wheel scroll a line, PgUp/PgDn a page,
// Home and Ctrl-PgUp go to the start, End and Ctrl-PgDn to the last page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/binding.h"

namespace vx::ui {

class ScrolledText : public ListRows {
 public:
  ScrolledText(std::vector<std::string> lines, int pageRows);

  // True when the key is one of the keys above (it may not move the page).
  bool takeKey(int key);
  int topLine() const { return top_; }

  int count() const override;
  std::string_view row(int index) const override { return lines_[static_cast<std::size_t>(top_ + index)]; }

 private:
  int lastTop() const;
  void scrollTo(int top);

  std::vector<std::string> lines_;
  int pageRows_;
  int top_ = 0;  // the line on the first row
};

}  // namespace vx::ui
