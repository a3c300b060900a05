// Opening a data file before a procedure works on it: a missing file is
// created, invalid keys are rebuilt, and a file that cannot be used ends the
// program (vx::ui::Halt) with its message and exit code. A file that another
// program holds locked past the lock wait (or whose wait Esc ended) never
// ends the program: the user is told it is in use, and the caller goes back
// to where the user was.
#pragma once

#include "platform/isam/keyed_file.h"

// True: the file is open for shared reading and writing, or, in a directory
// the user may only read, for reading. False: another program holds it; the
// user has been told.
bool EnsureFileOpen(vx::isam::KeyedFile& file);
