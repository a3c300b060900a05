#include "platform/report/output_wait.h"

#include <poll.h>

#include <cerrno>

#include "platform/report/system_error.h"
#include "platform/screen/termination.h"

namespace vx::report {

Status OutputWait::untilWritable(int fd) const {
  for (;;) {
    if (stopAsked()) return Status::stopped();
    pollfd writable{fd, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, static_cast<int>(kStep.count()));
    if (ready > 0) return Status::ok();  // also on POLLERR or POLLHUP: the write says what is wrong
    if (ready < 0 && errno != EINTR) return Status::failure(systemErrorText(errno));
  }
}

bool OutputWait::step() const {
  // A signal cuts the sleep short, and the next question sees it.
  ::poll(nullptr, 0, static_cast<int>(kStep.count()));
  return !stopAsked();
}

bool OutputWait::stopAsked() const {
  if (screen::terminationRequested() != 0) return true;
  return stopAsked_ && stopAsked_();
}

}  // namespace vx::report
