/*
 * Keeps the blocks of one file in a write-back cache and holds every change in memory until it is
 * written out or discarded. A read takes a missing block from the file, or from the source's image
 * when there is one, and checks its trailer where the trailer mode asks for it. The first change
 * to a committed block normally sets its old image aside, so that discard can put it back.
 * committedBlocks_ parts the blocks that discard keeps from those appended since. After the write
 * functions succeed, markWritten moves that border up; writeOut calls it itself, but writeAppended
 * and writeExisting leave it to the caller.
 */
#include "platform/isam/block_file.h"

#include <algorithm>
#include <cstring>

#include "platform/isam/block_arena.h"
#include "platform/isam/crc32c.h"
#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/paths.h"

namespace vx::isam {

namespace {
constexpr size_t kTrailerOffset = kBlockSize - 4;
constexpr uint32_t kReadAheadBlocks = 16;
constexpr uint8_t kRecordPageMark = 'R';

uint32_t loadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void storeLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

struct BlockFile::Block {
  static void* operator new(size_t size) { return BlockArena::take(size); }
  static void operator delete(void* block, size_t size) { BlockArena::give(block, size); }

  uint8_t data[kBlockSize];
  // Null for an appended block and for one overwritten unread; discard tells the two apart by the
  // block number.
  std::unique_ptr<uint8_t[]> original;  // on-disk image while changed
  bool dirty = false;
  bool sealed = false;  // the trailer matches the data (cleared by every write)
};

BlockFile::BlockFile(std::unique_ptr<EnvFile> file, std::string path, Trailers trailers)
    : file_(std::move(file)), path_(std::move(path)), trailers_(trailers) {}

bool BlockFile::changed(uint32_t block) const {
  return block < blocks_.size() && blocks_[block] && blocks_[block]->dirty;
}

// Computes the trailer once per change, however often the block is then handed out or written. The
// checksum takes the last four bytes of the block, so whatever a caller put there is lost. Under
// kUnlessRecordPage a page starting with the record mark keeps those bytes as data.
void BlockFile::seal(uint32_t block) {
  Block* b = blocks_[block].get();
  if (b->sealed) return;
  if (trailers_ == Trailers::kEveryBlock || (trailers_ == Trailers::kHeaderBlock && block == 0) ||
      (trailers_ == Trailers::kUnlessRecordPage && b->data[0] != kRecordPageMark)) {
    sealTrailer(b->data);
  }
  b->sealed = true;
}

// Defined here because Block is complete only in this file. Changed blocks that were not written
// are dropped.
BlockFile::~BlockFile() = default;

void BlockFile::sealTrailer(uint8_t* block) { storeLe32(block + kTrailerOffset, crc32c(block, kTrailerOffset)); }

bool BlockFile::trailerValid(const uint8_t* block) {
  return loadLe32(block + kTrailerOffset) == crc32c(block, kTrailerOffset);
}

void BlockFile::readThrough(BlockSource* source, uint64_t fileId) {
  source_ = source;
  sourceFileId_ = fileId;
  sourceName_ = baseName(path_);
}

Status BlockFile::sourceImage(uint32_t block, uint8_t* image, bool* found) {
  *found = false;
  return source_ ? source_->image(sourceFileId_, sourceName_, block, image, found) : Status::ok();
}

// Goes past the cache both ways: changes held in memory are not seen, nothing is kept, and the
// trailer is not checked.
Status BlockFile::readUncached(uint32_t block, uint8_t* image) {
  bool found = false;
  Status s = sourceImage(block, image, &found);
  if (!s.isOk() || found) return s;
  size_t got = 0;
  s = file_->read(uint64_t(block) * kBlockSize, kBlockSize, reinterpret_cast<char*>(image), &got);
  if (s.isOk() && got < kBlockSize) s = Status(kDataFileDamaged, path_ + ": short read");
  return s;
}

Status BlockFile::init() {
  uint64_t bytes = 0;
  Status s = file_->size(&bytes);
  if (!s.isOk()) return s;
  // Keeps every block number below UINT32_MAX, which writeDirty takes as its open upper end.
  if (bytes / kBlockSize > UINT32_MAX - 1) return Status(kDataFileDamaged, path_ + ": too large");
  // The division drops an incomplete block at the end of the file.
  committedBlocks_ = blockCount_ = static_cast<uint32_t>(bytes / kBlockSize);
  // Blocks a commit added that the file does not hold yet are in the log.
  if (source_) {
    committedBlocks_ = blockCount_ = std::max(blockCount_, source_->blocksWithImages(sourceFileId_, sourceName_));
  }
  // Goes up whenever cached contents may change (init, write, overwrite, discard), but not when
  // they are merely written out.
  ++generation_;
  blocks_.clear();
  blocks_.resize(blockCount_);
  referenced_.assign(blockCount_, 0);
  dirty_.clear();
  resident_ = 0;
  return Status::ok();
}

Status BlockFile::load(uint32_t block) {
  // Read ahead only while the misses run forward (scans in record order).
  const bool sequential = block == lastMiss_ + 1;
  lastMiss_ = block;
  uint32_t run = 1;
  while (sequential && run < kReadAheadBlocks && block + run < committedBlocks_ && !blocks_[block + run]) ++run;
  // The next miss of a scan falls just past this run, so it counts as sequential again: a run of
  // 10 to 25 sets 25, and a miss on 26 reads ahead once more.
  if (sequential) lastMiss_ = block + run - 1;
  std::vector<uint8_t> buffer(size_t(run) * kBlockSize);
  size_t got = 0;
  Status s = file_->read(uint64_t(block) * kBlockSize, buffer.size(), reinterpret_cast<char*>(buffer.data()), &got);
  if (!s.isOk()) return s;
  if (source_) {
    // The log's images take the place of the file's; they may lie past its end.
    for (uint32_t i = 0; i < run; ++i) {
      bool found = false;
      s = sourceImage(block + i, buffer.data() + size_t(i) * kBlockSize, &found);
      if (!s.isOk()) return s;
      // A block without an image counts only if the file delivered it whole. With two and a half
      // blocks read, i = 2 needs three, so the run ends at two.
      if (!found && got < size_t(i + 1) * kBlockSize) {
        run = i;
        break;
      }
    }
    got = size_t(run) * kBlockSize;
  }
  if (got < kBlockSize) return Status(kDataFileDamaged, path_ + ": short read");
  run = static_cast<uint32_t>(got / kBlockSize);
  for (uint32_t i = 0; i < run; ++i) {
    const uint8_t* image = buffer.data() + size_t(i) * kBlockSize;
    if (trailers_ == Trailers::kEveryBlock && !trailerValid(image)) {
      // Only the block asked for makes the load fail. A bad one further on just ends the
      // read-ahead, and is reported when it is itself asked for.
      if (i == 0) return Status(kKeyFileMustBeRebuilt, path_ + ": block checksum");
      break;
    }
    if (trailers_ == Trailers::kUnlessRecordPage && image[0] != kRecordPageMark && !trailerValid(image)) {
      if (i == 0) return Status(kDataFileDamaged, path_ + ": block " + std::to_string(block) + " fails its checksum");
      break;
    }
    auto b = std::make_unique<Block>();
    std::memcpy(b->data, image, kBlockSize);
    blocks_[block + i] = std::move(b);
    referenced_[block + i] = 1;
    ++resident_;
  }
  return Status::ok();
}

// Pointers handed out by read stay good until the block is dropped, here or by discard or init;
// reading other blocks does not drop any. Call this only when no pointer to an unchanged block is
// still in use.
void BlockFile::trim() {
  if (resident_ <= capacity_ || blocks_.empty()) return;
  size_t target = capacity_ * 3 / 4;
  // Changed blocks stay; only sweep when enough unchanged ones can go.
  if (resident_ - std::min(resident_, dirty_.size()) <= target) return;
  // Two rounds are enough: the first may do no more than clear the referenced marks, the second
  // then finds those blocks free to go.
  size_t sweeps = blocks_.size() * 2;
  while (resident_ > target && sweeps-- > 0) {
    // The remainder also brings the hand back into range after discard or init has shortened the
    // table.
    clockHand_ = (clockHand_ + 1) % blocks_.size();
    auto& b = blocks_[clockHand_];
    if (!b || b->dirty) continue;
    if (referenced_[clockHand_]) {
      referenced_[clockHand_] = 0;
      continue;
    }
    b.reset();
    --resident_;
  }
}

Status BlockFile::read(uint32_t block, const uint8_t** data) {
  if (block >= blockCount_) return Status(kDataFileDamaged, path_ + ": block out of range");
  if (!blocks_[block]) {
    Status s = load(block);
    if (!s.isOk()) return s;
  }
  referenced_[block] = 1;
  *data = blocks_[block]->data;
  return Status::ok();
}

// Writing to the number just past the end appends a zeroed block; anything further is refused, so
// the file gets no gaps. The caller fills the block through the pointer and must call again before
// changing it after a seal, or the old trailer would go out with the new data.
Status BlockFile::write(uint32_t block, uint8_t** data) {
  if (block > blockCount_) return Status(kDataFileDamaged, path_ + ": write past end");
  ++generation_;
  if (block == blockCount_) {
    auto b = std::make_unique<Block>();
    std::memset(b->data, 0, kBlockSize);
    b->dirty = true;
    blocks_.push_back(std::move(b));
    referenced_.push_back(1);
    ++blockCount_;
    ++resident_;
    dirty_.push_back(block);
    *data = blocks_[block]->data;
    return Status::ok();
  }
  if (!blocks_[block]) {
    // An appended block lives only in memory until markWritten, so there is nowhere to load it
    // from.
    if (block >= committedBlocks_) return Status(kDataFileDamaged, path_ + ": lost block");
    Status s = load(block);
    if (!s.isOk()) return s;
  }
  Block* b = blocks_[block].get();
  referenced_[block] = 1;
  // Only the first change saves the image; a later copy would hold uncommitted data.
  if (!b->dirty) {
    if (block < committedBlocks_) {
      b->original = std::make_unique<uint8_t[]>(kBlockSize);
      std::memcpy(b->original.get(), b->data, kBlockSize);
    }
    b->dirty = true;
    dirty_.push_back(block);
  }
  b->sealed = false;
  *data = b->data;
  return Status::ok();
}

// For a caller that replaces the whole block: one not in the cache is not read first, which also
// means that no original is kept for it.
Status BlockFile::overwrite(uint32_t block, uint8_t** data) {
  if (block >= blockCount_ || blocks_[block]) {
    Status s = write(block, data);
    if (s.isOk()) std::memset(*data, 0, kBlockSize);
    return s;
  }
  ++generation_;
  auto b = std::make_unique<Block>();
  std::memset(b->data, 0, kBlockSize);
  b->dirty = true;
  blocks_[block] = std::move(b);
  referenced_[block] = 1;
  ++resident_;
  dirty_.push_back(block);
  *data = blocks_[block]->data;
  return Status::ok();
}

// Passes over appended blocks and those overwritten unread, as neither has an original.
void BlockFile::forEachOriginal(const std::function<void(uint32_t, const uint8_t*)>& fn) const {
  for (uint32_t block : dirty_) {
    const Block* b = blocks_[block].get();
    if (block < committedBlocks_ && b->original) fn(block, b->original.get());
  }
}

// Writes the changed blocks from `from` (inclusive) to `to` (exclusive) in runs.
Status BlockFile::writeDirty(uint32_t from, uint32_t to) {
  std::sort(dirty_.begin(), dirty_.end());
  std::vector<uint8_t> run;
  size_t i = 0;
  while (i < dirty_.size()) {
    if (dirty_[i] < from || dirty_[i] >= to) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < dirty_.size() && dirty_[j] == dirty_[j - 1] + 1 && dirty_[j] < to && j - i < 256) ++j;
    run.resize((j - i) * kBlockSize);
    for (size_t k = i; k < j; ++k) {
      seal(dirty_[k]);
      const uint8_t* data = blocks_[dirty_[k]]->data;
      std::memcpy(run.data() + (k - i) * kBlockSize, data, kBlockSize);
    }
    Status s = file_->write(uint64_t(dirty_[i]) * kBlockSize, reinterpret_cast<const char*>(run.data()), run.size());
    if (!s.isOk()) return s;
    i = j;
  }
  return Status::ok();
}

Status BlockFile::writeOut(bool sync) {
  Status s = writeDirty(0, UINT32_MAX);
  if (!s.isOk()) return s;
  if (sync && hasChanges()) {
    s = file_->sync();
    if (!s.isOk()) return s;
  }
  // Comes last: until both the write and the sync have succeeded, the originals are still needed
  // for a discard.
  markWritten();
  return Status::ok();
}

Status BlockFile::writeAppended() { return writeDirty(committedBlocks_, UINT32_MAX); }

Status BlockFile::writeExisting() { return writeDirty(0, committedBlocks_); }

// Hands the blocks over sealed and in ascending order; the flag is true for an appended one.
void BlockFile::forEachChanged(const std::function<void(uint32_t, const uint8_t*, bool)>& fn) {
  std::sort(dirty_.begin(), dirty_.end());
  for (uint32_t block : dirty_) {
    seal(block);
    const uint8_t* data = blocks_[block]->data;
    fn(block, data, block >= committedBlocks_);
  }
}

void BlockFile::markWritten() {
  for (uint32_t block : dirty_) {
    Block* b = blocks_[block].get();
    b->dirty = false;
    b->original.reset();
  }
  dirty_.clear();
  committedBlocks_ = blockCount_;
}

// Removes what writeAppended put in the file before markWritten. It only shortens: a file still
// lacking blocks that are in the log is left as it is.
Status BlockFile::cutToCommitted() {
  uint64_t bytes = 0;
  Status s = file_->size(&bytes);
  if (!s.isOk()) return s;
  if (bytes > uint64_t(committedBlocks_) * kBlockSize) s = file_->truncate(uint64_t(committedBlocks_) * kBlockSize);
  return s;
}

void BlockFile::discard() {
  ++generation_;
  for (uint32_t block : dirty_) {
    auto& b = blocks_[block];
    // Appended blocks are counted off and cut away below.
    if (block >= committedBlocks_) continue;
    if (!b->original) {  // overwritten unread: what the file holds is not known here
      b.reset();
      --resident_;
      continue;
    }
    std::memcpy(b->data, b->original.get(), kBlockSize);
    b->original.reset();
    b->dirty = false;
    b->sealed = false;
  }
  for (uint32_t block = committedBlocks_; block < blockCount_; ++block) {
    if (blocks_[block]) --resident_;
  }
  blocks_.resize(committedBlocks_);
  referenced_.resize(committedBlocks_);
  blockCount_ = committedBlocks_;
  dirty_.clear();
}

Status BlockFile::invalidate() {
  // Done first so that, if init cannot get the file's size, the cache is left without uncommitted
  // changes.
  discard();
  return init();
}

}  // namespace vx::isam
