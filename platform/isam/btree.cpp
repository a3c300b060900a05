/*
 * Keeps a sorted index as a B+ tree in the blocks of a BlockFile, where an entry is an expanded
 * key followed by a 4-byte record position. load() reads the header that names the root; a search
 * then goes down by descend(), finds its place in the leaf with boundIn(), and cursors move along
 * the leaf links. An edit is tried in place first; a page that comes out full is unpacked into
 * items_, rebuilt through builder_ and, if still too large, split, with a separator passed up
 * along path_. A new root is noted in header_ alone until flushHeader(), which must therefore run
 * before the blocks are written out. The scratch members are shared between methods, so a page's
 * unpacked entries last until the next one is read.
 */
#include "platform/isam/btree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam {
namespace {

constexpr char kMagic[8] = {'V', 'X', 'K', 'E', 'Y', 0, 0, 1};
constexpr uint32_t kVersion = 3;  // pages of prefix-compressed entries with restarts
constexpr uint8_t kLeaf = 1;
constexpr uint8_t kInternal = 2;
constexpr size_t kLeafTail = 4;      // the record position
constexpr size_t kInternalTail = 8;  // the record position, then the child page
// A tenth of the capacity stays free in bulk-loaded pages, so that early inserts can go in place
// instead of splitting a page at once.
constexpr size_t kBulkFill = PageBuilder::kCapacity * 9 / 10;
// Bounds each walk down the tree, so that child links forming a circle in a damaged file end in an
// error and not in an endless loop.
constexpr int kMaxDepth = 40;

// Byte 0 holds the type, bytes 2-3 the entry count, and bytes 4-7 and 8-11 two page links. Page 0
// is the header block, so a link of 0 can stand for "no page".
uint8_t nodeType(const uint8_t* n) { return n[0]; }
uint16_t nodeCount(const uint8_t* n) { return loadLe16(n + 2); }
uint32_t prevLeaf(const uint8_t* n) { return loadLe32(n + 4); }
uint32_t nextLeaf(const uint8_t* n) { return loadLe32(n + 8); }  // leftmost child for internal nodes
void setPrev(uint8_t* n, uint32_t p) { storeLe32(n + 4, p); }
void setNext(uint8_t* n, uint32_t p) { storeLe32(n + 8, p); }
size_t tailOf(const uint8_t* n) { return nodeType(n) == kLeaf ? kLeafTail : kInternalTail; }

// Zeroing first leaves both links at "no page". Later rebuilds call writeInto on a live page
// without setting type or links again, and so rely on it leaving those bytes alone.
void formatNode(uint8_t* page, uint8_t type) {
  std::memset(page, 0, kBlockSize);
  page[0] = type;
  PageBuilder empty;
  empty.writeInto(page);
}

// The offsets here are the ones load() reads back, so the two must change together.
void encodeHeader(const KeyFileHeader& h, uint8_t* page) {
  std::memset(page, 0, kBlockSize);
  std::memcpy(page, kMagic, 8);
  storeLe32(page + 8, kVersion);
  storeLe32(page + 12, h.entryWidth);
  storeLe64(page + 16, h.keySignature);
  storeLe64(page + 24, h.dataFileId);
  storeLe64(page + 32, h.counter);
  storeLe32(page + 40, h.root);
}

// A level of a tree being bulk loaded: each page with its lowest entry.
struct Level {
  std::vector<uint32_t> pages;
  // Entry i starts at byte i * width: with a width of 20, the lowest entry of pages[2] is bytes 40
  // to 59.
  std::vector<uint8_t> lowest;  // width bytes a page
};

// Builds the tree from the leaves up, appending pages at the end of the file. It keeps a reference
// to the shape, which must outlive it.
class BulkWriter {
 public:
  BulkWriter(BlockFile* file, const EntryShape& shape) : file_(file), shape_(shape), width_(shape.keyWidth() + 4) {}

  // The entries must already be in ascending order; nothing here checks that. A leaf is written
  // when the next entry would take it past the fill limit, and the last one after the loop.
  Status leaves(const std::vector<uint8_t>& sorted, size_t count, Level* level) {
    builder_.reset(kLeafTail);
    uint32_t prev = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = sorted.data() + i * width_;
      key_.clear();
      shape_.compact(e, &key_);
      // An empty page takes its first entry whatever the size, so no empty page is flushed in the
      // middle and the loop moves on.
      if (builder_.count() > 0 && builder_.bytesWith(key_) > kBulkFill) {
        Status s = flush(kLeaf, prev, true, 0, level);
        if (!s.isOk()) return s;
        prev = level->pages.back();
        builder_.reset(kLeafTail);
      }
      if (builder_.count() == 0) level->lowest.insert(level->lowest.end(), e, e + width_);
      builder_.add(key_, e + shape_.keyWidth());
    }
    // With no entries the flush below still writes one empty leaf, so that the tree has a root;
    // the zeroed lowest entry keeps both vectors of the level in step.
    if (count == 0) level->lowest.resize(width_);
    return flush(kLeaf, prev, false, 0, level);
  }

  // The first child of each node goes into the leftmost link and has no separator; its lowest
  // entry becomes that of the new node, for the level above. Five children in one node thus make
  // four separators.
  Status inner(const Level& lower, Level* level) {
    const size_t n = lower.pages.size();
    for (size_t i = 0; i < n;) {
      size_t leftmost = i++;
      builder_.reset(kInternalTail);
      level->lowest.insert(level->lowest.end(), lower.lowest.begin() + leftmost * width_,
                           lower.lowest.begin() + (leftmost + 1) * width_);
      for (; i < n; ++i) {
        const uint8_t* e = lower.lowest.data() + i * width_;
        key_.clear();
        shape_.compact(e, &key_);
        // The child that doesn't fit stays at i and becomes the leftmost child of the next node.
        // Since an empty builder takes one separator regardless, the first node covers at least
        // two children, and a level is smaller than the one below it.
        if (builder_.count() > 0 && builder_.bytesWith(key_) > kBulkFill) break;
        uint8_t tail[kInternalTail];
        std::memcpy(tail, e + shape_.keyWidth(), 4);
        storeLe32(tail + 4, lower.pages[i]);
        builder_.add(key_, tail);
      }
      Status s = flush(kInternal, 0, false, lower.pages[leftmost], level);
      if (!s.isOk()) return s;
    }
    return Status::ok();
  }

 private:
  Status flush(uint8_t type, uint32_t prev, bool more, uint32_t leftmost, Level* level) {
    const uint32_t pageNo = file_->blockCount();
    uint8_t* page = nullptr;
    Status s = file_->write(pageNo, &page);
    if (!s.isOk()) return s;
    formatNode(page, type);
    builder_.writeInto(page);
    if (type == kLeaf) {
      setPrev(page, prev);
      // The next leaf isn't written yet, but will be appended right after this one, so its number
      // is known: page 1 links to 2. Nothing else may append to the file while the leaves are
      // being written.
      setNext(page, more ? pageNo + 1 : 0);
    } else {
      setNext(page, leftmost);
    }
    level->pages.push_back(pageNo);
    return Status::ok();
  }

  BlockFile* file_;
  const EntryShape& shape_;
  size_t width_;
  PageBuilder builder_;
  std::string key_;
};

}  // namespace

BTree::BTree(BlockFile* file, EntryShape shape)
    : file_(file), shape_(std::move(shape)), width_(shape_.keyWidth() + 4), entry_(width_ + kInternalTail) {}

// Failed structure checks end here with one code that calls for a rebuild. So do edits that
// contradict the tree: inserting an entry it has, or erasing one it lacks.
Status BTree::damaged(const char* what) const {
  return Status(kKeyFileMustBeRebuilt, file_->path() + ": " + what);
}

// Expects an empty file: block 0 becomes the header, and writing block 1 appends the empty leaf
// that the header already names as root.
Status BTree::initialize(BlockFile* file, const KeyFileHeader& header) {
  uint8_t* page = nullptr;
  Status s = file->write(0, &page);
  if (!s.isOk()) return s;
  KeyFileHeader h = header;
  h.root = 1;
  encodeHeader(h, page);
  s = file->write(1, &page);
  if (!s.isOk()) return s;
  formatNode(page, kLeaf);
  return Status::ok();
}

Status BTree::bulkLoad(BlockFile* file, const KeyFileHeader& header, const EntryShape& shape,
                       const std::vector<uint8_t>& sorted, size_t count) {
  uint8_t* page = nullptr;
  // Taking block 0 first makes the leaves start at page 1. The header is filled in last, because
  // the root is known only when the top level is done.
  Status s = file->write(0, &page);
  if (!s.isOk()) return s;
  BulkWriter writer(file, shape);
  Level level;
  s = writer.leaves(sorted, count, &level);
  // Stops when a level has a single page, which is the root; a single leaf skips the loop and is
  // the root itself.
  while (s.isOk() && level.pages.size() > 1) {
    Level upper;
    s = writer.inner(level, &upper);
    level = std::move(upper);
  }
  if (!s.isOk()) return s;
  KeyFileHeader h = header;
  h.root = level.pages[0];
  // Fetched again, because the pointer from the first write may not hold after so many pages were
  // appended.
  s = file->write(0, &page);
  if (!s.isOk()) return s;
  encodeHeader(h, page);
  return Status::ok();
}

Status BTree::load() {
  // The smallest tree has two blocks, the header and a root leaf.
  if (file_->blockCount() < 2) return damaged("too short");
  const uint8_t* page = nullptr;
  Status s = file_->read(0, &page);
  if (!s.isOk()) return s;
  if (std::memcmp(page, kMagic, 8) != 0 || loadLe32(page + 8) != kVersion) return damaged("not a key file");
  header_.entryWidth = loadLe32(page + 12);
  header_.keySignature = loadLe64(page + 16);
  header_.dataFileId = loadLe64(page + 24);
  header_.counter = loadLe64(page + 32);
  header_.root = loadLe32(page + 40);
  // A tree of another entry width would have its keys and positions cut at the wrong places, so it
  // is refused before a node is read.
  if (header_.entryWidth != width_) return damaged("entry width");
  if (header_.root == 0 || header_.root >= file_->blockCount()) return damaged("root");
  headerDirty_ = false;
  // A position remembered by entryAt() belongs to the tree as it was before this load; the new
  // version makes it stale.
  ++version_;
  return Status::ok();
}

Status BTree::flushHeader() {
  if (!headerDirty_) return Status::ok();
  uint8_t* page = nullptr;
  Status s = file_->write(0, &page);
  if (!s.isOk()) return s;
  encodeHeader(header_, page);
  // Cleared after the block was obtained, so a failed write leaves the header marked and a later
  // call tries again.
  headerDirty_ = false;
  return Status::ok();
}

// Page numbers come from the file itself, so they are checked here before they are followed; 0
// would lead into the header block.
Status BTree::readNode(uint32_t page, const uint8_t** node) {
  if (page == 0 || page >= file_->blockCount()) return damaged("page number");
  Status s = file_->read(page, node);
  if (!s.isOk()) return s;
  const uint8_t type = nodeType(*node);
  if (type != kLeaf && type != kInternal) return damaged("page type");
  const size_t tail = tailOf(*node);
  // The count is held against the least room an entry can take, 2 bytes plus its tail: 6 bytes in
  // a leaf, 10 in an internal node. A wild count is caught before it is used as an index limit.
  if (!PageReader(*node, shape_, tail, &scratch_).boundsSound() ||
      nodeCount(*node) * (2 + tail) > PageBuilder::kCapacity) {
    return damaged("page layout");
  }
  return Status::ok();
}

Status BTree::readItems(const uint8_t* node) {
  if (!PageReader(node, shape_, tailOf(node), &scratch_).readAll(&items_)) return damaged("page entries");
  return Status::ok();
}

// The page is checked before it is marked as changed, so an edit doesn't start from a damaged
// node.
Status BTree::writeNode(uint32_t page, uint8_t** node) {
  const uint8_t* check = nullptr;
  Status s = readNode(page, &check);
  if (!s.isOk()) return s;
  return file_->write(page, node);
}

Status BTree::newNode(uint8_t type, uint32_t* page, uint8_t** node) {
  *page = file_->blockCount();
  Status s = file_->write(*page, node);
  if (!s.isOk()) return s;
  formatNode(*node, type);
  return Status::ok();
}

// With upper false, index is the first entry not below the target; with upper true, the first one
// above it. before points to the tail of the entry ahead of index, from which descend() takes the
// child page.
Status BTree::boundIn(const uint8_t* node, const SearchTarget& target, bool upper, size_t* index, const uint8_t** before,
                      bool* equal, EntryPosition* stop) {
  if (!PageReader(node, shape_, tailOf(node), &scratch_).bound(target, upper, index, before, equal, stop)) {
    return damaged("page entries");
  }
  return Status::ok();
}

// Stamps position_ with the leaf, tree version and cache generation it was taken at; entryAt()
// reuses it while all three still match.
void BTree::positionRead(uint32_t leaf) {
  positionLeaf_ = leaf;
  positionVersion_ = version_;
  positionGeneration_ = file_->generation();
}

Status BTree::descend(const SearchTarget& target, std::vector<PathStep>* path, uint32_t* leaf) {
  uint32_t page = header_.root;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const uint8_t* node = nullptr;
    Status s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) == kLeaf) {
      *leaf = page;
      return Status::ok();
    }
    size_t idx = 0;
    const uint8_t* before = nullptr;
    // A separator is a lower bound of the child to its right, so an equal target must go right,
    // hence the upper bound. With separators 10, 20, 30 a target of 20 gives index 2 and the child
    // beside 20; a target of 5 gives 0 and the leftmost child.
    s = boundIn(node, target, true, &idx, &before);
    if (!s.isOk()) return s;
    // The index doubles as the place where a new separator belongs if the child taken here splits.
    if (path) path->push_back({page, static_cast<int>(idx)});
    page = idx == 0 ? nextLeaf(node) : loadLe32(before + 4);
  }
  return damaged("too deep");
}

// Moves a cursor standing past the last entry of its leaf to the next leaf that has one. Leaves
// can be empty, since erase() doesn't unlink them. A chain can't have more leaves than the file
// has blocks, so a longer walk means a loop.
Status BTree::skipEmptyForward(Cursor* cursor, bool* found) {
  for (uint32_t steps = 0; steps <= file_->blockCount(); ++steps) {
    const uint8_t* node = nullptr;
    Status s = readNode(cursor->leaf, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) != kLeaf) return damaged("leaf chain");
    if (cursor->index < nodeCount(node)) {
      *found = true;
      cursor->version = version_;
      return Status::ok();
    }
    uint32_t next = nextLeaf(node);
    if (next == 0) {
      *found = false;
      return Status::ok();
    }
    cursor->leaf = next;
    cursor->index = 0;
  }
  return damaged("leaf chain loops");
}

// The mirror of skipEmptyForward(), where index -1 means before the first entry. An empty leaf
// gives 0 - 1 = -1 and is passed over by the next round. At the start of the chain the cursor
// stays at -1, so that next() lands on 0.
Status BTree::skipEmptyBackward(Cursor* cursor, bool* found) {
  for (uint32_t steps = 0; steps <= file_->blockCount(); ++steps) {
    if (cursor->index >= 0) {
      *found = true;
      cursor->version = version_;
      return Status::ok();
    }
    const uint8_t* node = nullptr;
    Status s = readNode(cursor->leaf, &node);
    if (!s.isOk()) return s;
    uint32_t prev = prevLeaf(node);
    if (prev == 0) {
      *found = false;
      return Status::ok();
    }
    s = readNode(prev, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) != kLeaf) return damaged("leaf chain");
    cursor->leaf = prev;
    cursor->index = static_cast<int>(nodeCount(node)) - 1;
  }
  return damaged("leaf chain loops");
}

Status BTree::readLeafFor(const SearchTarget& target, Cursor* cursor, const uint8_t** node) {
  Status s = descend(target, nullptr, &cursor->leaf);
  if (!s.isOk()) return s;
  return readNode(cursor->leaf, node);
}

Status BTree::seekAtLeast(const uint8_t* target, Cursor* cursor, bool* found) {
  const uint8_t* node = nullptr;
  target_.set(shape_, target);
  Status s = readLeafFor(target_, cursor, &node);
  size_t index = 0;
  const uint8_t* before = nullptr;
  // Also records where the search stopped, so that an entryAt() that follows can go on from there.
  // If all the leaf's entries are below the target, index equals the count and the answer lies in
  // a later leaf.
  if (s.isOk()) s = boundIn(node, target_, false, &index, &before, nullptr, &position_);
  if (!s.isOk()) return s;
  positionRead(cursor->leaf);
  cursor->index = static_cast<int>(index);
  return skipEmptyForward(cursor, found);
}

Status BTree::seekAtMost(const uint8_t* target, Cursor* cursor, bool* found) {
  const uint8_t* node = nullptr;
  target_.set(shape_, target);
  Status s = readLeafFor(target_, cursor, &node);
  size_t index = 0;
  const uint8_t* before = nullptr;
  if (s.isOk()) s = boundIn(node, target_, true, &index, &before);
  if (!s.isOk()) return s;
  // The entry before the first greater one is the answer: among 10, 20, 30 a target of 25 gives
  // bound 2 and index 1. A target below them all gives -1, which sends the cursor to the previous
  // leaf.
  cursor->index = static_cast<int>(index) - 1;
  return skipEmptyBackward(cursor, found);
}

Status BTree::next(Cursor* cursor, bool* found) {
  ++cursor->index;
  return skipEmptyForward(cursor, found);
}

Status BTree::previous(Cursor* cursor, bool* found) {
  --cursor->index;
  return skipEmptyBackward(cursor, found);
}

// The entry is unpacked into entry_, so the pointer handed out holds only until the next call
// overwrites it.
Status BTree::entryAt(const Cursor& cursor, const uint8_t** entry) {
  const uint8_t* node = nullptr;
  Status s = readNode(cursor.leaf, &node);
  if (!s.isOk()) return s;
  if (nodeType(node) != kLeaf || cursor.index < 0 || cursor.index >= nodeCount(node)) return damaged("cursor");
  if (positionLeaf_ != cursor.leaf || positionVersion_ != version_ || positionGeneration_ != file_->generation()) {
    // SIZE_MAX marks the position as unusable. An edit or a cache change may have moved the bytes
    // it refers to.
    position_.index = SIZE_MAX;
  }
  positionRead(cursor.leaf);
  if (!PageReader(node, shape_, kLeafTail, &scratch_).entry(size_t(cursor.index), &position_, entry_.data())) {
    // A failed decode may leave the position half moved, so it must not be taken up again under
    // the stamps just set.
    position_.index = SIZE_MAX;
    return damaged("page entries");
  }
  *entry = entry_.data();
  return Status::ok();
}

// Returns the index of the first entry for the right side. If the entries take 4200 bytes
// together, they go left until the left side has 2100. The loop leaves two for the right, so that
// an inner page can send one up and keep one; the final max keeps the left side from being empty.
size_t BTree::splitPoint() {
  const size_t half = builder_.bytes() / 2;  // the builder holds every entry
  builder_.reset(items_.tailWidth());
  size_t at = 0;
  while (at + 2 < items_.size() && builder_.bytes() < half) {
    builder_.add(items_.key(at), items_.tail(at));
    ++at;
  }
  return std::max<size_t>(at, 1);
}

// The leaf that holds, or would hold, `entry`, the entry's place in it and
// whether it is there; path_ (kept between edits, so that an edit allocates
// little) records the way down.
Status BTree::findInLeaf(const uint8_t* entry, uint32_t* leafPage, size_t* pos, bool* present) {
  path_.clear();
  const uint8_t* leaf = nullptr;
  const uint8_t* before = nullptr;
  target_.set(shape_, entry);
  Status s = descend(target_, &path_, leafPage);
  if (s.isOk()) s = readNode(*leafPage, &leaf);
  if (s.isOk()) s = boundIn(leaf, target_, false, pos, &before, present);
  return s;
}

Status BTree::insert(const uint8_t* entry) {
  std::vector<PathStep>& path = path_;
  uint32_t leafPage = 0;
  size_t pos = 0;
  bool present = false;
  Status s = findInLeaf(entry, &leafPage, &pos, &present);
  if (s.isOk() && present) return damaged("entry already present");
  uint8_t* writable = nullptr;
  if (s.isOk()) s = writeNode(leafPage, &writable);
  if (!s.isOk()) return s;
  stored_.assign(target_.storedKey());
  // Raised before the page is touched, so remembered positions are dropped even when the edit
  // fails.
  ++version_;
  switch (PageEditor(writable, shape_, kLeafTail, &scratch_).insert(pos, stored_, entry + shape_.keyWidth())) {
    case PageEditor::Result::kDone: return Status::ok();
    case PageEditor::Result::kDamaged: return damaged("page entries");
    case PageEditor::Result::kFull: break;
  }
  // A full page must still hold its old entries, as they are read back here and the new one is
  // added in items_.
  s = readItems(writable);
  if (!s.isOk()) return s;
  items_.insert(pos, stored_, entry + shape_.keyWidth());
  return storeLeaf(path, leafPage, pos);
}

// Stores items_ as the new content of the leaf, in one page or two. at is the index of the entry
// just inserted, or SIZE_MAX after an erase.
Status BTree::storeLeaf(std::vector<PathStep>& path, uint32_t leafPage, size_t at) {
  uint8_t* leaf = nullptr;
  Status s = writeNode(leafPage, &leaf);
  if (!s.isOk()) return s;
  const size_t n = items_.size();
  builder_.reset(kLeafTail);
  if (builder_.addRange(items_, 0, n)) {
    builder_.writeInto(leaf);
    return Status::ok();
  }
  // An entry past the rightmost leaf's last starts a new leaf, so that a key
  // filled in order fills its pages; any other split halves the bytes.
  const bool appending = at + 1 == n && nextLeaf(leaf) == 0;
  // When the new entry is the last of 101 in the rightmost leaf, the old leaf keeps 100 and the
  // new leaf starts with that one.
  const size_t split = appending ? n - 1 : splitPoint();
  const uint32_t oldNext = nextLeaf(leaf);
  uint32_t rightPage = 0;
  uint8_t* right = nullptr;
  s = newNode(kLeaf, &rightPage, &right);
  if (!s.isOk()) return s;
  builder_.reset(kLeafTail);
  if (!builder_.addRange(items_, split, n)) return damaged("entry too long for a page");
  builder_.writeInto(right);
  setPrev(right, leafPage);
  setNext(right, oldNext);
  s = file_->write(leafPage, &leaf);  // the page pointer may have moved with the file's table
  if (!s.isOk()) return s;
  builder_.reset(kLeafTail);
  if (!builder_.addRange(items_, 0, split)) return damaged("entry too long for a page");
  builder_.writeInto(leaf);
  setNext(leaf, rightPage);
  // The new page goes between the two: if leaf 4 was followed by 9 and the new page is 12, the
  // chain becomes 4, 12, 9, and the back link of 9 must change from 4 to 12.
  if (oldNext != 0) {
    uint8_t* after = nullptr;
    s = writeNode(oldNext, &after);
    if (!s.isOk()) return s;
    setPrev(after, rightPage);
  }
  // The separator is the first entry of the right page with its record position, because entries
  // with the same key differ only there and may lie on both sides of the split.
  std::vector<uint8_t> separator(width_);
  if (!shape_.expand(items_.key(split), separator.data())) return damaged("page entries");
  std::memcpy(separator.data() + shape_.keyWidth(), items_.tail(split), 4);
  return insertIntoParent(path, leafPage, separator.data(), rightPage);
}

Status BTree::insertIntoParent(std::vector<PathStep>& path, uint32_t left, const uint8_t* separator,
                               uint32_t right) {
  uint8_t tail[kInternalTail];
  std::memcpy(tail, separator + shape_.keyWidth(), 4);
  storeLe32(tail + 4, right);
  stored_.clear();
  shape_.compact(separator, &stored_);
  // The root itself was split, so the tree grows at the top: the new root has the old one as
  // leftmost child and a single separator. This is where the root page changes after load().
  if (path.empty()) {
    uint32_t rootPage = 0;
    uint8_t* root = nullptr;
    Status s = newNode(kInternal, &rootPage, &root);
    if (!s.isOk()) return s;
    setNext(root, left);
    builder_.reset(kInternalTail);
    builder_.add(stored_, tail);
    builder_.writeInto(root);
    header_.root = rootPage;
    headerDirty_ = true;
    return Status::ok();
  }
  PathStep step = path.back();
  path.pop_back();
  uint8_t* node = nullptr;
  Status s = writeNode(step.page, &node);
  if (!s.isOk()) return s;
  // With separators 10 and 20, a descent by index 1 went to the child of 10; when that splits at
  // 15, the new separator goes in at 1, giving 10, 15, 20.
  const size_t pos = static_cast<size_t>(step.child);
  switch (PageEditor(node, shape_, kInternalTail, &scratch_).insert(pos, stored_, tail)) {
    case PageEditor::Result::kDone: return Status::ok();
    case PageEditor::Result::kDamaged: return damaged("page entries");
    case PageEditor::Result::kFull: break;
  }
  s = readItems(node);
  if (!s.isOk()) return s;
  items_.insert(pos, stored_, tail);
  const size_t total = items_.size();
  builder_.reset(kInternalTail);
  if (builder_.addRange(items_, 0, total)) {
    builder_.writeInto(node);
    return Status::ok();
  }
  // The middle separator moves up; an append at the right edge leaves the left page full.
  const size_t mid = pos + 1 == total ? total - 1 : splitPoint();
  uint32_t newPage = 0;
  uint8_t* sibling = nullptr;
  s = newNode(kInternal, &newPage, &sibling);
  if (!s.isOk()) return s;
  // The separator at mid stays in neither page: its child becomes the sibling's leftmost child. Of
  // five separators with mid 2, the left keeps 0 and 1, the sibling gets 3 and 4, and 2 moves up.
  // After an append the sibling starts with its leftmost child and no separators.
  builder_.reset(kInternalTail);
  if (!builder_.addRange(items_, mid + 1, total)) return damaged("entry too long for a page");
  builder_.writeInto(sibling);
  setNext(sibling, loadLe32(items_.tail(mid) + 4));
  s = file_->write(step.page, &node);  // the page pointer may have moved with the file's table
  if (!s.isOk()) return s;
  builder_.reset(kInternalTail);
  if (!builder_.addRange(items_, 0, mid)) return damaged("entry too long for a page");
  builder_.writeInto(node);
  std::vector<uint8_t> up(width_);
  if (!shape_.expand(items_.key(mid), up.data())) return damaged("page entries");
  std::memcpy(up.data() + shape_.keyWidth(), items_.tail(mid), 4);
  return insertIntoParent(path, step.page, up.data(), newPage);
}

// Removes the entry from its leaf and leaves the inner pages alone. A separator may then name an
// entry that is gone, but it still divides the two sides correctly, and emptied leaves stay in the
// chain.
Status BTree::erase(const uint8_t* entry) {
  std::vector<PathStep>& path = path_;
  uint32_t leafPage = 0;
  size_t pos = 0;
  bool present = false;
  Status s = findInLeaf(entry, &leafPage, &pos, &present);
  if (s.isOk() && !present) return damaged("entry missing");
  uint8_t* writable = nullptr;
  if (s.isOk()) s = writeNode(leafPage, &writable);
  if (!s.isOk()) return s;
  ++version_;
  switch (PageEditor(writable, shape_, kLeafTail, &scratch_).erase(pos)) {
    case PageEditor::Result::kDone: return Status::ok();
    case PageEditor::Result::kDamaged: return damaged("page entries");
    case PageEditor::Result::kFull: break;
  }
  // The entry after the erased one may now start its run and take more
  // room, so that the page, rarely, no longer fits: then it splits.
  s = readItems(writable);
  if (!s.isOk()) return s;
  items_.erase(pos);
  // SIZE_MAX + 1 wraps to 0, which can't equal the count of a page too full to store, so a split
  // after an erase halves the bytes.
  return storeLeaf(path, leafPage, SIZE_MAX);
}

// Visits the inner pages with its own stack. Separators out of order are added to problems and the
// check goes on, while damage that makes a page unreadable ends it with an error. Order is
// compared within a page.
Status BTree::checkInnerPages(std::vector<std::string>* problems) {
  std::vector<std::pair<uint32_t, int>> pending{{header_.root, 0}};
  std::vector<uint8_t> last(width_), current(width_);
  for (size_t visited = 0; !pending.empty(); ++visited) {
    // In a sound tree a page has one parent, so more visits than blocks mean that child links meet
    // or loop.
    if (visited > file_->blockCount()) return damaged("inner pages loop");
    auto [page, depth] = pending.back();
    pending.pop_back();
    if (depth >= kMaxDepth) return damaged("too deep");
    const uint8_t* node = nullptr;
    Status s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) == kLeaf) continue;
    s = readItems(node);
    if (!s.isOk()) return s;
    pending.push_back({nextLeaf(node), depth + 1});
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!shape_.expand(items_.key(i), current.data())) return damaged("page entries");
      std::memcpy(current.data() + shape_.keyWidth(), items_.tail(i), 4);
      if (i > 0 && std::memcmp(last.data(), current.data(), width_) >= 0) {
        problems->push_back(file_->path() + ": separators out of order at page " + std::to_string(page));
      }
      last.swap(current);
      pending.push_back({loadLe32(items_.tail(i) + 4), depth + 1});
    }
  }
  return Status::ok();
}

// Fills entries with the leaf chain's content in chain order, even where that order is wrong, and
// lists what doesn't agree in problems.
Status BTree::collect(std::vector<uint8_t>* entries, std::vector<std::string>* problems) {
  entries->clear();
  Status s = checkInnerPages(problems);
  if (!s.isOk()) return s;
  // Find the leftmost leaf, then walk the chain, checking order and links.
  uint32_t page = header_.root;
  for (int depth = 0;; ++depth) {
    if (depth >= kMaxDepth) return damaged("too deep");
    const uint8_t* node = nullptr;
    s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) == kLeaf) break;
    page = nextLeaf(node);
  }
  uint32_t prev = 0;
  size_t count = 0;
  std::vector<uint8_t> e(width_);
  for (uint32_t steps = 0; page != 0; ++steps) {
    if (steps > file_->blockCount()) return damaged("leaf chain loops");
    const uint8_t* node = nullptr;
    s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) != kLeaf) return damaged("leaf chain");
    if (prevLeaf(node) != prev) problems->push_back(file_->path() + ": broken back link at page " + std::to_string(page));
    const uint32_t following = nextLeaf(node);
    s = readItems(node);
    if (!s.isOk()) return s;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!shape_.expand(items_.key(i), e.data())) return damaged("page entries");
      std::memcpy(e.data() + shape_.keyWidth(), items_.tail(i), 4);
      // Equal neighbours count as out of order too, since no entry may appear twice.
      if (count > 0 && std::memcmp(entries->data() + (count - 1) * width_, e.data(), width_) >= 0) {
        problems->push_back(file_->path() + ": entries out of order at page " + std::to_string(page));
      }
      entries->insert(entries->end(), e.begin(), e.end());
      ++count;
    }
    prev = page;
    page = following;
  }
  // Every entry must also be reachable by a search from the root.
  for (size_t i = 0; i < count; ++i) {
    Cursor c;
    bool found = false;
    // The chain can be in perfect order while a wrong separator sends searches to another leaf,
    // which the walk above can't see. The first such entry ends the check.
    s = seekAtLeast(entries->data() + i * width_, &c, &found);
    if (!s.isOk()) return s;
    const uint8_t* at = nullptr;
    if (found) s = entryAt(c, &at);
    if (!s.isOk()) return s;
    if (!found || std::memcmp(at, entries->data() + i * width_, width_) != 0) {
      problems->push_back(file_->path() + ": entry not reachable from the root");
      break;
    }
  }
  return Status::ok();
}

}  // namespace vx::isam
