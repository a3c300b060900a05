/*
 * Turns glyph codes and attributes into screen cells. An attribute must pass through colours_
 * exactly once: singleBox() and hotText() leave that to put(), while fill() and text() look it up
 * themselves and write to the screen directly.
 */
#include "platform/ui/painter.h"

#include "platform/screen/cp437.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {

ColourTranslation identityColours() {
  ColourTranslation table{};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  return table;
}

void Painter::put(int row, int col, uint8_t glyph, uint8_t attr) {
  screen_.put(row, col, screen::cp437ToUnicode(glyph), colours_[attr]);
}

int Painter::text(int row, int col, std::string_view text, uint8_t attr) {
  return screen_.putText(row, col, text, colours_[attr]);
}

// Each byte of the shown text takes one cell as a glyph code, unlike the UTF-8 of text(), so
// hotIndex is also a column offset.
void Painter::hotText(int row, int col, const HotText& text, uint8_t attr, uint8_t hotAttr) {
  for (std::size_t i = 0; i < text.shown.size(); ++i) {
    uint8_t a = static_cast<int>(i) == text.hotIndex ? hotAttr : attr;
    put(row, col + static_cast<int>(i), static_cast<uint8_t>(text.shown[i]), a);
  }
}

void Painter::fill(int row, int col, int rows, int cols, uint8_t glyph, uint8_t attr) {
  const char32_t ch = screen::cp437ToUnicode(glyph);
  const uint8_t shown = colours_[attr];
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) screen_.put(r, c, ch, shown);
  }
}

void Painter::singleBox(int row, int col, int rows, int cols, uint8_t attr) {
  // A box needs two different rows and columns for its corners; at 2 by 2 it is corners only.
  if (rows < 2 || cols < 2) return;
  int bottom = row + rows - 1;
  int right = col + cols - 1;
  for (int c = col + 1; c < right; ++c) {
    put(row, c, glyph::kHorizontal, attr);
    put(bottom, c, glyph::kHorizontal, attr);
  }
  for (int r = row + 1; r < bottom; ++r) {
    put(r, col, glyph::kVertical, attr);
    put(r, right, glyph::kVertical, attr);
  }
  put(row, col, glyph::kTopLeft, attr);
  put(row, right, glyph::kTopRight, attr);
  put(bottom, col, glyph::kBottomLeft, attr);
  put(bottom, right, glyph::kBottomRight, attr);
}

}  // namespace vx::ui
