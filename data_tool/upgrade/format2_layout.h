// The bytes of format version 2 as docs/file-formats.md describes them, for
// reading those files without the file manager, whose code moves on to the
// next format. Everything is little-endian and in blocks of 4096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/isam/crc32c.h"

namespace vx::data_tool::format2 {

constexpr size_t kBlockSize = 4096;
constexpr size_t kTrailerOffset = kBlockSize - 4;  // a CRC-32C of the bytes before it

constexpr char kDataMagic[8] = {'V', 'X', 'D', 'A', 'T', 0, 0, 1};
constexpr char kMemoMagic[8] = {'V', 'X', 'M', 'E', 'M', 0, 0, 1};
constexpr char kJournalMagic[8] = {'V', 'X', 'J', 'N', 'L', 0, 0, 1};
constexpr uint32_t kMemoVersion = 1;

// The data header (block 0 of NAME.DAT).
constexpr uint32_t kDataVersion = 2;
constexpr size_t kVersionAt = 8;
constexpr size_t kRecordLengthAt = 12;
constexpr size_t kSlotSizeAt = 16;
constexpr size_t kSlotsPerBlockAt = 20;
constexpr size_t kFileIdAt = 32;
constexpr size_t kLiveAt = 48;
constexpr size_t kHighestAt = 52;
constexpr size_t kDeletedHeadAt = 56;
constexpr size_t kKeyCountAt = 60;
constexpr size_t kMemoLengthAt = 64;
constexpr uint32_t kMaxPosition = 999999999;

// A data slot: state, checksum, memo length, memo checksum, then the record.
constexpr size_t kSlotHeader = 11;
constexpr uint8_t kLive = 'A';
constexpr uint8_t kDeleted = 'D';

// The memo header (block 0 of NAME.MEM) and a memo slot: checksum, length, text.
constexpr size_t kMemoVersionAt = 8;
constexpr size_t kMemoLengthInMemoAt = 12;
constexpr size_t kMemoFileIdAt = 16;
constexpr size_t kMemoSlotHeader = 6;

inline uint16_t loadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t loadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t loadLe64(const uint8_t* p) { return loadLe32(p) | uint64_t(loadLe32(p + 4)) << 32; }
inline void storeLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void storeLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void storeLe64(uint8_t* p, uint64_t v) {
  storeLe32(p, static_cast<uint32_t>(v));
  storeLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline bool trailerValid(const uint8_t* block) {
  return loadLe32(block + kTrailerOffset) == isam::crc32c(block, kTrailerOffset);
}

inline bool hasMagic(const uint8_t* block, const char (&magic)[8]) { return std::memcmp(block, magic, 8) == 0; }

}  // namespace vx::data_tool::format2
