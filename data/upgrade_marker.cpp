/*
 * Looks for the upgrade mark in the current directory and words the message that names the
 * directory.
 */
#include "data/upgrade_marker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

bool UpgradeUnderWay() {
  struct stat st;
  // lstat does not follow a symbolic link, so even a dangling one counts as the mark.
  return ::lstat(kUpgradeStateFile, &st) == 0;
}

std::string UpgradeUnderWayMessage(std::string_view directory) {
  std::string shown(directory);
  char path[PATH_MAX];
  if (shown.empty()) shown = ::getcwd(path, sizeof path) != nullptr ? path : ".";
  return "an upgrade is under way in " + shown + ": run vexlor-data upgrade";
}
