// The rollback journal of format version 2 (VEXLOR.JNL, docs/file-formats.md),
// rolled back as the old version did on finding it hot, so that the old files
// are read as that version would have left them.
#pragma once

#include <string>

#include "data/upgrade_marker.h"
#include "data_tool/upgrade/directory.h"
#include "data_tool/upgrade/upgrade_steps.h"

namespace vx::data_tool {

inline constexpr const char* kFormat2Journal = kFormat2JournalFile;

struct JournalRollback {
  int files = 0;   // files the unit had changed
  int blocks = 0;  // original blocks written back; 0 when there was nothing to roll back
};

// A journal with a valid header belongs to a unit that was cut off: its
// original images go back into their files, each file is cut to its length
// before the unit, the files are synced and the header is wiped. A journal
// whose records are short or fail their checksums was never complete, so
// the files were never touched: it is left alone. "" when done, else what
// failed; a rollback cut off is done again in full by the next one.
std::string rollBackFormat2Journal(const Directory& dir, UpgradeSteps& steps, JournalRollback* done);

}  // namespace vx::data_tool
