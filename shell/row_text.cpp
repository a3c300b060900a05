#include "shell/row_text.h"

#include <algorithm>

#include "platform/screen/cp437.h"
#include "platform/text/utf8.h"
#include "platform/ui/padded_text.h"

namespace vx::shell {
namespace {

// Record text is UTF-8 while the screen's cells hold code page 437: each
// character the screen has takes its cell, any other shows as '?'. Text that
// is not UTF-8 is the screen's own already (the column line).
std::string screenText(std::string_view text) {
  if (text::isAscii(text) || !text::validUtf8(text)) return std::string(text);
  std::string shown;
  for (std::size_t offset = 0; offset < text.size();) {
    const text::Decoded decoded = text::decodeAt(text, offset);
    shown += static_cast<char>(screen::unicodeToCp437(decoded.codePoint).value_or('?'));
    offset = decoded.next;
  }
  return shown;
}

}  // namespace

RowText& RowText::put(int first, int last, std::string_view utf8) {
  const std::string text = screenText(utf8);
  int width = static_cast<int>(text_.size());
  first = std::max(first, 1);
  last = std::min(last, width);
  for (int col = first; col <= last; ++col) {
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
