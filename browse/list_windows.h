// The list view windows: the look of every list window (shell/list_look.h),
// which centres the phones lists too, whose place is ours to choose; the
// buttons' texts; and each family of windows sharing one control list below
// its own headings.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/screen/key_codes.h"
#include "platform/ui/screen_structure.h"
#include "shell/list_look.h"

namespace vx::browse {

using shell::heading;
using shell::kButtonColours;
using shell::listField;
using shell::listWindow;
using shell::title;
using shell::underline;
using ui::Control;

// Field numbers the list view procedure relies on.
inline constexpr int kListField = 1;
inline constexpr int kInsertButton = 2;
inline constexpr int kChangeButton = 3;
inline constexpr int kDeleteButton = 4;
inline constexpr int kExitButton = 5;
inline constexpr int kServicesButton = 6;
inline constexpr int kPhonesButton = 7;

// Insert carries the Ins key, so that Ins adds wherever the focus is, also on
// the buttons of an empty list.
constexpr Control insertButton(int row, int col) {
  return ui::button(row, col, "  &Insert  |", kButtonColours, screen::kIns);
}
constexpr Control changeButton(int row, int col) { return ui::button(row, col, "  &Change  |", kButtonColours); }
constexpr Control deleteButton(int row, int col) { return ui::button(row, col, "  &Delete  |", kButtonColours); }
constexpr Control exitButton(int row, int col) {
  return ui::button(row, col, "  E&xit  |", kButtonColours, screen::kEsc);
}
constexpr Control servicesButton(int row, int col) {
  return ui::button(row, col, " &On Line Services |", kButtonColours);
}
constexpr Control phonesButton(int row, int col) { return ui::button(row, col, " &Phones |", kButtonColours); }

// A window's headings before its family's controls (decoration has no field
// number, so the fields keep theirs).
template <std::size_t N, std::size_t M>
constexpr std::array<Control, N + M> withHeadings(const Control (&headings)[N], const std::array<Control, M>& family) {
  std::array<Control, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = headings[i];
  for (std::size_t i = 0; i < M; ++i) out[N + i] = family[i];
  return out;
}

// The business and personal lists: 25 x 80; list field at (5, 4), 13 rows of
// 74, under headings on row 3; buttons at the bottom. Only the Phones button's
// column differs between the two files.
constexpr std::array<Control, 8> contactFamily(int phonesCol) {
  return {
      underline(4, 4, 74),
      listField(5, 4, 13, 74),      // 1
      insertButton(20, 15),         // 2
      changeButton(20, 29),         // 3
      deleteButton(20, 43),         // 4
      exitButton(20, 57),           // 5
      servicesButton(23, 25),       // 6
      phonesButton(23, phonesCol),  // 7
  };
}

// The House, Senate and Executive lists: 25 x 80; list field at (6, 4), 14
// rows of 74, under headings on rows 3 and 4.
inline constexpr std::array<Control, 6> kGovernmentFamily = {
    underline(5, 4, 74),
    listField(6, 4, 14, 74),  // 1
    insertButton(22, 11),     // 2
    changeButton(22, 25),     // 3
    deleteButton(22, 39),     // 4
    exitButton(22, 63),       // 5
};

}  // namespace vx::browse
