// A record page of data format 5 (docs/file-formats.md): a directory of
// (offset, length) entries after an 8-byte header, the records filling the
// page downwards from its end. Records keep their directory entry when the
// page slides them together, so nothing outside the page names their offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::isam {

inline constexpr size_t kRecordPageSize = 4096;
inline constexpr uint8_t kRecordPageType = 'R';
inline constexpr size_t kMaxPageEntries = 255;

class RecordPage {
 public:
  // Works on a page of kRecordPageSize bytes that the caller keeps.
  explicit RecordPage(uint8_t* page) : page_(page) {}

  void format();
  size_t entries() const { return page_[1]; }
  size_t freeBytes() const;
  // The record of an entry; empty for an entry not in use or past the directory.
  std::string_view read(size_t entry) const;
  // Places a new record, leaving `reserve` bytes free for the page's records
  // to grow; nullopt when the page has not the room.
  std::optional<size_t> place(std::string_view record, size_t reserve);
  // Rewrites an entry's record in the page, growing into the reserve if need
  // be; false (and the page unchanged) when it no longer fits, is empty, or
  // the entry is not in use.
  bool replace(size_t entry, std::string_view record);
  void erase(size_t entry);
  // Why the page does not account for its bytes; "" when it does.
  std::string problem() const;
  // The quick part of that check, made before every change: the directory
  // and the records in the page, and the free bytes what they leave.
  bool accountsForItsBytes() const;

 private:
  size_t start() const;
  size_t directoryEnd() const { return kHeader + 4 * entries(); }
  size_t offsetOf(size_t entry) const;
  size_t lengthOf(size_t entry) const;
  void setEntry(size_t entry, size_t offset, size_t length);
  void setFree(size_t bytes);
  void setStart(size_t offset);
  void compact();
  void put(size_t entry, std::string_view record);

  static constexpr size_t kHeader = 8;
  uint8_t* page_;
};

}  // namespace vx::isam
