// The SGR sequence that shows an attribute byte (background high nibble with
// bit 7 a bright background, foreground low nibble) in a terminal's colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen/styles.h"

namespace vx::screen {

enum class ColourMode {
  k16,    // bright colours as SGR 90-97 / 100-107
  k8,     // bright foreground as bold (eight_colours.h)
  kNone,  // no colour sequence at all, only styles (monochrome.h)
};

// The sequence for a cell that shows a character. Each sets everything it
// uses, never blink. styles: those the terminal offers in this mode; k16
// uses none, k8 only bold.
std::string sgrFor(uint8_t attr, ColourMode mode, Styles styles);
// The same for a blank cell, which needs no more than its ground.
std::string sgrForBlank(uint8_t attr, ColourMode mode, Styles styles);

// Every sequence of one mode, worked out once.
class SgrTable {
 public:
  SgrTable(ColourMode mode, Styles styles);

  const std::string& text(uint8_t attr) const { return text_[attr]; }
  const std::string& blank(uint8_t attr) const { return blank_[attr]; }
  // A cell all in one colour: a full block shown as a blank.
  const std::string& solid(int colour) const { return solid_[static_cast<std::size_t>(colour & 0x0F)]; }

 private:
  std::array<std::string, 256> text_;
  std::array<std::string, 256> blank_;
  std::array<std::string, 16> solid_;
};

}  // namespace vx::screen
