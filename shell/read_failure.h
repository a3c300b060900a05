// The report of a list's read that failed (the list driver's action 7): the
// file error box, with a cause that tells the user what to do about it.
#pragma once

#include "platform/isam/keyed_file.h"

namespace vx::shell {

void reportReadFailure(isam::KeyedFile& file);

}  // namespace vx::shell
