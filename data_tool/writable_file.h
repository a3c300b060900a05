// Opening a data file to write to it.
#pragma once

#include <iosfwd>

#include "data/data_files.h"

namespace vx::data_tool {

// Opens the file in the access mode, creating it when it is missing; false,
// said on err, when it cannot be opened. Another program holding it in a
// share mode that keeps this one out is said as "in use by another program".
bool openForWriting(const DataFile& entry, int accessMode, std::ostream& err);

// After an open that failed: another program holds the file, and its share
// mode keeps this open out.
bool heldByAnotherProgram();

}  // namespace vx::data_tool
