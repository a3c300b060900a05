/*
 * Opens a data file for reading and writing, creating it first when it is not found.
 */
#include "app/shell/file_open.h"

void EnsureFileOpen(vx::isam::KeyedFile& file) {
  file.open(vx::isam::kReadWriteDenyWrite);
  if (vx::isam::errorCode() == vx::isam::kFileNotFound) {
    file.create();
    file.open(vx::isam::kReadWriteDenyWrite);
  }
}
