/*
 * Finds room for a record by keeping a byte of free space per block in space map blocks, which are
 * taken from the data file when first needed and listed in its header. `set` raises an in-memory
 * bound per chunk and `find` lowers it again after scanning the whole chunk, so full chunks are
 * passed without reading their map block.
 */
#include "platform/isam/space_map.h"

#include <algorithm>

#include "platform/isam/data_blocks.h"
#include "platform/isam/errors.h"
#include "platform/isam/table.h"

namespace vx::isam {

uint8_t& SpaceMap::bound(uint32_t chunk) {
  // Chunks not seen yet start at 255, which rules nothing out. A later call may resize the vector,
  // so the reference must not be kept across one.
  if (chunk >= bounds_.size()) bounds_.resize(chunk + 1, 255);
  return bounds_[chunk];
}

Status SpaceMap::spaceBlock(uint32_t ordinal, const uint8_t** data) {
  const uint32_t block = header_->spaceBlocks[ordinal];
  if (block >= header_->blocks) return Status(kDataFileDamaged, file_->path() + ": space map block past the end");
  Status s = file_->read(block, data);
  if (!s.isOk()) return s;
  // The type and the ordinal are both checked, so a wrong number in the header cannot make another
  // block's bytes pass for free space.
  if ((*data)[0] != kSpaceBlockType || blockOrdinal(*data) != ordinal) {
    return Status(kDataFileDamaged, file_->path() + ": block " + std::to_string(block) + " is not a space map block");
  }
  return Status::ok();
}

Status SpaceMap::get(uint32_t block, uint8_t* byte) {
  *byte = 0;
  const uint32_t ordinal = block / kSpaceBytes;
  if (ordinal >= kMaxSpaceBlocks || header_->spaceBlocks[ordinal] == 0) return Status::ok();
  const uint8_t* data = nullptr;
  Status s = spaceBlock(ordinal, &data);
  if (s.isOk()) *byte = data[kBlockBody + block % kSpaceBytes];
  return s;
}

Status SpaceMap::set(uint32_t block, size_t freeBytes) {
  const uint8_t value = byteFor(freeBytes);
  const uint32_t ordinal = block / kSpaceBytes;
  if (ordinal >= kMaxSpaceBlocks) return Status(kTooManyRecords, file_->path() + ": file full");
  uint8_t& b = bound(block / kChunk);
  // The bound is only raised here: another block of the chunk may still have the room it promises.
  b = std::max(b, value);
  if (b >= below_.wanted) below_.chunk = std::min(below_.chunk, block / kChunk);
  if (header_->spaceBlocks[ordinal] == 0) {
    // A map block that is not there already reads as zeros, so a full page costs no new block.
    if (value == 0) return Status::ok();
    uint8_t* data = nullptr;
    uint32_t number = 0;
    Status s = takeBlock(file_, header_, kSpaceBlockType, ordinal, &number, &data);
    if (!s.isOk()) return s;
    header_->spaceBlocks[ordinal] = number;
  }
  const uint8_t* current = nullptr;
  Status s = spaceBlock(ordinal, &current);
  if (!s.isOk() || current[kBlockBody + block % kSpaceBytes] == value) return s;
  uint8_t* data = nullptr;
  s = file_->write(header_->spaceBlocks[ordinal], &data);
  if (s.isOk()) data[kBlockBody + block % kSpaceBytes] = value;
  return s;
}

Status SpaceMap::find(size_t need, uint32_t from, uint32_t* block, bool* found) {
  *found = false;
  // Rounded up, while the bytes are rounded down: a need of 100 wants 7, and a page with 100 free
  // has byte 6 and is passed over.
  const size_t wanted = (need + 15) / 16;
  if (wanted > 255) return Status::ok();
  const uint32_t end = header_->blocks;
  // The hint moves on over the chunks this search finds bounded below its wanted.
  if (wanted < below_.wanted && from < kChunk) below_ = {static_cast<uint8_t>(wanted), 0};
  if (wanted >= below_.wanted) from = std::max(from, below_.chunk * kChunk);
  const auto passed = [&](uint32_t chunk) {
    // The hint moves only from the chunk it stands on, so no unexamined chunk falls behind it.
    if (below_.chunk == chunk && bound(chunk) < below_.wanted) ++below_.chunk;
  };
  for (uint32_t first = from; first < end;) {
    const uint32_t chunk = first / kChunk;
    const uint32_t chunkEnd = std::min(end, (chunk + 1) * kChunk);
    const uint32_t ordinal = first / kSpaceBytes;
    if (header_->spaceBlocks[ordinal] == 0 || bound(chunk) < wanted) {
      if (header_->spaceBlocks[ordinal] == 0) bound(chunk) = 0;
      passed(chunk);
      first = chunkEnd;
      continue;
    }
    const uint8_t* data = nullptr;
    Status s = spaceBlock(ordinal, &data);
    if (!s.isOk()) return s;
    // The blocks before `first` are read too, so that what is seen bounds the
    // whole chunk (a search starts past the header, in the first chunk).
    uint8_t highest = 0;
    for (uint32_t b = chunk * kChunk; b < chunkEnd; ++b) {
      const uint8_t value = data[kBlockBody + b % kSpaceBytes];
      // A block before `first` counts for the bound but is not an answer.
      if (value >= wanted && b >= first) {
        *block = b;
        *found = true;
        return Status::ok();
      }
      highest = std::max(highest, value);
    }
    bound(chunk) = highest;
    passed(chunk);
    first = chunkEnd;
  }
  return Status::ok();
}

}  // namespace vx::isam
