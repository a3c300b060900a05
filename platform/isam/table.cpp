#include "platform/isam/table.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>

#include "platform/isam/crc32c.h"
#include "platform/isam/errors.h"
#include "platform/isam/paths.h"
#include "platform/isam/write_ahead_log.h"
#include "platform/isam/read_burst.h"

namespace vx::isam {
namespace {

constexpr char kDataMagic[8] = {'V', 'X', 'D', 'A', 'T', 0, 0, 1};
constexpr uint32_t kFormatVersion = kDataFormatVersion;  // slots carry their memo's place in the memo store
constexpr uint8_t kLive = 'A';
constexpr uint8_t kDeleted = 'D';
constexpr size_t kSlotMemoRef = 5;  // after the state and the checksum
constexpr size_t kSlotHeader = kSlotMemoRef + kMemoRefBytes;
constexpr char kSetAsideMagic[8] = {'V', 'X', 'B', 'A', 'D', 0, 0, 1};
constexpr uint32_t kSetAsideVersion = 2;
constexpr size_t kSetAsideHeader = 24;
constexpr size_t kListedPositions = 10;
constexpr uint32_t kMaxPointer = 999999999u;  // positions stay under 10 digits
constexpr size_t kScanBlocks = 256;

uint64_t randomId() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator() | 1;
}

// Covers the position, the state, the memo reference and the record.
uint32_t slotChecksum(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  uint8_t head[5];
  storeLe32(head, pointer);
  head[4] = slot[0];
  return crc32c(slot + kSlotMemoRef, kSlotHeader - kSlotMemoRef + recordLength, crc32c(head, sizeof head));
}

bool slotIntact(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  return loadLe32(slot + 1) == slotChecksum(pointer, slot, recordLength);
}

// Record order passes over these; any other slot is read, and damage reported.
bool intactDeleted(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  return slot[0] == kDeleted && slotIntact(pointer, slot, recordLength);
}

MemoRef memoRefOf(const uint8_t* slot) { return decodeMemoRef(slot + kSlotMemoRef); }

// Why the slot of a position at or below the highest cannot be read; "" when it
// can. A deleted slot is checked too: a live one whose state byte went bad
// must not pass for deleted.
std::string slotProblem(uint32_t pointer, const uint8_t* slot, size_t recordLength) {
  if (slot[0] == 0) return "record " + std::to_string(pointer) + " is missing (its slot reads as never used)";
  if (slot[0] != kLive && slot[0] != kDeleted) return "record " + std::to_string(pointer) + " has an unknown state";
  if (!slotIntact(pointer, slot, recordLength)) return "record " + std::to_string(pointer) + " fails its checksum";
  return "";
}

// "5, 9, 12" with at most kListedPositions of them, then how many more.
std::string positionList(const std::vector<uint32_t>& positions) {
  std::string text;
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

Status damaged(const std::string& what) { return Status(kDataFileDamaged, what); }

// The bytes of a memo's chunk that a set-aside entry keeps; 0 for a file without memos.
size_t setAsideMemoSize(const FileDecl& decl) { return decl.memoLength == 0 ? 0 : kChunkHeader + decl.memoLength; }

// The header of a key file of the data file fileId, written at its change counter.
KeyFileHeader keyFileHeader(const KeyCodec& codec, uint64_t fileId, uint64_t counter) {
  KeyFileHeader h;
  h.entryWidth = static_cast<uint32_t>(codec.entryWidth());
  h.keySignature = codec.signature();
  h.dataFileId = fileId;
  h.counter = counter;
  return h;
}

// The blocks that hold the slots up to the highest position (the header not counted).
uint32_t slotBlocks(const DataHeader& h) { return h.highest == 0 ? 0 : (h.highest - 1) / h.slotsPerBlock + 1; }

// Grows a file cut short to a length of blocks, zero-filled by the file system
// rather than through the cache.
Status growFile(BlockFile* file, uint32_t blocks) {
  Status s = file->file()->truncate(uint64_t(blocks) * kBlockSize);
  if (s.isOk()) s = file->file()->sync();
  if (s.isOk()) s = file->init();
  return s;
}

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

}  // namespace

std::string dataPath(const std::string& directory, const FileDecl& decl) {
  return joinPath(directory, std::string(decl.name) + ".DAT");
}
std::string memoPath(const std::string& directory, const FileDecl& decl) {
  return joinPath(directory, std::string(decl.name) + ".MEM");
}
std::string setAsidePath(const std::string& directory, const FileDecl& decl) {
  return joinPath(directory, std::string(decl.name) + ".BAD");
}
std::string keyPath(const std::string& directory, const FileDecl& decl, size_t key) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  size_t n = key + 1;
  std::string suffix = {'.', 'K', kDigits[n / 36 % 36], kDigits[n % 36]};
  return joinPath(directory, std::string(decl.name) + suffix);
}

Table::~Table() {
  releaseHeldRead();
  if (data_) {
    if (holdsTransactionByte_) unlockTransactionByte(data_->file());
    releaseShareMode(data_->file());
  }
}

// ---- Headers ------------------------------------------------------------------

void Table::storeHeader(uint8_t* block) const {
  const DataHeader& h = header_;
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kDataMagic, 8);
  storeLe32(block + 8, kFormatVersion);
  storeLe32(block + 12, h.recordLength);
  storeLe32(block + 16, h.slotSize);
  storeLe32(block + 20, h.slotsPerBlock);
  storeLe64(block + 24, h.signature);
  storeLe64(block + 32, h.fileId);
  storeLe64(block + 40, h.counter);
  storeLe32(block + 48, h.live);
  storeLe32(block + 52, h.highest);
  storeLe32(block + 56, h.deletedHead);
  storeLe32(block + 60, h.keyCount);
  storeLe32(block + 64, h.memoLength);
  for (uint32_t k = 0; k < h.keyCount && k < 64; ++k) storeLe64(block + 72 + 8 * k, h.keyCounters[k]);
  BlockFile::sealTrailer(block);
}

Status Table::writeHeader() {
  uint8_t* block = nullptr;
  Status s = data_->write(0, &block);
  if (!s.isOk()) return s;
  storeHeader(block);
  return Status::ok();
}

static Status parseDataHeader(const uint8_t* block, DataHeader* h) {
  if (std::memcmp(block, kDataMagic, 8) != 0) return damaged("not a data file");
  if (!BlockFile::trailerValid(block)) return damaged("data file header checksum");
  if (loadLe32(block + 8) != kFormatVersion) {
    return Status(kInvalidRecordDeclaration, "format version " + std::to_string(loadLe32(block + 8)) +
                                                 ", this program reads " + std::to_string(kFormatVersion));
  }
  h->recordLength = loadLe32(block + 12);
  h->slotSize = loadLe32(block + 16);
  h->slotsPerBlock = loadLe32(block + 20);
  h->signature = loadLe64(block + 24);
  h->fileId = loadLe64(block + 32);
  h->counter = loadLe64(block + 40);
  h->live = loadLe32(block + 48);
  h->highest = loadLe32(block + 52);
  h->deletedHead = loadLe32(block + 56);
  h->keyCount = loadLe32(block + 60);
  h->memoLength = loadLe32(block + 64);
  if (h->keyCount > 64) return damaged("key count");
  for (uint32_t k = 0; k < h->keyCount; ++k) h->keyCounters[k] = loadLe64(block + 72 + 8 * k);
  return Status::ok();
}

Status Table::loadHeader() {
  if (data_->blockCount() == 0) return damaged(data_->path() + ": empty");
  const uint8_t* block = nullptr;
  Status s = data_->read(0, &block);
  if (!s.isOk()) return s;
  DataHeader h;
  s = parseDataHeader(block, &h);
  if (!s.isOk()) return Status(s.code(), data_->path() + ": " + s.detail());
  const FileDecl& d = *decl_;
  if (h.recordLength != d.recordLength || h.slotSize != d.recordLength + kSlotHeader ||
      h.signature != declarationSignature(d) || h.memoLength != d.memoLength || h.keyCount != d.keys.size()) {
    return Status(kInvalidRecordDeclaration, data_->path() + ": layout differs from the declaration");
  }
  if (h.slotsPerBlock != kBlockSize / h.slotSize) return damaged(data_->path() + ": slot layout");
  if (h.live > h.highest || h.deletedHead > h.highest || h.highest > kMaxPointer) {
    return damaged(data_->path() + ": header counts");
  }
  // The records of a file cut short read as missing, for a reader or a
  // rebuild to salvage what is left; shared writers are kept out.
  if (1 + slotBlocks(h) > data_->blockCount() && mode_.write && !mode_.exclusive()) {
    return damaged(data_->path() + ": shorter than its header says");
  }
  header_ = h;
  return Status::ok();
}

uint32_t Table::dataBlocksNeeded() const { return 1 + slotBlocks(header_); }

namespace {

// Keeps the first reason found.
void noteOutOfStep(std::string* outOfStep, const std::string& why) {
  if (outOfStep->empty()) *outOfStep = why;
}

}  // namespace

Status Table::openMemo(std::string* outOfStep) {
  memo_.reset();
  memosInStep_ = false;
  if (decl_->memoLength == 0) return Status::ok();
  std::string path = memoPath(directory_, *decl_);
  if (!env_->exists(path)) {
    noteOutOfStep(outOfStep, path + " is missing");
    return Status::ok();
  }
  std::unique_ptr<EnvFile> file;
  Status s = env_->open(path, mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
  if (!s.isOk()) return s;
  memo_ = std::make_unique<BlockFile>(std::move(file), path, Trailers::kHeaderBlock);
  s = memo_->init();
  std::string why;
  if (s.isOk()) s = memos_.open(memo_.get(), decl_->memoLength, header_.fileId, &why);
  if (!s.isOk()) return s;
  memosInStep_ = why.empty();
  if (!memosInStep_) noteOutOfStep(outOfStep, why);
  return Status::ok();
}

Status Table::openKeys(std::string* outOfStep) {
  keyFiles_.clear();
  trees_.clear();
  for (size_t k = 0; k < decl_->keys.size(); ++k) {
    keyFiles_.emplace_back();
    trees_.emplace_back();
    std::string path = keyPath(directory_, *decl_, k);
    if (!env_->exists(path)) {
      noteOutOfStep(outOfStep, path + " is missing");
      continue;
    }
    std::unique_ptr<EnvFile> file;
    Status s = env_->open(path, mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
    if (!s.isOk()) return s;
    keyFiles_[k] = std::make_unique<BlockFile>(std::move(file), path, Trailers::kEveryBlock);
    s = keyFiles_[k]->init();
    if (!s.isOk()) return s;
    auto tree = std::make_unique<BTree>(keyFiles_[k].get(), codecs_[k].entryWidth());
    s = tree->load();
    if (!s.isOk() || tree->header().keySignature != codecs_[k].signature() ||
        tree->header().dataFileId != header_.fileId || tree->header().counter != header_.keyCounters[k]) {
      noteOutOfStep(outOfStep, path + " fails its checks or is out of step");
      continue;
    }
    trees_[k] = std::move(tree);
  }
  return Status::ok();
}

// ---- Create and open ------------------------------------------------------------

Status Table::create(Env* env, const std::string& directory, const FileDecl& decl) {
  Status s = checkDeclaration(decl);
  if (!s.isOk()) return s;
  // Nothing is made or cut before the creation lock is held, and a set that
  // another creator finished meanwhile is left as it is: its data file
  // appears last, when everything else is in place.
  std::unique_ptr<EnvFile> creationLock;
  s = WriteAheadLog::lockCreation(env, directory, true, &creationLock);
  if (!s.isOk()) return s;
  const std::string path = dataPath(directory, decl);
  if (env->exists(path)) return Status::ok();
  const uint64_t fileId = randomId();
  const uint64_t counter = 1;
  if (decl.memoLength > 0) {
    std::unique_ptr<EnvFile> file;
    s = env->open(memoPath(directory, decl), OpenHow::CreateTruncate, &file);
    if (!s.isOk()) return s;
    BlockFile memo(std::move(file), memoPath(directory, decl), Trailers::kHeaderBlock);
    s = memo.init();
    if (s.isOk()) s = MemoStore::initialize(&memo, decl.memoLength, fileId);
    if (s.isOk()) s = memo.writeOut(true);
    if (!s.isOk()) return s;
  }
  for (size_t k = 0; k < decl.keys.size(); ++k) {
    std::unique_ptr<EnvFile> file;
    s = env->open(keyPath(directory, decl, k), OpenHow::CreateTruncate, &file);
    if (!s.isOk()) return s;
    BlockFile keyFile(std::move(file), keyPath(directory, decl, k), Trailers::kEveryBlock);
    s = keyFile.init();
    if (!s.isOk()) return s;
    s = BTree::initialize(&keyFile, keyFileHeader(KeyCodec(decl, decl.keys[k]), fileId, counter));
    if (s.isOk()) s = keyFile.writeOut(true);
    if (!s.isOk()) return s;
  }
  Table t;
  t.decl_ = &decl;
  DataHeader& h = t.header_;
  h.recordLength = decl.recordLength;
  h.slotSize = decl.recordLength + kSlotHeader;
  h.slotsPerBlock = static_cast<uint32_t>(kBlockSize / h.slotSize);
  h.signature = declarationSignature(decl);
  h.fileId = fileId;
  h.counter = counter;
  h.keyCount = static_cast<uint32_t>(decl.keys.size());
  h.memoLength = decl.memoLength;
  for (uint32_t k = 0; k < h.keyCount; ++k) h.keyCounters[k] = counter;
  const std::string temporary = path + ".$$$";
  std::unique_ptr<EnvFile> file;
  s = env->open(temporary, OpenHow::CreateTruncate, &file);
  if (!s.isOk()) return s;
  std::vector<uint8_t> block(kBlockSize);
  t.storeHeader(block.data());
  s = file->write(0, reinterpret_cast<const char*>(block.data()), kBlockSize);
  if (s.isOk()) s = file->sync();
  if (!s.isOk()) {
    env->remove(temporary);
    return s;
  }
  file.reset();
  s = env->rename(temporary, path);
  if (!s.isOk()) return s;
  return env->syncDirectory(directory);
}

uint32_t Table::storedFormatVersion(Env* env, const std::string& directory, const FileDecl& decl) {
  const std::string path = dataPath(directory, decl);
  std::unique_ptr<EnvFile> file;
  if (!env->exists(path) || !env->open(path, OpenHow::ReadOnly, &file).isOk()) return 0;
  uint8_t head[12];
  size_t got = 0;
  if (!file->read(0, sizeof head, reinterpret_cast<char*>(head), &got).isOk() || got < sizeof head ||
      std::memcmp(head, kDataMagic, 8) != 0) {
    return 0;
  }
  return loadLe32(head + 8);
}

Status Table::open(Env* env, const std::string& directory, const FileDecl& decl, int mode,
                   std::unique_ptr<Table>* table) {
  Status s = checkDeclaration(decl);
  if (!s.isOk()) return s;
  std::unique_ptr<Table> t(new Table());
  t->env_ = env;
  t->directory_ = directory;
  t->decl_ = &decl;
  if (!AccessMode::parse(mode, &t->mode_)) return Status(kAccessDenied, "access mode");
  const std::string path = dataPath(directory, decl);
  std::unique_ptr<EnvFile> creationLock;  // a set being created is waited for, not seen half made
  s = WriteAheadLog::lockCreation(env, directory, false, &creationLock);
  if (!s.isOk() && s.code() != kAccessDenied) return s;
  if (!env->exists(path)) return Status(kFileNotFound, path);
  std::unique_ptr<EnvFile> file;
  s = env->open(path, t->mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
  if (s.code() == kAccessDenied) {
    return Status(kAccessDenied, path + ": no permission to " + (t->mode_.write ? "write" : "read") + " it");
  }
  if (!s.isOk()) return s;
  s = acquireShareMode(file.get(), t->mode_);
  if (!s.isOk()) return Status(s.code(), path + ": in use by another program (share mode)");
  s = file->identity(&t->identity_);
  if (!s.isOk()) return s;
  t->data_ = std::make_unique<BlockFile>(std::move(file), path, Trailers::kNone);
  // A file of another format is refused before this version makes its log
  // beside it (the version never changes through a commit).
  const uint32_t version = storedFormatVersion(env, directory, decl);
  if (version != 0 && version != kFormatVersion) {
    return Status(kInvalidRecordDeclaration, path + ": format version " + std::to_string(version) +
                                                 ", this program reads " + std::to_string(kFormatVersion));
  }
  s = WriteAheadLog::attach(env, directory, t->mode_.write, &t->log_);
  if (s.isOk()) s = t->log_->catchUp();
  if (!s.isOk()) return s;
  s = t->data_->init();
  if (!s.isOk()) return s;
  s = t->loadHeader();
  if (!s.isOk()) return s;
  for (const KeyDecl& k : decl.keys) t->codecs_.emplace_back(decl, k);
  t->keyChanged_.assign(decl.keys.size(), false);
  t->keyStamped_.assign(decl.keys.size(), false);
  std::string why;
  s = t->openMemo(&why);
  if (s.isOk()) s = t->openKeys(&why);
  if (!s.isOk()) return s;
  if (!why.empty()) {
    const Status outOfStep(kKeyFileMustBeRebuilt, why);
    // Kept open for a rebuild, or for a reader to go through the records
    // in record order (a salvage dump); other openers get no table.
    if (t->mode_.write && !t->mode_.exclusive()) return outOfStep;
    t->needsRebuild_ = true;
    *table = std::move(t);
    return outOfStep;
  }
  *table = std::move(t);
  return Status::ok();
}

// ---- Operation brackets ------------------------------------------------------------

void Table::trim() {
  data_->trim();
  if (memo_) memo_->trim();
  for (auto& f : keyFiles_) {
    if (f) f->trim();
  }
}

std::vector<BlockFile*> Table::blockFiles() {
  std::vector<BlockFile*> files{data_.get()};
  if (memo_) files.push_back(memo_.get());
  for (auto& f : keyFiles_) {
    if (f) files.push_back(f.get());
  }
  return files;
}

Status Table::checkStillOurs() {
  FileIdentity now;
  Status s = env_->identity(data_->path(), &now);
  if (s.code() == kFileNotFound || (s.isOk() && !(now == identity_))) {
    return damaged(data_->path() + ": removed or replaced since this program opened it");
  }
  if (!s.isOk()) return s;
  if (!mode_.write || mode_.exclusive()) return Status::ok();
  uint64_t bytes = 0;
  s = data_->file()->size(&bytes);
  if (!s.isOk()) return s;
  // Shorter than what this table last wrote or read of it: cut under it.
  if (bytes < uint64_t(data_->committedBlocks()) * kBlockSize) {
    return damaged(data_->path() + ": shorter than its header says");
  }
  return Status::ok();
}

Status Table::refreshIfChanged() {
  Status s = checkStillOurs();
  if (!s.isOk()) return s;
  uint8_t block[kBlockSize];
  size_t got = 0;
  s = data_->file()->read(0, kBlockSize, reinterpret_cast<char*>(block), &got);
  if (!s.isOk()) return s;
  const bool intact = got == kBlockSize && BlockFile::trailerValid(block);
  if (intact && loadLe64(block + 32) != header_.fileId) {
    return damaged(data_->path() + ": holds another file set since this program opened it");
  }
  if (intact && loadLe64(block + 40) == header_.counter) return Status::ok();
  cutOffBlock_ = UINT32_MAX;
  for (BlockFile* f : blockFiles()) {
    s = f->invalidate();
    if (!s.isOk()) return s;
  }
  s = loadHeader();
  if (!s.isOk()) return s;
  for (size_t k = 0; k < trees_.size(); ++k) {
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    s = trees_[k]->load();
    if (!s.isOk()) return s;
    if (trees_[k]->header().counter != header_.keyCounters[k]) return Status(kKeyFileMustBeRebuilt, keyFiles_[k]->path());
  }
  return Status::ok();
}

Status Table::startRead() {
  trim();
  if (broken_) return Status(kIoError, data_->path() + ": close and open the file again");
  if (needsRebuild_ && mode_.write) return Status(kKeyFileMustBeRebuilt, data_->path());
  if (inTransaction_ || mode_.soleWriter()) return Status::ok();
  if (readFresh_ && ReadBurstRegistry::holds(readLockedAt_)) return Status::ok();
  releaseHeldRead();
  Status s = lockTransactionByte(data_->file(), false);
  if (!s.isOk()) return s;
  readLocked_ = true;
  readLockedAt_ = std::chrono::steady_clock::now();
  s = log_->catchUp();
  if (!s.isOk()) return s;
  s = refreshIfChanged();
  readFresh_ = s.isOk();
  return s;
}

void Table::finishRead() {
  if (!readLocked_) return;
  if (readFresh_ && ReadBurstRegistry::keep(this)) return;
  releaseHeldRead();
}

void Table::releaseHeldRead() {
  readFresh_ = false;
  if (!readLocked_) return;
  unlockTransactionByte(data_->file());
  readLocked_ = false;
  ReadBurstRegistry::forget(this);
}

Status Table::lockForTransaction() {
  releaseHeldRead();  // a write takes the byte this table may still hold for reading
  if (!mode_.exclusive()) {
    Status s = lockTransactionByte(data_->file(), mode_.write);
    if (!s.isOk()) return s;
    holdsTransactionByte_ = true;
  }
  if (!mode_.soleWriter()) {
    Status s = log_->catchUp();
    if (s.isOk()) s = refreshIfChanged();
    if (!s.isOk()) {
      unlockTransaction();
      return s;
    }
  }
  return Status::ok();
}

void Table::unlockTransaction() {
  if (!holdsTransactionByte_) return;
  unlockTransactionByte(data_->file());
  holdsTransactionByte_ = false;
}

Status Table::startWrite() {
  trim();
  if (!mode_.write) return Status(kAccessDenied, data_->path() + ": opened for reading");
  if (broken_) return Status(kIoError, data_->path() + ": close and open the file again");
  if (needsRebuild_) return Status(kKeyFileMustBeRebuilt, data_->path());
  // The exclusive open of a file cut short is for its rebuild: a write would
  // write the partly kept last block whole, over the records still in it.
  if (data_->blockCount() < dataBlocksNeeded()) return damaged(data_->path() + ": shorter than its header says");
  if (inTransaction_) return Status::ok();
  return lockForTransaction();
}

Status Table::finishWrite(Status result) {
  if (inTransaction_) return result;
  if (result.isOk()) {
    result = commitUnit({this});
  } else {
    rollbackUnit();
  }
  unlockTransaction();
  return result;
}

// ---- Units of work --------------------------------------------------------------------

Status Table::prepareCommit() {
  bool changed = false;
  for (BlockFile* f : blockFiles()) changed = changed || f->hasChanges();
  if (!changed) return Status::ok();
  ++header_.counter;
  // A key file takes the data file's counter at its first change after the
  // open, so that a copy of it from before then is found out of step; later
  // commits leave its header alone unless the tree changes it.
  for (size_t k = 0; k < trees_.size(); ++k) {
    if (!keyChanged_[k] || !trees_[k]) continue;
    if (!keyStamped_[k]) {
      trees_[k]->setCounter(header_.counter);
      header_.keyCounters[k] = header_.counter;
      keyStamped_[k] = true;
    }
    Status s = trees_[k]->flushHeader();
    if (!s.isOk()) return s;
  }
  return writeHeader();
}

void Table::committed() { std::fill(keyChanged_.begin(), keyChanged_.end(), false); }

void Table::rollbackUnit(bool fromDisk) {
  for (BlockFile* f : blockFiles()) f->discard();
  if (fromDisk) {
    Status s;
    s = log_->catchUp();
    for (BlockFile* f : blockFiles()) {
      if (s.isOk()) s = f->invalidate();
    }
    if (!s.isOk()) broken_ = true;
  }
  if (!loadHeader().isOk()) broken_ = true;
  for (auto& t : trees_) {
    if (t) t->load();
  }
  std::fill(keyChanged_.begin(), keyChanged_.end(), false);
  std::fill(keyStamped_.begin(), keyStamped_.end(), false);
}

Status Table::commitUnit(const std::vector<Table*>& tables) {
  if (tables.empty()) return Status::ok();
  std::vector<BlockFile*> files;
  bool sync = false;
  Status s;
  for (Table* t : tables) {
    if (s.isOk() && t->data_->hasChanges()) s = t->checkStillOurs();
    if (s.isOk()) s = t->prepareCommit();
    auto f = t->blockFiles();
    files.insert(files.end(), f.begin(), f.end());
    sync = sync || t->sync_;
  }
  // Every table of the unit is in one directory: any writable one's log is the log.
  Table* writer = tables[0];
  for (Table* t : tables) {
    if (t->mode_.write) writer = t;
  }
  if (s.isOk()) s = writer->log_->commit(files, sync);
  for (Table* t : tables) {
    if (s.isOk()) t->committed(); else t->rollbackUnit(true);
  }
  return s;
}

// ---- Records --------------------------------------------------------------------------

Status Table::slotFor(uint32_t pointer, const uint8_t** slot) {
  uint32_t block = 1 + (pointer - 1) / header_.slotsPerBlock;
  const uint8_t* data = nullptr;
  Status s = block < data_->blockCount() ? data_->read(block, &data) : readCutOff(block, &data);
  if (!s.isOk()) return s;
  *slot = data + size_t((pointer - 1) % header_.slotsPerBlock) * header_.slotSize;
  return Status::ok();
}

// A block at or past the end of a file cut short: what is left of it, then
// zeros, as a scan of the file reads it.
Status Table::readCutOff(uint32_t block, const uint8_t** data) {
  if (cutOffBlock_ != block) {
    cutOff_.assign(kBlockSize, 0);
    size_t got = 0;
    char* into = reinterpret_cast<char*>(cutOff_.data());
    Status s = data_->file()->read(uint64_t(block) * kBlockSize, kBlockSize, into, &got);
    if (!s.isOk()) return s;
    cutOffBlock_ = block;
  }
  *data = cutOff_.data();
  return Status::ok();
}

Status Table::readRecord(uint32_t pointer, uint8_t* record, bool* live, MemoRef* memo) {
  *live = false;
  if (pointer == 0 || pointer > header_.highest) return Status::ok();
  const uint8_t* slot = nullptr;
  Status s = slotFor(pointer, &slot);
  if (!s.isOk()) return s;
  std::string problem = slotProblem(pointer, slot, header_.recordLength);
  if (!problem.empty()) return damaged(data_->path() + ": " + problem);
  if (slot[0] != kLive) return Status::ok();
  std::memcpy(record, slot + kSlotHeader, header_.recordLength);
  if (memo) *memo = memoRefOf(slot);
  *live = true;
  return Status::ok();
}

Status Table::writeSlot(uint32_t pointer, uint8_t state, const uint8_t* record, MemoRef memo) {
  uint32_t block = 1 + (pointer - 1) / header_.slotsPerBlock;
  uint8_t* data = nullptr;
  Status s = data_->write(block, &data);
  if (!s.isOk()) return s;
  uint8_t* slot = data + size_t((pointer - 1) % header_.slotsPerBlock) * header_.slotSize;
  slot[0] = state;
  encodeMemoRef(memo, slot + kSlotMemoRef);
  std::memcpy(slot + kSlotHeader, record, header_.recordLength);
  storeLe32(slot + 1, slotChecksum(pointer, slot, header_.recordLength));
  return Status::ok();
}

Status Table::nextLive(uint32_t from, bool forward, uint32_t* pointer, bool* found) {
  *found = false;
  if (forward) {
    for (uint64_t p = uint64_t(from) + 1; p <= header_.highest; ++p) {
      const uint8_t* slot = nullptr;
      Status s = slotFor(static_cast<uint32_t>(p), &slot);
      if (!s.isOk()) return s;
      if (!intactDeleted(static_cast<uint32_t>(p), slot, header_.recordLength)) {
        *pointer = static_cast<uint32_t>(p);
        *found = true;
        return Status::ok();
      }
    }
    return Status::ok();
  }
  uint32_t start = std::min<uint64_t>(from == 0 ? 0 : uint64_t(from) - 1, header_.highest);
  for (uint32_t p = start; p >= 1; --p) {
    const uint8_t* slot = nullptr;
    Status s = slotFor(p, &slot);
    if (!s.isOk()) return s;
    if (!intactDeleted(p, slot, header_.recordLength)) {
      *pointer = p;
      *found = true;
      return Status::ok();
    }
  }
  return Status::ok();
}

std::string Table::memoProblem(uint32_t pointer, MemoRef ref) {
  if (ref == MemoRef{}) return "";
  if (!memo_) return "the memo of record " + std::to_string(pointer) + " is missing (no memo file)";
  return memos_.problem(pointer, ref);
}

Status Table::readMemo(uint32_t pointer, MemoRef ref, char* memo) {
  if (ref == MemoRef{} || !memo_) {
    std::memset(memo, ' ', decl_->memoLength);
    return ref == MemoRef{} ? Status::ok() : damaged(memoPath(directory_, *decl_) + ": " + memoProblem(pointer, ref));
  }
  return memos_.read(pointer, ref, memo);
}

Status Table::duplicate(size_t key, const uint8_t* record, uint32_t self, bool* found) {
  *found = false;
  const KeyCodec& codec = codecs_[key];
  scratch_.resize(codec.entryWidth());
  if (!codec.encodeEntry(record, 0, scratch_.data())) return Status::ok();
  if (!trees_[key]) return Status(kKeyFileMustBeRebuilt, data_->path());
  BTree::Cursor cursor;
  bool any = false;
  Status s = trees_[key]->seekAtLeast(scratch_.data(), &cursor, &any);
  for (int i = 0; s.isOk() && any && i < 2; ++i) {
    const uint8_t* entry = nullptr;
    s = trees_[key]->entryAt(cursor, &entry);
    if (!s.isOk() || std::memcmp(entry, scratch_.data(), codec.keyWidth()) != 0) break;
    if (KeyCodec::loadPointer(entry + codec.keyWidth()) != self) {
      *found = true;
      break;
    }
    s = trees_[key]->next(&cursor, &any);
  }
  return s;
}

Status Table::checkUnique(const uint8_t* record, uint32_t self, const uint8_t* oldRecord) {
  std::vector<uint8_t> a, b;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (!codecs_[k].unique()) continue;
    if (oldRecord) {
      a.resize(codecs_[k].keyWidth());
      b.resize(codecs_[k].keyWidth());
      bool sa = codecs_[k].encode(record, a.data());
      bool sb = codecs_[k].encode(oldRecord, b.data());
      if (sa == sb && a == b) continue;
    }
    bool dup = false;
    Status s = duplicate(k, record, self, &dup);
    if (!s.isOk()) return s;
    if (dup) return Status(kDuplicateKey, std::string(codecs_[k].decl().name));
  }
  return Status::ok();
}

Status Table::add(const uint8_t* record, const char* memo, uint32_t* pointer, MemoRef* stored) {
  Status s = checkUnique(record, 0, nullptr);
  if (!s.isOk()) return s;
  uint32_t p = 0;
  if (decl_->reclaim && header_.deletedHead != 0) {
    p = header_.deletedHead;
    const uint8_t* slot = nullptr;
    s = slotFor(p, &slot);
    if (!s.isOk()) return s;
    uint32_t next = loadLe32(slot + kSlotHeader);
    if (!intactDeleted(p, slot, header_.recordLength) || next > header_.highest || next == p) {
      return damaged(data_->path() + ": deleted chain");
    }
    header_.deletedHead = next;
  } else {
    if (header_.highest >= kMaxPointer) return Status(kTooManyRecords, data_->path());
    p = header_.highest + 1;
    header_.highest = p;
  }
  MemoRef ref;
  if (memo && memo_) s = memos_.store(p, {memo, decl_->memoLength}, &ref);
  if (s.isOk()) s = writeSlot(p, kLive, record, ref);
  std::vector<uint8_t> entry;
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    entry.resize(codecs_[k].entryWidth());
    if (!codecs_[k].encodeEntry(record, p, entry.data())) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    s = trees_[k]->insert(entry.data());
    keyChanged_[k] = true;
  }
  if (!s.isOk()) return s;
  ++header_.live;
  *pointer = p;
  *stored = ref;
  return Status::ok();
}

Status Table::checkSeen(uint32_t pointer, const SlotImage& seen, uint8_t* old, MemoRef* ref) {
  bool live = false;
  Status s = readRecord(pointer, old, &live, ref);
  if (!s.isOk()) return s;
  const std::string record = data_->path() + ": record " + std::to_string(pointer);
  if (!live) return Status(kRecordNotFound, record + " was deleted by another station");
  if (std::memcmp(old, seen.record, header_.recordLength) != 0 || !(*ref == seen.memo)) {
    return Status(kRecordChanged, record + " was changed by another station");
  }
  return Status::ok();
}

Status Table::put(uint32_t pointer, const uint8_t* record, const char* memo, const SlotImage& seen,
                  MemoRef* stored) {
  std::vector<uint8_t> old(header_.recordLength);
  MemoRef ref;
  Status s = checkSeen(pointer, seen, old.data(), &ref);
  if (!s.isOk()) return s;
  s = checkUnique(record, pointer, old.data());
  if (!s.isOk()) return s;
  if (memo && memo_) {
    // An unchanged memo leaves its chunk (and the log) alone.
    MemoRef old = ref;
    s = memos_.replace(pointer, old, {memo, decl_->memoLength}, &ref);
  }
  if (s.isOk()) s = writeSlot(pointer, kLive, record, ref);
  std::vector<uint8_t> before, after;
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    before.resize(codecs_[k].entryWidth());
    after.resize(codecs_[k].entryWidth());
    bool hadEntry = codecs_[k].encodeEntry(old.data(), pointer, before.data());
    bool hasEntry = codecs_[k].encodeEntry(record, pointer, after.data());
    if (hadEntry == hasEntry && before == after) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    keyChanged_[k] = true;
    if (hadEntry) s = trees_[k]->erase(before.data());
    if (s.isOk() && hasEntry) s = trees_[k]->insert(after.data());
  }
  *stored = ref;
  return s;
}

Status Table::erase(uint32_t pointer, const SlotImage& seen) {
  std::vector<uint8_t> old(header_.recordLength);
  MemoRef ref;
  Status s = checkSeen(pointer, seen, old.data(), &ref);
  if (!s.isOk()) return s;
  std::vector<uint8_t> entry;
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    entry.resize(codecs_[k].entryWidth());
    if (!codecs_[k].encodeEntry(old.data(), pointer, entry.data())) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    keyChanged_[k] = true;
    s = trees_[k]->erase(entry.data());
  }
  if (!s.isOk()) return s;
  // A memo that no longer reads stays where it is, its space lost until a
  // rebuild: the record is deleted all the same.
  if (memo_ && !(ref == MemoRef{})) {
    Status released = memos_.release(pointer, ref);
    if (!released.isOk() && released.code() != kDataFileDamaged) return released;
  }
  std::vector<uint8_t> link(header_.recordLength, 0);
  storeLe32(link.data(), header_.deletedHead);
  s = writeSlot(pointer, kDeleted, link.data());
  if (!s.isOk()) return s;
  header_.deletedHead = pointer;
  if (header_.live > 0) --header_.live;
  return Status::ok();
}

// ---- Rebuild and verification ------------------------------------------------------------

namespace {

struct EntryTable {
  size_t width = 0;
  std::vector<uint8_t> bytes;
  size_t count() const { return width == 0 ? 0 : bytes.size() / width; }
  // Sorts by the first eight bytes as a number, then by the rest.
  void sort() {
    const size_t n = count();
    const uint8_t* base = bytes.data();
    const size_t w = width;
    const size_t head = std::min<size_t>(8, w);
    std::vector<std::pair<uint64_t, uint32_t>> order(n);
    for (size_t i = 0; i < n; ++i) {
      uint64_t prefix = 0;
      for (size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < head ? base[i * w + b] : 0);
      order[i] = {prefix, static_cast<uint32_t>(i)};
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return std::memcmp(base + a.second * w + head, base + b.second * w + head, w - head) < 0;
    });
    std::vector<uint8_t> sorted(bytes.size());
    for (size_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * w, base + size_t(order[i].second) * w, w);
    bytes.swap(sorted);
  }
};

// The sorted entries of every key, one thread per key.
std::vector<EntryTable> collectEntries(const FileDecl& decl, const std::vector<KeyCodec>& codecs,
                                       const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers) {
  std::vector<EntryTable> tables(codecs.size());
  auto collectOne = [&](size_t k) {
    EntryTable& t = tables[k];
    t.width = codecs[k].entryWidth();
    t.bytes.reserve(pointers.size() * t.width);
    std::vector<uint8_t> entry(t.width);
    for (size_t i = 0; i < pointers.size(); ++i) {
      if (codecs[k].encodeEntry(records.data() + i * decl.recordLength, pointers[i], entry.data())) {
        t.bytes.insert(t.bytes.end(), entry.begin(), entry.end());
      }
    }
    t.sort();
  };
  if (pointers.size() < 10000) {
    for (size_t k = 0; k < codecs.size(); ++k) collectOne(k);
    return tables;
  }
  std::vector<std::thread> workers;
  for (size_t k = 0; k < codecs.size(); ++k) workers.emplace_back(collectOne, k);
  for (std::thread& w : workers) w.join();
  return tables;
}

// A key file holding the sorted entries, bulk loaded at path.
Status writeKeyFile(Env* env, const std::string& path, const KeyCodec& codec, uint64_t fileId, uint64_t counter,
                    const std::vector<uint8_t>& entries, bool sync) {
  std::unique_ptr<EnvFile> file;
  Status s = env->open(path, OpenHow::CreateTruncate, &file);
  if (!s.isOk()) return s;
  BlockFile keyFile(std::move(file), path, Trailers::kEveryBlock);
  s = keyFile.init();
  const KeyFileHeader h = keyFileHeader(codec, fileId, counter);
  if (s.isOk()) s = BTree::bulkLoad(&keyFile, h, entries, entries.size() / codec.entryWidth());
  if (s.isOk()) s = keyFile.writeOut(sync);
  return s;
}

// Index of the first entry whose value equals the one before it, or npos.
size_t firstDuplicateValue(const EntryTable& t, size_t keyWidth) {
  for (size_t i = 1; i < t.count(); ++i) {
    if (std::memcmp(t.bytes.data() + (i - 1) * t.width, t.bytes.data() + i * t.width, keyWidth) == 0) return i;
  }
  return std::string::npos;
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

// What a rebuild finds in the slots of the data file.
struct Table::RebuildScan {
  std::vector<uint8_t> records;    // the live records that can be read, in position order
  std::vector<uint32_t> pointers;  // their positions
  std::vector<MemoRef> memos;      // what their slots say of their memos
  std::vector<uint32_t> deleted;
  std::vector<uint32_t> unreadable;  // slots that cannot be read
  std::vector<uint32_t> lostMemos;   // readable records whose memos cannot be read
  bool clean() const { return unreadable.empty() && lostMemos.empty(); }
};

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
  RebuildScan scan;
  Status s = scanForRebuild(&scan);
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
  if (s.isOk() && memoStoreNeedsRebuild(scan)) s = rebuildMemoStore(&scan);
  // The data header learns the new key counters, the live count and the
  // deleted chain, in the cache: it is committed once the new key files are
  // in place, and the log has room for that commit before they are.
  if (s.isOk()) {
    header_.live = static_cast<uint32_t>(scan.pointers.size());
    s = relinkDeletedChain(scan.deleted);
  }
  if (s.isOk()) {
    header_.counter = counter;
    for (size_t k = 0; k < codecs_.size(); ++k) header_.keyCounters[k] = counter;
    s = writeHeader();
  }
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
  if (s.isOk()) s = log_->commit(blockFiles(), true);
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
  storeLe32(bytes.data() + 8, kSetAsideVersion);
  storeLe32(bytes.data() + 12, header_.slotSize);
  storeLe32(bytes.data() + 16, static_cast<uint32_t>(setAsideMemoSize(*decl_)));
  return bytes;
}

// One entry: the data slot and the memo slot as they were found.
Status Table::appendSetAsideEntry(const Unreadable& item, std::vector<uint8_t>* bytes) {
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
  const uint64_t entry = 6 + header_.slotSize + setAsideMemoSize(*decl_);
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

Status Table::verify(std::vector<std::string>* problems) {
  auto problem = [&](const std::string& text) { problems->push_back(text); };
  const uint32_t length = header_.recordLength;
  std::vector<uint8_t> records;
  std::vector<uint32_t> pointers, unreadable;
  std::vector<std::pair<uint32_t, MemoRef>> memos;
  std::vector<uint8_t> state(size_t(header_.highest) + 1, 0);
  std::vector<uint32_t> links(size_t(header_.highest) + 1, 0);
  const std::string& path = data_->path();
  if (data_->blockCount() < dataBlocksNeeded()) {
    problem(path + ": cut short, " + std::to_string(data_->blockCount()) + " blocks where its header calls for " +
            std::to_string(dataBlocksNeeded()));
  }
  // Through the cache, so that a transaction's own changes are what is checked.
  for (uint32_t p = 1; p <= header_.highest; ++p) {
    const uint8_t* slot = nullptr;
    Status s = slotFor(p, &slot);
    if (!s.isOk()) return s;
    state[p] = slot[0];
    std::string why = slotProblem(p, slot, length);
    if (!why.empty()) {
      if (unreadable.size() < kListedPositions) problem(path + ": " + why);
      unreadable.push_back(p);
      continue;
    }
    if (slot[0] == kLive) {
      records.insert(records.end(), slot + kSlotHeader, slot + kSlotHeader + length);
      pointers.push_back(p);
      memos.emplace_back(p, memoRefOf(slot));
    } else {
      links[p] = loadLe32(slot + kSlotHeader);
    }
  }
  if (unreadable.size() > kListedPositions) {
    problem(path + ": " + countOf(unreadable.size(), "record", "records") + " cannot be read in all (" +
            positionList(unreadable) + ")");
  }
  if (pointers.size() != header_.live) {
    problem(path + ": header counts " + std::to_string(header_.live) + " records, the file holds " +
            std::to_string(pointers.size()));
  }
  verifyDeletedChain(state, links, problems);
  if (memo_) {
    Status s = memos_.verify(memos, problems);
    if (!s.isOk()) problem(memo_->path() + ": " + s.detail());
  } else if (decl_->memoLength > 0) {
    problem(memoPath(directory_, *decl_) + ": missing");
  }
  verifyKeys(records, pointers, problems);
  return Status::ok();
}

// state and links: each position's state byte and, for a deleted one, its link.
void Table::verifyDeletedChain(const std::vector<uint8_t>& state, const std::vector<uint32_t>& links,
                               std::vector<std::string>* problems) const {
  const std::string& path = data_->path();
  std::vector<bool> onChain(size_t(header_.highest) + 1, false);
  for (uint32_t p = header_.deletedHead; p != 0; p = links[p]) {
    if (p > header_.highest || state[p] != kDeleted || onChain[p]) {
      problems->push_back(path + ": deleted chain broken at " + std::to_string(p));
      break;
    }
    onChain[p] = true;
  }
  if (!decl_->reclaim) return;
  for (uint32_t p = 1; p <= header_.highest; ++p) {
    if (state[p] == kDeleted && !onChain[p]) {
      problems->push_back(path + ": deleted record " + std::to_string(p) + " is not on the chain");
    }
  }
}

// Every key file against the entries the live records call for.
void Table::verifyKeys(const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers,
                       std::vector<std::string>* problems) {
  std::vector<EntryTable> expected = collectEntries(*decl_, codecs_, records, pointers);
  for (size_t k = 0; k < codecs_.size(); ++k) {
    const std::string kp = keyPath(directory_, *decl_, k);
    if (!trees_[k]) {
      problems->push_back(kp + ": missing or out of step");
      continue;
    }
    if (codecs_[k].unique() && firstDuplicateValue(expected[k], codecs_[k].keyWidth()) != std::string::npos) {
      problems->push_back(kp + ": a unique key value is held by two records");
    }
    std::vector<uint8_t> actual;
    Status s = trees_[k]->collect(&actual, problems);
    if (!s.isOk()) {
      problems->push_back(kp + ": " + s.detail());
      continue;
    }
    if (actual != expected[k].bytes) {
      size_t width = codecs_[k].entryWidth();
      problems->push_back(kp + ": holds " + std::to_string(actual.size() / width) + " entries, the records call for " +
                          std::to_string(expected[k].count()) + " (or they differ)");
    }
  }
}

}  // namespace vx::isam
