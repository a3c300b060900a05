/*
 * Builds the escape sequence that switches a terminal to an attribute's look, by colour mode:
 * sixteen colours, eight with bold, or styles alone. SgrTable runs sgrFor and sgrForBlank over all
 * 256 attributes at construction, so drawing a cell is only a lookup.
 */
#include "platform/screen/sgr.h"

#include "platform/screen/dos_colours.h"
#include "platform/screen/eight_colours.h"
#include "platform/screen/monochrome.h"

namespace vx::screen {
namespace {

std::string sixteenColourSgr(uint8_t attr) {
  int fg = dos::ansiIndex(dos::foregroundOf(attr));
  int bg = dos::ansiIndex(dos::backgroundOf(attr));
  // Colours 0-7 count from 30 and 40, the bright ones from 90 and 100: index 12 gives 94 as text
  // and 104 as ground.
  return "\x1b[" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ';' +
         std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8) + 'm';
}

std::string eightColourSgr(uint8_t attr, Styles styles) {
  EightColours colours = eightColoursFor(attr, styles.has(Style::kBold));
  // There is no reset here, so bold left on by the cell before must be switched off with 22.
  return std::string("\x1b[") + (colours.bold ? "1;" : "22;") + std::to_string(30 + colours.fg) + ';' +
         std::to_string(40 + colours.bg) + 'm';
}

// Resets first, so that a style left on by the cell before goes off.
std::string monochromeSgr(Styles wanted, Styles offered) {
  std::string out = "\x1b[0";
  for (Style style : kEveryStyle) {
    // The enumerator's value is written as the SGR parameter, so the two must stay equal. Styles
    // the terminal lacks are left out.
    if (wanted.has(style) && offered.has(style)) out += ';' + std::to_string(static_cast<int>(style));
  }
  return out + 'm';
}

}  // namespace

std::string sgrFor(uint8_t attr, ColourMode mode, Styles styles) {
  switch (mode) {
    case ColourMode::k16:
      return sixteenColourSgr(attr);
    case ColourMode::k8:
      return eightColourSgr(attr, styles);
    case ColourMode::kNone:
      return monochromeSgr(monochromeStyles(attr), styles);
  }
  return {};
}

std::string sgrForBlank(uint8_t attr, ColourMode mode, Styles styles) {
  if (mode == ColourMode::kNone) return monochromeSgr(monochromeBlankStyles(attr), styles);
  return sgrFor(attr, mode, styles);
}

SgrTable::SgrTable(ColourMode mode, Styles styles) {
  for (int attr = 0; attr < 256; ++attr) {
    text_[static_cast<std::size_t>(attr)] = sgrFor(static_cast<uint8_t>(attr), mode, styles);
    blank_[static_cast<std::size_t>(attr)] = sgrForBlank(static_cast<uint8_t>(attr), mode, styles);
  }
  // Times 0x11 puts the colour in both nibbles: 4 becomes 0x44, whose blank is all ground.
  for (int colour = 0; colour < 16; ++colour) {
    // Without colour a solid cell is a blank in the terminal's text colour.
    solid_[static_cast<std::size_t>(colour)] = mode == ColourMode::kNone
                                                   ? monochromeSgr({Style::kReverse}, styles)
                                                   : blank_[static_cast<std::size_t>(colour * 0x11)];
  }
}

}  // namespace vx::screen
