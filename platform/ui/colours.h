// Colour slots of the controls. Every control kind takes its colours in the
// same slot order; a kind with three colours uses the first three.
#pragma once

#include <cstdint>

namespace vx::ui {

struct Colours {
  uint8_t normal = 0x07;
  uint8_t selected = 0x70;     // the focused control, the highlighted entry or row
  uint8_t disabled = 0x08;     // a control that cannot be entered
  uint8_t hot = 0x07;          // the hot letter
  uint8_t hotSelected = 0x70;  // the hot letter of the focused control or entry
  friend constexpr bool operator==(const Colours&, const Colours&) = default;
};

constexpr Colours colours(uint8_t normal, uint8_t selected, uint8_t disabled) {
  return Colours{normal, selected, disabled, normal, selected};
}
constexpr Colours colours(uint8_t normal, uint8_t selected, uint8_t disabled, uint8_t hot,
                          uint8_t hotSelected) {
  return Colours{normal, selected, disabled, hot, hotSelected};
}

}  // namespace vx::ui
