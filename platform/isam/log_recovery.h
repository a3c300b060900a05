// Bringing back a directory whose log an open refused (log_standing.h): the
// files are kept as they are, as far as the log cannot put them further on,
// and nothing older is ever written over anything newer. Set by set:
//
// - a set in step with the log gets the log's whole commits, in order, as an
//   open would write them;
// - a set that holds part of the commit the log cannot give back whole gets
//   the frames of that commit that are still intact (the files often hold
//   the newest data already; this completes what they hold), and nothing
//   else;
// - a set older than the log, a set the frames do not belong to, and a set
//   whose header cannot be checked get nothing of the log.
//
// The files written are synced; then a log that was refused is set aside as
// VEXLOR.WAL.BAD (never cut or emptied: it is the evidence), and the next
// open starts a new log. A log that was not refused is brought into the
// files and checkpointed as an open does. The caller holds the directory's
// files for itself, and checks and rebuilds each set afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

inline constexpr const char* kSetAsideLogName = "VEXLOR.WAL.BAD";

struct LogRecovery {
  bool refused = false;           // an open would have refused the log
  std::vector<std::string> lines;  // what was found and done, a line each
};

Status recoverLog(Env* env, const std::string& directory, LogRecovery* recovery);

}  // namespace vx::isam
