// A list field over lines held in memory, such as the lines of a text file
// being read: the field shows a page of them with one highlighted. Lines
// appended while the list is shown come into view as the user scrolls to
// them, so a list can be used while it is still being filled.
//
// Up/Down move the highlight a row (the page scrolls at its edges), PgUp/PgDn
// a page, Ctrl-PgUp and Home go to the first line, Ctrl-PgDn and End to the
// last; the mouse wheel moves a row, and a click (or double click) highlights
// the row under the pointer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/binding.h"
#include "platform/ui/window.h"

namespace vx::ui {

class LineList : public ListRows {
 public:
  // Takes the rows and the place of the list field of an open window; again
  // whenever the window is opened anew (on a screen of another size).
  void showIn(const Window& window, int listField);

  void clear();
  // False when memory ran out: the line is not taken, and kFullText says why.
  bool append(std::string line);
  static constexpr std::string_view kFullText = "Insufficient Memory";
  int lineCount() const { return static_cast<int>(lines_.size()); }
  const std::string& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  int highlightedLine() const { return lines_.empty() ? -1 : at_; }
  int topLine() const { return top_; }

  // A key for the list (one that ended its field, or one typed while the
  // lines are being read): true when it is one of the keys above.
  bool takeKey(int key);

  // The page, for the window.
  int count() const override;
  std::string_view row(int index) const override { return line(top_ + index); }
  int highlighted() const override { return lines_.empty() ? -1 : at_ - top_; }

 private:
  int lastTop() const;
  void moveTo(int index);  // highlights that line, scrolling the page to it
  void scrollBy(int rows);
  bool highlightClicked();

  std::vector<std::string> lines_;
  int top_ = 0;  // the line on the first row
  int at_ = 0;   // the highlighted line
  int pageRows_ = 1;
  // The list's first cell on the screen (from 0) and its width.
  int screenRow_ = 0;
  int screenCol_ = 0;
  int cols_ = 0;
};

}  // namespace vx::ui
