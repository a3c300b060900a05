// The position map of a data file of records in pages: from a record's
// position to its page and directory entry, or for a deleted position the
// next one of the deleted chain. Index blocks name the map blocks; both are
// taken as the positions reach them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct DataHeader;

struct MapEntry {
  uint8_t state = 0;  // kLive, kDeleted, 0 never used
  uint8_t entry = 0;  // the record's directory entry in its page
  uint32_t link = 0;  // live: the page; deleted: the next deleted position
  friend bool operator==(const MapEntry&, const MapEntry&) = default;
};

class PositionMap {
 public:
  PositionMap(BlockFile* file, DataHeader* header) : file_(file), header_(header) {}

  // A position whose map block was never taken reads as never used.
  Status get(uint32_t position, MapEntry* entry);
  Status set(uint32_t position, const MapEntry& entry);
  // Names `block` as map block `ordinal` in the index (0: none yet, one is
  // taken when a position needs it), as a rebuild finds them.
  Status adopt(uint32_t ordinal, uint32_t block);
  // The map blocks the cache may know are gone (a unit rolled back, the
  // file changed by another process).
  void forget() { known_.clear(); }

  static void storeEntry(const MapEntry& entry, uint8_t* at);
  static MapEntry loadEntry(const uint8_t* at);

 private:
  // The block of map block `ordinal`; 0 when it was never taken (and create is false).
  Status mapBlock(uint32_t ordinal, bool create, uint32_t* block);
  // The index block that names map block `ordinal`; 0 when not taken (and create is false).
  Status indexBlock(uint32_t ordinal, bool create, uint32_t* block);
  Status checkedRead(uint32_t block, uint8_t kind, uint32_t ordinal, const uint8_t** data);

  BlockFile* file_;
  DataHeader* header_;
  // The block of each map block found so far (0: not looked up), so that a
  // read in random order does not go through the index every time; what the
  // block holds is checked at every read all the same.
  std::vector<uint32_t> known_;
};

}  // namespace vx::isam
