// The "Generating Report" window shown while a report prints, with the
// report's page and line counters.
#pragma once

#include <chrono>

#include "platform/isam/fields.h"
#include "platform/ui/window.h"

namespace vx::print {

class ProgressWindow {
 public:
  ProgressWindow();
  void open();
  // Shows the counters; drawn at most every few milliseconds, so that a long
  // report spends its time on the report, not on the screen.
  void show(int page, int line);
  void close();

 private:
  isam::LongField page_;
  isam::LongField line_;
  ui::Window window_;
  std::chrono::milliseconds shownAt_{};  // of the monotonic clock
};

}  // namespace vx::print
