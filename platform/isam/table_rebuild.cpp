// Table::build: a rebuild of every key from the records, the memo store laid
// out anew when it must be, and a salvage that sets aside what cannot be read.
#include <algorithm>
#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/key_entries.h"
#include "platform/isam/paths.h"
#include "platform/isam/rebuild_scan.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/table.h"

namespace vx::isam {
namespace {

constexpr char kSetAsideMagic[8] = {'V', 'X', 'B', 'A', 'D', 0, 0, 1};
constexpr uint32_t kSetAsideVersion = 2;
constexpr uint32_t kPagedSetAsideVersion = 3;  // entries of a map entry and a record page
constexpr size_t kSetAsideHeader = 24;

// The bytes of a memo's chunk that a set-aside entry keeps; 0 for a file without memos.
size_t setAsideMemoSize(const FileDecl& decl) {
  return decl.memoLength == 0 || !decl.formatThree ? 0 : kChunkHeader + decl.memoLength;
}

}  // namespace

// A data file cut short grows back to the length its header says, keeping
// what is left of its last block and zeroing the rest, so that shared writers
// can open it again and the positions it lost can be written as deleted.
Status Table::growCutShortData() {
  if (data_->blockCount() >= dataBlocksNeeded()) return Status::ok();
  Status s = growFile(data_.get(), dataBlocksNeeded());
  cutOffBlock_ = UINT32_MAX;
  return s;
}

Status Table::build(bool salvage, SalvageReport* report) {
  if (!(mode_.write && mode_.exclusive())) return Status(kAccessDenied, data_->path() + ": needs the exclusive open");
  if (inTransaction_) return Status(kTransactionError, "rebuild inside a transaction");
  trim();
  Status s = buildKeys(salvage, report);
  if (!s.isOk()) data_->discard();
  return s;
}

// The memos are looked at as they are: a rebuild that refuses leaves a
// missing or damaged memo file as it found it, for the next open to report.
Status Table::scanForRebuild(RebuildScan* scan) {
  const uint32_t length = header_.recordLength;
  Status s = scanSlots(data_->file(), header_, [&](uint32_t p, const uint8_t* slot) {
    if (!slotProblem(p, slot, length).empty()) {
      scan->unreadable.push_back(p);
    } else if (slot[0] == kLive) {
      scan->records.insert(scan->records.end(), slot + kSlotHeader, slot + kSlotHeader + length);
      scan->pointers.push_back(p);
      scan->memos.push_back(memoRefOf(slot));
    } else {
      scan->deleted.push_back(p);
    }
    return Status::ok();
  });
  if (!s.isOk()) return s;
  for (size_t i = 0; i < scan->pointers.size(); ++i) {
    if (!memoProblem(scan->pointers[i], scan->memos[i]).empty()) scan->lostMemos.push_back(scan->pointers[i]);
  }
  return Status::ok();
}

// A store out of step, one that lost memos, or one its check finds fault
// with (space lost, a broken free list) is laid out anew.
bool Table::memoStoreNeedsRebuild(const RebuildScan& scan) {
  if (decl_->memoLength == 0) return false;
  if (!memo_ || !memosInStep_ || !scan.lostMemos.empty()) return true;
  std::vector<std::pair<uint32_t, MemoRef>> used;
  used.reserve(scan.pointers.size());
  for (size_t i = 0; i < scan.pointers.size(); ++i) used.emplace_back(scan.pointers[i], scan.memos[i]);
  std::vector<std::string> problems;
  return !memos_.verify(used, &problems).isOk() || !problems.empty();
}

// The memos that read are laid out afresh from block 1 of the memo file, in
// the cache, and every slot learns its memo's new place: one unit of work
// with the rest of the rebuild, so that a crash leaves the old store or the
// new one. Memos that did not read were set aside and their slots emptied.
Status Table::rebuildMemoStore(RebuildScan* scan) {
  const std::string path = memoPath(directory_, *decl_);
  if (!memo_) {
    std::unique_ptr<EnvFile> file;
    Status s = env_->open(path, OpenHow::CreateReadWrite, &file);
    if (!s.isOk()) return s;
    memo_ = std::make_unique<BlockFile>(std::move(file), path, Trailers::kHeaderBlock);
    s = memo_->init();
    if (!s.isOk()) return s;
  }
  std::vector<std::string> texts(scan->pointers.size());
  std::vector<char> text(decl_->memoLength);
  for (size_t i = 0; i < scan->pointers.size(); ++i) {
    if (scan->memos[i] == MemoRef{} || !memoProblem(scan->pointers[i], scan->memos[i]).empty()) continue;
    Status s = memos_.read(scan->pointers[i], scan->memos[i], text.data());
    if (!s.isOk()) return s;
    texts[i].assign(text.data(), text.size());
  }
  std::string why;
  Status s = MemoStore::initialize(memo_.get(), decl_->memoLength, header_.fileId);
  if (s.isOk()) s = memos_.open(memo_.get(), decl_->memoLength, header_.fileId, &why);
  if (s.isOk() && !why.empty()) s = damaged(why);
  for (size_t i = 0; s.isOk() && i < scan->pointers.size(); ++i) {
    MemoRef ref;
    s = memos_.store(scan->pointers[i], texts[i], &ref);
    if (s.isOk() && !(ref == scan->memos[i])) {
      s = writeSlot(scan->pointers[i], kLive, scan->records.data() + i * header_.recordLength, ref);
    }
    scan->memos[i] = ref;
  }
  memosInStep_ = s.isOk();
  return s;
}

namespace {

// "2 records cannot be read (5, 9), 1 memo cannot be read (records 12)".
std::string cannotBeRead(const std::vector<uint32_t>& records, const std::vector<uint32_t>& memos) {
  std::string what;
  if (!records.empty()) {
    what = countOf(records.size(), "record", "records") + " cannot be read (" + positionList(records) + ")";
  }
  if (!memos.empty()) {
    what += (what.empty() ? "" : ", ") + countOf(memos.size(), "memo", "memos") + " cannot be read (records " +
            positionList(memos) + ")";
  }
  return what;
}

}  // namespace

// Appends what cannot be read to NAME.BAD; then the records leave the file
// through the deleted chain and the memos are dropped.
Status Table::setAsideUnreadable(RebuildScan* scan, SalvageReport* report) {
  std::vector<Unreadable> items;
  for (uint32_t p : scan->unreadable) items.push_back({p, false});
  for (uint32_t p : scan->lostMemos) items.push_back({p, true});
  std::string file;
  Status s = setAside(items, &file);
  if (!s.isOk()) return s;
  if (report) {
    report->unreadableRecords.assign(scan->unreadable.begin(), scan->unreadable.end());
    report->lostMemos.assign(scan->lostMemos.begin(), scan->lostMemos.end());
    report->setAsideFile = baseName(file);
  }
  scan->deleted.insert(scan->deleted.end(), scan->unreadable.begin(), scan->unreadable.end());
  std::sort(scan->deleted.begin(), scan->deleted.end());
  const std::vector<uint32_t>& pointers = scan->pointers;
  for (uint32_t p : scan->lostMemos) {
    size_t i = size_t(std::lower_bound(pointers.begin(), pointers.end(), p) - pointers.begin());
    s = writeSlot(p, kLive, scan->records.data() + i * header_.recordLength, MemoRef{});
    if (!s.isOk()) return s;
  }
  return Status::ok();
}

// Links the deleted positions (ascending) into the chain, lowest first,
// writing only the slots whose state or link differ.
Status Table::relinkDeletedChain(const std::vector<uint32_t>& deleted) {
  uint32_t next = 0;
  std::vector<uint8_t> link(header_.recordLength, 0);
  for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
    const uint8_t* slot = nullptr;
    Status s = slotFor(*it, &slot);
    if (!s.isOk()) return s;
    if (slot[0] != kDeleted || loadLe32(slot + kSlotHeader) != next) {
      storeLe32(link.data(), next);
      s = writeSlot(*it, kDeleted, link.data());
      if (!s.isOk()) return s;
    }
    next = *it;
  }
  header_.deletedHead = next;
  return Status::ok();
}

Status Table::buildKeys(bool salvage, SalvageReport* report) {
  // The scan reads the files past the cache and the log: they must hold every commit.
  Status s = log_->emptyLog();
  if (!s.isOk()) return s;
  RebuildScan scan;
  s = paged() ? scanPages(&scan) : scanForRebuild(&scan);
  if (!s.isOk()) return s;
  if (!salvage && !scan.clean()) {
    return damaged(data_->path() + ": " + cannotBeRead(scan.unreadable, scan.lostMemos) +
                   "; a salvage rebuild moves them aside");
  }
  s = growCutShortData();
  if (!s.isOk()) return s;
  std::vector<EntryTable> entries = collectEntries(*decl_, codecs_, scan.records, scan.pointers);
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (codecs_[k].unique() && firstDuplicateValue(entries[k], codecs_[k].keyWidth()) != std::string::npos) {
      return Status(kDuplicateKey, std::string(codecs_[k].decl().name) + " holds a value twice");
    }
  }
  if (!scan.clean()) {
    s = setAsideUnreadable(&scan, report);
    if (!s.isOk()) return s;
  }
  // Every new key file is written before the first one replaces its old
  // file, so that a full disk or a failed write leaves the keys as they were.
  const uint64_t counter = header_.counter + 1;
  std::vector<std::string> temporaries;
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    temporaries.push_back(keyPath(directory_, *decl_, k) + ".$$$");
    s = writeKeyFile(env_, temporaries.back(), codecs_[k], header_.fileId, counter, entries[k].bytes, sync_);
  }
  if (s.isOk() && !paged() && memoStoreNeedsRebuild(scan)) s = rebuildMemoStore(&scan);
  // The data header learns the new key counters, the live count and the
  // deleted chain, in the cache: it is committed once the new key files are
  // in place, and the log has room for that commit before they are.
  if (s.isOk()) {
    header_.live = static_cast<uint32_t>(scan.pointers.size());
    s = paged() ? repairPages(&scan) : relinkDeletedChain(scan.deleted);
  }
  if (s.isOk()) {
    header_.counter = counter;
    for (size_t k = 0; k < codecs_.size(); ++k) header_.keyCounters[k] = counter;
    s = writeHeader();
  }
  // No frame of the key files about to be replaced may stay in the log.
  if (s.isOk()) s = log_->emptyLog();
  if (s.isOk()) {
    size_t blocks = 0;
    for (BlockFile* f : blockFiles()) blocks += f->changedCount();
    s = log_->reserve(blocks);
  }
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    // From here the open key files are no longer the ones on disk: until the
    // rebuild completes, nothing may be read or written through them.
    needsRebuild_ = true;
    s = env_->rename(temporaries[k], keyPath(directory_, *decl_, k));
  }
  if (s.isOk()) s = env_->syncDirectory(directory_);
  if (s.isOk()) s = log_->commit(commitFiles(), true);
  if (!s.isOk()) {
    for (const std::string& temporary : temporaries) env_->remove(temporary);
    rollbackUnit();
    return s;
  }
  std::string why;
  s = openKeys(&why);
  if (!s.isOk()) return s;
  if (!why.empty()) return Status(kKeyFileMustBeRebuilt, data_->path());
  needsRebuild_ = false;
  return Status::ok();
}

std::vector<uint8_t> Table::setAsideHeader() const {
  std::vector<uint8_t> bytes(kSetAsideHeader);
  std::memcpy(bytes.data(), kSetAsideMagic, 8);
  storeLe32(bytes.data() + 8, paged() ? kPagedSetAsideVersion : kSetAsideVersion);
  storeLe32(bytes.data() + 12, setAsideSlotSize());
  storeLe32(bytes.data() + 16, static_cast<uint32_t>(setAsideMemoSize(*decl_)));
  return bytes;
}

// One entry: the data slot and the memo slot as they were found.
Status Table::appendSetAsideEntry(const Unreadable& item, std::vector<uint8_t>* bytes) {
  if (paged()) return appendPagedSetAsideEntry(item, bytes);
  const uint8_t* slot = nullptr;
  Status s = slotFor(item.pointer, &slot);
  if (!s.isOk()) return s;
  const size_t start = bytes->size();
  bytes->resize(start + 5);
  (*bytes)[start] = item.memoOnly ? 2 : 1;
  storeLe32(bytes->data() + start + 1, item.pointer);
  bytes->insert(bytes->end(), slot, slot + header_.slotSize);
  // The memo's chunk as found where the slot places it (header and text).
  const size_t memoBytes = setAsideMemoSize(*decl_);
  const MemoRef ref = memoRefOf(slot);
  const uint8_t* chunk = nullptr;
  const uint32_t units = unitsFor(std::min<size_t>(ref.length, decl_->memoLength));
  if (memo_ && ref.block > 0 && ref.block < memo_->blockCount() && ref.unit + units <= kUnitsPerBlock) {
    const uint8_t* data = nullptr;
    if (memo_->read(ref.block, &data).isOk()) chunk = data + size_t(ref.unit) * kMemoUnit;
  }
  bytes->push_back(chunk ? 1 : 0);
  const size_t at = bytes->size();
  bytes->resize(at + memoBytes, 0);
  if (chunk) std::memcpy(bytes->data() + at, chunk, std::min<size_t>(memoBytes, size_t(units) * kMemoUnit));
  return Status::ok();
}

// Where the next entry of an existing NAME.BAD goes: after its last whole
// entry, since a tail cut short belongs to an append that never completed
// (the data file lets go of nothing before its append is durable).
Status Table::setAsideEnd(EnvFile* file, const std::string& path, uint64_t* at) {
  Status s = file->size(at);
  if (!s.isOk() || *at < kSetAsideHeader) {
    *at = 0;
    return s;
  }
  std::vector<uint8_t> found(kSetAsideHeader);
  size_t got = 0;
  s = file->read(0, found.size(), reinterpret_cast<char*>(found.data()), &got);
  if (!s.isOk()) return s;
  if (got != found.size() || found != setAsideHeader()) {
    return damaged(path + ": not a set-aside file of this layout; move it away and salvage again");
  }
  const uint64_t entry = 6 + setAsideSlotSize() + setAsideMemoSize(*decl_);
  *at = kSetAsideHeader + (*at - kSetAsideHeader) / entry * entry;
  return Status::ok();
}

// Appends what cannot be read to NAME.BAD and makes it durable, before the
// file lets go of any of it. A failed append is cut off again.
Status Table::setAside(const std::vector<Unreadable>& items, std::string* file) {
  *file = setAsidePath(directory_, *decl_);
  const bool fresh = !env_->exists(*file);
  std::unique_ptr<EnvFile> out;
  Status s = env_->open(*file, OpenHow::CreateReadWrite, &out);
  if (!s.isOk()) return s;
  uint64_t at = 0;
  s = setAsideEnd(out.get(), *file, &at);
  if (!s.isOk()) return s;
  std::vector<uint8_t> bytes;
  if (at == 0) bytes = setAsideHeader();
  for (const Unreadable& item : items) {
    s = appendSetAsideEntry(item, &bytes);
    if (!s.isOk()) return s;
  }
  s = out->truncate(at);
  if (s.isOk()) s = out->write(at, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (s.isOk()) s = out->sync();
  if (s.isOk() && fresh) s = env_->syncDirectory(directory_);
  if (!s.isOk()) {
    out->truncate(at);
    out.reset();
    if (fresh) env_->remove(*file);
  }
  return s;
}

}  // namespace vx::isam
