// What a rebuild finds in a data file, its slots or its pages: the records
// that read, the deleted positions and those that cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam/memo_ref.h"
#include "platform/isam/position_map.h"
#include "platform/isam/table.h"

namespace vx::isam {

struct Table::RebuildScan {
  std::vector<uint8_t> records;    // the live records that can be read, in position order
  std::vector<uint32_t> pointers;  // their positions
  std::vector<MemoRef> memos;      // slots: what they say of their memos
  std::vector<uint32_t> deleted;
  std::vector<uint32_t> unreadable;  // records that cannot be read
  std::vector<uint32_t> lostMemos;   // slots: readable records whose memos cannot be read
  bool clean() const { return unreadable.empty() && lostMemos.empty(); }

  // Pages: where each record that reads is (parallel to pointers), and the
  // map as the file holds it.
  std::vector<MapEntry> places;
  std::vector<MapEntry> mapped;      // per position; state 0 where no map block reads
  std::vector<uint32_t> mapBlocks;   // per map block ordinal: the block that reads (0: none)
  std::vector<bool> indexIntact;     // per index block of the header
  std::vector<bool> spaceIntact;     // per space map block of the header
  std::vector<uint16_t> pageFree;    // per block: a sound record page's free bytes, else 0
  std::vector<bool> brokenPage;      // per block: a record page whose directory does not add up
  std::vector<bool> usable;          // per block: a record page, or a map block in use that reads
  // Per block and directory entry in use: the position whose live record it holds (0: none).
  std::vector<std::vector<uint32_t>> holders;
  std::vector<uint16_t> usedEntries;  // per block: the directory entries in use
  // Records that read but lie in a broken page, as stored (index into pointers).
  std::vector<std::pair<size_t, std::string>> toMove;
};

}  // namespace vx::isam
