// Record numbers given as the record forms give them: the highest number in
// the file plus one.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>

#include "data/data_files.h"

namespace vx::data_tool {

// The largest number the field can hold.
int64_t largestNumber(const isam::FieldDecl& field);

void storeNumber(const isam::FieldDecl& field, int64_t number, char* record);

// The highest record number in the open file (0 when it has no record),
// found as the record forms find it: the number key read backward from the
// highest possible value. nullopt, said on err, when it cannot be read.
std::optional<int64_t> highestNumberInFile(const DataFile& entry, std::ostream& err);

}  // namespace vx::data_tool
