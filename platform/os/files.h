// File tests of the operating system.
#pragma once

#include <string>

namespace vx::os {

// True when a regular file (or a link to one) of that name exists.
bool fileExists(const std::string& path);

}  // namespace vx::os
