// How every window with a scrolling list looks, the list views' and the print
// selections' alike: centred, in 0x70 with a block frame in 0x71, the title
// in 0x1F on the top row, headings and their double underline in 0x71, the
// list field's and the buttons' colours.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/screen_structure.h"

namespace vx::shell {

inline constexpr uint8_t kWindowColour = 0x70;
inline constexpr ui::Frame kListFrame{ui::FrameKind::kBlocks, 0x71};
inline constexpr uint8_t kTitleColour = 0x1F;
inline constexpr uint8_t kHeadingColour = 0x71;
inline constexpr ui::Colours kListColours = ui::colours(0x30, 0x0F, 0x78);
inline constexpr ui::Colours kButtonColours = ui::colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

constexpr ui::Title title(int col, std::string_view text) { return ui::Title{1, col, text, kTitleColour}; }
constexpr ui::Control heading(int row, int col, std::string_view text) {
  return ui::fixedText(row, col, text, kHeadingColour);
}
// The ═ line under the headings, as wide as the list field and at its column.
constexpr ui::Control underline(int row, int col, int width) {
  return ui::fill(row, col, row, col + width - 1, ui::glyph::kDoubleHorizontal, kHeadingColour);
}
constexpr ui::Control listField(int row, int col, int rows, int width) {
  return ui::list(row, col, rows, width, kListColours);
}

constexpr ui::ScreenStructure listWindow(std::string_view procedure, int rows, int cols,
                                         std::span<const ui::Title> titles, std::span<const ui::Control> controls) {
  return ui::ScreenStructure{procedure, rows, cols, ui::Placement::centre(), kWindowColour, kListFrame, titles,
                             controls};
}

}  // namespace vx::shell
