/*
 * Carries a plan through two recorded phases, so that a rerun knows which half is left. start()
 * records kMoving and goes on into finish(), which moves the files, records kCleaning and then
 * cleans up. Changes to the disk go through steps_, and a method hands back the first problem as
 * text instead of going on. The order of moves, syncs and state writes is what makes a rerun
 * possible.
 */
#include "data_tool/upgrade/upgrade_switch.h"

#include "data/upgrade_marker.h"
#include "data_tool/upgrade/upgrade_files.h"

namespace vx::data_tool {

std::string UpgradeSwitch::start(SwitchPlan plan, bool* begun) {
  plan.phase = SwitchPlan::Phase::kMoving;
  // A write that reports failure may still have left the file behind, so *begun is taken from the
  // directory and not from problem.
  std::string problem = writeState(plan);
  *begun = data_.exists(kUpgradeStateFile);
  return problem.empty() ? finish(plan) : problem;
}

std::string UpgradeSwitch::finish(SwitchPlan plan) {
  if (plan.phase == SwitchPlan::Phase::kMoving) {
    std::string problem = moveFiles(plan);
    if (!problem.empty()) return problem;
    // Recorded before anything is removed. Were the phase still kMoving once UPGRADE.OLD was gone,
    // a rerun would make that directory anew and move the new files into it as if they were old.
    plan.phase = SwitchPlan::Phase::kCleaning;
    problem = writeState(plan);
    if (!problem.empty()) return problem;
  }
  return clean(plan);
}

std::string UpgradeSwitch::writeState(const SwitchPlan& plan) {
  return steps_.run(std::string("writing ") + kUpgradeStateFile,
                    [&] { return data_.writeFileDurably(kUpgradeStateFile, encodePlan(plan)); });
}

std::string UpgradeSwitch::syncData() {
  return steps_.run("syncing the data directory", [&] { return data_.sync(); });
}

std::string UpgradeSwitch::moveFiles(const SwitchPlan& plan) {
  std::string problem;
  if (!data_.exists(upgrade::kOldDirectory)) {
    problem = steps_.run(std::string("making ") + upgrade::kOldDirectory,
                         [&] { return data_.makeSubdirectory(upgrade::kOldDirectory); });
    if (problem.empty()) problem = syncData();
    if (!problem.empty()) return problem;
  }
  Directory old;
  Directory fresh;
  problem = data_.openSubdirectory(upgrade::kOldDirectory, &old);
  if (problem.empty()) problem = data_.openSubdirectory(upgrade::kNewDirectory, &fresh);
  if (problem.empty()) problem = moveOldFiles(plan, old);
  if (problem.empty()) problem = moveNewFiles(plan, fresh);
  return problem;
}

// Every old file is out before the first new one comes in, so a name found
// in the data directory while UPGRADE.OLD lacks it is still the old file.
std::string UpgradeSwitch::moveOldFiles(const SwitchPlan& plan, const Directory& old) {
  for (const std::string& file : plan.oldFiles) {
    // If the new NAME.DAT came in after the old one was moved, a rerun finds the name in both
    // places and leaves it alone. A name missing from the data directory was moved earlier or
    // never existed.
    if (!data_.exists(file) || old.exists(file)) continue;
    std::string problem = steps_.run("moving " + file + " into " + upgrade::kOldDirectory,
                                     [&] { return data_.moveInto(file, old); });
    if (!problem.empty()) return problem;
  }
  // The receiving directory is synced before the one the files left, so their new names are on
  // disk before the loss of the old ones is forced out. Both syncs run even when nothing was
  // moved, as an earlier run may have stopped between a move and its sync.
  std::string problem = steps_.run(std::string("syncing ") + upgrade::kOldDirectory, [&] { return old.sync(); });
  return problem.empty() ? syncData() : problem;
}

std::string UpgradeSwitch::moveNewFiles(const SwitchPlan& plan, const Directory& fresh) {
  auto moveIn = [&](const std::string& file) {
    return steps_.run("moving " + fresh.shown(file) + " into the data directory",
                      [&] { return fresh.moveInto(file, data_); });
  };
  for (const std::string& file : plan.newFiles) {
    if (!fresh.exists(file)) continue;
    std::string problem = moveIn(file);
    if (!problem.empty()) return problem;
  }
  for (const std::string& file : plan.sharedFiles) {
    // A shared file already in the data directory wins; the copy left in UPGRADE.NEW goes when
    // clean() removes that directory.
    if (!fresh.exists(file) || data_.exists(file)) continue;
    std::string problem = moveIn(file);
    if (!problem.empty()) return problem;
  }
  return syncData();
}

// File by file, so that a test can stop it halfway.
std::string UpgradeSwitch::removeIfThere(const std::string& subdirectory) {
  // A directory already gone counts as done, which lets a cleaning that was cut off run again.
  if (!data_.exists(subdirectory)) return "";
  Directory sub;
  std::string problem = data_.openSubdirectory(subdirectory, &sub);
  if (!problem.empty()) return problem;
  for (const std::string& file : sub.fileNames()) {
    problem = steps_.run("removing " + sub.shown(file), [&] { return sub.removeFile(file); });
    if (!problem.empty()) return problem;
  }
  return steps_.run("removing " + subdirectory, [&] { return data_.removeSubdirectory(subdirectory); });
}

std::string UpgradeSwitch::clean(const SwitchPlan& plan) {
  std::string problem = removeIfThere(upgrade::kNewDirectory);
  if (problem.empty() && !plan.keepOld) problem = removeIfThere(upgrade::kOldDirectory);
  // The removals are synced before UPGRADE.STATE goes; otherwise a power cut could bring a
  // directory back with no plan left to finish from.
  if (problem.empty()) problem = syncData();
  if (problem.empty()) {
    problem = steps_.run(std::string("removing ") + kUpgradeStateFile,
                         [&] { return data_.removeFile(kUpgradeStateFile); });
  }
  return problem.empty() ? syncData() : problem;
}

}  // namespace vx::data_tool
