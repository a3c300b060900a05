// A B+tree of fixed-width entries in 4096-byte pages of a BlockFile. Page 0
// is the header; leaves are chained both ways for scans. Entries are compared
// with memcmp in their full form and stored compactly (key_page.h). Pages
// split by bytes and are not merged on erase (a rebuild compacts them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/key_page.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct KeyFileHeader {
  uint32_t entryWidth = 0;
  uint64_t keySignature = 0;
  uint64_t dataFileId = 0;
  uint64_t counter = 0;
  uint32_t root = 0;
};

class BTree {
 public:
  struct Cursor {
    uint32_t leaf = 0;
    int index = -1;
    uint64_t version = 0;
  };

  // shape: how the entries' key parts (all but the 4-byte position) are stored.
  BTree(BlockFile* file, EntryShape shape);

  // Writes the header and an empty root into a file with no blocks yet.
  static Status initialize(BlockFile* file, const KeyFileHeader& header);
  // Builds a tree from sorted entries into an empty file, its pages filled to
  // about nine tenths so that the first inserts after a rebuild split few of them.
  static Status bulkLoad(BlockFile* file, const KeyFileHeader& header, const EntryShape& shape,
                         const std::vector<uint8_t>& sorted, size_t count);

  Status load();  // reads and checks the header page
  const KeyFileHeader& header() const { return header_; }
  void setCounter(uint64_t counter) { header_.counter = counter; headerDirty_ = true; }
  Status flushHeader();  // writes a changed header into page 0
  void reloaded() { ++version_; }

  uint64_t version() const { return version_; }
  size_t entryWidth() const { return width_; }

  // Positions on the first entry >= target; *found false when there is none.
  Status seekAtLeast(const uint8_t* target, Cursor* cursor, bool* found);
  // Positions on the last entry <= target.
  Status seekAtMost(const uint8_t* target, Cursor* cursor, bool* found);
  Status next(Cursor* cursor, bool* found);
  Status previous(Cursor* cursor, bool* found);
  // The entry under a cursor just positioned (valid until the next call).
  Status entryAt(const Cursor& cursor, const uint8_t** entry);

  Status insert(const uint8_t* entry);
  Status erase(const uint8_t* entry);

  // Every entry in order, checking the structure; problems are appended.
  Status collect(std::vector<uint8_t>* entries, std::vector<std::string>* problems);

 private:
  struct PathStep {
    uint32_t page;
    int child;
  };
  Status descend(const SearchTarget& target, std::vector<PathStep>* path, uint32_t* leaf);
  Status findInLeaf(const uint8_t* entry, uint32_t* leafPage, size_t* pos, bool* present);
  // Puts the cursor on the leaf where target belongs and reads that leaf.
  Status readLeafFor(const SearchTarget& target, Cursor* cursor, const uint8_t** node);
  Status readNode(uint32_t page, const uint8_t** node);
  // The page's entries in stored form into items_.
  Status readItems(const uint8_t* node);
  // Stores items_ into a leaf, splitting it when they do not fit; `at` is
  // where an entry went in (an entry past the rightmost leaf's last starts a new leaf).
  Status storeLeaf(std::vector<PathStep>& path, uint32_t leafPage, size_t at);
  // The split point of items_, which builder_ holds whole: the first entry of the upper page.
  size_t splitPoint();
  // Every inner page reachable from the root reads whole, its separators in order.
  Status checkInnerPages(std::vector<std::string>* problems);
  Status writeNode(uint32_t page, uint8_t** node);
  Status newNode(uint8_t type, uint32_t* page, uint8_t** node);
  Status insertIntoParent(std::vector<PathStep>& path, uint32_t left, const uint8_t* separator, uint32_t right);
  // Finds target's place in a page: the number of entries below it (not above it, for upper).
  Status boundIn(const uint8_t* node, const SearchTarget& target, bool upper, size_t* index, const uint8_t** before,
                 bool* equal = nullptr, EntryPosition* stop = nullptr);
  // Marks position_ as read from `leaf` as it is now.
  void positionRead(uint32_t leaf);
  Status skipEmptyForward(Cursor* cursor, bool* found);
  Status skipEmptyBackward(Cursor* cursor, bool* found);
  Status damaged(const char* what) const;

  BlockFile* file_;
  EntryShape shape_;
  size_t width_;
  KeyFileHeader header_;
  bool headerDirty_ = false;
  uint64_t version_ = 1;
  std::vector<uint8_t> entry_;  // the entry entryAt gave
  // The last entry a search or entryAt read, so that the next one along
  // reads one entry, not its run from the start.
  EntryPosition position_;
  uint32_t positionLeaf_ = 0;
  uint64_t positionVersion_ = 0;
  uint64_t positionGeneration_ = 0;
  std::string stored_;
  SearchTarget target_;  // the entry the search under way looks for
  PageScratch scratch_;
  PageItems items_;
  PageBuilder builder_;
  std::vector<PathStep> path_;
};

}  // namespace vx::isam
