// Reads a file set of format version 3 through the file manager, under the
// declaration it was written with: its log is recovered into it first, as
// any open does, and it stays open for this program alone until the reader
// goes, so that no other program writes it meanwhile.
#pragma once

#include <memory>
#include <string>

#include "data_tool/upgrade/format2_reader.h"
#include "data_tool/upgrade/legacy_layout.h"
#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

class Format3Reader {
 public:
  explicit Format3Reader(const isam::FileDecl& current) : layout_(current) {}
  ~Format3Reader();
  Format3Reader(const Format3Reader&) = delete;
  Format3Reader& operator=(const Format3Reader&) = delete;

  // Opens the set in the current directory, for this program alone. "" when
  // done; *inUse when another program has it open.
  std::string open(bool* inUse);
  // Every live record in position order, as format 2's reader gives them.
  OldFileSet read();

  const LegacyLayout& layout() const { return layout_; }

 private:
  std::string name() const { return std::string(layout_.decl().name) + ".DAT"; }

  LegacyLayout layout_;
  std::string record_;
  std::string memo_;
  std::unique_ptr<isam::KeyedFile> file_;
};

}  // namespace vx::data_tool
