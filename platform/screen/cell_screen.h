// The text screen: rows x columns of cells, each a character and an attribute
// (background high nibble, foreground low nibble; bit 7 selects a bright
// background, never blinking). Coordinates are 0-based here.
//
// A cell holds a Unicode character: one code point, or a short cluster (a
// letter with the marks NFC could not join to it, an emoji with its
// modifier). A double-width character takes two cells: its own and, to the
// right, a tail cell that only says "the left neighbour covers me".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::screen {

struct Cell {
  // The right half of a double-width character: no code point has this value.
  static constexpr char32_t kWideTail = 0x110000;
  static constexpr std::size_t kMaxMarks = 3;

  constexpr Cell() = default;
  constexpr Cell(char32_t c, uint8_t a) : ch(c), attr(a) {}

  char32_t ch = ' ';  // the character, or the first code point of its cluster
  uint8_t attr = 0x07;
  std::array<char32_t, kMaxMarks> marks{};  // the cluster's other code points, 0 after the last

  bool isTail() const { return ch == kWideTail; }
  // The cell's character as UTF-8 (empty for a tail).
  std::string utf8() const;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
 public:
  CellScreen(int rows = 25, int cols = 80) { resize(rows, cols); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<std::size_t>(rows) * cols, Cell{});
  }
  bool contains(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
  Cell& at(int row, int col) { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }
  const Cell& at(int row, int col) const { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }

  // One code point. A wide one takes this cell and the next; where the row
  // has no room for its tail a blank stands in.
  void put(int row, int col, char32_t ch, uint8_t attr) {
    if (!contains(row, col)) return;
    if (isPlainNarrow(ch)) {
      at(row, col) = Cell{ch, attr};
    } else {
      putOther(row, col, ch, attr);
    }
  }
  // UTF-8 text from (row, col), cluster by cluster, in at most maxCols
  // columns (the row's end at most); a wide character that would stick out
  // is a blank. The columns taken.
  int putText(int row, int col, std::string_view utf8, uint8_t attr, int maxCols = 1 << 30);
  void fill(char32_t ch, uint8_t attr) { cells_.assign(cells_.size(), Cell{ch, attr}); }

  // A wide character whose tail is in place at col + 1.
  bool isWideAt(int row, int col) const {
    return contains(row, col + 1) && !at(row, col).isTail() && at(row, col + 1).isTail();
  }

  // The hardware cursor: shown only while an entry field is being edited.
  int cursorRow = 0;
  int cursorCol = 0;
  bool cursorVisible = false;

 private:
  // Printable, one column, a cell of its own: the screens' text and glyphs
  // nearly always (Latin-1 letters, box drawing, blocks and shapes).
  static bool isPlainNarrow(char32_t ch) {
    return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch < 0x300 && ch != 0xAD) || (ch >= 0x2500 && ch < 0x2600);
  }
  void putOther(int row, int col, char32_t ch, uint8_t attr);
  // Puts one cluster at (row, col) within `room` columns; the columns taken.
  int putCluster(int row, int col, std::string_view cluster, uint8_t attr, int room);

  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace vx::screen
