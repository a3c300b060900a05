// The text shown for an errno of the operating system.
#pragma once

#include <string>

namespace vx::report {

// strerror's text in lower case ("no such file or directory"), so that it
// goes on after a colon, except where a plainer one says what to do about
// it: a full disk (ENOSPC, EDQUOT) and a reader that went away (EPIPE).
std::string systemErrorText(int error);

}  // namespace vx::report
