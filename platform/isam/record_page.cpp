/*
 * Keeps variable-length records in one page, with the directory growing up from the header and the
 * records growing down from the end. The header holds the number of entries, the free bytes and
 * the start of the record area. The free bytes count the holes between records as well as the gap
 * after the directory, so place and replace test that total first and call compact when the gap
 * alone is too small. Each change has to keep the count exact, because accountsForItsBytes and
 * problem work it out again from the directory. A length of 0 marks an entry not in use.
 */
#include "platform/isam/record_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/isam/key_codec.h"

namespace vx::isam {

void RecordPage::format() {
  std::memset(page_, 0, kRecordPageSize);
  page_[0] = kRecordPageType;
  // An empty page has 4096 - 8 = 4088 free bytes.
  setFree(kRecordPageSize - kHeader);
  setStart(kRecordPageSize);
}

size_t RecordPage::freeBytes() const { return loadLe16(page_ + 2); }
size_t RecordPage::start() const {
  const size_t start = loadLe16(page_ + 4);
  return start == 0 ? kRecordPageSize : start;
}
// Entries are four bytes, the offset and then the length: entry 3 has its offset at byte 20 and
// its length at byte 22.
size_t RecordPage::offsetOf(size_t entry) const { return loadLe16(page_ + kHeader + 4 * entry); }
size_t RecordPage::lengthOf(size_t entry) const { return loadLe16(page_ + kHeader + 4 * entry + 2); }

void RecordPage::setEntry(size_t entry, size_t offset, size_t length) {
  storeLe16(page_ + kHeader + 4 * entry, static_cast<uint16_t>(offset));
  storeLe16(page_ + kHeader + 4 * entry + 2, static_cast<uint16_t>(length));
}
void RecordPage::setFree(size_t bytes) { storeLe16(page_ + 2, static_cast<uint16_t>(bytes)); }
// 4096 does not fit two bytes: an empty record area is stored as 0.
void RecordPage::setStart(size_t offset) {
  storeLe16(page_ + 4, static_cast<uint16_t>(offset == kRecordPageSize ? 0 : offset));
}

std::string_view RecordPage::read(size_t entry) const {
  if (entry >= entries() || lengthOf(entry) == 0) return {};
  // A damaged directory never points a read outside the page.
  if (directoryEnd() > kRecordPageSize || offsetOf(entry) < directoryEnd() ||
      offsetOf(entry) + lengthOf(entry) > kRecordPageSize) {
    return {};
  }
  return {reinterpret_cast<const char*>(page_ + offsetOf(entry)), lengthOf(entry)};
}

std::optional<size_t> RecordPage::place(std::string_view record, size_t reserve) {
  size_t entry = 0;
  while (entry < entries() && lengthOf(entry) != 0) ++entry;
  const bool newEntry = entry == entries();
  // The number of entries is kept in one byte, so the directory cannot grow past 255.
  if (newEntry && entries() == kMaxPageEntries) return std::nullopt;
  // A new entry costs four bytes of directory as well: a record of 100 bytes with a reserve of 50
  // needs 154 free bytes, or 150 when it reuses an entry.
  const size_t need = record.size() + (newEntry ? 4 : 0);
  if (record.empty() || freeBytes() < need + reserve) return std::nullopt;
  // Has to come before the directory grows, while the gap still has room for both the entry and
  // the record.
  if (start() - directoryEnd() < need) compact();
  if (newEntry) {
    page_[1] = static_cast<uint8_t>(entries() + 1);
    setEntry(entry, 0, 0);
    setFree(freeBytes() - 4);
  }
  put(entry, record);
  return entry;
}

bool RecordPage::replace(size_t entry, std::string_view record) {
  const size_t old = lengthOf(entry);
  if (record.empty() || entry >= entries() || old == 0) return false;
  // A record that does not grow stays where it is. The bytes cut off become a hole that is counted
  // as free, and start() does not move.
  if (record.size() <= old) {
    std::memcpy(page_ + offsetOf(entry), record.data(), record.size());
    setEntry(entry, offsetOf(entry), record.size());
    setFree(freeBytes() + old - record.size());
    return true;
  }
  // The old record's bytes count as room, since it is given up. Nothing has been changed yet, so
  // the page is still whole on false.
  if (freeBytes() + old < record.size()) return false;
  // Emptied before compact, which then skips the old record and closes its space. The new record
  // must not lie in this page, as its bytes could be moved over.
  setEntry(entry, 0, 0);
  setFree(freeBytes() + old);
  if (start() - directoryEnd() < record.size()) compact();
  put(entry, record);
  return true;
}

void RecordPage::erase(size_t entry) {
  if (entry >= entries() || lengthOf(entry) == 0) return;
  setFree(freeBytes() + lengthOf(entry));
  setEntry(entry, 0, 0);
  // Only unused entries at the end are dropped; one in the middle stays, so that later entries
  // keep their numbers. Erasing entry 2 when entry 1 is already empty and entry 0 is in use leaves
  // one entry and gives back 8 bytes of directory.
  while (entries() > 0 && lengthOf(entries() - 1) == 0) {
    page_[1] = static_cast<uint8_t>(entries() - 1);
    setFree(freeBytes() + 4);
  }
}

// The caller makes sure that the gap holds the record; the bytes of a new directory entry are
// charged in place, not here.
void RecordPage::put(size_t entry, std::string_view record) {
  const size_t offset = start() - record.size();
  std::memcpy(page_ + offset, record.data(), record.size());
  setEntry(entry, offset, record.size());
  setStart(offset);
  setFree(freeBytes() - record.size());
}

// Slides the records together against the end of the page, highest first,
// so that every free byte is in the one gap after the directory.
void RecordPage::compact() {
  std::vector<size_t> used;
  for (size_t e = 0; e < entries(); ++e) {
    if (lengthOf(e) != 0) used.push_back(e);
  }
  // Going from the highest offset down, a record moves only over space already vacated. Records of
  // 50 bytes at 4000 and 60 at 3900 go to 4046 and 3986; the other way round, the second would
  // overwrite the first before it had moved.
  std::sort(used.begin(), used.end(), [this](size_t a, size_t b) { return offsetOf(a) > offsetOf(b); });
  size_t end = kRecordPageSize;
  for (size_t e : used) {
    end -= lengthOf(e);
    std::memmove(page_ + end, page_ + offsetOf(e), lengthOf(e));
    setEntry(e, end, lengthOf(e));
  }
  setStart(end);
}

bool RecordPage::accountsForItsBytes() const {
  if (page_[0] != kRecordPageType || directoryEnd() > start()) return false;
  size_t used = 0;
  for (size_t e = 0; e < entries(); ++e) {
    if (lengthOf(e) == 0) continue;
    if (offsetOf(e) < start() || offsetOf(e) + lengthOf(e) > kRecordPageSize) return false;
    used += lengthOf(e);
  }
  // With two records of 100 and 60 bytes the free count must be 4096 - 16 - 160 = 3920. Records
  // are not compared with each other here; problem does that.
  return kRecordPageSize - directoryEnd() - used == freeBytes();
}

std::string RecordPage::problem() const {
  if (page_[0] != kRecordPageType) return "not a record page";
  if (directoryEnd() > start()) return "directory over the records";
  std::vector<std::pair<size_t, size_t>> spans;
  size_t used = 0;
  for (size_t e = 0; e < entries(); ++e) {
    if (lengthOf(e) == 0) continue;
    if (offsetOf(e) < start() || offsetOf(e) + lengthOf(e) > kRecordPageSize) {
      return "entry " + std::to_string(e) + " outside the record area";
    }
    spans.emplace_back(offsetOf(e), lengthOf(e));
    used += lengthOf(e);
  }
  // In order of offset, any overlap shows up between two neighbours, so one pass finds it.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i - 1].first + spans[i - 1].second > spans[i].first) return "records overlap";
  }
  if (kRecordPageSize - directoryEnd() - used != freeBytes()) return "free bytes miscounted";
  return "";
}

}  // namespace vx::isam
