// vexlor-data recover: brings back a directory whose log an open refused
// ("run vexlor-data recover"), keeping every record it can. The log is
// checked against each file set and written only where it puts a set
// further on (platform/isam/log_recovery.h says how); the log is then set
// aside as VEXLOR.WAL.BAD; every set is checked, and one that does not
// check out has its keys rebuilt, what cannot be read moved to NAME.BAD.
// Needs the files to itself. Returns the exit code: 0 when every set checks
// out and nothing was moved aside, else 1, said on err.
#pragma once

#include <iosfwd>

namespace vx::data_tool {

int recoverFiles(std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
