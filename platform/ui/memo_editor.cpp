/*
 * Keeps the memo as one string with a byte offset for the cursor, and derives the shown lines from
 * them. wrapMemo() cuts the text into lines; line(), lineEnd() and offsetAt() translate between
 * the offset and a line and column. An editing method changes the string and the offset first and
 * then calls edited(), which wraps anew because the old lines' offsets no longer match the text.
 * Moves keep the lines and only scroll.
 */
#include "platform/ui/memo_editor.h"

#include <algorithm>

#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"
#include "platform/ui/padded_text.h"

namespace vx::ui {

namespace {

// Where a paragraph's line of `width` columns from `start` ends: the offset of
// the first character that does not fit, or `end` when the rest fits.
std::size_t fittingEnd(std::string_view text, std::size_t start, std::size_t end, int width) {
  int columns = 0;
  std::size_t at = start;
  while (at < end) {
    std::size_t next = text::nextClusterBoundary(text, at);
    columns += text::clusterColumns(text.substr(at, next - at));
    // Without this a two-column character at width 1 would give an empty line, and wrapMemo()
    // would start again at the same offset for ever.
    if (columns > width) return at == start ? next : at;  // one character at least
    at = next;
  }
  return end;
}

}  // namespace

std::vector<MemoLine> wrapMemo(std::string_view text, int cols) {
  std::vector<MemoLine> lines;
  const int width = std::max(cols, 1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::size_t limit = fittingEnd(text, start, end, width);
    if (limit == end) {
      lines.push_back({start, end - start, end < text.size() ? end + 1 : end});
      if (end == text.size()) {
        // A full last line: the cursor after it stands at the start of the next.
        if (text::columnsOf(text.substr(start, end - start)) == width) lines.push_back({end, 0, end});
        return lines;
      }
      start = end + 1;
      continue;
    }
    // Too long: the blank at the wrap column itself may end the line unseen.
    std::size_t blank = text.find_last_of(' ', limit);
    // A blank before start belongs to an earlier line. At width 5 "abcdefgh" is cut as {0, 5, 5}
    // and "hello world" ends at its blank as {0, 5, 6}; at width 7 "hello big" keeps the blank in
    // the line as {0, 6, 6}.
    if (blank == std::string_view::npos || blank < start) {
      lines.push_back({start, limit - start, limit});
    } else if (blank == limit) {
      lines.push_back({start, limit - start, limit + 1});
    } else {
      lines.push_back({start, blank + 1 - start, blank + 1});
    }
    start = lines.back().next;
  }
}

// The offsets in lines_ point into text_, so text_ and cols_ must stay declared before lines_.
MemoEditor::MemoEditor(std::string_view text, int rows, int cols, std::size_t capacity, bool inserting,
                       std::size_t characters)
    : text_(clipped(text::cutToBytes(text, capacity))),  // without the blanks that pad a stored memo
      rows_(std::max(rows, 1)),
      cols_(std::max(cols, 1)),
      capacity_(capacity),
      characters_(characters),
      inserting_(inserting),
      lines_(wrapMemo(text_, cols_)) {}

int MemoEditor::line() const {
  int found = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].start <= at_) found = static_cast<int>(i);
  }
  return found;
}

std::size_t MemoEditor::lineEnd(int line) const {
  std::size_t next = static_cast<std::size_t>(line) + 1;
  return next < lines_.size() ? lines_[next].start - 1 : text_.size();
}

// After a full line that ends in a line break the cursor would stand one column outside the box,
// so it is held in the last one.
int MemoEditor::cursorCol() const {
  std::size_t start = lines_[static_cast<std::size_t>(line())].start;
  int column = text::columnsOf(std::string_view(text_).substr(start, at_ - start));
  return std::min(column, cols_ - 1);
}

std::size_t MemoEditor::offsetAt(int line, int column) const {
  std::size_t at = lines_[static_cast<std::size_t>(line)].start;
  const std::size_t end = lineEnd(line);
  std::string_view text = text_;
  for (int columns = 0; at < end;) {
    std::size_t next = text::nextClusterBoundary(text, at);
    columns += text::clusterColumns(text.substr(at, next - at));
    if (columns > column) break;
    at = next;
  }
  return std::min(at, end);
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

bool MemoEditor::type(char32_t ch) {
  const std::string typed = text::utf8Of(ch);
  const bool joins = ch != '\n' && text::joinsLastCluster(std::string_view(text_).substr(0, at_), ch);
  // At a line break or the end of the text overtyping inserts instead, so that two lines are not
  // run together.
  const bool replaces = !inserting_ && !joins && ch != '\n' && at_ < text_.size() && text_[at_] != '\n';
  const std::size_t replaced = replaces ? text::nextClusterBoundary(text_, at_) - at_ : 0;
  // With 10 of 10 bytes used, a two-byte character typed over a one-byte one would need 11 and is
  // refused.
  if (text_.size() - replaced + typed.size() > capacity_) return false;
  // Joining or replacing adds no character, so only an insertion is held to this limit.
  if (!joins && replaced == 0 && static_cast<std::size_t>(text::clusterCount(text_)) >= characters_) return false;
  text_.replace(at_, replaced, typed);
  at_ += typed.size();
  edited();
  return true;
}

void MemoEditor::backspace() {
  if (at_ == 0) return;
  std::size_t previous = text::previousClusterBoundary(text_, at_);
  text_.erase(previous, at_ - previous);
  at_ = previous;
  edited();
}

void MemoEditor::erase() {
  if (at_ >= text_.size()) return;
  text_.erase(at_, text::nextClusterBoundary(text_, at_) - at_);
  edited();
}

void MemoEditor::left() {
  at_ = text::previousClusterBoundary(text_, at_);
  scrollToCursor();
}

void MemoEditor::right() {
  at_ = text::nextClusterBoundary(text_, at_);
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
  // The column is taken from the cursor as it stands, so a pass through a shorter line loses the
  // earlier column.
  at_ = offsetAt(to, cursorCol());
  scrollToCursor();
}

void MemoEditor::moveToCell(int row, int col) {
  int to = std::clamp(top_ + row, 0, static_cast<int>(lines_.size()) - 1);
  at_ = offsetAt(to, std::max(col, 0));
  scrollToCursor();
}

}  // namespace vx::ui
