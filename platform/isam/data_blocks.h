// The blocks of a data file of records in pages (docs/file-formats.md,
// version 4): their kinds, the reach of the position and space maps, and the
// taking of a new block at the end of the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/record_page.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct DataHeader;

inline constexpr uint8_t kIndexBlockType = 'I';
inline constexpr uint8_t kMapBlockType = 'P';
inline constexpr uint8_t kSpaceBlockType = 'S';

inline constexpr size_t kIndexSlots = 1022;     // map block numbers in an index block
inline constexpr size_t kMapEntries = 511;      // positions in a map block
inline constexpr size_t kMapEntryBytes = 8;
inline constexpr size_t kSpaceBytes = 4088;     // blocks a space map block covers
inline constexpr size_t kMaxIndexBlocks = 512;
inline constexpr size_t kMaxSpaceBlocks = 128;
inline constexpr size_t kBlockBody = 4;         // where the entries of an I, P or S block start
inline constexpr uint32_t kPageReserve = 256;
inline constexpr size_t kStoredRecordHead = 8;   // a stored record's checksum and position   // room a page filled by adds keeps for growth
inline constexpr uint32_t kMaxPagedPositions = uint32_t(kMapEntries * kIndexSlots * kMaxIndexBlocks);
inline constexpr uint32_t kMaxDataBlocks = uint32_t(kSpaceBytes * kMaxSpaceBlocks);

// A block's number within its kind (map block m, space map block n), kept in
// bytes 1 to 3 so that a salvage knows a map block without the index.
inline uint32_t blockOrdinal(const uint8_t* block) {
  return uint32_t(block[1]) | uint32_t(block[2]) << 8 | uint32_t(block[3]) << 16;
}

// Takes the next block at the end of the file for a block of `kind`,
// zeroed but for its kind and ordinal; the header counts it.
Status takeBlock(BlockFile* file, DataHeader* header, uint8_t kind, uint32_t ordinal, uint32_t* number,
                 uint8_t** data);

// Reads blocks [first, end) of a file in large runs past the cache, calling
// fn(block, data) for each; blocks the file lacks (cut short) read as zeros.
template <typename Fn>
Status scanBlocks(EnvFile* file, uint32_t first, uint32_t end, Fn&& fn) {
  constexpr uint32_t kRun = 256;
  std::vector<uint8_t> buffer(size_t(kRun) * kBlockSize);
  for (uint32_t at = first; at < end; at += kRun) {
    const uint32_t n = std::min(kRun, end - at);
    size_t got = 0;
    Status s = file->read(uint64_t(at) * kBlockSize, size_t(n) * kBlockSize, reinterpret_cast<char*>(buffer.data()),
                          &got);
    if (!s.isOk()) return s;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), 0);
    for (uint32_t b = 0; b < n; ++b) {
      s = fn(at + b, buffer.data() + size_t(b) * kBlockSize);
      if (!s.isOk()) return s;
    }
  }
  return Status::ok();
}

}  // namespace vx::isam
