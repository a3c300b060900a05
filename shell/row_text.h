// The text of one list row: fields placed at their columns, everything else
// blank, and the names the lists compose from their parts.
#pragma once

#include <string>
#include <string_view>

namespace vx::shell {

class RowText {
 public:
  explicit RowText(int width) : text_(static_cast<std::size_t>(width), ' ') {}

  // The text in columns first..last (counted from 1), cut or padded to them.
  RowText& put(int first, int last, std::string_view text);
  // One character at a column.
  RowText& put(int col, char ch) { return put(col, col, std::string_view(&ch, 1)); }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// The vertical line between two columns of a row.
constexpr char kColumnLine = '\xB3';

// "LAST, FIRST": the last name without its trailing blanks.
std::string lastFirst(std::string_view last, std::string_view first);
// "LAST, FIRST" gap "MIDDLE": the last and first names without their trailing blanks.
std::string lastFirstMiddle(std::string_view last, std::string_view first, std::string_view gap,
                            std::string_view middle);

}  // namespace vx::shell
