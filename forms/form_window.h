// What every record form window shares: its colours, the action message in
// field 1, the Ok and Cancel buttons that end it, and its frame and placement.
#pragma once

#include <span>
#include <string_view>

#include "platform/screen/key_codes.h"
#include "platform/ui/screen_structure.h"
#include "platform/ui/window.h"

namespace vx::forms {

namespace attr = vx::ui::attr;

constexpr vx::ui::Colours kEntryColours = vx::ui::colours(0x7E, 0x07, 0x78);
constexpr vx::ui::Colours kPromptColours = vx::ui::colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
constexpr vx::ui::Colours kOptionColours = vx::ui::colours(0x71, 0x7E, 0x78, 0x7E, 0x7F);
constexpr vx::ui::Colours kButtonColours = vx::ui::colours(0x17, 0x47, 0x18, 0x1F, 0x4F);
constexpr uint8_t kWindowColour = 0x70;
constexpr uint8_t kFrameColour = 0x71;
constexpr uint8_t kTitleColour = 0x1F;

// The title on the frame's top row.
constexpr vx::ui::Title title(int col, std::string_view text) { return vx::ui::Title{1, col, text, kTitleColour}; }

constexpr uint32_t kRequired = attr::kRequired;
constexpr uint32_t kUpperCase = attr::kUpperCase;
constexpr uint32_t kCapitalize = attr::kCapitalize;
constexpr uint32_t kLeftJustify = attr::kLeftJustify;
constexpr uint32_t kAutoAdvance = attr::kAutoAdvance;
constexpr uint32_t kInsert = attr::kInsert;
constexpr uint32_t kOverwrite = attr::kOverwrite;

// Field 1: the centred action message.
constexpr vx::ui::Control actionMessage(int row, int col) {
  return vx::ui::entry(row, col, "s30", attr::kDisplayOnly, kEntryColours);
}
constexpr vx::ui::Control prompt(int row, int col, std::string_view text) {
  return vx::ui::prompt(row, col, text, kPromptColours);
}
constexpr vx::ui::Control entry(int row, int col, std::string_view picture, uint32_t attributes) {
  return vx::ui::entry(row, col, picture, attributes, kEntryColours);
}
constexpr vx::ui::Control optionGroup(int row, int col, std::string_view text) {
  return vx::ui::optionGroup(row, col, text, kOptionColours);
}
// A text that stands before a field, such as the fixed part of a ZIP code.
constexpr vx::ui::Control fixedText(int row, int col, std::string_view text) {
  return vx::ui::fixedText(row, col, text, kPromptColours.normal);
}
// One blank cell in the frame colour.
constexpr vx::ui::Control paintedCell(int row, int col) {
  return vx::ui::fill(row, col, row, col, ' ', kFrameColour);
}
// The 3 x 50 notes box of 400 characters.
constexpr vx::ui::Control notes(int row, int col, uint32_t attributes) {
  return vx::ui::memo(row, col, 3, 50, attributes, kEntryColours);
}
constexpr vx::ui::Control okButton(int row, int col) {
  return vx::ui::button(row, col, "  &Ok  |", kButtonColours, vx::screen::kEnter);
}
constexpr vx::ui::Control cancelButton(int row, int col) {
  return vx::ui::button(row, col, "  &Cancel  ", kButtonColours, vx::screen::kEsc);
}

// A centred form window in 0x70 with the block frame; its help topic is the form's name.
constexpr vx::ui::ScreenStructure formWindow(std::string_view name, int rows, int cols,
                                             std::span<const vx::ui::Title> titles,
                                             std::span<const vx::ui::Control> controls) {
  return vx::ui::ScreenStructure{
      name, rows, cols, vx::ui::Placement::centre(), kWindowColour,
      vx::ui::Frame{vx::ui::FrameKind::kBlocks, kFrameColour}, titles, controls,
  };
}

// The last two fields of every form.
inline int okField(const vx::ui::Window& window) { return window.lastField() - 1; }
inline int cancelField(const vx::ui::Window& window) { return window.lastField(); }

// When the field to enter next has just been disabled, moves the focus to the
// first enabled field after `field`, so that typing and Tab keep working.
void focusEnabledFieldAfter(vx::ui::Window& window, int field);

// Every field disabled but Cancel, which gets the focus: the form can only be left.
void leaveOnlyCancel(vx::ui::Window& window);

}  // namespace vx::forms
