/*
 * Appends a block to a data file: its number is the header's count, which goes up only once the
 * write call has succeeded, so a failed call leaves the header unchanged.
 */
#include "platform/isam/data_blocks.h"

#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/table.h"

namespace vx::isam {

Status takeBlock(BlockFile* file, DataHeader* header, uint8_t kind, uint32_t ordinal, uint32_t* number,
                 uint8_t** data) {
  if (header->blocks >= kMaxDataBlocks) return Status(kTooManyRecords, file->path() + ": file full");
  Status s = file->write(header->blocks, data);
  if (!s.isOk()) return s;
  std::memset(*data, 0, kBlockSize);
  (*data)[0] = kind;
  (*data)[1] = static_cast<uint8_t>(ordinal);
  (*data)[2] = static_cast<uint8_t>(ordinal >> 8);
  (*data)[3] = static_cast<uint8_t>(ordinal >> 16);
  *number = header->blocks++;
  return Status::ok();
}

}  // namespace vx::isam
