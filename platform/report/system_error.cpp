/*
 * Answers three errno values with fixed wording and, for the others, copies strerror's text, which
 * a later call may overwrite.
 */
#include "platform/report/system_error.h"

#include <cerrno>
#include <cstring>

namespace vx::report {

std::string systemErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EPIPE:
      return "nothing reads the output any more";
    default:
      return std::strerror(error);
  }
}

}  // namespace vx::report
