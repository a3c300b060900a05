// What an upgrade tells apart and moves: the format versions, and the files
// of the old and of the new engine. The one place to adapt when the files of
// the new engine change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/upgrade_marker.h"
#include "platform/isam/keyed_file.h"

namespace vx::data_tool::upgrade {

// The oldest version an upgrade reads: 2, read from its bytes with the
// old engine's journal; 3 is read through the file manager.
constexpr uint32_t kOldestFormatVersion = 2;
// The version the new engine writes in the header of NAME.DAT: a set holding
// it is in the new format already and is left as it is.
constexpr uint32_t kNewFormatVersion = 4;

constexpr const char* kNewDirectory = kUpgradeNewDirectory;  // the new sets, written before the switch
constexpr const char* kOldDirectory = kUpgradeOldDirectory;  // the old files, moved aside by the switch

// The files of one old set that may be there: NAME.DAT, NAME.MEM, NAME.K01
// ... and NAME.BAD (what a salvage set aside, in the old layout).
std::vector<std::string> oldSetFiles(const isam::FileDecl& decl);
// The files of one new set: NAME.DAT, NAME.MEM, NAME.K01 ...
std::vector<std::string> newSetFiles(const isam::FileDecl& decl);
// The old files of the whole directory: the rollback journal VEXLOR.JNL,
// and the log VEXLOR.WAL when a set of version 3 is upgraded (its frames
// name the old files, and every one of them was recovered on reading).
std::vector<std::string> oldDirectoryFiles(bool withLog);
// The new engine's files of the whole directory: its log VEXLOR.WAL. They
// are moved in only where the directory has none yet; with a set already in
// the new format, its log stays, which assumes that a set closed cleanly
// needs nothing from the log it was written with.
std::vector<std::string> newDirectoryFiles();

}  // namespace vx::data_tool::upgrade
