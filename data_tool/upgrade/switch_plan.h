// The switch from the old files to the new ones as UPGRADE.STATE records it:
// written whole before the first file moves, so that a later upgrade that
// finds it can do again what a kill cut off.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx::data_tool {

struct SwitchPlan {
  enum class Phase {
    kMoving,    // the files are being moved
    kCleaning,  // every file is in place; UPGRADE.NEW (and UPGRADE.OLD unless kept) are being removed
  };
  struct ConvertedSet {
    std::string name;  // "BUSINESS"
    int records = 0;
    int memos = 0;
  };

  Phase phase = Phase::kMoving;
  bool keepOld = false;
  std::vector<ConvertedSet> sets;
  std::vector<std::string> oldFiles;     // in the data directory, to be moved into UPGRADE.OLD
  std::vector<std::string> newFiles;     // in UPGRADE.NEW, to take their place in the data directory
  std::vector<std::string> sharedFiles;  // in UPGRADE.NEW, moved in where the data directory has none
};

std::string encodePlan(const SwitchPlan& plan);
// nullopt for a text that is not a whole plan.
std::optional<SwitchPlan> decodePlan(const std::string& text);

}  // namespace vx::data_tool
