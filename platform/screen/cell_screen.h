// The text screen: rows x columns of cells, each a CP437 character and an
// attribute (background high nibble, foreground low nibble; bit 7 selects a
// bright background, never blinking). Coordinates are 0-based here.
#pragma once

#include <cstdint>
#include <vector>

namespace vx::screen {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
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
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    if (contains(row, col)) at(row, col) = Cell{ch, attr};
  }
  void fill(uint8_t ch, uint8_t attr) { cells_.assign(cells_.size(), Cell{ch, attr}); }

  // The hardware cursor: shown only while an entry field is being edited.
  int cursorRow = 0;
  int cursorCol = 0;
  bool cursorVisible = false;

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace vx::screen
