/*
 * Opens, creates and changes one file set: a data file, its key files and, for the slot format, a
 * memo file. An operation runs between `startRead` and `finishRead` or `startWrite` and
 * `finishWrite`, which take the transaction byte, catch up with the log and reload what another
 * process changed. Changes gather in the block files and in `header_`, until `commitUnit` hands
 * the blocks to the log together or `rollbackUnit` drops them and reloads the header. Records in
 * pages branch off to their own methods; the slot format is handled here, with positions counted
 * from 1.
 */
#include "platform/isam/table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/isam/data_blocks.h"
#include "platform/isam/errors.h"
#include "platform/isam/paths.h"
#include "platform/isam/read_burst.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/write_ahead_log.h"

namespace vx::isam {
namespace {

constexpr char kDataMagic[8] = {'V', 'X', 'D', 'A', 'T', 0, 0, 1};
// The key counters before it take 8 bytes each from offset 72, so 64 of them end at 584, clear of
// the name.
constexpr size_t kCollationNameAt = 600;
constexpr size_t kCollationVersionAt = kCollationNameAt + CollationStamp::kNameBytes;
// Up to the space map list at 3072 there is room for 512 block numbers of four bytes.
constexpr size_t kIndexBlocksAt = 1024;
constexpr size_t kSpaceBlocksAt = 3072;

void storeCollation(const CollationStamp& stamp, uint8_t* block) {
  // The last byte of the name field is left alone. It is zero because `storeHeader` clears the
  // block first, and it ends a name that fills the field.
  std::memcpy(block + kCollationNameAt, stamp.name.data(), std::min(stamp.name.size(), CollationStamp::kNameBytes - 1));
  std::memcpy(block + kCollationVersionAt, stamp.version.data(), stamp.version.size());
}

CollationStamp loadCollation(const uint8_t* block) {
  CollationStamp stamp;
  const char* name = reinterpret_cast<const char*>(block + kCollationNameAt);
  // The length is bounded, so a name without a terminator is not read into the version behind it.
  stamp.name.assign(name, strnlen(name, CollationStamp::kNameBytes - 1));
  std::memcpy(stamp.version.data(), block + kCollationVersionAt, stamp.version.size());
  return stamp;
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
  // Numbered from 1 in base 36 with two digits: key 0 gives .K01, key 9 gives .K0A and key 35
  // gives .K10.
  size_t n = key + 1;
  std::string suffix = {'.', 'K', kDigits[n / 36 % 36], kDigits[n % 36]};
  return joinPath(directory, std::string(decl.name) + suffix);
}

Table::~Table() {
  // The held read goes first, since it unlocks through `data_` and takes this table out of the
  // burst registry, which must not keep a pointer to a destroyed table.
  releaseHeldRead();
  if (data_) {
    if (holdsTransactionByte_) unlockTransactionByte(data_->file());
    releaseShareMode(data_->file());
  }
}

// ---- Headers ------------------------------------------------------------------

void Table::storeHeader(uint8_t* block) const {
  const DataHeader& h = header_;
  // Bytes that no field covers are written as zeros, not as whatever the cached block held before.
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kDataMagic, 8);
  storeLe32(block + 8, formatVersionOf(*decl_));
  storeLe32(block + 12, h.recordLength);
  // Offsets 16 and 20 have two meanings: page reserve and block count for records in pages, slot
  // size and slots per block otherwise. The format version at offset 8 tells a reader which.
  storeLe32(block + 16, paged() ? h.pageReserve : h.slotSize);
  storeLe32(block + 20, paged() ? h.blocks : h.slotsPerBlock);
  storeLe64(block + 24, h.signature);
  storeLe64(block + 32, h.fileId);
  storeLe64(block + 40, h.counter);
  storeLe32(block + 48, h.live);
  storeLe32(block + 52, h.highest);
  storeLe32(block + 56, h.deletedHead);
  storeLe32(block + 60, h.keyCount);
  storeLe32(block + 64, h.memoLength);
  for (uint32_t k = 0; k < h.keyCount && k < 64; ++k) storeLe64(block + 72 + 8 * k, h.keyCounters[k]);
  // The stamp is that of the collation in use, not the one loaded in `header_`, so `collation_`
  // must be set before a header is stored.
  storeCollation(collation_->stamp(), block);
  if (paged()) {
    for (size_t i = 0; i < kMaxIndexBlocks; ++i) storeLe32(block + kIndexBlocksAt + 4 * i, h.indexBlocks[i]);
    for (size_t i = 0; i < kMaxSpaceBlocks; ++i) storeLe32(block + kSpaceBlocksAt + 4 * i, h.spaceBlocks[i]);
  }
  // The trailer is sealed last, when every field is in place; a field stored after it would make
  // the header fail its check.
  BlockFile::sealTrailer(block);
}

Status Table::checkPagedHeader(const DataHeader& h) const {
  const FileDecl& d = *decl_;
  // A header that disagrees with the declaration is reported as a wrong declaration, while numbers
  // that no sound file could hold are reported as damage further down.
  if (h.recordLength != d.recordLength || h.signature != declarationSignature(d) || h.memoLength != d.memoLength ||
      h.keyCount != d.keys.size()) {
    return Status(kInvalidRecordDeclaration, data_->path() + ": layout differs from the declaration");
  }
  // The count includes the header block itself, so even a file without records has 1 and zero is
  // damage.
  if (h.pageReserve > kRecordPageSize / 2 || h.blocks == 0 || h.blocks > kMaxDataBlocks) {
    return damaged(data_->path() + ": page layout");
  }
  for (uint32_t b : h.indexBlocks) {
    if (b >= h.blocks) return damaged(data_->path() + ": index block past the end");
  }
  // An entry of 0 means that the map block was not made yet, and it passes here because `blocks`
  // is at least 1.
  for (uint32_t b : h.spaceBlocks) {
    if (b >= h.blocks) return damaged(data_->path() + ": space map block past the end");
  }
  // `deletedHead` is a position, or 0 for an empty chain, so it too is bounded by the highest
  // position given out.
  if (h.live > h.highest || h.deletedHead > h.highest || h.highest > kMaxPagedPositions) {
    return damaged(data_->path() + ": header counts");
  }
  // As with slots: the records of a file cut short read as missing, for a
  // reader or a rebuild to salvage what is left; shared writers are kept out.
  if (h.blocks > data_->blockCount() && mode_.write && !mode_.exclusive()) {
    return damaged(data_->path() + ": shorter than its header says");
  }
  return Status::ok();
}

Status Table::writeHeader() {
  // This changes block 0 in the block file; it reaches other processes with the commit of the
  // unit.
  uint8_t* block = nullptr;
  Status s = data_->write(0, &block);
  if (!s.isOk()) return s;
  storeHeader(block);
  return Status::ok();
}

static Status parseDataHeader(const uint8_t* block, uint32_t version, DataHeader* h) {
  // The magic is compared before the checksum, so a file of another kind is not reported as a
  // damaged one. The details carry no path: `loadHeader` puts it in front.
  if (std::memcmp(block, kDataMagic, 8) != 0) return damaged("not a data file");
  if (!BlockFile::trailerValid(block)) return damaged("data file header checksum");
  if (loadLe32(block + 8) != version) {
    return Status(kInvalidRecordDeclaration, "format version " + std::to_string(loadLe32(block + 8)) +
                                                 ", this program reads " + std::to_string(version));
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
  // Checked before the loop, which would otherwise run past the 64 counters that the header has
  // room for.
  if (h->keyCount > 64) return damaged("key count");
  for (uint32_t k = 0; k < h->keyCount; ++k) h->keyCounters[k] = loadLe64(block + 72 + 8 * k);
  h->collation = loadCollation(block);
  // The two shared fields were read under their slot names above. For records in pages they move
  // to their own members, and the slot members go back to zero.
  if (version == kFormatVersion) {
    h->pageReserve = h->slotSize;
    h->blocks = h->slotsPerBlock;
    h->slotSize = h->slotsPerBlock = 0;
    for (size_t i = 0; i < kMaxIndexBlocks; ++i) h->indexBlocks[i] = loadLe32(block + kIndexBlocksAt + 4 * i);
    for (size_t i = 0; i < kMaxSpaceBlocks; ++i) h->spaceBlocks[i] = loadLe32(block + kSpaceBlocksAt + 4 * i);
  }
  return Status::ok();
}

Status Table::loadHeader() {
  if (data_->blockCount() == 0) return damaged(data_->path() + ": empty");
  const uint8_t* block = nullptr;
  Status s = data_->read(0, &block);
  if (!s.isOk()) return s;
  // Parsed into a local and copied to `header_` only after every check has passed, so a failed
  // load leaves the previous header standing.
  DataHeader h;
  s = parseDataHeader(block, formatVersionOf(*decl_), &h);
  if (!s.isOk()) return Status(s.code(), data_->path() + ": " + s.detail());
  if (paged()) {
    s = checkPagedHeader(h);
    if (!s.isOk()) return s;
    header_ = h;
    return Status::ok();
  }
  const FileDecl& d = *decl_;
  if (h.recordLength != d.recordLength || h.slotSize != d.recordLength + kSlotHeader ||
      h.signature != declarationSignature(d) || h.memoLength != d.memoLength || h.keyCount != d.keys.size()) {
    return Status(kInvalidRecordDeclaration, data_->path() + ": layout differs from the declaration");
  }
  // The slot size is known to match the declaration by now and so is not zero, which the division
  // needs. Slots do not span blocks; the rest of a block stays unused.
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

// A collation that cannot be found is an error, but a missing or different version only gives a
// reason in `outOfStep`: the records are still readable, while the order of the key entries can no
// longer be relied on.
Status Table::openCollation(std::string* outOfStep) {
  const CollationStamp& stored = header_.collation;
  // A file that records no collation gets the one for new files, so that its keys can at least be
  // encoded for a rebuild.
  Status s = Collation::named(stored.recorded() ? stored.name : collationForNewFiles(), &collation_);
  if (!s.isOk()) return Status(s.code(), data_->path() + ": " + s.detail());
  const CollationStamp& running = collation_->stamp();
  if (!stored.recorded()) {
    *outOfStep = data_->path() + " records no collation; its keys are built by " + running.name;
  } else if (stored.version != running.version) {
    *outOfStep = data_->path() + ": keys of collation " + stored.name + " version " + versionText(stored.version) +
                 ", this program's is " + versionText(running.version);
  }
  return Status::ok();
}

// The 1 is the header block. With 10 slots per block and a highest position of 21, the slots take
// 20 / 10 + 1 = 3 blocks, so 4 are needed.
uint32_t Table::dataBlocksNeeded() const { return paged() ? header_.blocks : 1 + slotBlocks(header_); }

namespace {

// Keeps the first reason found.
void noteOutOfStep(std::string* outOfStep, const std::string& why) {
  if (outOfStep->empty()) *outOfStep = why;
}

}  // namespace

Status Table::openMemo(std::string* outOfStep) {
  memo_.reset();
  memosInStep_ = false;
  // Only the slot format has a memo file beside it; for records in pages `memo_` stays null.
  if (decl_->memoLength == 0 || paged()) return Status::ok();
  std::string path = memoPath(directory_, *decl_);
  if (!env_->exists(path)) {
    // A missing memo file does not stop the open. It becomes a reason for a rebuild, and `memo_`
    // stays null, which the memo methods test for.
    noteOutOfStep(outOfStep, path + " is missing");
    return Status::ok();
  }
  std::unique_ptr<EnvFile> file;
  Status s = env_->open(path, mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
  if (!s.isOk()) return s;
  memo_ = std::make_unique<BlockFile>(std::move(file), path, Trailers::kHeaderBlock);
  readThroughLog(memo_.get());
  s = memo_->init();
  std::string why;
  if (s.isOk()) s = memos_.open(memo_.get(), decl_->memoLength, header_.fileId, &why);
  if (!s.isOk()) return s;
  // The store explains in `why` what does not match this data file, so an empty reason means that
  // the two belong together.
  memosInStep_ = why.empty();
  if (!memosInStep_) noteOutOfStep(outOfStep, why);
  return Status::ok();
}

Status Table::openKeys(std::string* outOfStep) {
  keyFiles_.clear();
  trees_.clear();
  for (size_t k = 0; k < decl_->keys.size(); ++k) {
    // Both lists get an entry even when the key file turns out unusable, so index k stays the
    // declaration's key k. A null tree marks a key that cannot be used.
    keyFiles_.emplace_back();
    trees_.emplace_back();
    std::string path = keyPath(directory_, *decl_, k);
    if (!env_->exists(path)) {
      noteOutOfStep(outOfStep, path + " is missing");
      // The loop goes on, so that the other keys are opened all the same.
      continue;
    }
    std::unique_ptr<EnvFile> file;
    Status s = env_->open(path, mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
    if (!s.isOk()) return s;
    keyFiles_[k] = std::make_unique<BlockFile>(std::move(file), path, Trailers::kEveryBlock);
    readThroughLog(keyFiles_[k].get());
    s = keyFiles_[k]->init();
    // Failing to open or start the file ends the open with an error, while a tree that does not
    // load is only noted as out of step below.
    if (!s.isOk()) return s;
    auto tree = std::make_unique<BTree>(keyFiles_[k].get(), codecs_[k].shape());
    s = tree->load();
    // The load result is tested first, so the header is not looked at when it did not load. The
    // signature, the file id and the counter then catch a key file of another declaration, of
    // another set, or from another moment of this one.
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

namespace {

// The collation a data file's header records; none when it does not read.
CollationStamp collationIn(Env* env, const std::string& path) {
  std::unique_ptr<EnvFile> file;
  uint8_t block[kBlockSize];
  size_t got = 0;
  if (!env->open(path, OpenHow::ReadOnly, &file).isOk() ||
      !file->read(0, kBlockSize, reinterpret_cast<char*>(block), &got).isOk() || got < kBlockSize ||
      std::memcmp(block, kDataMagic, 8) != 0 || !BlockFile::trailerValid(block)) {
    // An unreadable neighbour does not stop a creation; it merely has no say in the collation.
    return {};
  }
  return loadCollation(block);
}

// The directory's collation: the one its data files record, else the one
// chosen for new files, since this file is its first.
std::string directoryCollation(Env* env, const std::string& directory) {
  // With the error code given, a directory that cannot be opened yields no entries instead of an
  // exception, and the choice for new files applies.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? "." : directory, error)) {
    const std::string name = entry.path().filename().string();
    // The temporary name used by `create` ends in .DAT.$$$ and so does not match here.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".DAT") != 0) continue;
    const CollationStamp stamp = collationIn(env, joinPath(directory, name));
    if (stamp.recorded()) return stamp.name;
  }
  return collationForNewFiles();
}

}  // namespace

Status Table::create(Env* env, const std::string& directory, const FileDecl& decl) {
  Status s = checkDeclaration(decl);
  if (!s.isOk()) return s;
  // Nothing is made or cut before the creation lock is held, and a set that
  // another creator finished meanwhile is left as it is: its data file
  // appears last, when everything else is in place.
  std::unique_ptr<EnvFile> creationLock;
  // The lock is held to the end of the function, past the rename that makes the set visible.
  s = WriteAheadLog::lockCreation(env, directory, true, &creationLock);
  if (!s.isOk()) return s;
  const std::string path = dataPath(directory, decl);
  // An existing data file counts as success, so callers may create without asking first.
  if (env->exists(path)) return Status::ok();
  Table t;
  s = Collation::named(directoryCollation(env, directory), &t.collation_);
  if (!s.isOk()) return s;
  const uint64_t fileId = randomId();
  const uint64_t counter = 1;
  // Checked before a file is made, so that a declaration whose longest record cannot be held
  // leaves nothing behind.
  if (!decl.formatThree && RecordCodec(decl).maxEncodedLength() + kStoredRecordHead + 4 + 8 > kRecordPageSize) {
    return Status(kInvalidRecordDeclaration, path + ": its longest record does not fit a page");
  }
  if (decl.memoLength > 0 && decl.formatThree) {
    std::unique_ptr<EnvFile> file;
    // Truncating clears what a creation that stopped halfway may have left; no finished set can be
    // hit, since its data file would have ended the call above.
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
    // The key file gets the same file id and counter as the data header below. `openKeys` compares
    // both and would ask for a rebuild if they differed.
    s = BTree::initialize(&keyFile, keyFileHeader(KeyCodec(decl, decl.keys[k], *t.collation_), fileId, counter));
    if (s.isOk()) s = keyFile.writeOut(true);
    if (!s.isOk()) return s;
  }
  // `storeHeader` reads the declaration and the collation from the table, so both must be in place
  // before it is called.
  t.decl_ = &decl;
  DataHeader& h = t.header_;
  h.recordLength = decl.recordLength;
  if (decl.formatThree) {
    h.slotSize = decl.recordLength + kSlotHeader;
    h.slotsPerBlock = static_cast<uint32_t>(kBlockSize / h.slotSize);
  } else {
    h.pageReserve = kPageReserve;
    // The header is block 0, so the first block taken for records or maps comes after it.
    h.blocks = 1;
  }
  h.signature = declarationSignature(decl);
  h.fileId = fileId;
  h.counter = counter;
  h.keyCount = static_cast<uint32_t>(decl.keys.size());
  h.memoLength = decl.memoLength;
  for (uint32_t k = 0; k < h.keyCount; ++k) h.keyCounters[k] = counter;
  // Written under another name and then renamed, so the data file appears whole or not at all, and
  // its presence can stand for a finished set.
  const std::string temporary = path + ".$$$";
  std::unique_ptr<EnvFile> file;
  s = env->open(temporary, OpenHow::CreateTruncate, &file);
  if (!s.isOk()) return s;
  std::vector<uint8_t> block(kBlockSize);
  t.storeHeader(block.data());
  s = file->write(0, reinterpret_cast<const char*>(block.data()), kBlockSize);
  // Synced before the rename; otherwise a crash could leave the final name on a file whose
  // contents did not reach the disk.
  if (s.isOk()) s = file->sync();
  if (!s.isOk()) {
    env->remove(temporary);
    return s;
  }
  file.reset();
  s = env->rename(temporary, path);
  if (!s.isOk()) return s;
  // The rename itself is an entry in the directory, and it lasts through a crash only once the
  // directory is synced.
  return env->syncDirectory(directory);
}

namespace {

// The version a data file's header names; 0 when none reads.
uint32_t formatVersionIn(EnvFile* file) {
  // Twelve bytes are enough: the magic and the four-byte version behind it. The checksum is not
  // tested, so a file with a damaged header still tells its format.
  uint8_t head[12];
  size_t got = 0;
  if (!file->read(0, sizeof head, reinterpret_cast<char*>(head), &got).isOk() || got < sizeof head ||
      std::memcmp(head, kDataMagic, 8) != 0) {
    return 0;
  }
  return loadLe32(head + 8);
}

// The file id in a data file's header block as the file holds it (a commit
// never changes it); 0 when the header does not read.
uint64_t fileIdIn(EnvFile* file) {
  // The whole block is read although only the id is wanted, because the trailer check needs all of
  // it.
  uint8_t block[kBlockSize];
  size_t got = 0;
  if (!file->read(0, kBlockSize, reinterpret_cast<char*>(block), &got).isOk() || got < kBlockSize ||
      std::memcmp(block, kDataMagic, 8) != 0 || !BlockFile::trailerValid(block)) {
    return 0;
  }
  return loadLe64(block + 32);
}

// The file's own header names another set (the log may hold this set's
// newest header, so the file is looked at too).
bool foreignSetIn(EnvFile* file, uint64_t fileId) {
  // A short or failed read is not taken for a foreign set: only a header with the right magic and
  // another id is. The 40 bytes reach just past the id at offset 32.
  uint8_t head[40];
  size_t got = 0;
  return file->read(0, sizeof head, reinterpret_cast<char*>(head), &got).isOk() && got == sizeof head &&
         std::memcmp(head, kDataMagic, 8) == 0 && loadLe64(head + 32) != fileId;
}

}  // namespace

void Table::readThroughLog(BlockFile* file) {
  // Without a log source the file is read directly. `logFileId_` must be set before this is
  // called, because the log's blocks are looked up under it.
  if (logSource_) file->readThrough(logSource_, logFileId_);
}

uint32_t Table::storedFormatVersion(Env* env, const std::string& directory, const FileDecl& decl) {
  const std::string path = dataPath(directory, decl);
  std::unique_ptr<EnvFile> file;
  if (!env->exists(path) || !env->open(path, OpenHow::ReadOnly, &file).isOk()) return 0;
  return formatVersionIn(file.get());
}

// The order matters: the creation lock, the share mode, the format check, the log, and only then
// the header, which may have its newest copy in the log. Collation, memo and keys follow, as each
// depends on the loaded header.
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
  // A caller that is denied the creation lock goes on without it, so a set can still be read where
  // the user may not lock.
  if (!s.isOk() && s.code() != kAccessDenied) return s;
  if (!env->exists(path)) return Status(kFileNotFound, path);
  std::unique_ptr<EnvFile> file;
  s = env->open(path, t->mode_.write ? OpenHow::ReadWrite : OpenHow::ReadOnly, &file);
  if (s.code() == kAccessDenied) {
    return Status(kAccessDenied, path + ": " + (t->mode_.write ? kNoPermissionToWrite : "no permission to read it"));
  }
  if (!s.isOk()) return s;
  // Taken before the contents are looked at, so what is checked from here on is checked under the
  // agreed sharing.
  s = acquireShareMode(file.get(), t->mode_);
  if (!s.isOk()) return Status(s.code(), path + ": in use by another program (share mode)");
  // Remembered so that `checkStillOurs` can tell a file put in this one's place under the same
  // name.
  s = file->identity(&t->identity_);
  if (!s.isOk()) return s;
  t->data_ = std::make_unique<BlockFile>(std::move(file), path,
                                         decl.formatThree ? Trailers::kNone : Trailers::kUnlessRecordPage);
  t->records_ = std::make_unique<RecordCodec>(decl);
  // The maps hold pointers to the table's own header and block file, so the table must stay at its
  // address; it lives on the heap and only the pointer to it is moved.
  t->map_ = std::make_unique<PositionMap>(t->data_.get(), &t->header_);
  t->space_ = std::make_unique<SpaceMap>(t->data_.get(), &t->header_);
  // A file of another format is refused before this version makes its log
  // beside it (the version never changes through a commit).
  const uint32_t version = formatVersionIn(t->data_->file());
  const uint32_t wanted = formatVersionOf(decl);
  // A version of 0 means that no header could be read. It passes here and `loadHeader` gives the
  // exact reason.
  if (version != 0 && version != wanted) {
    return Status(kInvalidRecordDeclaration, path + ": format version " + std::to_string(version) +
                                                 ", this program reads " + std::to_string(wanted));
  }
  s = WriteAheadLog::attach(env, directory, t->mode_.write, &t->log_);
  if (s.isOk()) s = t->log_->catchUp();
  if (!s.isOk()) return s;
  t->logSource_ = t->log_->readThrough();
  // Read from the file itself, since the id is what the lookup in the log needs and so must be
  // known before reads go through it.
  t->logFileId_ = fileIdIn(t->data_->file());
  t->readThroughLog(t->data_.get());
  s = t->data_->init();
  if (!s.isOk()) return s;
  s = t->loadHeader();
  if (!s.isOk()) return s;
  std::string why;
  s = t->openCollation(&why);
  if (!s.isOk()) return s;
  // Codecs encode text by the collation, so they are made after it is known and before `openKeys`
  // compares their signatures.
  for (const KeyDecl& k : decl.keys) t->codecs_.emplace_back(decl, k, *t->collation_);
  t->keyChanged_.assign(decl.keys.size(), false);
  t->keyStamped_.assign(decl.keys.size(), false);
  if (s.isOk()) s = t->openMemo(&why);
  if (s.isOk()) s = t->openKeys(&why);
  if (!s.isOk()) return s;
  // `why` holds the first reason that the collation, the memo file or the keys gave; the table is
  // complete apart from what it names.
  if (!why.empty()) {
    const Status outOfStep(kKeyFileMustBeRebuilt, why);
    // Kept open for a rebuild, or for a reader to go through the records
    // in record order (a salvage dump); other openers get no table.
    if (t->mode_.write && !t->mode_.exclusive()) return outOfStep;
    // The caller gets both the table and the error code. The flag then makes `startWrite` refuse,
    // and `startRead` too when the table was opened for writing.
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
  // The data file comes first, and files that are not open are left out, so a place in this list
  // is not a key number.
  std::vector<BlockFile*> files{data_.get()};
  if (memo_) files.push_back(memo_.get());
  for (auto& f : keyFiles_) {
    if (f) files.push_back(f.get());
  }
  return files;
}

std::vector<CommitFile> Table::commitFiles() {
  std::vector<CommitFile> files;
  // The files of a set share the data file's id, by which the log tells sets apart.
  for (BlockFile* f : blockFiles()) files.push_back({f, header_.fileId});
  return files;
}

Status Table::checkStillOurs() {
  FileIdentity now;
  // The path is looked up anew, because the open handle would go on reading a file that was
  // deleted or replaced under it.
  Status s = env_->identity(data_->path(), &now);
  if (s.code() == kFileNotFound || (s.isOk() && !(now == identity_))) {
    return damaged(data_->path() + ": removed or replaced since this program opened it");
  }
  if (!s.isOk()) return s;
  // A reader may go on with a file cut short, and so may an exclusive opener; only shared writers
  // are held to its length.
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

// Brings the table up to another process's commits. The header's counter is compared with the one
// in memory, and only when they differ are the cached blocks dropped and the header and trees
// loaded again. Call it with the transaction byte held, or a commit could fall between the
// comparison and the reads that rely on it.
Status Table::refreshIfChanged() {
  Status s = checkStillOurs();
  if (!s.isOk()) return s;
  uint8_t block[kBlockSize];
  s = data_->readUncached(0, block);  // through the log, for a reader that reads it too
  // A damaged header is not returned yet: the checks below may find that the file belongs to
  // another set, and otherwise the reload reports the damage.
  if (!s.isOk() && s.code() != kDataFileDamaged) return s;
  const bool intact = s.isOk() && BlockFile::trailerValid(block);
  if ((intact && loadLe64(block + 32) != header_.fileId) || foreignSetIn(data_->file(), header_.fileId)) {
    return damaged(data_->path() + ": holds another file set since this program opened it");
  }
  // Each commit with changes raises the counter, so an equal one means that the cached blocks and
  // trees still hold.
  if (intact && loadLe64(block + 40) == header_.counter) return Status::ok();
  // No block has this number, so the next read past the end fetches its block again.
  cutOffBlock_ = UINT32_MAX;
  forgetPlaces();
  // The caches are emptied before the header and the trees are loaded, or those would be loaded
  // from old blocks.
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
    // A tree at another counter than the header names does not belong to these records, so it is
    // not searched.
    if (trees_[k]->header().counter != header_.keyCounters[k]) return Status(kKeyFileMustBeRebuilt, keyFiles_[k]->path());
  }
  return Status::ok();
}

Status Table::startRead() {
  trim();
  if (broken_) return Status(kIoError, data_->path() + ": close and open the file again");
  // A table opened only for reading may still go through its records although the keys need a
  // rebuild.
  if (needsRebuild_ && mode_.write) return Status(kKeyFileMustBeRebuilt, data_->path());
  // In a transaction the byte is already held and the table fresh; with a sole writer nobody else
  // can change the file.
  if (inTransaction_ || mode_.soleWriter()) return Status::ok();
  // A run of quick reads shares one lock: while the burst lasts, the byte is still held, so
  // nothing can have been committed since the last check.
  if (readFresh_ && ReadBurstRegistry::holds(readLockedAt_)) return Status::ok();
  releaseHeldRead();
  Status s = lockTransactionByte(data_->file(), false);
  if (!s.isOk()) return s;
  // Noted at once, so that the byte is given back by `releaseHeldRead` even when catching up or
  // refreshing fails.
  readLocked_ = true;
  readLockedAt_ = ReadBurstRegistry::now();
  s = log_->catchUp();
  if (!s.isOk()) return s;
  s = refreshIfChanged();
  readFresh_ = s.isOk();
  return s;
}

void Table::finishRead() {
  if (!readLocked_) return;
  // When the registry keeps the table, the byte stays locked for the next read of the burst. A
  // table that failed its refresh is not offered, so its lock is released here.
  if (readFresh_ && ReadBurstRegistry::keep(this)) return;
  releaseHeldRead();
}

void Table::releaseHeldRead() {
  // Cleared even without a lock: what was read is only known to be current while the byte is held.
  readFresh_ = false;
  if (!readLocked_) return;
  unlockTransactionByte(data_->file());
  readLocked_ = false;
  ReadBurstRegistry::forget(this);
}

Status Table::lockForTransaction() {
  releaseHeldRead();  // a write takes the byte this table may still hold for reading
  // An exclusive opener shares the file with nobody and takes no byte, so `holdsTransactionByte_`
  // stays false and `unlockTransaction` does nothing.
  if (!mode_.exclusive()) {
    Status s = lockTransactionByte(data_->file(), mode_.write);
    if (!s.isOk()) return s;
    holdsTransactionByte_ = true;
  }
  // The refresh comes after the lock, so changes are made on top of the newest commit. On failure
  // the byte is given back here, and the caller has nothing to undo.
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
  // The transaction took the lock when it began and keeps it until its end.
  if (inTransaction_) return Status::ok();
  return lockForTransaction();
}

Status Table::finishWrite(Status result) {
  // Inside a transaction the outcome is only passed on; committing or rolling back belongs to
  // whoever ends the unit.
  if (inTransaction_) return result;
  if (result.isOk()) {
    result = commitUnit({this});
  } else {
    rollbackUnit();
  }
  // Unlocked after the commit or rollback, so no other process sees the files in between.
  unlockTransaction();
  return result;
}

// ---- Units of work --------------------------------------------------------------------

Status Table::prepareCommit() {
  bool changed = false;
  for (BlockFile* f : blockFiles()) changed = changed || f->hasChanges();
  // Without changes the counter stays, so other processes keep their caches.
  if (!changed) return Status::ok();
  ++header_.counter;
  // A key file takes the data file's counter at its first change after the
  // open, so that a copy of it from before then is found out of step; later
  // commits leave its header alone unless the tree changes it.
  for (size_t k = 0; k < trees_.size(); ++k) {
    if (!keyChanged_[k] || !trees_[k]) continue;
    if (!keyStamped_[k]) {
      // With the counter going from 7 to 8, the key file and its entry in the data header both
      // become 8. The next commit makes the data counter 9 and leaves both at 8, so they still
      // agree when the set is opened again.
      trees_[k]->setCounter(header_.counter);
      header_.keyCounters[k] = header_.counter;
      keyStamped_[k] = true;
    }
    Status s = trees_[k]->flushHeader();
    if (!s.isOk()) return s;
  }
  // The header goes last, as the loop above may have changed the key counters in it.
  return writeHeader();
}

// `keyStamped_` is kept, because the stamp is on record now and holds for later commits.
void Table::committed() { std::fill(keyChanged_.begin(), keyChanged_.end(), false); }

void Table::rollbackUnit(bool fromDisk) {
  // Operations change `header_` and the trees in memory as they go, so dropping the blocks is not
  // enough: both are loaded again from what remains.
  for (BlockFile* f : blockFiles()) f->discard();
  forgetPlaces();
  if (fromDisk) {
    Status s;
    s = log_->catchUp();
    for (BlockFile* f : blockFiles()) {
      if (s.isOk()) s = f->invalidate();
    }
    // When the state on disk cannot be read back, memory can no longer be matched to it, and every
    // later operation is refused until the file is opened again.
    if (!s.isOk()) broken_ = true;
  }
  if (!loadHeader().isOk()) broken_ = true;
  for (auto& t : trees_) {
    if (t) t->load();
  }
  std::fill(keyChanged_.begin(), keyChanged_.end(), false);
  // The stamp may have been among the discarded changes, so the next change of each key stamps it
  // again.
  std::fill(keyStamped_.begin(), keyStamped_.end(), false);
}

// Makes the changes of several tables one unit: each prepares its header and keys, all their files
// go to the log in a single commit, and a failure anywhere rolls every table back, including those
// that had prepared well.
Status Table::commitUnit(const std::vector<Table*>& tables) {
  if (tables.empty()) return Status::ok();
  std::vector<CommitFile> files;
  bool sync = false;
  Status s;
  for (Table* t : tables) {
    // Only a table with changes is checked, right before its blocks are handed over, so that they
    // do not go to a file that has replaced its own.
    if (s.isOk() && t->data_->hasChanges()) s = t->checkStillOurs();
    if (s.isOk()) s = t->prepareCommit();
    auto f = t->commitFiles();
    files.insert(files.end(), f.begin(), f.end());
    // One table that asks for a sync is enough, since the unit is committed as a whole.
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
  // Positions start at 1 and block 0 is the header: with 10 slots per block, position 21 is slot 0
  // of block 1 + 20 / 10 = 3. A position of 0 would wrap around, so callers rule it out first.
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
    // Filled with zeros before the read, so a block that is partly or wholly missing shows zeros
    // where the file ends.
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
  if (paged()) return readPaged(pointer, record, live, memo);
  *live = false;
  // A position that was never given out is simply not live, and no error.
  if (pointer == 0 || pointer > header_.highest) return Status::ok();
  const uint8_t* slot = nullptr;
  Status s = slotFor(pointer, &slot);
  if (!s.isOk()) return s;
  // The slot is checked before its state byte is believed, so a live record with a bad state is
  // reported as damage and not as deleted.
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
  // Stored last because it covers the state, the memo reference and the record. The position is
  // part of it as well, so a slot that ends up in another place fails.
  storeLe32(slot + 1, slotChecksum(pointer, slot, header_.recordLength));
  return Status::ok();
}

Status Table::nextLive(uint32_t from, bool forward, uint32_t* pointer, bool* found) {
  if (paged()) return nextLivePaged(from, forward, pointer, found);
  *found = false;
  if (forward) {
    // `from` itself is left out, so 0 starts at the first record. The 64-bit counter keeps the
    // step past the largest position from wrapping to 0.
    for (uint64_t p = uint64_t(from) + 1; p <= header_.highest; ++p) {
      const uint8_t* slot = nullptr;
      Status s = slotFor(static_cast<uint32_t>(p), &slot);
      if (!s.isOk()) return s;
      // A damaged slot stops the search too, so the caller's read of it reports the damage instead
      // of the record silently going missing.
      if (!intactDeleted(static_cast<uint32_t>(p), slot, header_.recordLength)) {
        *pointer = static_cast<uint32_t>(p);
        *found = true;
        return Status::ok();
      }
    }
    return Status::ok();
  }
  // A `from` above the highest position starts at the highest, and 0 or 1 gives 0, for which the
  // loop does not run. Stopping at 1 also keeps the unsigned counter from wrapping.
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
  // An empty reference means that the record has no memo, which is no problem even without a memo
  // file.
  if (ref == MemoRef{}) return "";
  if (!memo_) return "the memo of record " + std::to_string(pointer) + " is missing (no memo file)";
  return memos_.problem(pointer, ref);
}

Status Table::readMemo(uint32_t pointer, MemoRef ref, char* memo) {
  if (paged()) return readPagedMemo(pointer, ref, memo);
  if (ref == MemoRef{} || !memo_) {
    // A record without a memo reads as spaces. The buffer is filled the same way when the memo
    // file is missing, so the caller does not see old contents beside the error.
    std::memset(memo, ' ', decl_->memoLength);
    return ref == MemoRef{} ? Status::ok() : damaged(memoPath(directory_, *decl_) + ": " + memoProblem(pointer, ref));
  }
  return memos_.read(pointer, ref, memo);
}

Status Table::duplicate(size_t key, const uint8_t* record, uint32_t self, bool* found) {
  *found = false;
  const KeyCodec& codec = codecs_[key];
  scratch_.resize(codec.entryWidth());
  // A record that has no entry in this key cannot collide in it. Otherwise the entry is built with
  // position 0, below that of any record, so the search lands on the first entry with the same key
  // value.
  if (!codec.encodeEntry(record, 0, scratch_.data())) return Status::ok();
  if (!trees_[key]) return Status(kKeyFileMustBeRebuilt, data_->path());
  BTree::Cursor cursor;
  bool any = false;
  Status s = trees_[key]->seekAtLeast(scratch_.data(), &cursor, &any);
  // Two entries are enough: one may be the record's own, and the other then belongs to somebody
  // else.
  for (int i = 0; s.isOk() && any && i < 2; ++i) {
    const uint8_t* entry = nullptr;
    s = trees_[key]->entryAt(cursor, &entry);
    if (!s.isOk() || std::memcmp(entry, scratch_.data(), codec.keyWidth()) != 0) break;
    // The position follows the key bytes in an entry. An add passes 0 for `self`, which no stored
    // entry has, so any match counts.
    if (KeyCodec::loadPointer(entry + codec.keyWidth()) != self) {
      *found = true;
      break;
    }
    s = trees_[key]->next(&cursor, &any);
  }
  return s;
}

// Runs before anything is written by `add` and `put`, so a duplicate leaves no changes behind.
// With an old record given, a key whose value stays the same is not searched.
Status Table::checkUnique(const uint8_t* record, uint32_t self, const uint8_t* oldRecord) {
  std::vector<uint8_t>& a = entryA_;
  std::vector<uint8_t>& b = entryB_;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    if (!codecs_[k].unique()) continue;
    if (oldRecord) {
      if (codecs_[k].sameFields(record, oldRecord)) continue;
      a.resize(codecs_[k].keyWidth());
      b.resize(codecs_[k].keyWidth());
      bool sa = codecs_[k].encode(record, a.data());
      bool sb = codecs_[k].encode(oldRecord, b.data());
      // Fields that differ may still encode to the same key, and then the record keeps the place
      // it already holds.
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
  if (paged()) return addPaged(record, memo, pointer, stored);
  Status s = checkUnique(record, 0, nullptr);
  if (!s.isOk()) return s;
  uint32_t p = 0;
  // The chain gives back the latest deletion first: after deleting 5 and then 9, the next add
  // takes 9, the one after it 5, and further ones grow the file.
  if (decl_->reclaim && header_.deletedHead != 0) {
    p = header_.deletedHead;
    const uint8_t* slot = nullptr;
    s = slotFor(p, &slot);
    if (!s.isOk()) return s;
    // A deleted slot keeps the next position of the chain in the first four bytes of its record
    // area, with 0 at the end.
    uint32_t next = loadLe32(slot + kSlotHeader);
    // A link past the highest position, to itself, or from a slot that is not an intact deleted
    // one would hand out a wrong place, perhaps over a live record, so the add stops.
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
  // The memo goes first because the slot must carry its place. If a later step fails, the header
  // already changed in memory is put right by `rollbackUnit`.
  if (memo && memo_) s = memos_.store(p, {memo, decl_->memoLength}, &ref);
  if (s.isOk()) s = writeSlot(p, kLive, record, ref);
  if (s.isOk()) s = insertKeys(p, record);
  if (!s.isOk()) return s;
  ++header_.live;
  *pointer = p;
  *stored = ref;
  return Status::ok();
}

Status Table::checkSeen(uint32_t pointer, const SlotImage& seen, uint8_t* old, MemoRef* ref) {
  bool live = false;
  // The record as stored is left in `old` and its memo place in `ref`, which the caller needs for
  // the key entries and the memo.
  Status s = readRecord(pointer, old, &live, ref);
  if (!s.isOk()) return s;
  const std::string record = data_->path() + ": record " + std::to_string(pointer);
  if (!live) return Status(kRecordNotFound, record + " was deleted by another station");
  // The memo reference is compared too, so a different memo place counts as a change even when the
  // record's bytes are equal.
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
  // Both formats share the checks above; from here on records in pages go their own way.
  if (paged()) return putPaged(pointer, record, memo, old.data(), stored);
  // Without a memo argument the old reference stays in `ref` and is written back with the slot.
  if (memo && memo_) {
    // An unchanged memo leaves its chunk (and the log) alone.
    MemoRef old = ref;
    s = memos_.replace(pointer, old, {memo, decl_->memoLength}, &ref);
  }
  if (s.isOk()) s = writeSlot(pointer, kLive, record, ref);
  if (s.isOk()) s = keysAfterPut(pointer, old.data(), record);
  *stored = ref;
  return s;
}

Status Table::insertKeys(uint32_t pointer, const uint8_t* record) {
  std::vector<uint8_t>& entry = entryA_;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    entry.resize(codecs_[k].entryWidth());
    if (!codecs_[k].encodeEntry(record, pointer, entry.data())) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    Status s = trees_[k]->insert(entry.data());
    // Marked before the result is looked at, since a failed insert may have changed pages already.
    keyChanged_[k] = true;
    if (!s.isOk()) return s;
  }
  return Status::ok();
}

// Moves only the entries that differ, and allows for a record that gains or loses its entry in a
// key.
Status Table::keysAfterPut(uint32_t pointer, const uint8_t* old, const uint8_t* record) {
  std::vector<uint8_t>& before = entryA_;
  std::vector<uint8_t>& after = entryB_;
  Status s;
  for (size_t k = 0; s.isOk() && k < codecs_.size(); ++k) {
    if (codecs_[k].sameFields(old, record)) continue;  // the same entry: no key page is touched
    before.resize(codecs_[k].entryWidth());
    after.resize(codecs_[k].entryWidth());
    bool hadEntry = codecs_[k].encodeEntry(old, pointer, before.data());
    bool hasEntry = codecs_[k].encodeEntry(record, pointer, after.data());
    if (hadEntry == hasEntry && before == after) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    keyChanged_[k] = true;
    // The old entry is encoded from the stored record, so it is the very one in the tree.
    if (hadEntry) s = trees_[k]->erase(before.data());
    if (s.isOk() && hasEntry) s = trees_[k]->insert(after.data());
  }
  return s;
}

Status Table::eraseKeys(uint32_t pointer, const uint8_t* old) {
  std::vector<uint8_t>& entry = entryA_;
  for (size_t k = 0; k < codecs_.size(); ++k) {
    entry.resize(codecs_[k].entryWidth());
    // A record that had no entry in this key has nothing to remove.
    if (!codecs_[k].encodeEntry(old, pointer, entry.data())) continue;
    if (!trees_[k]) return Status(kKeyFileMustBeRebuilt, data_->path());
    keyChanged_[k] = true;
    Status s = trees_[k]->erase(entry.data());
    if (!s.isOk()) return s;
  }
  return Status::ok();
}

Status Table::erase(uint32_t pointer, const SlotImage& seen) {
  std::vector<uint8_t> old(header_.recordLength);
  MemoRef ref;
  Status s = checkSeen(pointer, seen, old.data(), &ref);
  if (!s.isOk()) return s;
  if (paged()) return erasePaged(pointer, old.data());
  // The entries are removed while the old record is at hand; the slot is overwritten with the
  // chain link below.
  s = eraseKeys(pointer, old.data());
  if (!s.isOk()) return s;
  // A memo that no longer reads stays where it is, its space lost until a
  // rebuild: the record is deleted all the same.
  if (memo_ && !(ref == MemoRef{})) {
    Status released = memos_.release(pointer, ref);
    if (!released.isOk() && released.code() != kDataFileDamaged) return released;
  }
  std::vector<uint8_t> link(header_.recordLength, 0);
  // The slot takes over the current head as its link before it becomes the head itself; the other
  // way round it would point to itself and the rest of the chain would be lost.
  storeLe32(link.data(), header_.deletedHead);
  s = writeSlot(pointer, kDeleted, link.data());
  if (!s.isOk()) return s;
  header_.deletedHead = pointer;
  // The count is unsigned, so it is kept from going below 0. The highest position stays as it is,
  // because the slot still exists.
  if (header_.live > 0) --header_.live;
  return Status::ok();
}

}  // namespace vx::isam
