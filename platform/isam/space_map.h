// The space map of a data file of records in pages: a byte per block, the
// free bytes of a record page divided by 16 (0 for every other block), so
// that an add finds the lowest page with room without reading the pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct DataHeader;

class SpaceMap {
 public:
  SpaceMap(BlockFile* file, DataHeader* header) : file_(file), header_(header) {}

  static uint8_t byteFor(size_t freeBytes) { return static_cast<uint8_t>(std::min<size_t>(255, freeBytes / 16)); }

  // Records a page's free bytes; writes only when its byte changes.
  Status set(uint32_t block, size_t freeBytes);
  Status get(uint32_t block, uint8_t* byte);
  // The lowest block at or after `from` whose byte promises `need` free bytes.
  Status find(size_t need, uint32_t from, uint32_t* block, bool* found);
  // What it learnt of the blocks' room may be wrong now (a unit rolled back,
  // another process wrote the file).
  void forget() {
    bounds_.clear();
    below_ = {};
  }

 private:
  static constexpr uint32_t kChunk = 56;  // blocks under one bound; 73 of them to a space map block
  Status spaceBlock(uint32_t ordinal, const uint8_t** data);
  uint8_t& bound(uint32_t chunk);

  BlockFile* file_;
  DataHeader* header_;
  // Per run of kChunk blocks, a byte no lower than any of theirs (255 when not known).
  std::vector<uint8_t> bounds_;
  // Every chunk before `chunk` is bounded below `wanted`, so a search for as
  // much or more starts there: adds fill the pages in order, and without it
  // each would pass every full chunk.
  struct Below {
    uint8_t wanted = 255;  // when no search taught it more
    uint32_t chunk = 0;
  } below_;
};

}  // namespace vx::isam
