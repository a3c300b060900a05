/*
 * Finds and changes the map entry of a record position in steps: the header names index blocks, an
 * index block names map blocks, and a map block holds the entries. get and set turn the position
 * into a map block ordinal and a slot, then go through mapBlock, which asks indexBlock and
 * remembers what it finds in known_. A get takes no block and writes nothing, while set takes what
 * is missing on its way. Whoever changes the blocks by another path has to call forget, or known_
 * goes on naming the old ones.
 */
#include "platform/isam/position_map.h"

#include "platform/isam/data_blocks.h"
#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/table.h"

namespace vx::isam {

void PositionMap::storeEntry(const MapEntry& entry, uint8_t* at) {
  at[0] = entry.state;
  at[1] = entry.entry;
  at[2] = at[3] = 0;
  storeLe32(at + 4, entry.link);
}

MapEntry PositionMap::loadEntry(const uint8_t* at) { return {at[0], at[1], loadLe32(at + 4)}; }

// The bounds are tested before the read, the type and the ordinal after it, so a wrong block
// number ends as damage and not as entries of some other block.
Status PositionMap::checkedRead(uint32_t block, uint8_t kind, uint32_t ordinal, const uint8_t** data) {
  if (block >= header_->blocks) return Status(kDataFileDamaged, file_->path() + ": map block past the end");
  Status s = file_->read(block, data);
  if (!s.isOk()) return s;
  if ((*data)[0] != kind || blockOrdinal(*data) != ordinal) {
    return Status(kDataFileDamaged, file_->path() + ": block " + std::to_string(block) + " is not the map block it should be");
  }
  return Status::ok();
}

Status PositionMap::indexBlock(uint32_t ordinal, bool create, uint32_t* block) {
  const uint32_t indexOrdinal = ordinal / kIndexSlots;
  if (indexOrdinal >= kMaxIndexBlocks) return Status(kTooManyRecords, file_->path());
  // A reference into the header, so that takeBlock is given the header's own slot for the new
  // block's number.
  uint32_t& index = header_->indexBlocks[indexOrdinal];
  if (index == 0 && create) {
    uint8_t* data = nullptr;
    Status s = takeBlock(file_, header_, kIndexBlockType, indexOrdinal, &index, &data);
    if (!s.isOk()) return s;
  }
  *block = index;
  return Status::ok();
}

Status PositionMap::mapBlock(uint32_t ordinal, bool create, uint32_t* block) {
  if (ordinal < known_.size() && known_[ordinal] != 0) {
    *block = known_[ordinal];
    return Status::ok();
  }
  *block = 0;
  const size_t slot = kBlockBody + 4 * (ordinal % kIndexSlots);
  uint32_t index = 0;
  Status s = indexBlock(ordinal, create, &index);
  if (!s.isOk() || index == 0) return s;
  const uint8_t* indexData = nullptr;
  s = checkedRead(index, kIndexBlockType, ordinal / kIndexSlots, &indexData);
  if (!s.isOk()) return s;
  uint32_t found = loadLe32(indexData + slot);
  if (found == 0) {
    // A missing map block is not entered in known_, so a later set still sees that it has to take
    // one.
    if (!create) return Status::ok();
    uint8_t* map = nullptr;
    uint8_t* data = nullptr;
    // The index slot is filled last: when taking the map block or getting the index block for
    // writing fails, the slot stays 0.
    s = takeBlock(file_, header_, kMapBlockType, ordinal, &found, &map);
    if (s.isOk()) s = file_->write(index, &data);
    if (!s.isOk()) return s;
    storeLe32(data + slot, found);
  }
  if (ordinal >= known_.size()) known_.resize(ordinal + 1, 0);
  known_[ordinal] = *block = found;
  return Status::ok();
}

Status PositionMap::adopt(uint32_t ordinal, uint32_t block) {
  forget();
  const size_t slot = kBlockBody + 4 * (ordinal % kIndexSlots);
  uint32_t index = 0;
  // Adopting block 0 takes no index block, since a missing one already reads as no map block.
  Status s = indexBlock(ordinal, block != 0, &index);
  const uint8_t* indexData = nullptr;
  if (s.isOk() && index != 0) s = checkedRead(index, kIndexBlockType, ordinal / kIndexSlots, &indexData);
  if (!s.isOk() || index == 0 || loadLe32(indexData + slot) == block) return s;
  uint8_t* data = nullptr;
  s = file_->write(index, &data);
  if (s.isOk()) storeLe32(data + slot, block);
  return s;
}

Status PositionMap::get(uint32_t position, MapEntry* entry) {
  *entry = {};
  // Positions count from 1: with n entries to a map block, positions 1 to n lie in ordinal 0 and n
  // + 1 is the first of ordinal 1.
  const uint32_t ordinal = (position - 1) / kMapEntries;
  uint32_t block = 0;
  Status s = mapBlock(ordinal, false, &block);
  if (!s.isOk() || block == 0) return s;
  const uint8_t* data = nullptr;
  s = checkedRead(block, kMapBlockType, ordinal, &data);
  if (!s.isOk()) return s;
  *entry = loadEntry(data + kBlockBody + kMapEntryBytes * ((position - 1) % kMapEntries));
  return Status::ok();
}

Status PositionMap::set(uint32_t position, const MapEntry& entry) {
  const uint32_t ordinal = (position - 1) / kMapEntries;
  uint32_t block = 0;
  Status s = mapBlock(ordinal, true, &block);
  const uint8_t* check = nullptr;
  // Checked before the buffer is asked for writing, so that no entry is stored over a block of
  // another kind or ordinal.
  if (s.isOk()) s = checkedRead(block, kMapBlockType, ordinal, &check);
  uint8_t* data = nullptr;
  if (s.isOk()) s = file_->write(block, &data);
  if (!s.isOk()) return s;
  storeEntry(entry, data + kBlockBody + kMapEntryBytes * ((position - 1) % kMapEntries));
  return Status::ok();
}

}  // namespace vx::isam
