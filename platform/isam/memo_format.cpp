/*
 * Lays out and checks the bytes of the memo store's header block and chunks, in memory only:
 * callers supply the block and see to its reading and writing. The header holds the carving point,
 * where unused space begins, and one free-list head for each chunk size in units. Each free chunk
 * names the next of its size, so a list is followed from the header through the chunks. Used and
 * free chunks share one header shape but are checksummed differently.
 */
#include "platform/isam/memo_format.h"

#include <cstring>

#include "platform/isam/crc32c.h"
#include "platform/isam/key_codec.h"

namespace vx::isam {
namespace {

constexpr char kMemoMagic[8] = {'V', 'X', 'M', 'E', 'M', 0, 0, 1};
constexpr size_t kVersionAt = 8;
constexpr size_t kMemoLengthAt = 12;
constexpr size_t kFileIdAt = 16;
constexpr size_t kCarvingAt = 24;
constexpr size_t kFreeHeadsAt = 32;
constexpr size_t kPlaceBytes = 5;
constexpr size_t kFreeNextAt = kChunkHeader;

void storePlace(uint8_t* p, MemoPlace place) {
  storeLe32(p, place.block);
  p[4] = place.unit;
}

MemoPlace loadPlace(const uint8_t* p) { return {loadLe32(p), p[4]}; }

// Covers the place, then 9 chunk bytes from offset 4: length, units, state and next place. Bytes 0
// to 3 are left out because they hold the checksum itself, and the zeros after the next place are
// not covered.
uint32_t freeChunkChecksum(MemoPlace place, const uint8_t* chunk) {
  uint8_t at[kPlaceBytes];
  storePlace(at, place);
  return crc32c(chunk + 4, kChunkHeader - 4 + kPlaceBytes, crc32c(at, sizeof at));
}

// Sizes start at 1, so there is no slot for 0: the head for 1 unit is at byte 32, that for 3 units
// at 32 + 2 * 5 = 42.
size_t freeHeadAt(uint32_t units) { return kFreeHeadsAt + (units - 1) * kPlaceBytes; }

// The free-list heads lie within the store, each at a chunk of its size.
bool freeHeadsInStore(const uint8_t* header, uint32_t memoLength) {
  const MemoPlace end = carvingPoint(header);
  for (uint32_t units = 1; units <= unitsFor(memoLength); ++units) {
    const MemoPlace head = freeHead(header, units);
    if (!head.none() && !chunkInStore(head, units, end)) return false;
  }
  return true;
}

}  // namespace

std::string placeText(MemoPlace place) {
  return "block " + std::to_string(place.block) + " unit " + std::to_string(place.unit);
}

std::string unitCount(uint32_t units) { return std::to_string(units) + (units == 1 ? " unit" : " units"); }

// Position and length seed the checksum of the text, so the same text stored for another record
// gives another value. That is how a chunk taken over by another record is noticed, as the chunk
// does not store its record's position.
uint32_t memoChecksum(uint32_t pointer, std::string_view text) {
  uint8_t head[6];
  storeLe32(head, pointer);
  storeLe16(head + 4, static_cast<uint16_t>(text.size()));
  return crc32c(text.data(), text.size(), crc32c(head, sizeof head));
}

ChunkHeader chunkHeaderAt(const uint8_t* block, uint8_t unit) {
  const uint8_t* chunk = block + unit * kMemoUnit;
  return {loadLe32(chunk), loadLe16(chunk + 4), chunk[6], chunk[7]};
}

uint32_t putUsedChunk(uint8_t* block, uint8_t unit, uint32_t pointer, std::string_view text) {
  uint8_t* chunk = block + unit * kMemoUnit;
  const uint32_t units = unitsFor(text.size());
  // Clears whole units, so nothing of an earlier memo remains after a shorter text. A text of 25
  // bytes needs 8 + 25 = 33 bytes and so clears 2 units, 64 bytes.
  std::memset(chunk, 0, units * kMemoUnit);
  const uint32_t checksum = memoChecksum(pointer, text);
  storeLe32(chunk, checksum);
  storeLe16(chunk + 4, static_cast<uint16_t>(text.size()));
  chunk[6] = static_cast<uint8_t>(units);
  chunk[7] = kUsedChunk;
  std::memcpy(chunk + kChunkHeader, text.data(), text.size());
  return checksum;
}

void putFreeChunk(uint8_t* block, MemoPlace place, uint32_t units, MemoPlace next) {
  uint8_t* chunk = block + place.unit * kMemoUnit;
  std::memset(chunk, 0, units * kMemoUnit);
  chunk[6] = static_cast<uint8_t>(units);
  chunk[7] = kFreeChunk;
  storePlace(chunk + kFreeNextAt, next);
  // Comes last because the checksum covers the size, state and next place stored just before.
  storeLe32(chunk, freeChunkChecksum(place, chunk));
}

bool readFreeChunk(const uint8_t* block, MemoPlace place, uint32_t units, MemoPlace* next) {
  const uint8_t* chunk = block + place.unit * kMemoUnit;
  const ChunkHeader h = chunkHeaderAt(block, place.unit);
  if (h.state != kFreeChunk || h.units != units || h.length != 0 || h.checksum != freeChunkChecksum(place, chunk)) {
    return false;
  }
  *next = loadPlace(chunk + kFreeNextAt);
  return true;
}

void putMemoHeader(uint8_t* block, uint32_t memoLength, uint64_t fileId) {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kMemoMagic, sizeof kMemoMagic);
  storeLe32(block + kVersionAt, kMemoStoreVersion);
  storeLe32(block + kMemoLengthAt, memoLength);
  storeLe64(block + kFileIdAt, fileId);
  // Block 0 is the header, so the first chunk goes to block 1, unit 0. The free-list heads need no
  // setting: zero bytes read back as block 0, which means an empty list.
  setCarvingPoint(block, {1, 0});
  BlockFile::sealTrailer(block);
}

std::string memoHeaderProblem(const uint8_t* block, uint32_t memoLength, uint64_t fileId, bool checkTrailer) {
  // Magic and trailer are tested first, since the later fields mean nothing in a block that is not
  // an intact header. The places come last, because the number of heads to look at depends on the
  // memo length.
  if (std::memcmp(block, kMemoMagic, sizeof kMemoMagic) != 0 || (checkTrailer && !BlockFile::trailerValid(block))) {
    return "fails its checks";
  }
  if (loadLe32(block + kVersionAt) != kMemoStoreVersion) {
    return "is of version " + std::to_string(loadLe32(block + kVersionAt));
  }
  if (loadLe32(block + kMemoLengthAt) != memoLength) return "has another memo length";
  if (loadLe64(block + kFileIdAt) != fileId) return "belongs to another data file";
  const MemoPlace end = carvingPoint(block);
  if (end.none() || end.unit >= kUnitsPerBlock || !freeHeadsInStore(block, memoLength)) {
    return "fails its checks (a place outside the store)";
  }
  return "";
}

MemoPlace carvingPoint(const uint8_t* header) { return loadPlace(header + kCarvingAt); }

void setCarvingPoint(uint8_t* header, MemoPlace place) {
  storePlace(header + kCarvingAt, place);
}

MemoPlace freeHead(const uint8_t* header, uint32_t units) {
  return loadPlace(header + freeHeadAt(units));
}

void setFreeHead(uint8_t* header, uint32_t units, MemoPlace place) {
  storePlace(header + freeHeadAt(units), place);
}

}  // namespace vx::isam
