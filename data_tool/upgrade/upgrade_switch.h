// The switch of an upgrade: from the moment UPGRADE.STATE is written, the
// old files go into UPGRADE.OLD and the new ones from UPGRADE.NEW into the
// data directory, every step synced; then the two directories go (the old
// one only when not kept) and UPGRADE.STATE last. Each move is done only
// where it is not done yet, so a switch cut off anywhere is finished by
// running it again from the plan UPGRADE.STATE holds.
#pragma once

#include <string>

#include "data_tool/upgrade/directory.h"
#include "data_tool/upgrade/switch_plan.h"
#include "data_tool/upgrade/upgrade_steps.h"

namespace vx::data_tool {

class UpgradeSwitch {
 public:
  UpgradeSwitch(const Directory& data, UpgradeSteps& steps) : data_(data), steps_(steps) {}

  // Writes the plan to UPGRADE.STATE, then carries it out. "" when done;
  // *begun tells whether UPGRADE.STATE was written, failure or not.
  std::string start(SwitchPlan plan, bool* begun);
  // Carries out a plan read back from UPGRADE.STATE, from its phase on.
  std::string finish(SwitchPlan plan);

 private:
  std::string writeState(const SwitchPlan& plan);
  std::string moveFiles(const SwitchPlan& plan);
  std::string moveOldFiles(const SwitchPlan& plan, const Directory& old);
  std::string moveNewFiles(const SwitchPlan& plan, const Directory& fresh);
  std::string clean(const SwitchPlan& plan);
  std::string removeIfThere(const std::string& subdirectory);
  std::string syncData();

  const Directory& data_;
  UpgradeSteps& steps_;
};

}  // namespace vx::data_tool
