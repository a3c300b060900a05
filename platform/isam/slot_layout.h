// The layout of a data file's slots, and the helpers the parts of Table
// share: a slot's checksum and state, the lists of positions its messages
// give, and a scan of every slot in large runs (docs/file-formats.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/btree.h"
#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/memo_ref.h"
#include "platform/isam/status.h"
#include "platform/isam/table.h"

namespace vx::isam {

inline constexpr uint32_t kFormatVersion = kDataFormatVersion;  // slots carry their memo's place in the memo store
// The version a set of the declaration has in its header.
inline uint32_t formatVersionOf(const FileDecl& decl) {
  return decl.formatThree ? kCodePageFormatVersion : kFormatVersion;
}
inline constexpr uint8_t kLive = 'A';
inline constexpr uint8_t kDeleted = 'D';
inline constexpr size_t kSlotMemoRef = 5;  // after the state and the checksum
inline constexpr size_t kSlotHeader = kSlotMemoRef + kMemoRefBytes;
inline constexpr size_t kListedPositions = 10;
inline constexpr uint32_t kMaxPointer = 999999999u;  // positions stay under 10 digits
inline constexpr size_t kScanBlocks = 256;

uint64_t randomId();
// Covers the position, the state, the memo reference and the record.
uint32_t slotChecksum(uint32_t pointer, const uint8_t* slot, size_t recordLength);
bool slotIntact(uint32_t pointer, const uint8_t* slot, size_t recordLength);
// Record order passes over these; any other slot is read, and damage reported.
bool intactDeleted(uint32_t pointer, const uint8_t* slot, size_t recordLength);
inline MemoRef memoRefOf(const uint8_t* slot) { return decodeMemoRef(slot + kSlotMemoRef); }
// Why the slot of a position at or below the highest cannot be read; "" when it
// can. A deleted slot is checked too: a live one whose state byte went bad
// must not pass for deleted.
std::string slotProblem(uint32_t pointer, const uint8_t* slot, size_t recordLength);
// "5, 9, 12" with at most kListedPositions of them, then how many more.
std::string positionList(const std::vector<uint32_t>& positions);
std::string countOf(size_t n, const char* one, const char* many);
inline Status damaged(const std::string& what) { return Status(kDataFileDamaged, what); }
// The header of a key file of the data file fileId, written at its change counter.
KeyFileHeader keyFileHeader(const KeyCodec& codec, uint64_t fileId, uint64_t counter);
// The blocks that hold the slots up to the highest position (the header not counted).
inline uint32_t slotBlocks(const DataHeader& h) {
  return h.highest == 0 ? 0 : (h.highest - 1) / h.slotsPerBlock + 1;
}
// Grows a file cut short to a length of blocks, zero-filled by the file system
// rather than through the cache.
Status growFile(BlockFile* file, uint32_t blocks);

// Reads every slot of a data file in large runs, bypassing the cache.
template <typename Fn>
Status scanSlots(EnvFile* file, const DataHeader& h, Fn&& fn) {
  std::vector<uint8_t> buffer(kScanBlocks * kBlockSize);
  uint32_t pointer = 1;
  const uint32_t blocks = slotBlocks(h);
  for (uint32_t first = 0; first < blocks; first += kScanBlocks) {
    uint32_t n = std::min<uint32_t>(kScanBlocks, blocks - first);
    size_t got = 0;
    Status s = file->read(uint64_t(first + 1) * kBlockSize, size_t(n) * kBlockSize,
                          reinterpret_cast<char*>(buffer.data()), &got);
    if (!s.isOk()) return s;
    // Blocks a file cut short lacks read as zeros: their records are missing.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), 0);
    for (uint32_t b = 0; b < n; ++b) {
      for (uint32_t i = 0; i < h.slotsPerBlock && pointer <= h.highest; ++i, ++pointer) {
        s = fn(pointer, buffer.data() + size_t(b) * kBlockSize + size_t(i) * h.slotSize);
        if (!s.isOk()) return s;
      }
    }
  }
  return Status::ok();
}

}  // namespace vx::isam
