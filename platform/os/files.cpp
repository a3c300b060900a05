/*
 * Asks stat, which follows links; a directory or a failed call gives false.
 */
#include "platform/os/files.h"

#include <sys/stat.h>

namespace vx::os {

bool fileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace vx::os
