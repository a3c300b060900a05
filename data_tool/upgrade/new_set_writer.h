// The new file set of one declaration, written through the file manager
// into the working directory from the records of the old set, and checked
// against them afterwards.
#pragma once

#include <string>
#include <vector>

#include "data/data_files.h"
#include "data_tool/upgrade/format2_reader.h"
#include "data_tool/upgrade/upgrade_steps.h"

namespace vx::data_tool {

class NewSetWriter {
 public:
  // shownAs names the set in messages ("UPGRADE.NEW/BUSINESS").
  NewSetWriter(const DataFile& entry, std::string shownAs, UpgradeSteps& steps)
      : entry_(entry), shownAs_(std::move(shownAs)), steps_(steps) {}

  // Creates the set, opens it exclusively and adds the records with their
  // memos in position order, in units of work committed with sync. "" when
  // done; the file is closed either way.
  std::string write(const std::vector<OldRecord>& records);
  // Opens the set again: the file manager's verify finds nothing, it counts
  // as many records as were written, and each reads back byte for byte as
  // it was read from the old set, memo included. "" when so.
  std::string check(const std::vector<OldRecord>& records);

 private:
  std::string addAll(const std::vector<OldRecord>& records);
  std::string addBatch(const std::vector<OldRecord>& records, size_t first, size_t end);
  std::string compareAll(const std::vector<OldRecord>& records);
  std::string engineFailure(const std::string& doing) const;
  std::string recordName(const OldRecord& record, size_t index) const;

  const DataFile& entry_;
  const std::string shownAs_;
  UpgradeSteps& steps_;
};

}  // namespace vx::data_tool
