// `vexlor-data upgrade`: the file sets of the working directory converted
// from format version 2 into the format of the new engine, all or nothing.
#pragma once

#include <iosfwd>

namespace vx::data_tool {

struct UpgradeOptions {
  bool keepOld = false;  // leave the old files in UPGRADE.OLD
  bool salvage = false;  // leave out what cannot be read, instead of refusing
};

// Reads every old set fully, writes the new sets into UPGRADE.NEW and checks
// them, then switches the files over under UPGRADE.STATE (see
// data_tool/upgrade/upgrade_switch.h); a switch an earlier run left under way is
// finished first. Returns the exit code, as the other commands do.
int upgradeFiles(const UpgradeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
