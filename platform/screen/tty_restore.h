// Puts the terminal back the way it was found on every way out of the
// program: normal return, std::exit, a crash signal; and takes it back into
// raw mode when a stopped program is continued. A terminating signal from
// outside is recorded and wakes the key wait, which ends the program in order
// (see termination.h).
//
// Everything a signal handler touches is prepared up front, so the handlers
// only call write(), tcsetattr(), sigaction() and raise().
#pragma once

#include <termios.h>

#include <string_view>

namespace vx::screen {

struct TtyModes {
  int fd = -1;
  termios saved{};  // as found
  termios raw{};    // ours
  std::string_view enter;  // bytes that set the screen up (alternate screen, mouse, ...)
  std::string_view leave;  // bytes that undo them
  int wakeFd = -1;         // written to when the program is resized, continued or told to end
};

// What the wake pipe receives.
constexpr char kWakeResize = 'w';
constexpr char kWakeContinued = 'c';
constexpr char kWakeEnding = 'e';  // a terminating signal was recorded

// Starts guarding: installs the handlers (leaving ignored signals ignored)
// and, once per process, an atexit hook. Enters raw mode.
bool takeTerminal(const TtyModes& modes);
// Restores the terminal and removes the handlers. Safe to call twice.
void releaseTerminal();
// Restores the terminal but keeps guarding (before a stop).
void restoreTerminalNow();

}  // namespace vx::screen
