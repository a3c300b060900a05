// Ending the program with an exit code from anywhere: thrown, and caught by
// main after every window has been closed by its owner's scope.
#pragma once

namespace vx::ui {

struct Halt {
  int code = 0;
};

}  // namespace vx::ui
