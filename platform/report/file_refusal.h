// Files no report may write into, told apart by device and inode, so that
// whatever name, case, relative path or link leads to one, it is known.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace vx::report {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Why the file may not be written into ("BUSINESS.DAT is a data file"), or
// nothing when it may.
using FileRefusal = std::function<std::optional<std::string>(const FileIdentity&)>;

}  // namespace vx::report
