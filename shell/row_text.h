// The text of one list row: fields placed at their columns, everything else
// blank, and the names the lists compose from their parts. Columns are the
// screen's: a wide character takes two, and a field is cut between
// characters, never inside one.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vx::shell {

class RowText {
 public:
  explicit RowText(int width) : bytes_(static_cast<std::size_t>(std::max(width, 0)), ' ') {}

  // The text in columns first..last (counted from 1), cut or padded to them.
  RowText& put(int first, int last, std::string_view text);
  // One character at a column.
  RowText& put(int col, std::string_view ch) { return put(col, col, ch); }
  std::string str() const;

 private:
  int width() const { return static_cast<int>(bytes_.size()); }
  // From the first text beyond ASCII on, the row is kept a character a column.
  void spread();
  // Blanks a wide character of which the column is one half.
  void breakWide(int col);

  std::string bytes_;  // a byte a column, while every text put is ASCII
  // Then one character a column; the right half of a wide character is empty.
  std::vector<std::string> columns_;
};

// The vertical line between two columns of a row.
constexpr std::string_view kColumnLine = "│";

// "LAST, FIRST": the last name without its trailing blanks.
std::string lastFirst(std::string_view last, std::string_view first);
// "LAST, FIRST" gap "MIDDLE": the last and first names without their trailing blanks.
std::string lastFirstMiddle(std::string_view last, std::string_view first, std::string_view gap,
                            std::string_view middle);

}  // namespace vx::shell
