// Reads a file set of format version 2 (NAME.DAT and NAME.MEM, as
// docs/file-formats.md describes them) straight from its bytes, checking
// every header, slot and memo on the way; the key files are not needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_tool/upgrade/directory.h"
#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

// One live record as it is stored.
struct OldRecord {
  uint32_t position;
  std::string bytes;  // the record, of the declared record length
  std::string memo;   // the memo text without trailing blanks; "" for none
};

enum class Damage {
  kSet,     // the set cannot be read at all
  kRecord,  // the record at a position cannot be read
  kMemo,    // only the memo of a record cannot be read: the record is kept with an empty memo
  kNoted,   // a check failed without losing more than the records and memos named besides
};

struct ReadProblem {
  Damage damage;
  std::string what;  // "BUSINESS.DAT: record 84 fails its checksum"
};

struct OldFileSet {
  std::vector<OldRecord> records;  // the ones that could be read, in position order
  std::vector<ReadProblem> problems;

  int memoCount() const;
  bool readable() const;  // nothing of kind kSet
};

// The format version in the header of a data file: the four bytes after the
// magic, where version 2 keeps it and the next version keeps it too. 0, with
// the reason in *problem, for a file that is no data file or cannot be read.
uint32_t dataFormatVersion(const Directory& dir, const std::string& name, std::string* problem);

// Reads the version-2 set of decl in dir.
OldFileSet readFormat2Set(const Directory& dir, const isam::FileDecl& decl);

}  // namespace vx::data_tool
