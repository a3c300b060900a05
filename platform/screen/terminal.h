// What the runtime needs of a terminal: show a cell screen, deliver key codes.
// Two implementations: the real tty and a headless one for tests.
#pragma once

#include "platform/screen/cell_screen.h"

namespace vx::screen {

struct TermSize {
  int rows = 25;
  int cols = 80;
  friend bool operator==(const TermSize&, const TermSize&) = default;
};

struct MousePos {
  int row = 0;  // 0-based cell of the last mouse event
  int col = 0;
  friend bool operator==(const MousePos&, const MousePos&) = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual TermSize size() const = 0;
  // Brings the terminal up to date with the screen, sending only what changed.
  virtual void present(const CellScreen& screen) = 0;
  // The next key code; kNoKey when timeoutMs (>= 0) passes first, -1 waits.
  virtual int readKey(int timeoutMs = -1) = 0;
  virtual bool keyWaiting() = 0;
  virtual MousePos lastMouse() const = 0;
  virtual void beep() = 0;
};

}  // namespace vx::screen
