// Opening a data file before a procedure works on it: a missing file is
// created, invalid keys are rebuilt, and a file that cannot be used ends the
// program (vx::ui::Halt) with its message and exit code.
#pragma once

#include "platform/isam/keyed_file.h"

// On return the file is open for shared reading and writing.
void EnsureFileOpen(vx::isam::KeyedFile& file);
