// A headless terminal that keeps what it showed each time the program waited
// for a key: frame i is the screen while the program waited for the key at
// position i of the script.
#pragma once

#include <vector>

#include "platform/screen/headless_terminal.h"

namespace vx::testing {

class FramesTerminal : public screen::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  int readKey(int timeoutMs) override {
    frames_.push_back(shown());
    return HeadlessTerminal::readKey(timeoutMs);
  }
  const std::vector<screen::CellScreen>& frames() const { return frames_; }

 private:
  std::vector<screen::CellScreen> frames_;
};

// The same cells and the same cursor.
inline bool sameScreen(const screen::CellScreen& a, const screen::CellScreen& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
  if (a.cursorVisible != b.cursorVisible || (a.cursorVisible && (a.cursorRow != b.cursorRow || a.cursorCol != b.cursorCol))) {
    return false;
  }
  for (int r = 0; r < a.rows(); ++r) {
    for (int c = 0; c < a.cols(); ++c) {
      if (!(a.at(r, c) == b.at(r, c))) return false;
    }
  }
  return true;
}

}  // namespace vx::testing
