/*
 * Reads a data file and its memo file into an OldFileSet, keeping what can be read and listing the
 * damage beside it. SetReader checks the header, loads the memo file, then walks the slots from
 * position 1 to the highest one, fetching each live record's memo on the way. Damage::kSet stops
 * the reading; damage to a record or a memo costs only that item, and noted problems cost nothing.
 * Blocks hides a short file by supplying zeros, which the later checks recognize as missing data.
 * dataFormatVersion stands apart and looks only at the start of a file.
 */
#include "data_tool/upgrade/format2_reader.h"

#include <algorithm>

#include "data_tool/upgrade/format2_layout.h"

namespace vx::data_tool {
namespace {

using namespace format2;

std::string position(uint32_t p) { return std::to_string(p); }

// The bytes of a file, with the blocks a file cut short lacks read as zeros.
// What at() gives stays valid until its next call.
class Blocks {
 public:
  explicit Blocks(std::string bytes) : bytes_(std::move(bytes)) {}
  // Rounds down: a last block that is only partly there does not count.
  size_t wholeBlocks() const { return bytes_.size() / kBlockSize; }
  std::string_view at(size_t offset, size_t n) {
    if (offset + n <= bytes_.size()) return std::string_view(bytes_).substr(offset, n);
    zeroFilled_.assign(n, '\0');
    // Copies what the file still has over the zeros. In a file of 5000 bytes, at(4096, 2000) gives
    // 904 bytes from the file and 1096 zeros.
    if (offset < bytes_.size()) zeroFilled_.replace(0, bytes_.size() - offset, bytes_, offset);
    return zeroFilled_;
  }
  static const uint8_t* raw(std::string_view bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

 private:
  std::string bytes_;
  std::string zeroFilled_;
};

struct DataHeader {
  uint32_t recordLength = 0;
  uint32_t slotSize = 0;
  uint32_t slotsPerBlock = 0;
  uint64_t fileId = 0;
  uint32_t live = 0;
  uint32_t highest = 0;
  uint32_t deletedHead = 0;
  uint32_t keyCount = 0;
  uint32_t memoLength = 0;
};

// Only picks the values out; magic and checksum are checked before by headerProblem, the values
// themselves afterwards by layoutProblem.
DataHeader parseHeader(const uint8_t* block) {
  DataHeader h;
  h.recordLength = loadLe32(block + kRecordLengthAt);
  h.slotSize = loadLe32(block + kSlotSizeAt);
  h.slotsPerBlock = loadLe32(block + kSlotsPerBlockAt);
  h.fileId = loadLe64(block + kFileIdAt);
  h.live = loadLe32(block + kLiveAt);
  h.highest = loadLe32(block + kHighestAt);
  h.deletedHead = loadLe32(block + kDeletedHeadAt);
  h.keyCount = loadLe32(block + kKeyCountAt);
  h.memoLength = loadLe32(block + kMemoLengthAt);
  return h;
}

// Covers the position, the state, the memo reference and the record.
uint32_t slotChecksum(uint32_t p, const uint8_t* slot, size_t recordLength) {
  // The position is part of the sum, so an intact slot that landed in another slot's place fails.
  uint8_t head[5];
  storeLe32(head, p);
  head[4] = slot[0];
  // Starts at byte 5 because bytes 1 to 4 hold the checksum itself. For a record of 100 bytes this
  // covers 6 bytes of memo reference and the record, 106 in all.
  return isam::crc32c(slot + 5, kSlotHeader - 5 + recordLength, isam::crc32c(head, sizeof head));
}

uint32_t memoChecksum(uint32_t p, uint16_t length, const uint8_t* text) {
  uint8_t head[6];
  storeLe32(head, p);
  storeLe16(head + 4, length);
  // Only the text's own length is summed, not the unused rest of the memo slot.
  return isam::crc32c(text, length, isam::crc32c(head, sizeof head));
}

class SetReader {
 public:
  // Keeps references to dir and decl, so both must outlive the reader.
  SetReader(const Directory& dir, const isam::FileDecl& decl)
      : dir_(dir), decl_(decl), dataName_(std::string(decl.name) + ".DAT"),
        memoName_(std::string(decl.name) + ".MEM") {}

  OldFileSet read() {
    Blocks data("");
    Blocks memos("");
    // The order matters: the memo header is compared with the file id from the data header, and
    // the slots need to know whether a memo file is there. Either step returning false leaves the
    // set without records.
    if (readHeader(&data) && readMemoFile(&memos)) readSlots(data, memos);
    // Moves the result out, so a reader serves for one read().
    return std::move(set_);
  }

 private:
  void problem(Damage damage, const std::string& what) { set_.problems.push_back({damage, what}); }
  // Gives false so that a caller can record the problem and stop in one statement.
  bool unreadable(const std::string& what) {
    problem(Damage::kSet, what);
    return false;
  }

  bool readHeader(Blocks* data) {
    std::string bytes;
    const std::string failure = dir_.readFile(dataName_, &bytes);
    if (!failure.empty()) return unreadable(failure);
    if (bytes.size() < kBlockSize) return unreadable(dataName_ + ": shorter than its header");
    *data = Blocks(std::move(bytes));
    const uint8_t* block = Blocks::raw(data->at(0, kBlockSize));
    const std::string why = headerProblem(block);
    if (!why.empty()) return unreadable(dataName_ + ": " + why);
    // Stored before the layout check, because layoutProblem reads header_.
    header_ = parseHeader(block);
    const std::string layout = layoutProblem();
    if (!layout.empty()) return unreadable(dataName_ + ": " + layout);
    // The extra one is the header block. Falling short is only noted here; the lost slots read as
    // zeros and are each reported by slotProblem.
    const size_t needed = 1 + slotBlocks();
    if (data->wholeBlocks() < needed) {
      const size_t blocks = data->wholeBlocks();
      problem(Damage::kNoted, dataName_ + ": cut short, " + std::to_string(blocks) +
                                  (blocks == 1 ? " block" : " blocks") + " where its header calls for " +
                                  std::to_string(needed));
    }
    return true;
  }

  std::string headerProblem(const uint8_t* block) const {
    if (!hasMagic(block, kDataMagic)) return "not a data file";
    // The checksum comes before the version, so a damaged header is not mistaken for another
    // format.
    if (!trailerValid(block)) return "its header fails its checksum";
    const uint32_t version = loadLe32(block + kVersionAt);
    if (version != kDataVersion) {
      return "format version " + std::to_string(version) + ", where " + std::to_string(kDataVersion) + " was expected";
    }
    return "";
  }

  std::string layoutProblem() const {
    const DataHeader& h = header_;
    if (h.recordLength != decl_.recordLength || h.slotSize != decl_.recordLength + kSlotHeader ||
        h.memoLength != decl_.memoLength || h.keyCount != decl_.keys.size()) {
      return "its layout differs from the declaration (record length " + std::to_string(h.recordLength) +
             ", memo length " + std::to_string(h.memoLength) + ", " + std::to_string(h.keyCount) + " keys)";
    }
    // The slot size equals the declared record length plus 11 by now. For a record of 100 bytes a
    // slot takes 111, and 4096 / 111 gives 36 slots a block.
    if (h.slotsPerBlock != kBlockSize / h.slotSize) return "its slot layout is damaged";
    // No position can lie above the highest one used, and the cap on that bounds the loop in
    // readSlots.
    if (h.live > h.highest || h.deletedHead > h.highest || h.highest > kMaxPosition) {
      return "its header counts are damaged";
    }
    return "";
  }

  // Rounds up: with 36 slots a block, 36 records need one block and 37 need two. Zero has its own
  // case because 0 - 1 would wrap around.
  size_t slotBlocks() const { return header_.highest == 0 ? 0 : (header_.highest - 1) / header_.slotsPerBlock + 1; }

  void readSlots(Blocks& data, Blocks& memos) {
    size_t damagedRecords = 0;
    for (uint32_t p = 1; p <= header_.highest; ++p) {
      // Positions count from 1 and block 0 is the header. With 36 slots of 111 bytes, position 38
      // is the second slot of block 2: 2 * 4096 + 111 = 8303.
      const size_t offset = (1 + (p - 1) / header_.slotsPerBlock) * kBlockSize +
                            size_t((p - 1) % header_.slotsPerBlock) * header_.slotSize;
      const uint8_t* slot = Blocks::raw(data.at(offset, header_.slotSize));
      const std::string why = slotProblem(p, slot);
      if (!why.empty()) {
        problem(Damage::kRecord, dataName_ + ": record " + position(p) + " " + why);
        ++damagedRecords;
        continue;
      }
      // A deleted slot had to pass its checks like a live one, but gives no record.
      if (slot[0] != kLive) continue;
      OldRecord record{p, std::string(reinterpret_cast<const char*>(slot + kSlotHeader), header_.recordLength), ""};
      // Reads from memos, a separate Blocks, so the slot pointer into data stays valid during the
      // call.
      readMemo(memos, slot, &record);
      set_.records.push_back(std::move(record));
    }
    // Compared only when no slot was damaged: a damaged one may have been live, and the counts
    // would then differ for a reason already reported.
    if (damagedRecords == 0 && set_.records.size() != header_.live) {
      problem(Damage::kNoted, dataName_ + ": its header counts " + std::to_string(header_.live) +
                                  " live records, " + std::to_string(set_.records.size()) + " were found");
    }
  }

  std::string slotProblem(uint32_t p, const uint8_t* slot) const {
    // Slots up to the highest position have all been used, so a zero state means lost data. The
    // zeros Blocks supplies past the end of the file end up here.
    if (slot[0] == 0) return "is missing (its slot reads as never used)";
    if (slot[0] != kLive && slot[0] != kDeleted) return "has an unknown state";
    if (loadLe32(slot + 1) != slotChecksum(p, slot, header_.recordLength)) return "fails its checksum";
    return "";
  }

  // The memo file, left empty when there is none. A header that fails its
  // checks is noted; the memos behind it are still read, each checked by its
  // own checksum against the one its record holds. False when it cannot be read.
  bool readMemoFile(Blocks* memos) {
    if (decl_.memoLength == 0) return true;
    if (!dir_.exists(memoName_)) {
      // Not a failure of the set: the problem is reported for each record that refers to a memo.
      memoFileMissing_ = true;
      return true;
    }
    std::string bytes;
    const std::string failure = dir_.readFile(memoName_, &bytes);
    if (!failure.empty()) return unreadable(failure);
    *memos = Blocks(std::move(bytes));
    // Remembered because at() fills in zeros past the end, which would hide that a memo's block is
    // not there.
    memoBlocks_ = memos->wholeBlocks();
    const uint8_t* block = Blocks::raw(memos->at(0, kBlockSize));
    if (!memoHeaderValid(block)) problem(Damage::kNoted, memoName_ + ": its header fails its checks");
    return true;
  }

  bool memoHeaderValid(const uint8_t* block) const {
    return hasMagic(block, kMemoMagic) && trailerValid(block) && loadLe32(block + kMemoVersionAt) == kMemoVersion &&
           loadLe32(block + kMemoLengthInMemoAt) == decl_.memoLength &&
           loadLe64(block + kMemoFileIdAt) == header_.fileId;
  }

  void readMemo(Blocks& memos, const uint8_t* slot, OldRecord* record) {
    const uint16_t length = loadLe16(slot + 5);
    const uint32_t checksum = loadLe32(slot + 7);
    // Length zero means the record has no memo, which is no problem to report.
    if (length == 0 || decl_.memoLength == 0) return;
    // On a problem the record is still kept, with its memo left empty.
    const std::string why = memoProblem(memos, record->position, length, checksum, &record->memo);
    if (!why.empty()) {
      problem(Damage::kMemo, memoName_ + ": the memo of record " + position(record->position) + " " + why);
    }
  }

  std::string memoProblem(Blocks& memos, uint32_t p, uint16_t length, uint32_t checksum, std::string* text) {
    if (memoFileMissing_) return "is missing (no memo file)";
    if (length > decl_.memoLength) return "has a wrong length";
    const size_t slotSize = kMemoSlotHeader + decl_.memoLength;
    // With memos of 1000 bytes a slot takes 1006 and a block holds 4, so position 5 is the first
    // slot of block 2, at byte 8192.
    const size_t perBlock = kBlockSize / slotSize;
    const size_t block = 1 + (p - 1) / perBlock;
    if (block >= memoBlocks_) return "is missing (the memo file is cut short)";
    const uint8_t* slot = Blocks::raw(memos.at(block * kBlockSize + (p - 1) % perBlock * slotSize, slotSize));
    // The slot must agree with the length and checksum in the record as well as with its own text.
    // An intact memo that is not the one the record refers to is therefore refused too.
    if (loadLe16(slot + 4) != length || loadLe32(slot) != checksum ||
        checksum != memoChecksum(p, length, slot + kMemoSlotHeader)) {
      return "is damaged";
    }
    text->assign(reinterpret_cast<const char*>(slot + kMemoSlotHeader), length);
    return "";
  }

  const Directory& dir_;
  const isam::FileDecl& decl_;
  const std::string dataName_;
  const std::string memoName_;
  DataHeader header_;
  bool memoFileMissing_ = false;
  size_t memoBlocks_ = 0;
  OldFileSet set_;
};

}  // namespace

int OldFileSet::memoCount() const {
  // Counts memos that were read, so a record whose memo was damaged is not among them.
  return static_cast<int>(std::count_if(records.begin(), records.end(), [](const OldRecord& r) {
    return !r.memo.empty();
  }));
}

bool OldFileSet::readable() const {
  // Lesser damage leaves the set readable, so callers look through problems as well.
  return std::none_of(problems.begin(), problems.end(), [](const ReadProblem& p) { return p.damage == Damage::kSet; });
}

uint32_t dataFormatVersion(const Directory& dir, const std::string& name, std::string* problem) {
  std::string bytes;
  *problem = dir.readFile(name, &bytes, kVersionAt + 4);
  // Zero is also what a file could hold as its version, so failure is told by *problem, not by the
  // result.
  if (!problem->empty()) return 0;
  if (bytes.size() < kVersionAt + 4 || !hasMagic(reinterpret_cast<const uint8_t*>(bytes.data()), kDataMagic)) {
    *problem = dir.shown(name) + ": not a data file";
    return 0;
  }
  return loadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + kVersionAt);
}

OldFileSet readFormat2Set(const Directory& dir, const isam::FileDecl& decl) { return SetReader(dir, decl).read(); }

}  // namespace vx::data_tool
