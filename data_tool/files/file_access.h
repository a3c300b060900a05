// Opening data files for the commands: to write to them, or to read them
// beside a running program.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>

#include "data/data_files.h"

namespace vx::data_tool {

// Opens the file in the access mode, creating it when it is missing; false,
// said on err, when it cannot be opened. Another program holding it in a
// share mode that keeps this one out is said as "in use by another program".
bool openForWriting(const DataFile& entry, int accessMode, std::ostream& err);

// Opens the file for reading beside a running program; a file that is not
// there is left closed, having nothing to read. False, said on err, when it
// cannot be opened.
bool openForReadingIfThere(isam::KeyedFile& file, std::ostream& err);

// Closes those of the files that are open.
void closeOpen(std::initializer_list<isam::KeyedFile*> files);

// After an open that failed: another program holds the file, and its share
// mode keeps this open out.
bool heldByAnotherProgram();

// The file's NAME.DAT is of an earlier format, which `upgrade` converts.
bool ofAnEarlierFormat(const isam::KeyedFile& file);
// "vexlor-data: cannot open NAME[ purpose]: the error", and for a file of an
// earlier format what converts it.
void sayCannotOpen(const isam::KeyedFile& file, const std::string& purpose, std::ostream& err);

}  // namespace vx::data_tool
