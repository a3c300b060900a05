// Fixed-length text as the fields keep it: padded with blanks.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/columns.h"

namespace vx::ui {

inline bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The text without its trailing blanks.
inline std::string_view clipped(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The text without its leading and trailing blanks.
inline std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : clipped(text.substr(first));
}

// The trimmed text after floor((width - columns + 1) / 2) blanks, so the odd
// spare column goes left; not padded on the right.
inline std::string centred(std::string_view text, int width) {
  text = trimmed(text);
  int spare = width - text::columnsOf(text);
  std::string out(static_cast<std::size_t>(spare > 0 ? (spare + 1) / 2 : 0), ' ');
  out += text;
  return out;
}

}  // namespace vx::ui
