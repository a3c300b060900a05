/*
 * Turns the log's frames, checkpoint and applied mark into bytes at fixed offsets and back. A
 * frame carries its own CRC, which frameIntact() tests and decodeFrameHeader() does not. The
 * checkpoint and the mark fill one block each, and their decoders test magic and trailer before
 * they read a field. The encoders write the present layout only, while version 1 can still be
 * read, its frames with the version handed in by the caller.
 */
#include "platform/isam/log_format.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/isam/crc32c.h"
#include "platform/isam/key_codec.h"

namespace vx::isam {
namespace {

constexpr char kMagic[8] = {'V', 'X', 'W', 'A', 'L', 0, 0, 1};
constexpr char kMarkMagic[8] = {'V', 'X', 'W', 'A', 'M', 0, 0, 1};
constexpr size_t kMarkNameWidth = 48;
// Past the names, before the trailer; zeros in a mark of an earlier program.
constexpr size_t kMarkCommittedEndOffset = 4072;
constexpr size_t kMarkRetractionsOffset = 4080;
// The names start at byte 40, so 48 bytes each leaves room for (4072 - 40) / 48 = 84 of them.
static_assert(40 + kLogMaxNames * kMarkNameWidth <= kMarkCommittedEndOffset);
// Version 1 named a file in 32 bytes and had no file id.
constexpr size_t kVersion1NameWidth = 32;
constexpr size_t kChecksumOffset = 60;

// The length stops at width, so a field filled without a closing zero is not read past its end.
std::string nameAt(const uint8_t* at, size_t width) {
  const char* name = reinterpret_cast<const char*>(at);
  return std::string(name, strnlen(name, width));
}

// Writes no terminator: the block must be zeroed beforehand. At most width - 1 bytes are copied,
// 47 of a 48-byte field, so a zero remains at the end.
void putName(uint8_t* at, const std::string& name, size_t width) {
  std::memcpy(at, name.data(), std::min(name.size(), width - 1));
}

}  // namespace

void encodeFrame(const FrameHeader& f, const uint8_t* image, uint8_t* out) {
  std::memset(out, 0, kFrameHeaderSize);
  storeLe64(out, f.salt);
  storeLe64(out + 8, f.sequence);
  storeLe32(out + 16, f.index);
  storeLe32(out + 20, f.count);
  storeLe32(out + 24, f.block);
  storeLe64(out + 28, f.fileId);
  putName(out + 36, f.name, kLogNameWidth);
  std::memcpy(out + kFrameHeaderSize, image, kBlockSize);
  // Computed last, over the first 60 header bytes and then, carrying that value on, over the
  // image. A change in either shows, and the checksum's own bytes stay out of it.
  storeLe32(out + kChecksumOffset, crc32c(out + kFrameHeaderSize, kBlockSize, crc32c(out, kChecksumOffset)));
}

FrameHeader decodeFrameHeader(const uint8_t* in, uint32_t version) {
  FrameHeader f;
  f.salt = loadLe64(in);
  f.sequence = loadLe64(in + 8);
  f.index = loadLe32(in + 16);
  f.count = loadLe32(in + 20);
  f.block = loadLe32(in + 24);
  // Version 1 has the name where the file id now begins. Its 32 bytes from 28 also end at 60, so
  // frameIntact() fits both layouts.
  if (version == 1) {
    f.name = nameAt(in + 28, kVersion1NameWidth);
  } else {
    f.fileId = loadLe64(in + 28);
    f.name = nameAt(in + 36, kLogNameWidth);
  }
  return f;
}

bool frameIntact(const uint8_t* frame) {
  return loadLe32(frame + kChecksumOffset) ==
         crc32c(frame + kFrameHeaderSize, kBlockSize, crc32c(frame, kChecksumOffset));
}

void encodeCheckpoint(const Checkpoint& c, uint8_t* block) {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kMagic, 8);
  storeLe32(block + 8, kLogVersion);
  storeLe64(block + 16, c.generation);
  storeLe64(block + 24, c.salt);
  storeLe64(block + 32, c.base);
  // Capped at the same limit as the loop below, so the count matches the entries written.
  storeLe32(block + 40, static_cast<uint32_t>(std::min(c.files.size(), kLogMaxNames)));
  size_t i = 0;
  for (const auto& [name, file] : c.files) {
    if (i == kLogMaxNames) break;
    uint8_t* entry = block + 48 + i++ * 40;
    putName(entry, name, kLogNameWidth);
    storeLe64(entry + kLogNameWidth, file.fileId);
    storeLe64(entry + kLogNameWidth + 8, file.counter);
  }
  BlockFile::sealTrailer(block);
}

bool decodeCheckpoint(const uint8_t* block, Checkpoint* c) {
  if (std::memcmp(block, kMagic, 8) != 0 || !BlockFile::trailerValid(block)) return false;
  c->version = loadLe32(block + 8);
  // On an unknown version the caller gets false with c->version already set and the other fields
  // as they were.
  if (c->version != 1 && c->version != kLogVersion) return false;
  c->generation = loadLe64(block + 16);
  c->salt = loadLe64(block + 24);
  c->base = loadLe64(block + 32);
  // Bounds the stored count, so the loop stays within the table.
  const uint32_t n = std::min<uint32_t>(loadLe32(block + 40), kLogMaxNames);
  c->files.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* entry = block + 48 + i * 40;
    if (c->version == 1) {
      // Entries are 40 bytes in both versions; here 32 of name and 8 of counter, with 0 standing
      // for the absent file id.
      c->files[nameAt(entry, kVersion1NameWidth)] = {0, loadLe64(entry + kVersion1NameWidth)};
    } else {
      c->files[nameAt(entry, kLogNameWidth)] = {loadLe64(entry + kLogNameWidth), loadLe64(entry + kLogNameWidth + 8)};
    }
  }
  return true;
}

void encodeMark(const AppliedMark& m, uint8_t* block) {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kMarkMagic, 8);
  storeLe64(block + 8, m.salt);
  storeLe64(block + 16, m.applied);
  storeLe64(block + 24, m.appliedEnd);
  const size_t n = std::min(m.names.size(), kLogMaxNames);
  storeLe32(block + 32, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) putName(block + 40 + i * kMarkNameWidth, m.names[i], kMarkNameWidth);
  storeLe64(block + kMarkCommittedEndOffset, m.committedEnd);
  storeLe64(block + kMarkRetractionsOffset, m.retractions);
  BlockFile::sealTrailer(block);
}

bool decodeMark(const uint8_t* block, AppliedMark* m) {
  if (std::memcmp(block, kMarkMagic, 8) != 0 || !BlockFile::trailerValid(block)) return false;
  m->salt = loadLe64(block + 8);
  m->applied = loadLe64(block + 16);
  m->appliedEnd = loadLe64(block + 24);
  const uint32_t n = std::min<uint32_t>(loadLe32(block + 32), kLogMaxNames);
  m->names.clear();
  for (uint32_t i = 0; i < n; ++i) m->names.push_back(nameAt(block + 40 + i * kMarkNameWidth, kMarkNameWidth));
  m->committedEnd = loadLe64(block + kMarkCommittedEndOffset);
  m->retractions = loadLe64(block + kMarkRetractionsOffset);
  return true;
}

// Keeps each name once, in the order first noted, however many frames of that file are copied.
void AppliedMark::note(const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The generator's state is shared by all threads, hence the lock. Setting the lowest bit makes
// every salt odd, 6 becoming 7, so none is ever 0.
uint64_t newLogSalt() {
  static std::mutex guard;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard lock(guard);
  return generator() | 1;
}

// The size test refuses a bare ".DAT"; the match is case-sensitive.
bool isDataFileName(const std::string& name) { return name.size() > 4 && name.ends_with(".DAT"); }

// Replaces what follows the last dot: "PEOPLE.K01" and "PEOPLE.MEM" both give "PEOPLE.DAT". A name
// without a dot just gets the ending.
std::string dataFileOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".DAT";
}

}  // namespace vx::isam
