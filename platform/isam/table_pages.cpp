// Table over records in pages (data format 4): a position finds its record
// through the position map, a record takes the bytes it needs in a page, and
// the space map finds a page with room for a new or grown record.
#include <cstring>

#include "platform/isam/crc32c.h"
#include "platform/isam/data_blocks.h"
#include "platform/isam/errors.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/table.h"

namespace vx::isam {
namespace {

uint32_t storedChecksum(std::string_view stored) { return crc32c(stored.data() + 4, stored.size() - 4); }

// What a caller saw of a record's memo, which is in the record: the stored
// record's checksum, which covers the memo with the fields.
MemoRef seenAs(std::string_view stored) {
  return {0, loadLe32(reinterpret_cast<const uint8_t*>(stored.data())), 0, 0};
}

}  // namespace

// A page is changed only while it accounts for its bytes: one that does not
// could have a record placed over another.
Status Table::writablePage(uint32_t block, uint8_t** data) {
  Status s = data_->write(block, data);
  if (s.isOk() && !RecordPage(*data).accountsForItsBytes()) {
    return damaged(data_->path() + ": page " + std::to_string(block) + " does not account for its bytes; rebuild the file");
  }
  return s;
}

void Table::forgetPlaces() {
  if (map_) map_->forget();
  if (space_) space_->forget();
  memoReadOf_ = 0;
}

void Table::encodeStored(uint32_t pointer, const uint8_t* record, const uint8_t* memo, std::string* out) const {
  out->assign(kStoredRecordHead, '\0');
  storeLe32(reinterpret_cast<uint8_t*>(out->data()) + 4, pointer);
  records_->encode(record, memo, out);
  storeLe32(reinterpret_cast<uint8_t*>(out->data()), storedChecksum(*out));
}

// What is left of a page a file cut short lost part of reads as a scan reads it.
Status Table::readPage(uint32_t block, const uint8_t** data) {
  return block < data_->blockCount() ? data_->read(block, data) : readCutOff(block, data);
}

Status Table::locate(uint32_t pointer, const MapEntry& entry, std::string_view* stored, std::string* problem) {
  auto record = [pointer] { return "record " + std::to_string(pointer); };
  if (entry.state == 0) {
    *problem = record() + " is missing (its map entry reads as never used)";
  } else if (entry.state != kLive) {
    *problem = record() + " has an unknown state";
  } else if (entry.link == 0 || entry.link >= header_.blocks) {
    *problem = record() + " is missing (its page is past the end of the file)";
  }
  if (!problem->empty()) return Status::ok();
  const uint8_t* data = nullptr;
  Status s = readPage(entry.link, &data);
  if (s.code() == kDataFileDamaged || (s.isOk() && data[0] != kRecordPageType)) {
    *problem = record() + " is missing (its page is not a record page)";
    return Status::ok();
  }
  if (!s.isOk()) return s;
  *stored = RecordPage(const_cast<uint8_t*>(data)).read(entry.entry);
  if (stored->empty()) {
    *problem = record() + " is missing from its page";
  } else if (stored->size() < kStoredRecordHead || loadLe32(reinterpret_cast<const uint8_t*>(stored->data())) !=
                                                        storedChecksum(*stored)) {
    *problem = record() + " fails its checksum";
  } else if (loadLe32(reinterpret_cast<const uint8_t*>(stored->data()) + 4) != pointer) {
    *problem = record() + " is not where its map entry says";
  }
  return Status::ok();
}

Status Table::readPaged(uint32_t pointer, uint8_t* record, bool* live, MemoRef* memo) {
  *live = false;
  if (pointer == 0 || pointer > header_.highest) return Status::ok();
  MapEntry entry;
  Status s = map_->get(pointer, &entry);
  if (!s.isOk()) return s;
  if (entry.state == kDeleted) return Status::ok();
  std::string_view stored;
  std::string problem;
  s = locate(pointer, entry, &stored, &problem);
  if (!s.isOk()) return s;
  if (!problem.empty()) return damaged(data_->path() + ": " + problem);
  // The memo is decoded only when it is asked for (a list reads without it),
  // from the page where the record was checked.
  size_t memoAt = 0;
  s = records_->decode(stored.substr(kStoredRecordHead), record, nullptr, &memoAt);
  if (!s.isOk()) return damaged(data_->path() + ": record " + std::to_string(pointer) + ": " + s.detail());
  memoReadFrom_ = memoAt;
  memoReadOf_ = pointer;
  memoReadPage_ = entry.link;
  memoReadEntry_ = entry.entry;
  memoReadAt_ = data_->generation();
  memoReadAs_ = seenAs(stored);
  if (memo) *memo = memoReadAs_;
  *live = true;
  return Status::ok();
}

// The cache's blocks stay as they were while its generation does, so the
// record read last is still where it was checked.
Status Table::storedReadOf(uint32_t pointer, std::string_view* stored) {
  if (memoReadOf_ != pointer || memoReadAt_ != data_->generation()) {
    std::vector<uint8_t> record(header_.recordLength);
    bool live = false;
    Status s = readPaged(pointer, record.data(), &live, nullptr);
    if (!s.isOk()) return s;
    if (!live) return damaged(data_->path() + ": the memo of record " + std::to_string(pointer) + " is missing");
  }
  const uint8_t* data = nullptr;
  Status s = readPage(memoReadPage_, &data);
  if (!s.isOk()) return s;
  *stored = RecordPage(const_cast<uint8_t*>(data)).read(memoReadEntry_);
  if (stored->size() < kStoredRecordHead || !(seenAs(*stored) == memoReadAs_)) {
    return damaged(data_->path() + ": record " + std::to_string(pointer) + " changed in the cache");
  }
  stored->remove_prefix(kStoredRecordHead);
  return Status::ok();
}

Status Table::readPagedMemo(uint32_t pointer, MemoRef ref, char* memo) {
  if (decl_->memoLength == 0) return Status::ok();
  std::string_view stored;
  Status s = storedReadOf(pointer, &stored);
  if (!s.isOk()) return s;
  if (!(memoReadAs_ == ref)) {
    return damaged(data_->path() + ": the memo of record " + std::to_string(pointer) + " is not the one read with it");
  }
  records_->decodeMemo(stored, memoReadFrom_, reinterpret_cast<uint8_t*>(memo));
  return Status::ok();
}

Status Table::nextLivePaged(uint32_t from, bool forward, uint32_t* pointer, bool* found) {
  *found = false;
  // A position whose map entry cannot be read is found, for its read to report the damage.
  auto stopsAt = [&](uint32_t p, Status* s) {
    MapEntry entry;
    *s = map_->get(p, &entry);
    if (!s->isOk() && s->code() != kDataFileDamaged) return true;
    const bool stop = !s->isOk() || entry.state != kDeleted;
    *s = Status::ok();
    if (stop) {
      *pointer = p;
      *found = true;
    }
    return stop;
  };
  Status s;
  if (forward) {
    for (uint64_t p = uint64_t(from) + 1; p <= header_.highest; ++p) {
      if (stopsAt(static_cast<uint32_t>(p), &s)) return s;
    }
    return Status::ok();
  }
  uint32_t start = std::min<uint64_t>(from == 0 ? 0 : uint64_t(from) - 1, header_.highest);
  for (uint32_t p = start; p >= 1; --p) {
    if (stopsAt(p, &s)) return s;
  }
  return Status::ok();
}

Status Table::takePosition(uint32_t* pointer) {
  if (decl_->reclaim && header_.deletedHead != 0) {
    const uint32_t p = header_.deletedHead;
    MapEntry entry;
    Status s = map_->get(p, &entry);
    if (!s.isOk()) return s;
    if (entry.state != kDeleted || entry.link > header_.highest || entry.link == p) {
      return damaged(data_->path() + ": deleted chain");
    }
    header_.deletedHead = entry.link;
    *pointer = p;
    return Status::ok();
  }
  if (header_.highest >= std::min(kMaxPointer, kMaxPagedPositions)) return Status(kTooManyRecords, data_->path());
  *pointer = ++header_.highest;
  return Status::ok();
}

Status Table::placeStored(const std::string& stored, MapEntry* placed) {
  const size_t need = stored.size() + 4 + header_.pageReserve;
  for (uint32_t from = 1;;) {
    uint32_t block = 0;
    bool found = false;
    Status s = space_->find(need, from, &block, &found);
    if (!s.isOk()) return s;
    if (!found) break;
    const uint8_t* seen = nullptr;
    s = data_->read(block, &seen);
    if (!s.isOk()) return s;
    if (seen[0] == kRecordPageType && RecordPage(const_cast<uint8_t*>(seen)).freeBytes() >= need) {
      uint8_t* data = nullptr;
      s = writablePage(block, &data);
      if (!s.isOk()) return s;
      RecordPage page(data);
      if (std::optional<size_t> entry = page.place(stored, header_.pageReserve)) {
        *placed = {kLive, static_cast<uint8_t>(*entry), block};
        return space_->set(block, page.freeBytes());
      }
    }
    from = block + 1;  // a full directory, or a byte that promised too much
  }
  uint8_t* data = nullptr;
  uint32_t block = 0;
  Status s = takeBlock(data_.get(), &header_, kRecordPageType, 0, &block, &data);
  if (!s.isOk()) return s;
  RecordPage page(data);
  page.format();
  std::optional<size_t> entry = page.place(stored, 0);
  if (!entry) return damaged(data_->path() + ": a record larger than a page");
  *placed = {kLive, static_cast<uint8_t>(*entry), block};
  return space_->set(block, page.freeBytes());
}

Status Table::addPaged(const uint8_t* record, const char* memo, uint32_t* pointer, MemoRef* stored) {
  Status s = checkUnique(record, 0, nullptr);
  if (!s.isOk()) return s;
  uint32_t p = 0;
  s = takePosition(&p);
  if (!s.isOk()) return s;
  std::vector<uint8_t> blank;
  const uint8_t* memoBytes = reinterpret_cast<const uint8_t*>(memo);
  if (!memoBytes && decl_->memoLength > 0) {
    blank.assign(decl_->memoLength, ' ');
    memoBytes = blank.data();
  }
  encodeStored(p, record, memoBytes, &stored_);
  MapEntry placed;
  s = placeStored(stored_, &placed);
  if (s.isOk()) s = map_->set(p, placed);
  if (s.isOk()) s = insertKeys(p, record);
  if (!s.isOk()) return s;
  ++header_.live;
  *pointer = p;
  *stored = seenAs(stored_);
  return Status::ok();
}

Status Table::putPaged(uint32_t pointer, const uint8_t* record, const char* memo, const uint8_t* old,
                       MemoRef* stored) {
  // Without a memo of its own the record keeps the one it has.
  std::vector<uint8_t> kept(decl_->memoLength);
  if (!memo && !kept.empty()) {
    std::string_view read;
    Status s = storedReadOf(pointer, &read);
    if (!s.isOk()) return s;
    records_->decodeMemo(read, memoReadFrom_, kept.data());
  }
  const uint8_t* memoBytes = memo ? reinterpret_cast<const uint8_t*>(memo) : kept.data();
  encodeStored(pointer, record, memoBytes, &stored_);
  MapEntry entry;
  Status s = map_->get(pointer, &entry);
  std::string_view now;
  std::string problem;
  if (s.isOk()) s = locate(pointer, entry, &now, &problem);
  if (!s.isOk()) return s;
  if (!problem.empty()) return damaged(data_->path() + ": " + problem);
  if (now != stored_) {
    uint8_t* data = nullptr;
    s = writablePage(entry.link, &data);
    if (!s.isOk()) return s;
    RecordPage page(data);
    if (!page.replace(entry.entry, stored_)) {
      // No room left in its page: it moves, and only its map entry says where.
      page.erase(entry.entry);
      s = space_->set(entry.link, page.freeBytes());
      MapEntry moved;
      if (s.isOk()) s = placeStored(stored_, &moved);
      if (s.isOk()) s = map_->set(pointer, moved);
    } else {
      s = space_->set(entry.link, page.freeBytes());
    }
  }
  if (s.isOk()) s = keysAfterPut(pointer, old, record);
  *stored = seenAs(stored_);
  return s;
}

Status Table::erasePaged(uint32_t pointer, const uint8_t* old) {
  Status s = eraseKeys(pointer, old);
  MapEntry entry;
  if (s.isOk()) s = map_->get(pointer, &entry);
  uint8_t* data = nullptr;
  if (s.isOk()) s = writablePage(entry.link, &data);
  if (!s.isOk()) return s;
  RecordPage page(data);
  page.erase(entry.entry);
  s = space_->set(entry.link, page.freeBytes());
  if (s.isOk()) s = map_->set(pointer, {kDeleted, 0, header_.deletedHead});
  if (!s.isOk()) return s;
  header_.deletedHead = pointer;
  if (header_.live > 0) --header_.live;
  return Status::ok();
}

}  // namespace vx::isam
