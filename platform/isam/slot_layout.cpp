/*
 * Computes and judges the checksum and state of data file slots, words the messages about them,
 * and fills in key file headers. Table stores a slot's checksum with slotChecksum and tests it
 * through slotProblem and intactDeleted, so writing and checking share one definition of the bytes
 * covered.
 */
#include "platform/isam/slot_layout.h"

#include <random>

#include "platform/isam/crc32c.h"

namespace vx::isam {

uint64_t randomId() {
  static std::mt19937_64 generator{std::random_device{}()};
  // The low bit is set so that an id is never 0.
  return generator() | 1;
}

uint32_t slotChecksum(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  uint8_t head[5];
  storeLe32(head, pointer);
  head[4] = slot[0];
  // The stored checksum in bytes 1 to 4 is left out, since it cannot cover itself. Because the
  // position is mixed in, an intact slot copied to another position fails.
  return crc32c(slot + kSlotMemoRef, kSlotHeader - kSlotMemoRef + recordLength, crc32c(head, sizeof head));
}

bool slotIntact(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  return loadLe32(slot + 1) == slotChecksum(pointer, slot, recordLength);
}

bool intactDeleted(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  return slot[0] == kDeleted && slotIntact(pointer, slot, recordLength);
}

std::string slotProblem(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  // State 0 is tested before the checksum, so a zero-filled slot is called missing, not damaged.
  if (slot[0] == 0) return "record " + std::to_string(pointer) + " is missing (its slot reads as never used)";
  if (slot[0] != kLive && slot[0] != kDeleted) return "record " + std::to_string(pointer) + " has an unknown state";
  if (!slotIntact(pointer, slot, recordLength)) return "record " + std::to_string(pointer) + " fails its checksum";
  return "";
}

std::string positionList(const std::vector<uint32_t>& positions) {
  std::string text;
  // With 12 positions the text lists ten and ends in "and 2 more".
  for (size_t i = 0; i < positions.size() && i < kListedPositions; ++i) {
    text += (i ? ", " : "") + std::to_string(positions[i]);
  }
  if (positions.size() > kListedPositions) {
    text += " and " + std::to_string(positions.size() - kListedPositions) + " more";
  }
  return text;
}

std::string countOf(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

KeyFileHeader keyFileHeader(const KeyCodec& codec, uint64_t fileId, uint64_t counter) {
  KeyFileHeader h;
  h.entryWidth = static_cast<uint32_t>(codec.entryWidth());
  h.keySignature = codec.signature();
  h.dataFileId = fileId;
  h.counter = counter;
  return h;
}

Status growFile(BlockFile* file, uint32_t blocks) {
  Status s = file->file()->truncate(uint64_t(blocks) * kBlockSize);
  if (s.isOk()) s = file->file()->sync();
  if (s.isOk()) s = file->init();
  return s;
}

}  // namespace vx::isam
