/*
 * Keeps fixed-width entries in sorted leaf pages under internal pages of separators, reading and
 * changing them through the block cache. Searches, inserts and erases first go down from the root
 * with descend; scans then follow the links between leaves. A full page splits to the right, and
 * insertIntoParent carries a separator upward until a page has room or a new root is made. A new
 * root is noted only in the header held in memory, so flushHeader must run before the blocks are
 * written out. Page number 0 is the header and doubles as the "no neighbour" mark in leaf links.
 */
#include "platform/isam/btree.h"

#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam {
namespace {

constexpr char kMagic[8] = {'V', 'X', 'K', 'E', 'Y', 0, 0, 1};
constexpr uint32_t kVersion = 2;  // the header holds no entry count, so a change of entries leaves it alone
constexpr uint8_t kLeaf = 1;
constexpr uint8_t kInternal = 2;
constexpr size_t kNodeHeader = 16;
// Entries must stay clear of the last 4 bytes, where BlockFile may seal a checksum: 4096 - 4 - 16
// leaves 4076 bytes.
constexpr size_t kNodeSpace = kBlockSize - 4 - kNodeHeader;
// Bounds each walk down from the root, so that child links forming a loop end in an error instead
// of running forever.
constexpr int kMaxDepth = 40;

// Node layout: type in byte 0, entry count in bytes 2-3, previous leaf in 4-7, next leaf or
// leftmost child in 8-11, entries from byte 16. An internal slot is a separator followed by the
// 4-byte page number of the child to its right, so n separators go with n + 1 children.
uint8_t nodeType(const uint8_t* n) { return n[0]; }
uint16_t nodeCount(const uint8_t* n) { return loadLe16(n + 2); }
void setCount(uint8_t* n, size_t c) { storeLe16(n + 2, static_cast<uint16_t>(c)); }
uint32_t prevLeaf(const uint8_t* n) { return loadLe32(n + 4); }
uint32_t nextLeaf(const uint8_t* n) { return loadLe32(n + 8); }  // leftmost child for internal nodes
void setPrev(uint8_t* n, uint32_t p) { storeLe32(n + 4, p); }
void setNext(uint8_t* n, uint32_t p) { storeLe32(n + 8, p); }

}  // namespace

// Both capacities round down. With 20-byte entries a leaf holds 4076 / 20 = 203 and an internal
// page 4076 / 24 = 169 separators.
BTree::BTree(BlockFile* file, size_t entryWidth)
    : file_(file),
      width_(entryWidth),
      leafCapacity_(kNodeSpace / entryWidth),
      internalCapacity_(kNodeSpace / (entryWidth + 4)) {}

// Structural errors share one status code, which tells the caller to rebuild the key file; the
// text only says which check failed.
Status BTree::damaged(const char* what) const {
  return Status(kKeyFileMustBeRebuilt, file_->path() + ": " + what);
}

// Clears the whole page first, so it must be given all the fields, not just the changed ones.
static void encodeHeader(const KeyFileHeader& h, uint8_t* page) {
  std::memset(page, 0, kBlockSize);
  std::memcpy(page, kMagic, 8);
  storeLe32(page + 8, kVersion);
  storeLe32(page + 12, h.entryWidth);
  storeLe64(page + 16, h.keySignature);
  storeLe64(page + 24, h.dataFileId);
  storeLe64(page + 32, h.counter);
  storeLe32(page + 40, h.root);
}

// The caller's root is ignored: the pages are appended in order, so the empty leaf is page 1. Its
// zeroed links mark it as having no neighbours.
Status BTree::initialize(BlockFile* file, const KeyFileHeader& header) {
  uint8_t* page = nullptr;
  Status s = file->write(0, &page);
  if (!s.isOk()) return s;
  KeyFileHeader h = header;
  h.root = 1;
  encodeHeader(h, page);
  s = file->write(1, &page);
  if (!s.isOk()) return s;
  std::memset(page, 0, kBlockSize);
  page[0] = kLeaf;
  return Status::ok();
}

// Builds bottom up: leaves first, then levels of separators until one page is left. The entries
// must already be in memcmp order without duplicates, as nothing here checks it.
Status BTree::bulkLoad(BlockFile* file, const KeyFileHeader& header, const std::vector<uint8_t>& sorted,
                       size_t count) {
  const size_t w = header.entryWidth;
  const size_t leafCap = kNodeSpace / w;
  const size_t innerCap = kNodeSpace / (w + 4);
  uint8_t* page = nullptr;
  // Claims page 0 before any leaf is appended. Its contents wait until the end, when the root is
  // known.
  Status s = file->write(0, &page);
  if (!s.isOk()) return s;

  struct Child {
    uint32_t page;
    size_t firstEntry;  // index into sorted of the child's lowest entry
  };
  std::vector<Child> level;
  // Rounds up, and gives an empty tree one empty leaf. With 500 entries and 203 to a leaf this
  // makes 3 leaves, holding 203, 203 and 94.
  size_t leaves = count == 0 ? 1 : (count + leafCap - 1) / leafCap;
  for (size_t i = 0; i < leaves; ++i) {
    uint32_t pageNo = file->blockCount();
    s = file->write(pageNo, &page);
    if (!s.isOk()) return s;
    size_t first = i * leafCap;
    size_t n = std::min(leafCap, count - std::min(count, first));
    page[0] = kLeaf;
    setCount(page, n);
    // Neighbours can be computed as pageNo - 1 and pageNo + 1 because the leaves are appended one
    // after another with nothing in between.
    setPrev(page, i == 0 ? 0 : pageNo - 1);
    setNext(page, i + 1 == leaves ? 0 : pageNo + 1);
    if (n > 0) std::memcpy(page + kNodeHeader, sorted.data() + first * w, n * w);
    level.push_back({pageNo, first});
  }
  while (level.size() > 1) {
    std::vector<Child> upper;
    size_t fanout = innerCap + 1;
    // Each page takes up to innerCap + 1 children, the first going into the leftmost-child field
    // without a separator. A last page with a single child therefore has a count of 0, which
    // descend handles.
    for (size_t i = 0; i < level.size(); i += fanout) {
      size_t n = std::min(fanout, level.size() - i);
      uint32_t pageNo = file->blockCount();
      s = file->write(pageNo, &page);
      if (!s.isOk()) return s;
      page[0] = kInternal;
      setCount(page, n - 1);
      setNext(page, level[i].page);
      for (size_t k = 1; k < n; ++k) {
        uint8_t* slot = page + kNodeHeader + (k - 1) * (w + 4);
        // The separator is the lowest entry anywhere below the child, which is why firstEntry is
        // passed up from level to level.
        std::memcpy(slot, sorted.data() + level[i + k].firstEntry * w, w);
        storeLe32(slot + w, level[i + k].page);
      }
      upper.push_back({pageNo, level[i].firstEntry});
    }
    level.swap(upper);
  }
  KeyFileHeader h = header;
  h.root = level[0].page;
  s = file->write(0, &page);
  if (!s.isOk()) return s;
  encodeHeader(h, page);
  return Status::ok();
}

// Replaces the header in memory, dropping a counter or root not yet flushed, and moves the version
// on so that earlier cursors count as stale.
Status BTree::load() {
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
  // The capacities and all offsets were derived from the constructor's width, so a file with
  // another width can't be read by this object.
  if (header_.entryWidth != width_) return damaged("entry width");
  if (header_.root == 0 || header_.root >= file_->blockCount()) return damaged("root");
  headerDirty_ = false;
  ++version_;
  return Status::ok();
}

Status BTree::flushHeader() {
  if (!headerDirty_) return Status::ok();
  uint8_t* page = nullptr;
  Status s = file_->write(0, &page);
  if (!s.isOk()) return s;
  encodeHeader(header_, page);
  // Cleared only after the write succeeded, so a failed flush can be tried again.
  headerDirty_ = false;
  return Status::ok();
}

// The gate for every node access. The count check keeps later offsets and binary searches inside
// the page, and an unknown type is refused whatever its count.
Status BTree::readNode(uint32_t page, const uint8_t** node) {
  if (page == 0 || page >= file_->blockCount()) return damaged("page number");
  Status s = file_->read(page, node);
  if (!s.isOk()) return s;
  uint8_t type = nodeType(*node);
  size_t count = nodeCount(*node);
  if (type == kLeaf ? count > leafCapacity_ : type == kInternal ? count > internalCapacity_ : true) {
    return damaged("page layout");
  }
  return Status::ok();
}

Status BTree::writeNode(uint32_t page, uint8_t** node) {
  const uint8_t* check = nullptr;
  // Checking first also rules out page == blockCount(), for which BlockFile::write would append a
  // block instead of failing.
  Status s = readNode(page, &check);
  if (!s.isOk()) return s;
  return file_->write(page, node);
}

Status BTree::newNode(uint8_t type, uint32_t* page, uint8_t** node) {
  *page = file_->blockCount();
  Status s = file_->write(*page, node);
  if (!s.isOk()) return s;
  std::memset(*node, 0, kBlockSize);
  (*node)[0] = type;
  return Status::ok();
}

// Index of the first of n entries (stride apart) greater than target.
static size_t upperBound(const uint8_t* base, size_t n, size_t stride, const uint8_t* target, size_t w) {
  // For 10, 20, 30 and target 20 this gives 2, where lowerBound gives 1. Only the first w bytes of
  // a slot are compared, so child numbers in internal pages don't affect the order.
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (std::memcmp(base + mid * stride, target, w) <= 0) lo = mid + 1; else hi = mid;
  }
  return lo;
}

static size_t lowerBound(const uint8_t* base, size_t n, size_t stride, const uint8_t* target, size_t w) {
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (std::memcmp(base + mid * stride, target, w) < 0) lo = mid + 1; else hi = mid;
  }
  return lo;
}

// Finds the leaf whose range covers target, whether or not target is in it. When path is given, it
// receives the internal pages from the root down, each with the child taken.
Status BTree::descend(const uint8_t* target, std::vector<PathStep>* path, uint32_t* leaf) {
  uint32_t page = header_.root;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const uint8_t* node = nullptr;
    Status s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) == kLeaf) {
      *leaf = page;
      return Status::ok();
    }
    size_t n = nodeCount(node);
    // A separator equals the lowest entry its right child had when it was made, so an equal target
    // must go right. With separators 20 and 40, target 10 gives 0 (leftmost child), 20 gives 1 and
    // 45 gives 2.
    size_t idx = upperBound(node + kNodeHeader, n, width_ + 4, target, width_);
    if (path) path->push_back({page, static_cast<int>(idx)});
    page = idx == 0 ? nextLeaf(node) : loadLe32(node + kNodeHeader + (idx - 1) * (width_ + 4) + width_);
  }
  return damaged("too deep");
}

// Moves a cursor that is past the end of its leaf to the next leaf with entries. Erase can leave
// empty leaves in the chain, so one step may not be enough.
Status BTree::skipEmptyForward(Cursor* cursor, bool* found) {
  // A sound chain has fewer leaves than the file has blocks, so running out of steps means the
  // links form a loop.
  for (uint32_t steps = 0; steps <= file_->blockCount(); ++steps) {
    const uint8_t* node = nullptr;
    Status s = readNode(cursor->leaf, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) != kLeaf) return damaged("leaf chain");
    if (cursor->index < nodeCount(node)) {
      *found = true;
      // The stamp records the tree state for which leaf and index hold. next and previous don't
      // compare it, so the caller must seek again once version() has moved on.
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

// Mirror of skipEmptyForward, with index -1 meaning before the first entry. An empty leaf yields 0
// - 1 = -1, so the loop simply goes on to the one before it.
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

Status BTree::readLeafFor(const uint8_t* target, Cursor* cursor, const uint8_t** node) {
  Status s = descend(target, nullptr, &cursor->leaf);
  if (!s.isOk()) return s;
  return readNode(cursor->leaf, node);
}

Status BTree::seekAtLeast(const uint8_t* target, Cursor* cursor, bool* found) {
  const uint8_t* node = nullptr;
  Status s = readLeafFor(target, cursor, &node);
  if (!s.isOk()) return s;
  // When target is above everything in this leaf the index equals the count, and the skip moves on
  // to the next leaf.
  cursor->index = static_cast<int>(lowerBound(node + kNodeHeader, nodeCount(node), width_, target, width_));
  return skipEmptyForward(cursor, found);
}

Status BTree::seekAtMost(const uint8_t* target, Cursor* cursor, bool* found) {
  const uint8_t* node = nullptr;
  Status s = readLeafFor(target, cursor, &node);
  if (!s.isOk()) return s;
  // The entry before the first greater one: for 10, 20, 30 and target 25, 2 - 1 = 1 selects 20.
  // Target 5 gives -1 and continues in the previous leaf.
  cursor->index = static_cast<int>(upperBound(node + kNodeHeader, nodeCount(node), width_, target, width_)) - 1;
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

Status BTree::entryAt(const Cursor& cursor, const uint8_t** entry) {
  const uint8_t* node = nullptr;
  Status s = readNode(cursor.leaf, &node);
  if (!s.isOk()) return s;
  if (nodeType(node) != kLeaf || cursor.index < 0 || cursor.index >= nodeCount(node)) return damaged("cursor");
  *entry = node + kNodeHeader + size_t(cursor.index) * width_;
  return Status::ok();
}

// On return pos is either where entry stands or where it would be inserted; insert and erase
// compare the bytes there to tell which.
Status BTree::writableLeafFor(const uint8_t* entry, std::vector<PathStep>* path, uint32_t* leafPage,
                              uint8_t** leaf, size_t* pos) {
  Status s = descend(entry, path, leafPage);
  if (!s.isOk()) return s;
  s = writeNode(*leafPage, leaf);
  if (!s.isOk()) return s;
  *pos = lowerBound(*leaf + kNodeHeader, nodeCount(*leaf), width_, entry, width_);
  return Status::ok();
}

Status BTree::insert(const uint8_t* entry) {
  std::vector<PathStep>& path = path_;  // kept between inserts, so that an insert allocates nothing
  path.clear();
  uint32_t leafPage = 0;
  uint8_t* leaf = nullptr;
  size_t pos = 0;
  Status s = writableLeafFor(entry, &path, &leafPage, &leaf, &pos);
  if (!s.isOk()) return s;
  size_t n = nodeCount(leaf);
  uint8_t* base = leaf + kNodeHeader;
  // Entries are unique as whole byte strings, so an exact duplicate is reported as damage, before
  // anything is moved.
  if (pos < n && std::memcmp(base + pos * width_, entry, width_) == 0) return damaged("entry already present");
  ++version_;
  if (n < leafCapacity_) {
    std::memmove(base + (pos + 1) * width_, base + pos * width_, (n - pos) * width_);
    std::memcpy(base + pos * width_, entry, width_);
    setCount(leaf, n + 1);
    return Status::ok();
  }
  // Split: appending at the right edge leaves the left page full.
  bool appending = pos == n && nextLeaf(leaf) == 0;
  // With 203 entries a middle split keeps 101 and moves 102. Appending moves none, so the new
  // entry starts the right page alone and ascending inserts leave full leaves behind.
  size_t splitAt = appending ? n : n / 2;
  uint32_t rightPage = 0;
  uint8_t* right = nullptr;
  s = newNode(kLeaf, &rightPage, &right);
  if (!s.isOk()) return s;
  uint32_t oldNext = nextLeaf(leaf);
  std::memcpy(right + kNodeHeader, base + splitAt * width_, (n - splitAt) * width_);
  setCount(right, n - splitAt);
  setCount(leaf, splitAt);
  setPrev(right, leafPage);
  setNext(right, oldNext);
  setNext(leaf, rightPage);
  // The leaf after the split one still points back to the left page; without this a backward scan
  // would skip the new page.
  if (oldNext != 0) {
    uint8_t* after = nullptr;
    s = writeNode(oldNext, &after);
    if (!s.isOk()) return s;
    setPrev(after, rightPage);
  }
  // At pos == splitAt the entry fits at the end of the left page, being lower than the right
  // page's first. When appending it must go right, or that page would stay empty and have no
  // separator to offer.
  uint8_t* target = pos <= splitAt && !(appending) ? leaf : right;
  size_t tpos = target == leaf ? pos : pos - splitAt;
  size_t tn = nodeCount(target);
  uint8_t* tbase = target + kNodeHeader;
  std::memmove(tbase + (tpos + 1) * width_, tbase + tpos * width_, (tn - tpos) * width_);
  std::memcpy(tbase + tpos * width_, entry, width_);
  setCount(target, tn + 1);
  // Read after the insertion, because when appending the right page's first entry is the new one.
  scratch_.assign(right + kNodeHeader, right + kNodeHeader + width_);
  std::vector<uint8_t> separator = scratch_;
  return insertIntoParent(path, leafPage, separator.data(), rightPage);
}

// Links page right into the level above, directly after left. It uses up path from the end, one
// step for each level climbed.
Status BTree::insertIntoParent(std::vector<PathStep>& path, uint32_t left, const uint8_t* separator,
                               uint32_t right) {
  const size_t stride = width_ + 4;
  // No parent is left, so left was the root. The tree grows by a level here, with left as the
  // leftmost child and right behind the one separator.
  if (path.empty()) {
    uint32_t rootPage = 0;
    uint8_t* root = nullptr;
    Status s = newNode(kInternal, &rootPage, &root);
    if (!s.isOk()) return s;
    setNext(root, left);
    std::memcpy(root + kNodeHeader, separator, width_);
    storeLe32(root + kNodeHeader + width_, right);
    setCount(root, 1);
    header_.root = rootPage;
    headerDirty_ = true;
    return Status::ok();
  }
  PathStep step = path.back();
  path.pop_back();
  uint8_t* node = nullptr;
  Status s = writeNode(step.page, &node);
  if (!s.isOk()) return s;
  size_t n = nodeCount(node);
  // The child index taken on the way down is also the slot for the new separator. If child 1 of
  // separators 20 and 40 splits at 27, slot 1 gives 20, 27, 40.
  size_t pos = static_cast<size_t>(step.child);
  uint8_t* base = node + kNodeHeader;
  if (n < internalCapacity_) {
    std::memmove(base + (pos + 1) * stride, base + pos * stride, (n - pos) * stride);
    std::memcpy(base + pos * stride, separator, width_);
    storeLe32(base + pos * stride + width_, right);
    setCount(node, n + 1);
    return Status::ok();
  }
  // Gather n + 1 separators, keep the lower part, move the middle one up.
  std::vector<uint8_t> all((n + 1) * stride);
  std::memcpy(all.data(), base, pos * stride);
  std::memcpy(all.data() + pos * stride, separator, width_);
  storeLe32(all.data() + pos * stride + width_, right);
  std::memcpy(all.data() + (pos + 1) * stride, base + pos * stride, (n - pos) * stride);
  size_t total = n + 1;
  // With 169 separators plus the new one, mid is 85: 85 stay, one moves up and 84 go to the
  // sibling. If the new one comes last, mid is 169, so the page stays full and the sibling starts
  // with no separators and one child.
  size_t mid = pos == n ? total - 1 : total / 2;
  uint32_t newPage = 0;
  uint8_t* sibling = nullptr;
  s = newNode(kInternal, &newPage, &sibling);
  if (!s.isOk()) return s;
  s = file_->write(step.page, &node);  // the page pointer may have moved with the file's table
  if (!s.isOk()) return s;
  base = node + kNodeHeader;
  std::memcpy(base, all.data(), mid * stride);
  setCount(node, mid);
  // The separator moving up leaves its child behind as the sibling's leftmost, so that child's
  // range still begins at the separator.
  setNext(sibling, loadLe32(all.data() + mid * stride + width_));
  std::memcpy(sibling + kNodeHeader, all.data() + (mid + 1) * stride, (total - mid - 1) * stride);
  setCount(sibling, total - mid - 1);
  std::vector<uint8_t> up(all.data() + mid * stride, all.data() + mid * stride + width_);
  return insertIntoParent(path, step.page, up.data(), newPage);
}

// Changes the leaf alone. Separators above may still equal an erased entry, which is harmless
// because they only divide ranges, and a leaf that becomes empty stays in the chain.
Status BTree::erase(const uint8_t* entry) {
  uint32_t leafPage = 0;
  uint8_t* leaf = nullptr;
  size_t pos = 0;
  Status s = writableLeafFor(entry, nullptr, &leafPage, &leaf, &pos);
  if (!s.isOk()) return s;
  size_t n = nodeCount(leaf);
  uint8_t* base = leaf + kNodeHeader;
  if (pos >= n || std::memcmp(base + pos * width_, entry, width_) != 0) return damaged("entry missing");
  std::memmove(base + pos * width_, base + (pos + 1) * width_, (n - pos - 1) * width_);
  setCount(leaf, n - 1);
  ++version_;
  return Status::ok();
}

// Damage that stops the walk is returned as an error, while wrong back links, order and
// reachability are added to problems and the walk continues where it can.
Status BTree::collect(std::vector<uint8_t>* entries, std::vector<std::string>* problems) {
  entries->clear();
  // Find the leftmost leaf, then walk the chain, checking order and links.
  uint32_t page = header_.root;
  for (int depth = 0;; ++depth) {
    if (depth >= kMaxDepth) return damaged("too deep");
    const uint8_t* node = nullptr;
    Status s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) == kLeaf) break;
    page = nextLeaf(node);
  }
  uint32_t prev = 0;
  size_t count = 0;
  for (uint32_t steps = 0; page != 0; ++steps) {
    if (steps > file_->blockCount()) return damaged("leaf chain loops");
    const uint8_t* node = nullptr;
    Status s = readNode(page, &node);
    if (!s.isOk()) return s;
    if (nodeType(node) != kLeaf) return damaged("leaf chain");
    if (prevLeaf(node) != prev) problems->push_back(file_->path() + ": broken back link at page " + std::to_string(page));
    size_t n = nodeCount(node);
    const uint8_t* base = node + kNodeHeader;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* e = base + i * width_;
      // Compares with the last entry gathered, so order is checked across page boundaries too, and
      // >= reports duplicates as well.
      if (count > 0 && std::memcmp(entries->data() + (count - 1) * width_, e, width_) >= 0) {
        problems->push_back(file_->path() + ": entries out of order at page " + std::to_string(page));
      }
      entries->insert(entries->end(), e, e + width_);
      ++count;
    }
    prev = page;
    page = nextLeaf(node);
  }
  // Every entry must also be reachable by a search from the root.
  for (size_t i = 0; i < count; ++i) {
    // The chain walk never looks at separators, so a wrong one shows up only when a search for a
    // known entry lands elsewhere. This costs one descent per entry and stops at the first miss.
    Cursor c;
    bool found = false;
    Status s = seekAtLeast(entries->data() + i * width_, &c, &found);
    if (!s.isOk()) return s;
    const uint8_t* e = nullptr;
    if (found) s = entryAt(c, &e);
    if (!s.isOk()) return s;
    if (!found || std::memcmp(e, entries->data() + i * width_, width_) != 0) {
      problems->push_back(file_->path() + ": entry not reachable from the root");
      break;
    }
  }
  return Status::ok();
}

}  // namespace vx::isam
