// Where a record lies in a data file of records in pages, found as a reader
// of the file would find it: the header names the index block, the index the
// map block, the map entry the page and its directory entry.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::isam::testing {

struct StoredRecord {
  uint64_t offset = 0;  // of the stored record (its checksum first) in the file; 0 when not live
  size_t length = 0;
  uint32_t page = 0;
  uint64_t mapEntry = 0;        // offset of the position's map entry
  uint64_t directoryEntry = 0;  // offset of its entry in its page's directory
};

inline uint32_t bytesLe(const std::string& bytes, uint64_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n && at + i < bytes.size(); ++i) v |= uint32_t(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

// In the bytes of a data file.
inline StoredRecord storedRecordIn(const std::string& bytes, uint32_t position) {
  StoredRecord r;
  const uint32_t ordinal = (position - 1) / 511;
  const uint32_t index = bytesLe(bytes, 1024 + 4 * (ordinal / 1022), 4);
  const uint32_t map = bytesLe(bytes, uint64_t(index) * 4096 + 4 + 4 * (ordinal % 1022), 4);
  r.mapEntry = uint64_t(map) * 4096 + 4 + 8 * ((position - 1) % 511);
  if (bytesLe(bytes, r.mapEntry, 1) != 'A') return r;
  const uint32_t entry = bytesLe(bytes, r.mapEntry + 1, 1);
  r.page = bytesLe(bytes, r.mapEntry + 4, 4);
  r.directoryEntry = uint64_t(r.page) * 4096 + 8 + 4 * entry;
  r.offset = uint64_t(r.page) * 4096 + bytesLe(bytes, r.directoryEntry, 2);
  r.length = bytesLe(bytes, r.directoryEntry + 2, 2);
  return r;
}

inline StoredRecord storedRecord(const std::string& path, uint32_t position) {
  std::ifstream in(path, std::ios::binary);
  return storedRecordIn(std::string(std::istreambuf_iterator<char>(in), {}), position);
}

// Changes the last byte of a record (its memo's or its last field's), so
// that it fails its checksum.
inline void damageStoredRecordIn(std::string& bytes, uint32_t position, char with = '\x5A') {
  const StoredRecord r = storedRecordIn(bytes, position);
  char& last = bytes[r.offset + r.length - 1];
  last = last == with ? static_cast<char>(with ^ 1) : with;
}

inline void damageStoredRecord(const std::string& path, uint32_t position, char with = '\x5A') {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  damageStoredRecordIn(bytes, position, with);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace vx::isam::testing
