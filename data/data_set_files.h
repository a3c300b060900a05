// The files of the data set in the current directory: the data, memo and
// key files of the seven files and what a key rebuild or a salvage makes
// beside them, the log, the old format's journal, the upgrade's mark, and
// whatever the upgrade's two directories hold. Nothing but the file manager
// and vexlor-data may write into one: a report never does (print/).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// The file's name in the set ("BUSINESS.DAT", "UPGRADE.NEW/PHONES.K01") when
// the file of that device and inode is one of the set's.
std::optional<std::string> DataSetFileOf(dev_t device, ino_t inode);

// The name in the set of what opening the path for writing would write
// into: the file it leads to, or, where it leads to no file yet, the file
// it would create (a name of the set in the data directory, in any case,
// reached by any path or link).
std::optional<std::string> DataSetFileAt(const std::string& path);
