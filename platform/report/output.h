// Where the bytes of a report go: a file, a device, a command or a print
// queue. Private to the report platform; Report holds one while it is open.
#pragma once

#include <string_view>

#include "platform/report/status.h"

namespace vx::report {

class Output {
 public:
  virtual ~Output() = default;

  // Hands the bytes on; a slow output is waited for (output_wait.h).
  virtual Status write(std::string_view bytes) = 0;
  // Delivers what was written (a print queue submits its job, a command is
  // waited for) and releases the output; nothing is written after it.
  virtual Status close() = 0;
  // Releases the output at once and delivers nothing more: a print queue's
  // job is cancelled, a command is ended. Of the bytes not written yet, a
  // file, device or pipe gets what it takes without waiting; what it has
  // taken stays there.
  virtual void abandon(std::string_view unwritten = {}) = 0;
};

}  // namespace vx::report
