/*
 * Composes list rows on a line of fixed width by overwriting column ranges, and joins name parts
 * into one string.
 */
#include "shell/row_text.h"

#include <algorithm>

#include "platform/ui/padded_text.h"

namespace vx::shell {

RowText& RowText::put(int first, int last, std::string_view text) {
  int width = static_cast<int>(text_.size());
  first = std::max(first, 1);
  last = std::min(last, width);
  for (int col = first; col <= last; ++col) {
    // Counted from the clamped first column: put(0, 4, "AB") writes A and B in columns 1 and 2 and
    // blanks in 3 and 4.
    std::size_t at = static_cast<std::size_t>(col - first);
    text_[static_cast<std::size_t>(col - 1)] = at < text.size() ? text[at] : ' ';
  }
  return *this;
}

std::string lastFirst(std::string_view last, std::string_view first) {
  std::string name(ui::clipped(last));
  name += ", ";
  name += first;
  return name;
}

std::string lastFirstMiddle(std::string_view last, std::string_view first, std::string_view gap,
                            std::string_view middle) {
  std::string name = lastFirst(last, ui::clipped(first));
  name += gap;
  name += middle;
  return name;
}

}  // namespace vx::shell
