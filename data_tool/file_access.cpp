/*
 * Opens and closes data files for the tool and writes failures to err. Each step is judged by the
 * file manager's last error code, so the code must be read before another file operation.
 */
#include "data_tool/file_access.h"

#include <ostream>
#include <string>

#include "data_tool/last_error.h"

namespace vx::data_tool {

bool openForWriting(const DataFile& entry, int accessMode, std::ostream& err) {
  isam::KeyedFile& file = *entry.file;
  file.open(accessMode);
  if (isam::errorCode() == isam::kFileNotFound) {
    file.create();
    if (isam::errorCode() != isam::kNoError) {
      err << "vexlor-data: cannot create " << entry.name << ": " << lastError() << "\n";
      return false;
    }
    // create() may leave the file open or closed; open it only in the second case.
    if (!file.isOpen()) file.open(accessMode);
  }
  // A file that was already open counts as success.
  if (isam::errorCode() != isam::kNoError && isam::errorCode() != isam::kFileAlreadyOpen) {
    err << "vexlor-data: cannot open " << entry.name << ": " << lastError() << "\n";
    return false;
  }
  return true;
}

// True does not mean open: a missing file also passes, so ask isOpen() before reading.
bool openForReadingIfThere(isam::KeyedFile& file, std::ostream& err) {
  file.open(isam::kReadOnlyDenyNone);
  if (isam::errorCode() == isam::kNoError || isam::errorCode() == isam::kFileNotFound) return true;
  err << "vexlor-data: cannot open " << file.name() << ": " << lastError() << "\n";
  if (file.isOpen()) file.close();
  return false;
}

void closeOpen(std::initializer_list<isam::KeyedFile*> files) {
  for (isam::KeyedFile* file : files) {
    if (file->isOpen()) file->close();
  }
}

bool heldByAnotherProgram() {
  // Access denied alone is not enough; the detail must also mention the share mode.
  return isam::errorCode() == isam::kAccessDenied && isam::errorDetail().find("share mode") != std::string::npos;
}

}  // namespace vx::data_tool
