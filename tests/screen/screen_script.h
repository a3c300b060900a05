// What the tests of a window ask of a scripted terminal: run a procedure
// until it returns or the key script runs out, and read back the cells it
// left on the screen.
#pragma once

#include <string>

#include "platform/screen/headless_terminal.h"

namespace vx::testing {

// True when the procedure returned by itself, false when it was still
// waiting for a key at the end of the script.
template <typename Procedure>
bool returnsBeforeKeysRunOut(Procedure&& procedure) {
  try {
    procedure();
    return true;
  } catch (const screen::ScriptExhausted&) {
    return false;
  }
}

// The text of `width` cells from row, col (both from 1).
inline std::string cellText(const screen::CellScreen& shown, int row, int col, int width) {
  std::string out;
  for (int c = col; c < col + width; ++c) out += shown.at(row - 1, c - 1).utf8();
  return out;
}

}  // namespace vx::testing
