/*
 * Holds a memo's bytes, a cursor offset into them and the wrapped lines worked out from the text
 * and the box width. The lines are offsets, not copies, so they hold only until the text changes:
 * each change ends in edited(), which wraps the whole text again before it scrolls. Up, down and
 * clicks go the other way, turning a line and a column into an offset that lineEnd() limits.
 */
#include "platform/ui/memo_editor.h"

#include <algorithm>

#include "platform/ui/padded_text.h"

namespace vx::ui {

std::vector<MemoLine> wrapMemo(std::string_view text, int cols) {
  std::vector<MemoLine> lines;
  std::size_t width = static_cast<std::size_t>(std::max(cols, 1));
  std::size_t start = 0;
  for (;;) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    if (end - start <= width) {
      lines.push_back({start, end - start, end < text.size() ? end + 1 : end});
      if (end == text.size()) {
        // A full last line: the cursor after it stands at the start of the next.
        if (end - start == width) lines.push_back({end, 0, end});
        return lines;
      }
      start = end + 1;
      continue;
    }
    // Too long: the blank at the wrap column itself may end the line unseen.
    std::size_t limit = start + width;
    // The line is longer than the width here, so the offset at limit lies inside the text and
    // before any line break. "hello world" in 5 columns finds the blank at 5, which is the limit:
    // the line is 5 long and the next starts at 6. In 8 columns the same blank lies before the
    // limit and stays on its line, 6 long.
    std::size_t blank = text.find_last_of(' ', limit);
    // A blank before start belongs to an earlier line; using it would move start backwards and the
    // loop would not end.
    if (blank == std::string_view::npos || blank < start) {
      lines.push_back({start, width, limit});
    } else if (blank == limit) {
      lines.push_back({start, width, limit + 1});
    } else {
      lines.push_back({start, blank + 1 - start, blank + 1});
    }
    start = lines.back().next;
  }
}

// lines_ is declared after text_ and cols_, so both are ready when the wrap reads them; members
// are initialised in declaration order.
MemoEditor::MemoEditor(std::string_view text, int rows, int cols, std::size_t capacity, bool inserting)
    : text_(clipped(text.substr(0, capacity))),  // without the blanks that pad a stored memo
      rows_(std::max(rows, 1)),
      cols_(std::max(cols, 1)),
      capacity_(capacity),
      inserting_(inserting),
      lines_(wrapMemo(text_, cols_)) {}

int MemoEditor::line() const {
  int found = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].start <= at_) found = static_cast<int>(i);
  }
  return found;
}

// The last cursor offset that still counts as this line. The next line's start already belongs to
// that line, so one before it is the limit: the line break, the wrap blank or the last byte of a
// cut word.
std::size_t MemoEditor::lineEnd(int line) const {
  std::size_t next = static_cast<std::size_t>(line) + 1;
  return next < lines_.size() ? lines_[next].start - 1 : text_.size();
}

// On a break or blank just past a full line the offset is cols_ columns in, outside the box, so
// the cursor is shown in the last column.
int MemoEditor::cursorCol() const {
  std::size_t column = at_ - lines_[static_cast<std::size_t>(line())].start;
  return static_cast<int>(std::min(column, static_cast<std::size_t>(cols_ - 1)));
}

void MemoEditor::scrollToCursor() {
  int current = line();
  if (current < top_) top_ = current;
  if (current >= top_ + rows_) top_ = current - rows_ + 1;
}

void MemoEditor::edited() {
  changed_ = true;
  lines_ = wrapMemo(text_, cols_);
  scrollToCursor();
}

bool MemoEditor::type(uint8_t ch) {
  // Overwriting adds no byte, so it works in a full memo too. At a line break or at the end of the
  // text the character is inserted instead, which keeps lines from being joined.
  bool replaces = !inserting_ && ch != '\n' && at_ < text_.size() && text_[at_] != '\n';
  if (replaces) {
    text_[at_] = static_cast<char>(ch);
  } else {
    if (text_.size() >= capacity_) return false;
    text_.insert(at_, 1, static_cast<char>(ch));
  }
  ++at_;
  edited();
  return true;
}

void MemoEditor::backspace() {
  if (at_ == 0) return;
  text_.erase(--at_, 1);
  edited();
}

void MemoEditor::erase() {
  if (at_ >= text_.size()) return;
  text_.erase(at_, 1);
  edited();
}

void MemoEditor::left() {
  if (at_ > 0) --at_;
  scrollToCursor();
}

void MemoEditor::right() {
  if (at_ < text_.size()) ++at_;
  scrollToCursor();
}

void MemoEditor::home() { at_ = lines_[static_cast<std::size_t>(line())].start; }

void MemoEditor::end() { at_ = lineEnd(line()); }

void MemoEditor::top() {
  at_ = 0;
  scrollToCursor();
}

void MemoEditor::bottom() {
  at_ = text_.size();
  scrollToCursor();
}

void MemoEditor::moveLines(int count) {
  int from = line();
  int to = std::clamp(from + count, 0, static_cast<int>(lines_.size()) - 1);
  if (to == from) return;
  std::size_t column = static_cast<std::size_t>(cursorCol());
  at_ = std::min(lines_[static_cast<std::size_t>(to)].start + column, lineEnd(to));
  scrollToCursor();
}

void MemoEditor::moveToCell(int row, int col) {
  int to = std::clamp(top_ + row, 0, static_cast<int>(lines_.size()) - 1);
  at_ = std::min(lines_[static_cast<std::size_t>(to)].start + static_cast<std::size_t>(std::max(col, 0)), lineEnd(to));
  scrollToCursor();
}

}  // namespace vx::ui
