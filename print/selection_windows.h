// What the selection windows have beyond the look of every list window
// (shell/list_look.h): the list as field 1, Select (2) carrying the Enter
// key and Cancel (3) carrying the Esc key.
#pragma once

#include "platform/screen/key_codes.h"
#include "platform/ui/screen_structure.h"
#include "shell/list_look.h"

namespace vx::print {

using shell::heading;
using shell::listField;
using shell::listWindow;
using shell::title;
using shell::underline;
using ui::Control;

// Field numbers the selection procedure relies on.
inline constexpr int kListField = 1;
inline constexpr int kSelectButton = 2;
inline constexpr int kCancelButton = 3;

constexpr Control selectButton(int row, int col) {
  return ui::button(row, col, " &Select |", shell::kButtonColours, screen::kEnter);
}
constexpr Control cancelButton(int row, int col) {
  return ui::button(row, col, " &Cancel |", shell::kButtonColours, screen::kEsc);
}

}  // namespace vx::print
