// How an output waits for what is slow: a device, a FIFO or a command's pipe
// that takes the bytes slowly or not at all, a FIFO that nobody has opened
// for reading yet, a command that does not end. It waits in short steps and
// asks between them whether to give up: when the user asks for it (the check
// the report was given, Esc in the program) or when a signal tells the
// program to end. A wait of its own bound gives up at that bound too. So no
// output can hold the program for longer than a step after Esc or a signal.
#pragma once

#include <chrono>
#include <functional>

#include "platform/report/status.h"

namespace vx::report {

class OutputWait {
 public:
  // True when the user wants the report stopped. It may read the keyboard,
  // and may throw to end the program.
  using StopAsked = std::function<bool()>;
  static constexpr std::chrono::milliseconds kStep{20};

  void setStopAsked(StopAsked stopAsked) { stopAsked_ = std::move(stopAsked); }

  // Until the descriptor can take bytes: ok, stopped, or the poll's failure.
  Status untilWritable(int fd) const;
  // Sleeps a step; false when the wait is to end now.
  bool step() const;
  bool stopAsked() const;

 private:
  StopAsked stopAsked_;
};

}  // namespace vx::report
