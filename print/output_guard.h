// What every report of the program refuses to write into: the files of the
// directory's data set, whatever name leads to them.
#pragma once

#include <optional>
#include <string>

#include "platform/report/file_refusal.h"

namespace vx::print {

// "BUSINESS.DAT is a data file" for a file of the data set.
report::FileRefusal dataSetRefusal();

// The same for an output name as the user typed it, before anything is
// opened: the text, or nothing when the name leads to no file of the set.
std::optional<std::string> dataSetFileNamed(const std::string& name);

}  // namespace vx::print
