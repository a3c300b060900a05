/*
 * Packs sorted key entries into a page, and reads, searches and edits them there. EntryShape turns
 * a full-width key into a shorter stored form and back. RunEncoder and PageBuilder write stored
 * keys in runs, where an entry holds just what differs from the one before, and a table at the
 * page's end tells where runs start. PageReader therefore decodes forward from a run's start.
 * PageEditor changes one or two entries in place where it can, else it encodes the run anew.
 * Reader and editor share PageScratch, whose buffers the next call overwrites.
 */
#include "platform/isam/key_page.h"

#include <algorithm>
#include <cstring>

#include "platform/isam/block_file.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/varint.h"

namespace vx::isam {
namespace {

// Place of the two-byte run count, just before the block's last 4 bytes, which the code here does
// not write. The restart table ends where the count begins.
constexpr size_t kRestartCountAt = kBlockSize - 4 - 2;

// A varint written back to front, so that it is read from the end.
void appendReversedVarint(uint32_t value, std::string* out) {
  // 300 is AC 02 as a varint and is stored as 02 AC. Read from the end, AC gives the low seven
  // bits, 44, and 02 adds 256.
  std::string forward;
  appendVarint(value, &forward);
  out->append(forward.rbegin(), forward.rend());
}

bool readReversedVarint(std::string_view in, size_t* end, uint32_t* value) {
  // Summed in 64 bits and capped at UINT32_MAX, so that an oversized number stays too large and
  // split refuses it as longer than its component. False when the bytes run out before a last byte
  // is found.
  uint64_t result = 0;
  for (size_t i = 0; i < kMaxVarintBytes && *end > 0; ++i) {
    const auto byte = static_cast<uint8_t>(in[--*end]);
    result |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      *value = static_cast<uint32_t>(std::min<uint64_t>(result, UINT32_MAX));
      return true;
    }
  }
  return false;
}

size_t sharedPrefix(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Appends one entry as stored after `previous` (empty at a restart): the
// bytes they share, the rest, the tail.
void appendEntry(std::string_view previous, std::string_view key, const uint8_t* tail, size_t tailWidth,
                 std::string* out) {
  const size_t shared = sharedPrefix(previous, key);
  appendVarint(static_cast<uint32_t>(shared), out);
  appendVarint(static_cast<uint32_t>(key.size() - shared), out);
  out->append(key.substr(shared));
  out->append(reinterpret_cast<const char*>(tail), tailWidth);
}

}  // namespace

EntryShape::EntryShape(std::vector<Component> components) : components_(std::move(components)) {
  for (const Component& c : components_) {
    keyWidth_ += c.width;
    if (c.cut) ++storedLengths_;
  }
  // The last component's length is not stored when it is a text: split takes what remains before
  // the lengths.
  if (!components_.empty() && components_.back().cut) --storedLengths_;
  storedWhole_ = std::none_of(components_.begin(), components_.end(), [](const Component& c) { return c.cut; });
  // Stored forms compare with memcmp when no text is padded with anything but 0x00. A shape
  // without texts counts as ordered too.
  ordered_ = std::none_of(components_.begin(), components_.end(), [](const Component& c) { return c.cut && c.pad; });
  maxStored_ = keyWidth_ + kMaxVarintBytes * storedLengths_;
  if (ordered_) {
    maxStored_ = 0;
    // The worst text has 0x00 in nearly every byte, each taking two, and then the two bytes of its
    // end: a width of 40 allows 82.
    for (const Component& c : components_) maxStored_ += c.cut ? 2 * c.width + 2 : c.width;
  }
}

EntryShape EntryShape::whole(size_t width) { return EntryShape({{static_cast<uint16_t>(width), false, 0}}); }

void EntryShape::compact(const uint8_t* key, std::string* out) const {
  if (ordered_) {
    // A text ends with 00 00 and a 0x00 inside it becomes 00 01. With a width of 5, the key 01 00
    // 02 00 00 is stored as 01 00 01 02 00 00. The end sorts below 00 01 and below any other byte,
    // so a shorter text comes before a longer one that begins with it, just as the padded keys do.
    for (const Component& c : components_) {
      size_t n = c.width;
      if (c.cut) {
        while (n > 0 && key[n - 1] == 0) --n;
        for (size_t i = 0; i < n;) {  // a sort key has no 0x00 inside: one append, as a rule
          const auto* zero = static_cast<const uint8_t*>(std::memchr(key + i, 0, n - i));
          const size_t run = (zero ? static_cast<size_t>(zero - key) + 1 : n) - i;
          out->append(reinterpret_cast<const char*>(key) + i, run);
          if (zero) out->push_back(1);
          i += run;
        }
        out->append(2, '\0');
      } else {
        out->append(reinterpret_cast<const char*>(key), n);
      }
      key += c.width;
    }
    return;
  }
  // Texts padded with blanks are stored one after another, their lengths behind them. With widths
  // 5 and 4, "ab" and "cd" give "abcd" and one byte holding 2; the second length follows from the
  // total.
  uint32_t lengths[kMaxComponents];
  size_t stored = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    const Component& c = components_[i];
    size_t n = c.width;
    if (c.cut) {
      while (n > 0 && key[n - 1] == c.pad) --n;
      if (i + 1 < components_.size()) lengths[stored++] = static_cast<uint32_t>(n);
    }
    out->append(reinterpret_cast<const char*>(key), n);
    key += c.width;
  }
  // Written last to first, so that split, reading from the end, meets the first component's length
  // first.
  for (size_t i = stored; i > 0; --i) appendReversedVarint(lengths[i - 1], out);
}

bool EntryShape::split(std::string_view stored, Piece* pieces) const {
  uint32_t lengths[kMaxComponents];
  size_t end = stored.size();
  for (size_t i = 0; i < storedLengths_; ++i) {
    if (!readReversedVarint(stored, &end, &lengths[i])) return false;
  }
  size_t at = 0, next = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    const Component& c = components_[i];
    size_t n = c.width;
    // After the lengths are read, end is where the texts stop. For "abcd" and the length 2, the
    // first piece is bytes 0 to 1 and the last takes the 2 left.
    if (c.cut) n = i + 1 < components_.size() ? lengths[next++] : end - std::min(end, at);
    // Tested before the piece is handed out: expand copies this many bytes into a component of
    // c.width.
    if (n > c.width || at + n > end) return false;
    pieces[i] = {at, n};
    at += n;
  }
  return at == end;
}

// Refuses what compact would not write: an escape of anything but 0x00, a
// component longer than its width or ending in 0x00, bytes after the last.
bool EntryShape::expandOrdered(std::string_view stored, uint8_t* key) const {
  const auto* in = reinterpret_cast<const uint8_t*>(stored.data());
  size_t at = 0;
  for (const Component& c : components_) {
    if (!c.cut) {
      if (stored.size() - at < c.width) return false;
      std::memcpy(key, in + at, c.width);
      at += c.width;
      key += c.width;
      continue;
    }
    size_t n = 0;
    for (;;) {
      if (at >= stored.size()) return false;
      uint8_t b = in[at++];
      if (b == 0) {
        if (at >= stored.size()) return false;
        const uint8_t escape = in[at++];
        if (escape == 0) break;
        if (escape != 1) return false;
      }
      // Tested before the write, so a damaged text cannot run past its component into the next
      // one.
      if (n == c.width) return false;
      key[n++] = b;
    }
    if (n > 0 && key[n - 1] == 0) return false;
    std::memset(key + n, 0, c.width - n);
    key += c.width;
  }
  return at == stored.size();
}

bool EntryShape::expand(std::string_view stored, uint8_t* key) const {
  // A shape without texts is ordered as well, but has no ends to look for, so it takes the plain
  // copy below.
  if (ordered_ && !storedWhole_) return expandOrdered(stored, key);
  Piece pieces[kMaxComponents];
  if (!split(stored, pieces)) return false;
  for (size_t i = 0; i < components_.size(); ++i) {
    const Component& c = components_[i];
    std::memcpy(key, stored.data() + pieces[i].at, pieces[i].length);
    std::memset(key + pieces[i].length, c.pad, c.width - pieces[i].length);
    key += c.width;
  }
  return true;
}

bool EntryShape::compare(std::string_view stored, const uint8_t* key, int* order) const {
  if (storedWhole_) {
    if (stored.size() != keyWidth_) return false;
    *order = std::memcmp(stored.data(), key, keyWidth_);
    return true;
  }
  Piece pieces[kMaxComponents];
  if (!split(stored, pieces)) return false;
  *order = 0;
  for (size_t i = 0; i < components_.size() && *order == 0; ++i) {
    const Component& c = components_[i];
    const size_t n = pieces[i].length;
    *order = std::memcmp(stored.data() + pieces[i].at, key, n);
    // Beyond its stored bytes the text counts as pad. "ab" against "ab c" in a width of 4 is equal
    // at the third byte; at the fourth, blank is below c, and the order is -1.
    for (size_t k = n; *order == 0 && k < c.width; ++k) {
      if (key[k] != c.pad) *order = c.pad < key[k] ? -1 : 1;
    }
    key += c.width;
  }
  return true;
}

void PageItems::reset(size_t tail) {
  tail_ = tail;
  bytes_.clear();
  start_.clear();
  keyLength_.clear();
}

void PageItems::add(std::string_view key, const uint8_t* tail) {
  start_.push_back(static_cast<uint32_t>(bytes_.size()));
  keyLength_.push_back(static_cast<uint16_t>(key.size()));
  bytes_.append(key);
  bytes_.append(reinterpret_cast<const char*>(tail), tail_);
}

void PageItems::insert(size_t at, std::string_view key, const uint8_t* tail) {
  // At the end there is no start_[at] to read.
  if (at == size()) return add(key, tail);
  const size_t from = start_[at];
  const size_t length = key.size() + tail_;
  // The tail goes in first and the key then at the same place, which leaves the key in front.
  // Neither may point into these items, because an insert can move bytes_.
  bytes_.insert(from, reinterpret_cast<const char*>(tail), tail_);
  bytes_.insert(from, key);
  start_.insert(start_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint32_t>(from));
  keyLength_.insert(keyLength_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint16_t>(key.size()));
  // The entries behind the new one have moved by its key and tail.
  for (size_t i = at + 1; i < size(); ++i) start_[i] += static_cast<uint32_t>(length);
}

void PageItems::erase(size_t at) {
  const size_t length = keyLength_[at] + tail_;
  bytes_.erase(start_[at], length);
  start_.erase(start_.begin() + static_cast<std::ptrdiff_t>(at));
  keyLength_.erase(keyLength_.begin() + static_cast<std::ptrdiff_t>(at));
  for (size_t i = at; i < size(); ++i) start_[i] -= static_cast<uint32_t>(length);
}

void RunEncoder::reset(size_t tail, size_t runLength) {
  tail_ = tail;
  runLength_ = runLength;
  count_ = 0;
  inRun_ = 0;
  entries_.clear();
  last_.clear();
  restarts_.clear();
}

size_t RunEncoder::bytesWith(std::string_view key) const {
  // Must be the same test as in add, or the size foretold would not be the size reached.
  const bool restart = count_ == 0 || inRun_ == runLength_;
  const size_t shared = restart ? 0 : sharedPrefix(last_, key);
  const size_t rest = key.size() - shared;
  // A new run costs 4 more bytes for its slot in the restart table.
  return pageBytes() + varintLength(static_cast<uint32_t>(shared)) + varintLength(static_cast<uint32_t>(rest)) +
         rest + tail_ + (restart ? 4 : 0);
}

void RunEncoder::add(std::string_view key, const uint8_t* tail) {
  const bool restart = count_ == 0 || inRun_ == runLength_;
  if (restart) {
    restarts_.emplace_back(entries_.size(), count_);
    inRun_ = 0;
  }
  // A run's first entry is stored whole, with nothing shared, so that reading can start there
  // without the entries before it.
  appendEntry(restart ? std::string_view() : std::string_view(last_), key, tail, tail_, &entries_);
  last_.assign(key);
  ++count_;
  ++inRun_;
}

void RunEncoder::addRange(const PageItems& items, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) add(items.key(i), items.tail(i));
}

bool PageBuilder::addRange(const PageItems& items, size_t from, size_t to) {
  runs_.addRange(items, from, to);
  // The items are added even when they do not fit. After false the page must not go to writeInto,
  // which does not test the size.
  return bytes() <= kCapacity;
}

namespace {

void writeRestart(uint8_t* page, size_t runs, size_t r, size_t offset, size_t first) {
  // The table grows downwards from the count: with 3 runs, slot 0 lies 12 bytes below it and slot
  // 2 lies 4 below. A slot holds the run's offset in the page, then the index of its first entry.
  uint8_t* at = page + kRestartCountAt - 4 * runs + 4 * r;
  storeLe16(at, static_cast<uint16_t>(offset));
  storeLe16(at + 2, static_cast<uint16_t>(first));
}

}  // namespace

void PageBuilder::writeInto(uint8_t* page) const {
  const std::string& entries = runs_.bytes();
  const size_t end = kKeyPageHeader + entries.size();
  // Sets the entry count at 2 and the end of the entries at 12; the header's other bytes stay as
  // the caller left them.
  storeLe16(page + 2, static_cast<uint16_t>(runs_.count()));
  storeLe16(page + 12, static_cast<uint16_t>(end));
  std::memcpy(page + kKeyPageHeader, entries.data(), entries.size());
  // Clears the place of the restart table too, so the slots must be written after this.
  std::memset(page + end, 0, kRestartCountAt - end);
  for (size_t r = 0; r < runs_.runs(); ++r) {
    writeRestart(page, runs_.runs(), r, kKeyPageHeader + runs_.runStart(r), runs_.runFirst(r));
  }
  storeLe16(page + kRestartCountAt, static_cast<uint16_t>(runs_.runs()));
}

PageReader::PageReader(const uint8_t* page, const EntryShape& shape, size_t tail, PageScratch* scratch)
    : page_(page), shape_(shape), tail_(tail), scratch_(scratch), count_(loadLe16(page + 2)),
      end_(loadLe16(page + 12)) {
  // count_ and end_ are taken once, here, while runs() reads the page at each call: a reader made
  // before a change to the page keeps the old count and end.
  scratch_->full.resize(shape.keyWidth() + tail);
}

size_t PageReader::runs() const { return loadLe16(page_ + kRestartCountAt); }

size_t PageReader::runOffset(size_t r) const { return loadLe16(page_ + kRestartCountAt - 4 * runs() + 4 * r); }

size_t PageReader::runFirst(size_t r) const { return loadLe16(page_ + kRestartCountAt - 4 * runs() + 4 * r + 2); }

size_t PageReader::runOf(size_t i) const {
  // Finds the last run that starts at or before i. An index equal to the entry count gives the
  // last run, which is what an insert at the end needs.
  size_t lo = 0, hi = runs();
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (runFirst(mid) <= i) lo = mid; else hi = mid;
  }
  return lo;
}

bool PageReader::boundsSound() const {
  const size_t n = runs();
  if (count_ == 0) return n == 0 && end_ == kKeyPageHeader;
  // Keeps the table clear of the header, and keeps the subtraction in the next test from wrapping.
  if (n == 0 || n > count_ || 4 * n > kRestartCountAt - kKeyPageHeader) return false;
  if (end_ <= kKeyPageHeader || end_ > kRestartCountAt - 4 * n) return false;
  return runOffset(0) == kKeyPageHeader && runFirst(0) == 0;
}

bool PageReader::layoutSound() const {
  const size_t n = runs();
  if (!boundsSound()) return false;
  if (count_ == 0) return true;
  for (size_t r = 1; r < n; ++r) {
    // Offsets and first indexes must both rise, so no run is empty and runCount and runEnd, taken
    // from neighbouring slots, make sense.
    if (runOffset(r) <= runOffset(r - 1) || runFirst(r) <= runFirst(r - 1)) return false;
    if (runFirst(r) - runFirst(r - 1) > kRestartInterval) return false;
  }
  return runOffset(n - 1) < end_ && runFirst(n - 1) < count_ && count_ - runFirst(n - 1) <= kRestartInterval;
}

bool PageReader::lengths(size_t* at, bool restart, size_t previous, uint32_t* shared, uint32_t* rest) const {
  // Two lengths below 0x80 take one byte each and need no varint loop.
  if (*at + 2 <= end_ && page_[*at] < 0x80 && page_[*at + 1] < 0x80) {
    *shared = page_[*at];
    *rest = page_[*at + 1];
    *at += 2;
  } else {
    std::string_view bytes(reinterpret_cast<const char*>(page_), end_);
    if (!readVarint(bytes, at, shared) || !readVarint(bytes, at, rest)) return false;
  }
  // previous is 0 or a length already accepted here, so it is at most maxStored and the
  // subtraction cannot wrap. The entry and its tail must end by end_, since callers compare these
  // bytes where they lie in the page.
  return (!restart || *shared == 0) && *shared <= previous && *rest <= shape_.maxStored() - *shared &&
         *rest <= end_ && *at + *rest + tail_ <= end_;
}

namespace {

// Compares as memcmp, the shorter first when one is a prefix of the other;
// *agree gets how many lead bytes are equal.
int compareCounting(const uint8_t* a, size_t an, const uint8_t* b, size_t bn, size_t* agree) {
  const size_t n = std::min(an, bn);
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  *agree = i;
  if (i < n) return a[i] < b[i] ? -1 : 1;
  return an == bn ? 0 : (an < bn ? -1 : 1);
}

}  // namespace

void SearchTarget::set(const EntryShape& shape, const uint8_t* entry) {
  // Only the pointer is kept: the entry must stay in place, unchanged, as long as the target is
  // used.
  entry_ = entry;
  stored_.clear();
  shape.compact(entry, &stored_);
  stored_.append(reinterpret_cast<const char*>(entry) + shape.keyWidth(), 4);
}

bool PageReader::boundOrdered(std::string_view goal, bool upper, size_t* index, const uint8_t** before,
                              bool* equal, EntryPosition* stop) const {
  // Compares stored key and position as one byte string, without expanding either: a binary search
  // over the runs' first entries, then a walk through one run. The result is the first entry not
  // below the goal, or above it for upper; when there is none, index is the entry count and before
  // is the last entry's tail.
  const auto* want = reinterpret_cast<const uint8_t*>(goal.data());
  const size_t wanted = goal.size();
  size_t agree = 0;
  size_t lo = 0, hi = runs();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    // Either half may come next: ask for both of their first entries now,
    // so that the page's bytes arrive while this one is compared.
    if (mid > lo) __builtin_prefetch(page_ + std::min(runOffset((lo + mid) / 2), end_));
    if (mid + 1 < hi) __builtin_prefetch(page_ + std::min(runOffset((mid + 1 + hi) / 2), end_));
    size_t at = runOffset(mid);
    uint32_t shared = 0, rest = 0;
    if (!lengths(&at, true, 0, &shared, &rest)) return false;
    // A run's first entry holds its key whole, and the position follows it as the start of the
    // tail, so rest + 4 bytes make the full comparison.
    const int order = compareCounting(page_ + at, rest + 4, want, wanted, &agree);
    if (order < 0 || (upper && order == 0)) lo = mid + 1; else hi = mid;
  }
  *before = nullptr;
  *index = count_;
  if (count_ == 0) return true;
  // lo runs start below the goal, so the answer lies in the last of these or is the first entry of
  // the run after it. When lo is 0, the page's first entry is the answer.
  size_t r = lo == 0 ? 0 : lo - 1;
  size_t at = runOffset(r);
  const size_t start = runFirst(r);
  // The entry before shares `agree` bytes with the target and is below it
  // (or equal, for upper): an entry sharing more with it is below too.
  agree = 0;
  size_t previous = 0;
  for (size_t i = start; i < count_; ++i) {
    const bool restart = i == start || (r + 1 < runs() && i == runFirst(r + 1));
    if (restart && i != start) ++r;
    uint32_t shared = 0, rest = 0;
    if (!lengths(&at, restart, previous, &shared, &rest)) return false;
    const uint8_t* bytes = page_ + at;
    at += rest + tail_;
    previous = shared + rest;
    // Take the goal "mule" after the entry "mug", where agree is 2. If "mugs" follows, it shares 3
    // bytes with "mug", so it has the same g in the third place and is below the goal without a
    // comparison.
    if (shared > agree && !restart) {
      *before = bytes + rest;
      continue;
    }
    size_t more = 0;
    // Here shared is at most agree, so the shared bytes equal the goal's and the comparison starts
    // behind them.
    const int order = compareCounting(bytes, rest + 4, want + std::min(wanted, size_t(shared)),
                                      wanted - std::min(wanted, size_t(shared)), &more);
    agree = shared + more;
    if (order > 0 || (!upper && order == 0)) {
      *index = i;
      if (equal) *equal = order == 0;
      if (stop) {
        stop->index = i;
        stop->at = at;
        // For the same reason the goal's first shared bytes serve as the entry's own, which gives
        // its whole stored key although skipped entries were not decoded.
        stop->key.assign(goal, 0, shared);
        stop->key.append(reinterpret_cast<const char*>(bytes), rest);
      }
      return true;
    }
    *before = bytes + rest;
  }
  return true;
}

bool PageReader::next(size_t* at, const uint8_t** tail, bool restart, std::string* into) const {
  std::string& key = into ? *into : scratch_->key;
  uint32_t shared = 0, rest = 0;
  if (*at + 2 <= end_ && page_[*at] < 0x80 && page_[*at + 1] < 0x80) {  // both lengths one byte, as most are
    shared = page_[*at];
    rest = page_[*at + 1];
    *at += 2;
  } else {
    std::string_view bytes(reinterpret_cast<const char*>(page_), end_);
    if (!readVarint(bytes, at, &shared) || !readVarint(bytes, at, &rest)) return false;
  }
  // An entry can share no more than the key decoded before it has, and a run's first entry must
  // share nothing. The key and tail must also end within the entries.
  if ((restart && shared != 0) || shared > key.size() || rest > end_ || *at + rest + tail_ > end_) return false;
  // The buffer still holds the key of the entry before; cutting it to the shared bytes and adding
  // the rest turns it into this one. Calls must therefore follow the stored order from a run's
  // start.
  key.resize(shared);
  key.append(reinterpret_cast<const char*>(page_) + *at, rest);
  *at += rest;
  *tail = page_ + *at;
  *at += tail_;
  // PageItems keeps key lengths in 16 bits.
  return key.size() <= 0xFFFF;
}

bool PageReader::compare(const uint8_t* tail, const uint8_t* target, int* order) const {
  if (!shape_.compare(scratch_->key, target, order)) return false;
  // Equal values are told apart by the record position, the first 4 bytes of the tail.
  if (*order == 0) *order = std::memcmp(tail, target + shape_.keyWidth(), 4);
  return true;
}

bool PageReader::readRun(size_t r, PageItems* items) const {
  items->reset(tail_);
  size_t at = runOffset(r);
  const uint8_t* tail = nullptr;
  for (size_t k = 0; k < runCount(r); ++k) {
    if (!next(&at, &tail, k == 0)) return false;
    items->add(scratch_->key, tail);
  }
  // A run must end exactly where the next one starts; anything else means a wrong length somewhere
  // in it.
  return at == runEnd(r);
}

bool PageReader::readAll(PageItems* items) const {
  items->reset(tail_);
  if (!layoutSound()) return false;
  for (size_t r = 0; r < runs(); ++r) {
    size_t at = runOffset(r);
    const uint8_t* tail = nullptr;
    for (size_t k = 0; k < runCount(r); ++k) {
      // The expanded key is not used: expanding it proves that the stored form is well made. The
      // items keep the stored form.
      if (!next(&at, &tail, k == 0) || !shape_.expand(scratch_->key, scratch_->full.data())) return false;
      items->add(scratch_->key, tail);
    }
    if (at != runEnd(r)) return false;
  }
  return true;
}

bool PageReader::bound(const SearchTarget& goal, bool upper, size_t* index, const uint8_t** before, bool* equal,
                       EntryPosition* stop) const {
  if (equal) *equal = false;
  // Other shapes cut blanks, and their stored forms do not order under memcmp, so below each entry
  // visited is decoded and compared component by component.
  if (shape_.ordered()) return boundOrdered(goal.stored(), upper, index, before, equal, stop);
  const uint8_t* target = goal.entry();
  // The last run whose first entry is below the target (not above it, for upper).
  size_t lo = 0, hi = runs();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    size_t at = runOffset(mid);
    const uint8_t* tail = nullptr;
    int order = 0;
    if (!next(&at, &tail, true) || !compare(tail, target, &order)) return false;
    // For upper, an equal entry counts as below, so the search ends behind it: lower and upper
    // bound differ by one when the target is present.
    if (order < 0 || (upper && order == 0)) lo = mid + 1; else hi = mid;
  }
  *before = nullptr;
  *index = count_;
  if (count_ == 0) return true;
  size_t r = lo == 0 ? 0 : lo - 1;
  size_t at = runOffset(r);
  const size_t start = runFirst(r);
  for (size_t i = start; i < count_; ++i) {
    const bool nextRun = r + 1 < runs() && i == runFirst(r + 1);
    if (nextRun) ++r;
    const uint8_t* tail = nullptr;
    int order = 0;
    if (!next(&at, &tail, nextRun || i == start) || !compare(tail, target, &order)) return false;
    if (order > 0 || (!upper && order == 0)) {
      *index = i;
      if (equal) *equal = order == 0;
      if (stop) {
        stop->index = i;
        stop->at = at;
        stop->key = scratch_->key;
      }
      return true;
    }
    *before = tail;
  }
  return true;
}

bool PageReader::entry(size_t i, EntryPosition* from, uint8_t* out) const {
  if (i >= count_ || runs() == 0) return false;
  if (from->index != i) {
    const size_t r = runOf(i);
    const bool restart = runFirst(r) == i;
    // One step forward within a run decodes a single entry. A jump, a step back or the start of a
    // run begins again at that run's first entry.
    if (from->index + 1 != i || restart) {
      if (runFirst(r) > i) return false;
      // Stands before the run's first entry. For run 0 this wraps to SIZE_MAX, and the increment
      // below brings it to 0.
      from->index = runFirst(r) - 1;
      from->at = runOffset(r);
      from->key.clear();
    }
    const uint8_t* tail = nullptr;
    while (from->index != i) {
      const bool first = from->index + 1 == runFirst(r);
      if (!next(&from->at, &tail, first, &from->key)) {
        // The key may be half changed. SIZE_MAX equals no entry's index, so the next call starts
        // from a run again.
        from->index = SIZE_MAX;
        return false;
      }
      ++from->index;
    }
  }
  if (!shape_.expand(from->key, out)) return false;
  // The position stands behind the entry's tail, so the tail is the tail_ bytes before it.
  std::memcpy(out + shape_.keyWidth(), page_ + from->at - tail_, tail_);
  return true;
}

bool PageReader::entry(size_t i, uint8_t* out) const {
  if (i >= count_ || runs() == 0) return false;
  const size_t r = runOf(i);
  if (runFirst(r) > i) return false;
  size_t at = runOffset(r);
  const uint8_t* tail = nullptr;
  for (size_t k = runFirst(r); k <= i; ++k) {
    if (!next(&at, &tail, k == runFirst(r))) return false;
  }
  if (!shape_.expand(scratch_->key, out)) return false;
  std::memcpy(out + shape_.keyWidth(), tail, tail_);
  return true;
}

PageEditor::PageEditor(uint8_t* page, const EntryShape& shape, size_t tail, PageScratch* scratch)
    : page_(page), reader_(page, shape, tail, scratch), tail_(tail), scratch_(scratch) {}

PageEditor::Result PageEditor::insert(size_t at, std::string_view key, const uint8_t* tail) {
  // Everything below trusts the offsets in the table, so the layout is checked before a byte
  // moves.
  if (at > reader_.count() || !reader_.layoutSound()) return Result::kDamaged;
  Result result = Result::kDone;
  // True means the matter is settled, be it done, full or damaged. False is left for an empty
  // page, or a full run with the new entry anywhere but at the page's end.
  if (insertInPlace(at, key, tail, &result)) return result;
  PageItems& run = scratch_->run;
  size_t r = 0;
  if (reader_.count() == 0) {
    run.reset(tail_);
  } else {
    r = reader_.runOf(at);
    if (!reader_.readRun(r, &run)) return Result::kDamaged;
  }
  run.insert(at - (reader_.count() == 0 ? 0 : reader_.runFirst(r)), key, tail);
  // A run grown past its length halves, but one appended to at the page's end
  // stays whole and a new run starts, so that entries added in order fill runs.
  const bool appended = at == reader_.count();
  // Halving rounds up: were the interval 16, a run grown to 17 would become runs of 9 and 8, both
  // with room for further inserts.
  const size_t length = run.size() <= kRestartInterval || appended ? kRestartInterval : (run.size() + 1) / 2;
  scratch_->encoder.reset(tail_, length);
  scratch_->encoder.addRange(run, 0, run.size());
  return replaceRun(r, 1);
}

PageEditor::Result PageEditor::erase(size_t at) {
  if (at >= reader_.count() || !reader_.layoutSound()) return Result::kDamaged;
  Result result = Result::kDone;
  if (eraseInPlace(at, &result)) return result;
  PageItems& run = scratch_->run;
  const size_t r = reader_.runOf(at);
  if (!reader_.readRun(r, &run)) return Result::kDamaged;
  // In-place erasing leaves just the runs of one entry to this path, so the run is now empty, the
  // encoder makes no run and replaceRun drops its slot.
  run.erase(at - reader_.runFirst(r));
  scratch_->encoder.reset(tail_, kRestartInterval);
  scratch_->encoder.addRange(run, 0, run.size());
  return replaceRun(r, -1);
}

bool PageEditor::readUpTo(size_t r, size_t i, size_t* at) {
  *at = reader_.runOffset(r);
  // Afterwards at is the offset of entry i and the scratch key is the entry before it, empty when
  // i is the run's first. Both edits in place rely on this.
  scratch_->key.clear();
  const uint8_t* tail = nullptr;
  for (size_t k = reader_.runFirst(r); k < i; ++k) {
    if (!reader_.next(at, &tail, k == reader_.runFirst(r))) return false;
  }
  return true;
}

bool PageEditor::insertInPlace(size_t at, std::string_view key, const uint8_t* tail, Result* result) {
  const size_t count = reader_.count();
  if (count == 0) return false;
  const size_t r = reader_.runOf(at);
  const size_t first = reader_.runFirst(r);
  const size_t end = first + reader_.runCount(r);
  if (end - first >= kRestartInterval) {
    // A full run takes no more. At the page's end the entry starts a run of its own; elsewhere the
    // run has to be encoded anew.
    if (at != count) return false;
    *result = appendRun(key, tail);
    return true;
  }
  size_t from = 0;
  *result = Result::kDamaged;
  if (!readUpTo(r, at, &from)) return true;
  std::string& bytes = scratch_->bytes;
  bytes.clear();
  // Must come before the next read, which replaces the scratch key. At the run's start that key is
  // empty, so the new entry is stored whole, as a first entry has to be.
  appendEntry(scratch_->key, key, tail, tail_, &bytes);
  size_t to = from;
  if (at < end) {  // the entry that was at `at` is now stored after the new one
    const uint8_t* after = nullptr;
    if (!reader_.next(&to, &after, at == first)) return true;
    // Just this neighbour changes, as later entries still follow the same one. With "mul" put
    // between "mug" and "mule", "mul" is 2 shared and "l", and "mule" goes from 2 shared and "le"
    // to 3 shared and "e".
    appendEntry(key, scratch_->key, after, tail_, &bytes);
  }
  *result = splice(r, from, to, bytes, 1);
  return true;
}

bool PageEditor::eraseInPlace(size_t at, Result* result) {
  const size_t r = reader_.runOf(at);
  const size_t first = reader_.runFirst(r);
  const size_t end = first + reader_.runCount(r);
  // Without its only entry the run itself must go, which splice cannot do.
  if (end - first <= 1) return false;
  size_t from = 0, to = 0;
  const uint8_t* tail = nullptr;
  *result = Result::kDamaged;
  if (!readUpTo(r, at, &from)) return true;
  std::string& previous = scratch_->previous;
  // A copy, because reading the erased entry overwrites the scratch key.
  previous.assign(scratch_->key);
  to = from;
  if (!reader_.next(&to, &tail, at == first)) return true;
  std::string& bytes = scratch_->bytes;
  bytes.clear();
  if (at + 1 < end) {  // the entry after the erased one is now stored after the one before it
    if (!reader_.next(&to, &tail, false)) return true;
    // Erasing "mul" between "mug" and "mule" turns "mule" from 3 shared and "e" back into 2 shared
    // and "le". If the run's first entry goes, previous is empty and its successor is stored
    // whole.
    appendEntry(previous, scratch_->key, tail, tail_, &bytes);
  }
  *result = splice(r, from, to, bytes, -1);
  return true;
}

PageEditor::Result PageEditor::appendRun(std::string_view key, const uint8_t* tail) {
  std::string& bytes = scratch_->bytes;
  bytes.clear();
  appendEntry({}, key, tail, tail_, &bytes);
  const size_t runs = reader_.runs();
  const size_t end = loadLe16(page_ + 12);
  const size_t newEnd = end + bytes.size();
  // Counts the slot the new run needs. Nothing has been written yet, so a full page stays as it
  // was.
  if (newEnd + 4 * (runs + 1) > kRestartCountAt) return Result::kFull;
  std::memcpy(page_ + end, bytes.data(), bytes.size());
  // Moves the whole table down by 4 bytes to free the slot next to the count. The two ranges
  // overlap, hence memmove.
  std::memmove(page_ + kRestartCountAt - 4 * (runs + 1), page_ + kRestartCountAt - 4 * runs, 4 * runs);
  writeRestart(page_, runs + 1, runs, end, reader_.count());
  storeLe16(page_ + kRestartCountAt, static_cast<uint16_t>(runs + 1));
  storeLe16(page_ + 2, static_cast<uint16_t>(reader_.count() + 1));
  storeLe16(page_ + 12, static_cast<uint16_t>(newEnd));
  return Result::kDone;
}

PageEditor::Result PageEditor::splice(size_t r, size_t from, size_t to, std::string_view bytes, int entriesAdded) {
  const size_t runs = reader_.runs();
  const size_t end = loadLe16(page_ + 12);
  // Bytes from to to of the page give way to the new ones: 14 bytes in place of 10 move the end,
  // and each later run, by 4.
  const size_t newEnd = end - (to - from) + bytes.size();
  if (newEnd + 4 * runs > kRestartCountAt) return Result::kFull;
  // What follows must move before the new bytes are copied, or a longer replacement would
  // overwrite it.
  std::memmove(page_ + from + bytes.size(), page_ + to, end - to);
  std::memcpy(page_ + from, bytes.data(), bytes.size());
  // Keeps the gap between the entries and the table zero, as writeInto leaves it.
  if (newEnd < end) std::memset(page_ + newEnd, 0, end - newEnd);
  for (size_t i = r + 1; i < runs; ++i) {
    // Run r keeps its start, so just the slots after it change. newEnd - end may wrap when the
    // page shrinks; the unsigned sum still comes out right.
    writeRestart(page_, runs, i, reader_.runOffset(i) + newEnd - end, reader_.runFirst(i) + entriesAdded);
  }
  storeLe16(page_ + 2, static_cast<uint16_t>(reader_.count() + entriesAdded));
  storeLe16(page_ + 12, static_cast<uint16_t>(newEnd));
  return Result::kDone;
}

PageEditor::Result PageEditor::replaceRun(size_t r, int entriesAdded) {
  const RunEncoder& encoder = scratch_->encoder;
  const size_t runs = reader_.runs();
  // An empty page has no run to replace: the new one then goes right after the header.
  const bool existing = r < runs;
  const size_t oldStart = existing ? reader_.runOffset(r) : kKeyPageHeader;
  const size_t oldEnd = existing ? reader_.runEnd(r) : kKeyPageHeader;
  const size_t end = loadLe16(page_ + 12);
  const size_t newRuns = runs - (existing ? 1 : 0) + encoder.runs();
  const size_t newEnd = end - (oldEnd - oldStart) + encoder.bytes().size();
  // Tested before the page is touched, so kFull leaves it as it was.
  if (newEnd + 4 * newRuns > kRestartCountAt) return Result::kFull;
  // The new table is put together in scratch first, because moved entries may cover the old one
  // and a changed number of runs shifts its slots.
  std::vector<std::pair<size_t, size_t>>& restarts = scratch_->restarts;
  restarts.clear();
  const size_t first = existing ? reader_.runFirst(r) : 0;
  for (size_t i = 0; i < r && i < runs; ++i) restarts.emplace_back(reader_.runOffset(i), reader_.runFirst(i));
  for (size_t j = 0; j < encoder.runs(); ++j) {
    // The encoder counts offsets and indexes from its own first entry, so the old run's start and
    // first index are added.
    restarts.emplace_back(oldStart + encoder.runStart(j), first + encoder.runFirst(j));
  }
  for (size_t i = r + 1; i < runs; ++i) {
    restarts.emplace_back(reader_.runOffset(i) + newEnd - end, reader_.runFirst(i) + entriesAdded);
  }
  std::memmove(page_ + oldStart + encoder.bytes().size(), page_ + oldEnd, end - oldEnd);
  std::memcpy(page_ + oldStart, encoder.bytes().data(), encoder.bytes().size());
  // Clears the old table along with the freed bytes; the slots are written next. With no entry
  // left, the end is back at the header and the run count is 0, as boundsSound expects of an empty
  // page.
  std::memset(page_ + newEnd, 0, kRestartCountAt - newEnd);
  for (size_t i = 0; i < restarts.size(); ++i) writeRestart(page_, newRuns, i, restarts[i].first, restarts[i].second);
  storeLe16(page_ + kRestartCountAt, static_cast<uint16_t>(newRuns));
  storeLe16(page_ + 2, static_cast<uint16_t>(reader_.count() + entriesAdded));
  storeLe16(page_ + 12, static_cast<uint16_t>(newEnd));
  return Result::kDone;
}

}  // namespace vx::isam
