/*
 * Opens and closes keyed files for the commands and turns a failed open into a line on err. The
 * functions call the file manager and then branch on isam::errorCode(), state shared by all files
 * that a later file call may replace. So heldByAnotherProgram and sayCannotOpen have to run right
 * after the open that failed, before another file is touched.
 */
#include "data_tool/files/file_access.h"

#include <ostream>
#include <string>

#include "data_tool/files/last_error.h"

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
    // Needed only when create() has not left the file open; the check below then judges this
    // second open instead of the create.
    if (!file.isOpen()) file.open(accessMode);
  }
  if (isam::errorCode() != isam::kNoError && isam::errorCode() != isam::kFileAlreadyOpen) {
    sayCannotOpen(file, "", err);
    return false;
  }
  return true;
}

bool openForReadingIfThere(isam::KeyedFile& file, std::ostream& err) {
  file.open(isam::kReadOnlyDenyNone);
  if (isam::errorCode() == isam::kNoError || isam::errorCode() == isam::kFileNotFound) return true;
  sayCannotOpen(file, "", err);
  if (file.isOpen()) file.close();
  return false;
}

void closeOpen(std::initializer_list<isam::KeyedFile*> files) {
  for (isam::KeyedFile* file : files) {
    if (file->isOpen()) file->close();
  }
}

bool heldByAnotherProgram() {
  return isam::errorCode() == isam::kAccessDenied && isam::errorDetail().find("share mode") != std::string::npos;
}

bool ofAnEarlierFormat(const isam::KeyedFile& file) {
  // A stored version of 0 does not count as earlier, so sayCannotOpen gives no upgrade advice for
  // it.
  const uint32_t version = file.storedFormatVersion();
  return version != 0 && version < isam::kDataFormatVersion;
}

void sayCannotOpen(const isam::KeyedFile& file, const std::string& purpose, std::ostream& err) {
  const bool earlier = isam::errorCode() == isam::kInvalidRecordDeclaration && ofAnEarlierFormat(file);
  err << "vexlor-data: cannot open " << file.name() << purpose << ": " << lastError() << "\n";
  if (earlier) err << "vexlor-data: `vexlor-data upgrade` converts the files of this directory to this version's format\n";
}

}  // namespace vx::data_tool
