// The mark of an upgrade of the data files under way: `vexlor-data upgrade`
// writes UPGRADE.STATE before it moves the first old file aside and removes
// it once every new file is in place. Meanwhile the directory holds neither
// file set whole, and only that upgrade may work on it.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kUpgradeStateFile[] = "UPGRADE.STATE";
// Where the upgrade writes the new sets, and where it moves the old files.
inline constexpr char kUpgradeNewDirectory[] = "UPGRADE.NEW";
inline constexpr char kUpgradeOldDirectory[] = "UPGRADE.OLD";
// The rollback journal of the old format, which the upgrade reads.
inline constexpr char kFormat2JournalFile[] = "VEXLOR.JNL";

// In the current directory.
bool UpgradeUnderWay();

// "an upgrade is under way in DIR: run vexlor-data upgrade", DIR the
// directory as the user gave it, or the working directory's path for "".
std::string UpgradeUnderWayMessage(std::string_view directory);
