// The text of a memo box and the editing of it. The text is UTF-8 with '\n'
// for a line break; it is shown word-wrapped at the box's width in columns
// (a wide character takes two) and scrolls vertically when it has more lines
// than the box has rows. The cursor moves by characters (grapheme clusters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::ui {

// One shown line: `length` bytes from `start`; the next line starts at `next`
// (after the line break, or after the blank the line was wrapped at).
struct MemoLine {
  std::size_t start = 0;
  std::size_t length = 0;
  std::size_t next = 0;
};

// The lines of a text wrapped at `cols` columns: after the last blank that
// fits, or in the middle of a word longer than a line (never inside a
// character). Always one line at least.
std::vector<MemoLine> wrapMemo(std::string_view text, int cols);

class MemoEditor {
 public:
  // The memo holds `capacity` bytes and at most `characters` characters (a
  // line break is one).
  MemoEditor(std::string_view text, int rows, int cols, std::size_t capacity, bool inserting,
             std::size_t characters = SIZE_MAX);

  // False when the character is refused: the memo is full.
  // A combining mark joins the character before the cursor.
  bool type(char32_t ch);
  bool newLine() { return type('\n'); }
  void backspace();
  void erase();
  void left();
  void right();
  void up() { moveLines(-1); }
  void down() { moveLines(1); }
  void pageUp() { moveLines(-rows_); }
  void pageDown() { moveLines(rows_); }
  void home();
  void end();
  void top();
  void bottom();
  void toggleInsert() { inserting_ = !inserting_; }
  // Moves the cursor to a cell of the box, counted from its top left.
  void moveToCell(int row, int col);

  const std::string& text() const { return text_; }
  bool changed() const { return changed_; }
  bool inserting() const { return inserting_; }
  const std::vector<MemoLine>& lines() const { return lines_; }
  int topLine() const { return top_; }
  // The cursor's cell in the box.
  int cursorRow() const { return line() - top_; }
  int cursorCol() const;

 private:
  int line() const;  // the line the cursor is on
  std::size_t lineEnd(int line) const;
  // The offset in a line at a column of the box: the start of the character there.
  std::size_t offsetAt(int line, int column) const;
  void moveLines(int count);
  void edited();
  void scrollToCursor();

  std::string text_;
  int rows_;
  int cols_;
  std::size_t capacity_;
  std::size_t characters_;
  bool inserting_;
  std::size_t at_ = 0;
  int top_ = 0;
  bool changed_ = false;
  std::vector<MemoLine> lines_;
};

}  // namespace vx::ui
