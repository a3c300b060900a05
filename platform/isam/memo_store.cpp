/*
 * Keeps each non-empty memo in one chunk of a block file and describes it by a MemoRef. The store
 * has no index from records to chunks, so the caller must keep the reference that store() or
 * replace() returns and pass it back to read, replace or release the memo. open() binds the file
 * and comes before these calls. Changes first pass the header check in writableHeader(), then take
 * a chunk through allocate() or give one back through pushFree(). Reading checks the chunk against
 * its reference and can do without an intact header.
 */
#include "platform/isam/memo_store.h"

#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam {
namespace {

// Trailing blanks carry no meaning because read() pads with spaces again. A memo of nothing but
// blanks becomes empty and takes no chunk.
std::string_view withoutTrailingBlanks(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
  return text.substr(0, n);
}

Status checkMemoLength(uint32_t memoLength) {
  if (memoLength == 0 || memoLength > kMaxMemoLength) {
    return Status(kInvalidRecordDeclaration, "a memo store of memos up to " + std::to_string(memoLength) +
                                                 " characters (1 to " + std::to_string(kMaxMemoLength) + ")");
  }
  return Status::ok();
}

}  // namespace

Status MemoStore::initialize(BlockFile* file, uint32_t memoLength, uint64_t fileId) {
  Status s = checkMemoLength(memoLength);
  uint8_t* block = nullptr;
  if (s.isOk()) s = file->write(0, &block);
  if (s.isOk()) putMemoHeader(block, memoLength, fileId);
  return s;
}

// Fills refs in the order of memos, so refs[i] belongs to memos[i]. After a failure refs is
// shorter than memos or ends with the empty reference of the memo that failed, so it may be used
// only when the status is ok.
Status MemoStore::rebuild(BlockFile* file, uint32_t memoLength, uint64_t fileId,
                          std::span<const std::pair<uint32_t, std::string>> memos, std::vector<MemoRef>* refs) {
  refs->clear();
  MemoStore store;
  std::string outOfStep;
  Status s = initialize(file, memoLength, fileId);
  if (s.isOk()) s = store.open(file, memoLength, fileId, &outOfStep);
  if (s.isOk() && !outOfStep.empty()) s = Status(kDataFileDamaged, outOfStep);
  for (size_t i = 0; s.isOk() && i < memos.size(); ++i) {
    refs->emplace_back();
    s = store.store(memos[i].first, memos[i].second, &refs->back());
  }
  return s;
}

// A bad header is not an error here: the status stays ok and outOfStep says what is wrong. The
// file stays bound, so intact memos can still be read, while store() and release() of a memo give
// the damage.
Status MemoStore::open(BlockFile* file, uint32_t memoLength, uint64_t fileId, std::string* outOfStep) {
  outOfStep->clear();
  Status s = checkMemoLength(memoLength);
  if (!s.isOk()) return s;
  file_ = file;
  memoLength_ = memoLength;
  fileId_ = fileId;
  headerCheckedAt_ = 0;
  const uint8_t* block = nullptr;
  std::string why = headerProblem(&block);
  if (!why.empty()) *outOfStep = file_->path() + " " + why;
  return Status::ok();
}

Status MemoStore::damaged(const std::string& what) const {
  return Status(kDataFileDamaged, file_->path() + ": " + what);
}

std::string MemoStore::headerProblem(const uint8_t** header) {
  // These two results are not remembered, so the next call looks at the file again.
  if (file_->blockCount() == 0) return "has no header";
  if (!file_->read(0, header).isOk()) return "fails its checks (its header cannot be read)";
  // Checked once while the cache holds the same blocks: a memo read costs no
  // checksum of the header.
  if (headerCheckedAt_ == file_->generation()) return headerProblem_;
  // A header changed in the cache has a stale trailer until it is written out, so the trailer is
  // tested only while block 0 is unchanged.
  std::string why = memoHeaderProblem(*header, memoLength_, fileId_, !file_->changed(0));
  // With the carving point at block 3 unit 17 the file must have 4 blocks; at block 3 unit 0 it
  // needs only 3, since nothing has been carved from block 3 yet.
  if (why.empty() && file_->blockCount() < blocksUpTo(carvingPoint(*header))) why = "is cut short";
  headerCheckedAt_ = file_->generation();
  headerProblem_ = why;
  return why;
}

Status MemoStore::checkedHeader(const uint8_t** header) {
  std::string why = headerProblem(header);
  return why.empty() ? Status::ok() : damaged(why);
}

// The header is checked before it is opened for writing, so a damaged one is never altered and
// sealed again as if it were intact.
Status MemoStore::writableHeader(uint8_t** header) {
  const uint8_t* block = nullptr;
  Status s = checkedHeader(&block);
  return s.isOk() ? file_->write(0, header) : s;
}

Status MemoStore::checkLength(std::string_view text) const {
  if (text.size() <= memoLength_) return Status::ok();
  return Status(kInvalidRecordDeclaration, file_->path() + ": a memo of " + std::to_string(text.size()) +
                                               " characters, longer than " + std::to_string(memoLength_));
}

// A chunk is checked on its own, so that with a header that fails its checks
// every memo still intact reads (and a salvage keeps it).
MemoPlace MemoStore::readableEnd() {
  const uint8_t* head = nullptr;
  return headerProblem(&head).empty() ? carvingPoint(head) : MemoPlace{UINT32_MAX, 0};
}

// Returns "" and points text into the cached block, or says what is wrong and leaves text null. An
// empty memo also gives "" with a null text, so callers must look at the length before they copy.
std::string MemoStore::chunkProblem(uint32_t pointer, const MemoRef& ref, const char** text) {
  // Reading a memo is the common case: the message is only made for a problem.
  auto memoOfRecord = [pointer](const std::string& what) {
    return "the memo of record " + std::to_string(pointer) + what;
  };
  *text = nullptr;
  // An empty memo has zeros in every field. A length of 0 beside a checksum or place means the
  // reference itself is corrupt.
  if (ref.empty()) return ref == MemoRef{} ? "" : memoOfRecord(" has a wrong reference");
  if (ref.length > memoLength_) return memoOfRecord(" has a wrong length");
  const MemoPlace place{ref.block, ref.unit};
  if (!chunkInStore(place, unitsFor(ref.length), readableEnd())) {
    return memoOfRecord(" is damaged (its place is outside the store)");
  }
  if (place.block >= file_->blockCount()) return memoOfRecord(" is missing (the memo file is cut short)");
  const uint8_t* block = nullptr;
  Status s = file_->read(place.block, &block);
  if (!s.isOk()) return memoOfRecord(" cannot be read: " + s.detail());
  const ChunkHeader chunk = chunkHeaderAt(block, place.unit);
  const char* at = chunkTextAt(block, place.unit);
  // The stored header must agree with the reference before the text is summed. Summing ref.length
  // bytes stays within the block, because chunkInStore() has already shown that the whole chunk
  // fits there.
  if (chunk.state != kUsedChunk || chunk.length != ref.length || chunk.units != unitsFor(ref.length) ||
      chunk.checksum != ref.checksum || memoChecksum(pointer, {at, ref.length}) != ref.checksum) {
    return memoOfRecord(" is damaged");
  }
  *text = at;
  return "";
}

std::string MemoStore::problem(uint32_t pointer, const MemoRef& ref) {
  const char* text = nullptr;
  return chunkProblem(pointer, ref, &text);
}

Status MemoStore::read(uint32_t pointer, const MemoRef& ref, char* out) {
  // Blanks go in first, so out is padded after a short text and holds only blanks when the memo
  // turns out damaged.
  std::memset(out, ' ', memoLength_);
  const char* text = nullptr;
  std::string why = chunkProblem(pointer, ref, &text);
  if (!why.empty()) return damaged(why);
  if (ref.length > 0) std::memcpy(out, text, ref.length);
  return Status::ok();
}

// Does not free a chunk the record already has; replace() does that. The reference is emptied at
// the start, so it names no chunk after a failure.
Status MemoStore::store(uint32_t pointer, std::string_view text, MemoRef* ref) {
  *ref = {};
  text = withoutTrailingBlanks(text);
  Status s = checkLength(text);
  if (!s.isOk() || text.empty()) return s;
  uint8_t* head = nullptr;
  uint8_t* block = nullptr;
  MemoPlace place;
  s = writableHeader(&head);
  if (s.isOk()) s = allocate(head, unitsFor(text.size()), &place, &block);
  if (!s.isOk()) return s;
  const uint32_t checksum = putUsedChunk(block, place.unit, pointer, text);
  *ref = {static_cast<uint16_t>(text.size()), checksum, place.block, place.unit};
  return Status::ok();
}

Status MemoStore::replace(uint32_t pointer, const MemoRef& old, std::string_view text, MemoRef* ref) {
  text = withoutTrailingBlanks(text);
  Status s = checkLength(text);
  if (!s.isOk()) return s;
  const char* stored = nullptr;
  // An old chunk that fails its checks is not put on a free list, since its place may belong to
  // another record. The new text is then stored elsewhere and the old units stay unused.
  const bool oldReads = !old.empty() && chunkProblem(pointer, old, &stored).empty();
  if (oldReads && old.length == text.size() && std::memcmp(stored, text.data(), text.size()) == 0) {
    *ref = old;
    return Status::ok();
  }
  if (oldReads) {
    uint8_t* head = nullptr;
    s = writableHeader(&head);
    // Freeing before storing lets the new text reuse the chunk, as the last one freed is the first
    // taken. Going from 30 to 40 bytes needs 2 units both times, so the memo stays in place. The
    // comparison with the stored text must come earlier, because freeing zeroes it.
    if (s.isOk()) s = pushFree(head, {old.block, old.unit}, unitsFor(old.length));
    if (!s.isOk()) return s;
  }
  return store(pointer, text, ref);
}

Status MemoStore::release(uint32_t pointer, const MemoRef& ref) {
  if (ref == MemoRef{}) return Status::ok();
  // Unlike replace(), this reports a damaged memo as an error. The check proves that the chunk
  // holds this record's memo; freeing on a wrong reference could wipe another record's text.
  std::string why = problem(pointer, ref);
  if (!why.empty()) return damaged(why);
  uint8_t* head = nullptr;
  Status s = writableHeader(&head);
  return s.isOk() ? pushFree(head, {ref.block, ref.unit}, unitsFor(ref.length)) : s;
}

// A chunk of `units` from its free list, else carved after the last one.
// *block is the chunk's block, ready to be written.
Status MemoStore::allocate(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block) {
  // Only a list of exactly this size is used. Larger free chunks are neither split nor joined, so
  // a request for 3 units carves new space even when a free chunk of 4 exists.
  if (!freeHead(header, units).none()) return takeFree(header, units, place, block);
  return carve(header, units, place, block);
}

// The head of the free list is checked before it is taken, and so is the
// next one it names, so that a damaged list gives 92 and never hands out a
// chunk in use.
Status MemoStore::takeFree(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block) {
  const MemoPlace head = freeHead(header, units);
  const uint8_t* data = nullptr;
  Status s = file_->read(head.block, &data);
  if (!s.isOk()) return s;
  MemoPlace next;
  if (!readFreeChunk(data, head, units, &next) || (!next.none() && !chunkInStore(next, units, carvingPoint(header)))) {
    return damaged("the free list of chunks of " + unitCount(units) + " is broken at " + placeText(head));
  }
  s = file_->write(head.block, block);
  if (!s.isOk()) return s;
  // The head moves on only after the block was obtained for writing, so a failure up to here
  // leaves the list as it was.
  setFreeHead(header, units, next);
  *place = head;
  return Status::ok();
}

// A block's tail too short for the chunk becomes a free chunk of its own
// size (always smaller than the largest chunk), so that no unit is lost.
Status MemoStore::carve(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block) {
  MemoPlace at = carvingPoint(header);
  if (at.unit + units > kUnitsPerBlock) {
    // With 3 units left and 5 wanted, the 3 become a free chunk and carving goes on at unit 0 of
    // the next block. The tail is never 0 units, because a chunk of any permitted size fits a
    // block that is still whole.
    Status s = pushFree(header, at, kUnitsPerBlock - at.unit);
    if (!s.isOk()) return s;
    at = {at.block + 1, 0};
  }
  Status s = file_->write(at.block, block);
  if (!s.isOk()) return s;
  // Going through the unit index carries into the next block: a chunk that ends exactly at the
  // block's end leaves the carving point at unit 0 of the following one, never at a unit past the
  // last.
  setCarvingPoint(header, placeAtIndex(unitIndex(at) + units));
  *place = at;
  return Status::ok();
}

Status MemoStore::pushFree(uint8_t* header, MemoPlace place, uint32_t units) {
  uint8_t* block = nullptr;
  Status s = file_->write(place.block, &block);
  if (!s.isOk()) return s;
  // The chunk must take the old head as its next before the header names the chunk; the other way
  // round it would point to itself and the rest of the list would be lost.
  putFreeChunk(block, place, units, freeHead(header, units));
  setFreeHead(header, units, place);
  return Status::ok();
}

}  // namespace vx::isam
