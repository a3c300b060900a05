// The bytes of a memo file (NAME.MEM, version 2), as docs/file-formats.md
// describes them: the header block and the chunks that hold the memos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/isam/block_file.h"

namespace vx::isam {

constexpr uint32_t kMemoStoreVersion = 2;
constexpr size_t kMemoUnit = 32;
constexpr uint32_t kUnitsPerBlock = kBlockSize / kMemoUnit;
constexpr size_t kChunkHeader = 8;  // checksum, text length, size in units, state
constexpr uint32_t kMaxMemoLength = kBlockSize - kChunkHeader;  // a chunk fills one block at most
constexpr uint8_t kUsedChunk = 'M';
constexpr uint8_t kFreeChunk = 'F';

// Where a chunk starts. Block 0 is the header, so it stands for "nowhere".
struct MemoPlace {
  uint32_t block = 0;
  uint8_t unit = 0;
  bool none() const { return block == 0; }
  friend bool operator==(const MemoPlace&, const MemoPlace&) = default;
};

// Units of the chunk that holds a text of `length` bytes.
inline uint32_t unitsFor(size_t length) {
  return static_cast<uint32_t>((kChunkHeader + length + kMemoUnit - 1) / kMemoUnit);
}
// Units from the start of the file, so that places order and subtract.
inline uint64_t unitIndex(MemoPlace place) { return uint64_t(place.block) * kUnitsPerBlock + place.unit; }
inline MemoPlace placeAtIndex(uint64_t index) {
  return {static_cast<uint32_t>(index / kUnitsPerBlock), static_cast<uint8_t>(index % kUnitsPerBlock)};
}
// A chunk of `units` at place lies within one block of the store before `end`.
inline bool chunkInStore(MemoPlace place, uint32_t units, MemoPlace end) {
  return !place.none() && place.unit + units <= kUnitsPerBlock && unitIndex(place) + units <= unitIndex(end);
}

// The blocks of a store whose next chunk is carved at `end`.
inline uint32_t blocksUpTo(MemoPlace end) { return end.unit == 0 ? end.block : end.block + 1; }
std::string placeText(MemoPlace place);  // "block 3 unit 17"
std::string unitCount(uint32_t units);   // "1 unit", "13 units"

// Of (record position, text length, text).
uint32_t memoChecksum(uint32_t pointer, std::string_view text);

struct ChunkHeader {
  uint32_t checksum;
  uint16_t length;
  uint8_t units;
  uint8_t state;
};
ChunkHeader chunkHeaderAt(const uint8_t* block, uint8_t unit);
inline const char* chunkTextAt(const uint8_t* block, uint8_t unit) {
  return reinterpret_cast<const char*>(block + unit * kMemoUnit + kChunkHeader);
}
// Writes a used chunk of unitsFor(text.size()) units, zero-filled after the
// text; returns its checksum.
uint32_t putUsedChunk(uint8_t* block, uint8_t unit, uint32_t pointer, std::string_view text);
// A free chunk's checksum covers its own place as well, so that a copy of it
// elsewhere, or a chunk written over it, never passes for it.
void putFreeChunk(uint8_t* block, MemoPlace place, uint32_t units, MemoPlace next);
// True (with the next place of its list) when an intact free chunk of `units` is at place.
bool readFreeChunk(const uint8_t* block, MemoPlace place, uint32_t units, MemoPlace* next);

// The header block of an empty store, sealed.
void putMemoHeader(uint8_t* block, uint32_t memoLength, uint64_t fileId);
// "" when block 0 is the header of a store of memoLength for the data file
// fileId, else what is wrong ("fails its checks", "belongs to another data file").
// checkTrailer: false for a header changed in the cache, which is sealed
// only when written out.
std::string memoHeaderProblem(const uint8_t* block, uint32_t memoLength, uint64_t fileId, bool checkTrailer = true);
// The setters leave the trailer to the write-out (Trailers::kHeaderBlock).
MemoPlace carvingPoint(const uint8_t* header);
void setCarvingPoint(uint8_t* header, MemoPlace place);
MemoPlace freeHead(const uint8_t* header, uint32_t units);
void setFreeHead(uint8_t* header, uint32_t units, MemoPlace place);

}  // namespace vx::isam
