// Ending the program in order when a signal from outside asks for it (a kill,
// a hang-up, Ctrl-C): the signal handler only records the request, the key
// wait throws Terminated, the unwinding closes every window and runs the
// procedures' clean-up, and main ends the process by the same signal.
#pragma once

#include <exception>

namespace vx::screen {

// Not a TerminalLost: the terminal is still there, the program was told to end.
class Terminated : public std::exception {
 public:
  explicit Terminated(int signal) : signal_(signal) {}
  int signal() const { return signal_; }
  const char* what() const noexcept override { return "the program was told to end by a signal"; }

 private:
  int signal_;
};

// The signal that asked the program to end, or 0. For waits on something
// other than keys, which should give up when it is set.
int terminationRequested();

// Records the request; async-signal-safe. False when one was recorded before.
bool requestTermination(int signal);

// Ends the process by the signal as if it had never been handled: default
// action, unblocked, raised. The parent sees "killed by" that signal.
// Async-signal-safe.
[[noreturn]] void endBySignal(int signal);

}  // namespace vx::screen
