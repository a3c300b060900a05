// Drawing on the cell screen through the colour translation in force.
// Coordinates are 0-based screen cells; whatever falls off the screen is cut.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/screen/cell_screen.h"
#include "platform/ui/hot_text.h"

namespace vx::ui {

// Maps every attribute a control asks for to the attribute drawn.
using ColourTranslation = std::array<uint8_t, 256>;
ColourTranslation identityColours();

class Painter {
 public:
  Painter(screen::CellScreen& screen, const ColourTranslation& colours) : screen_(screen), colours_(colours) {}

  int rows() const { return screen_.rows(); }
  int cols() const { return screen_.cols(); }
  // A glyph of the screens (frames, boxes, marks), by its code page 437 code.
  void put(int row, int col, uint8_t glyph, uint8_t attr);
  // UTF-8 text, cluster by cluster; the columns it took.
  int text(int row, int col, std::string_view text, uint8_t attr);
  // The text, with its hot letter (if any) in hotAttr.
  void hotText(int row, int col, const HotText& text, uint8_t attr, uint8_t hotAttr);
  void fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
  void singleBox(int row, int col, int rows, int cols, uint8_t attr);

 private:
  screen::CellScreen& screen_;
  const ColourTranslation& colours_;
};

}  // namespace vx::ui
