// Keeps other programs away from the old data files while an upgrade reads
// and moves them. Every opener of a version-2 data file holds a shared lock
// on the bytes that announce its access and share mode (docs/file-formats.md,
// Locks); an exclusive lock over them is refused while any other opener is
// there, and refuses every later one until this object goes.
#pragma once

#include <string>
#include <vector>

#include "data_tool/upgrade/directory.h"
#include "data_tool/upgrade/open_file.h"

namespace vx::data_tool {

class ExclusiveUse {
 public:
  // "" when the file is now this process's alone; *inUse tells another
  // program holding it from a file that could not be opened.
  std::string take(const Directory& dir, const std::string& dataFile, bool* inUse);

 private:
  std::vector<OpenFile> files_;
};

}  // namespace vx::data_tool
