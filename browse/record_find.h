// Find across fields in a list: the next record in the list's key order, after
// the highlighted one (or before it, backwards), whose text holds what the
// user asked for (data/record_search.h), wrapping round once.
#pragma once

#include <string_view>

#include "data/data_files.h"

namespace vx::browse {

enum class FindDirection { kForward, kBackward };

// With the highlighted record current (or none). True: the record found is
// current, memo included. False: no record holds the text, or a read failed
// (the file manager's error tells which); the highlighted record is current
// again.
bool findInList(const DataFile& file, isam::Key key, std::string_view text, FindDirection direction);

}  // namespace vx::browse
