// The pages of a key file: entries stored compactly and prefix-compressed,
// with a restart point every 16 entries so that a search bisects the
// restarts and reads at most 16 entries. The entries keep their full,
// fixed-width form for every comparison; only their stored form is short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::isam {

// How a key part (an entry without its record position) is stored. When every
// cut component pads with 0x00 (a sort key), the form is ordered: each cut
// component without its trailing 0x00 bytes, a 0x00 inside it written 0x00
// 0x01, and 0x00 0x00 after it; the others whole. Such stored forms memcmp in
// the order of the full key parts, and none is a prefix of another. Else each
// cut component is stored without its trailing pad bytes, the others whole,
// then the lengths of the cut components but a last one (varints, written
// back to front so that they are read from the end).
class EntryShape {
 public:
  struct Component {
    uint16_t width = 0;
    bool cut = false;
    uint8_t pad = 0;
  };

  EntryShape() = default;
  explicit EntryShape(std::vector<Component> components);
  // A key part of `width` bytes stored whole.
  static EntryShape whole(size_t width);

  size_t keyWidth() const { return keyWidth_; }
  // Whether stored key parts memcmp in the order of the full ones.
  bool ordered() const { return ordered_; }
  // The longest stored key part.
  size_t maxStored() const { return maxStored_; }
  // Appends the stored form of the key part `key` (keyWidth bytes).
  void compact(const uint8_t* key, std::string* out) const;
  // The key part from its stored form; false when `stored` is not one.
  bool expand(std::string_view stored, uint8_t* key) const;
  // Compares the key part stored as `stored` with the full key part `key`,
  // as expand and memcmp would, without expanding; false as expand. Only
  // for a shape that is not ordered.
  bool compare(std::string_view stored, const uint8_t* key, int* order) const;

  // More than a key can have: each takes a byte of the 396 a key part may hold.
  static constexpr size_t kMaxComponents = 400;

 private:
  struct Piece {
    size_t at;
    size_t length;
  };
  // Where each component's bytes stand in `stored`; false when it is not a stored key part.
  bool split(std::string_view stored, Piece* pieces) const;
  bool expandOrdered(std::string_view stored, uint8_t* key) const;

  std::vector<Component> components_;
  size_t keyWidth_ = 0;
  size_t storedLengths_ = 0;
  bool storedWhole_ = false;  // no component is cut: the stored form is the key part
  bool ordered_ = false;
  size_t maxStored_ = 0;
};

inline constexpr size_t kKeyPageHeader = 16;
inline constexpr size_t kRestartInterval = 16;  // the most entries of a run

// The entries of one page as they are stored: the key part's stored form,
// then the tail (the record position, and on inner pages the child page).
class PageItems {
 public:
  explicit PageItems(size_t tail = 4) : tail_(tail) {}
  void reset(size_t tail);
  size_t size() const { return keyLength_.size(); }
  size_t tailWidth() const { return tail_; }
  std::string_view key(size_t i) const { return {bytes_.data() + start_[i], keyLength_[i]}; }
  const uint8_t* tail(size_t i) const {
    return reinterpret_cast<const uint8_t*>(bytes_.data()) + start_[i] + keyLength_[i];
  }
  void add(std::string_view key, const uint8_t* tail);
  void insert(size_t at, std::string_view key, const uint8_t* tail);
  void erase(size_t at);

 private:
  size_t tail_;
  std::string bytes_;
  std::vector<uint32_t> start_;
  std::vector<uint16_t> keyLength_;
};

// Encodes runs of entries, each beginning at a restart (it shares nothing).
class RunEncoder {
 public:
  void reset(size_t tail, size_t runLength);
  size_t count() const { return count_; }
  size_t runs() const { return restarts_.size(); }
  // Entry bytes, and where each run starts in them and with which entry.
  const std::string& bytes() const { return entries_; }
  size_t runStart(size_t r) const { return restarts_[r].first; }
  size_t runFirst(size_t r) const { return restarts_[r].second; }
  // The bytes (with the restarts) one more entry would make.
  size_t bytesWith(std::string_view key) const;
  size_t pageBytes() const { return entries_.size() + 4 * restarts_.size(); }
  void add(std::string_view key, const uint8_t* tail);
  void addRange(const PageItems& items, size_t from, size_t to);

 private:
  size_t tail_ = 4;
  size_t runLength_ = kRestartInterval;
  size_t count_ = 0;
  size_t inRun_ = 0;
  std::string entries_;
  std::string last_;
  std::vector<std::pair<size_t, size_t>> restarts_;
};

// Lays entries out into a fresh page in runs of 16.
class PageBuilder {
 public:
  // The bytes a page may give its entries and restarts.
  static constexpr size_t kCapacity = 4096 - 4 - kKeyPageHeader - 2;

  void reset(size_t tail) { runs_.reset(tail, kRestartInterval); }
  size_t count() const { return runs_.count(); }
  size_t bytes() const { return runs_.pageBytes(); }
  size_t bytesWith(std::string_view key) const { return runs_.bytesWith(key); }
  void add(std::string_view key, const uint8_t* tail) { runs_.add(key, tail); }
  // Adds items [from, to); false when they do not fit a page.
  bool addRange(const PageItems& items, size_t from, size_t to);
  // Writes count, entries and restarts; type and links stay as they are.
  void writeInto(uint8_t* page) const;

 private:
  RunEncoder runs_;
};

// What a search looks for: the full entry (key part and position), and its
// key part in stored form followed by the position, made once for every
// page the search reads.
class SearchTarget {
 public:
  void set(const EntryShape& shape, const uint8_t* entry);
  const uint8_t* entry() const { return entry_; }
  // The stored key part and the position: what an ordered shape compares.
  std::string_view stored() const { return stored_; }
  // The stored key part alone, as an insert stores it.
  std::string_view storedKey() const { return {stored_.data(), stored_.size() - 4}; }

 private:
  const uint8_t* entry_ = nullptr;
  std::string stored_;
};

// Buffers a page reader or editor works in, kept by its owner so that a
// search allocates nothing.
struct PageScratch {
  std::string key;
  std::string previous;
  std::string bytes;
  std::vector<uint8_t> full;
  PageItems run;
  RunEncoder encoder;
  std::vector<std::pair<size_t, size_t>> restarts;
};

// Where a walk through a page's entries stands: entry `index` read, its
// stored key part in `key`, the next entry at `at`.
struct EntryPosition {
  size_t index = SIZE_MAX;
  size_t at = 0;
  std::string key;
};

// Reads one page: the cheap checks of its layout, its entries in stored form,
// a search by the full entries, and one entry in full.
class PageReader {
 public:
  PageReader(const uint8_t* page, const EntryShape& shape, size_t tail, PageScratch* scratch);

  // Whether the counts, the entry bytes and the restart area fit together: what
  // every read checks. A search of a page that passes stays inside the page.
  bool boundsSound() const;
  // That, and every run where it should be: what a change or a check needs.
  bool layoutSound() const;
  size_t count() const { return count_; }
  // Every entry in stored form, checked throughout; false when the page is damaged.
  bool readAll(PageItems* items) const;
  // The entries of run r in stored form; false when damaged.
  bool readRun(size_t r, PageItems* items) const;
  // The number of entries less than target (upper: not greater), comparing
  // full entries (key part and position) of keyWidth + 4 bytes. *before gets the
  // tail of the entry before that index, when there is one; *equal whether the
  // entry at the index is the target (for a lower bound). False when damaged.
  bool bound(const SearchTarget& target, bool upper, size_t* index, const uint8_t** before, bool* equal = nullptr,
             EntryPosition* stop = nullptr) const;
  // Entry i in full into out (keyWidth + tail bytes); false when damaged.
  bool entry(size_t i, uint8_t* out) const;
  // The same, going on from *from when it stands on entry i or the one before.
  bool entry(size_t i, EntryPosition* from, uint8_t* out) const;

  size_t runs() const;
  size_t runOffset(size_t r) const;
  size_t runFirst(size_t r) const;
  size_t runEnd(size_t r) const { return r + 1 < runs() ? runOffset(r + 1) : end_; }
  size_t runCount(size_t r) const { return (r + 1 < runs() ? runFirst(r + 1) : count_) - runFirst(r); }
  // The run holding entry i (the last run for i == count).
  size_t runOf(size_t i) const;
  // Reads the entry at *at into key (the scratch key when null), which holds
  // the entry before it; false when damaged.
  bool next(size_t* at, const uint8_t** tail, bool restart, std::string* key = nullptr) const;

 private:
  bool compare(const uint8_t* tail, const uint8_t* target, int* order) const;
  // bound for an ordered shape: entries compared in the page with the stored
  // target, a run's entries only from the byte where they leave the
  // previous one.
  bool boundOrdered(std::string_view goal, bool upper, size_t* index, const uint8_t** before, bool* equal,
                    EntryPosition* stop) const;
  // Reads and checks the lengths of the entry at *at, whose predecessor's
  // stored key part is `previous` bytes long; *at moves to the entry's rest.
  bool lengths(size_t* at, bool restart, size_t previous, uint32_t* shared, uint32_t* rest) const;

  const uint8_t* page_;
  const EntryShape& shape_;
  size_t tail_;
  PageScratch* scratch_;
  size_t count_;
  size_t end_;
};

// Puts an entry into a page or takes one out, rewriting only the run that
// holds it. A run that grows past 16 entries becomes two.
class PageEditor {
 public:
  enum class Result { kDone, kFull, kDamaged };
  PageEditor(uint8_t* page, const EntryShape& shape, size_t tail, PageScratch* scratch);

  Result insert(size_t at, std::string_view key, const uint8_t* tail);
  Result erase(size_t at);

 private:
  // The change made in place when its run keeps between 1 and 16 entries:
  // only the entry itself and the one after it are written anew. False
  // when the run must be encoded again.
  bool insertInPlace(size_t at, std::string_view key, const uint8_t* tail, Result* result);
  bool eraseInPlace(size_t at, Result* result);
  // An entry past the page's last, whose run is full, starts a run of its own.
  Result appendRun(std::string_view key, const uint8_t* tail);
  // Reads run r up to entry i: *at gets where entry i starts, the scratch
  // key the entry before it (empty when i starts the run).
  bool readUpTo(size_t r, size_t i, size_t* at);
  // Replaces the page bytes [from, to) of run r by `bytes`; the runs after
  // it move, their first entries by entriesAdded.
  Result splice(size_t r, size_t from, size_t to, std::string_view bytes, int entriesAdded);
  // Replaces run r by the runs of scratch's encoder.
  Result replaceRun(size_t r, int entriesAdded);

  uint8_t* page_;
  PageReader reader_;
  size_t tail_;
  PageScratch* scratch_;
};

}  // namespace vx::isam
