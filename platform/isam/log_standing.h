// The log against the files its commits were written into: before a commit
// of the log is written into a file set, or read through by a reader, the
// set must be the one the frames name (its data file's id) and as far on as
// the log says, no further. A set further on than every whole commit the log
// holds for it holds part of a commit the log cannot give back (the log was
// damaged after that commit's point, or cut short); a set older than the
// log's first commit for it was put back from a copy.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/isam/env.h"
#include "platform/isam/log_scan.h"
#include "platform/isam/status.h"

namespace vx::isam {

// A data file's header as it is in the file now.
struct DataFileHeader {
  bool present = false;
  bool readable = false;  // the header block is there and its trailer holds
  uint64_t fileId = 0;
  uint64_t counter = 0;
};
DataFileHeader readDataFileHeader(Env* env, const std::string& path);
// The id a set's memo or key files carry for their data file (0 when none
// of their headers reads): how a set whose data header was torn is known.
uint64_t companionFileId(Env* env, const std::string& directory, const std::string& dataFile);

enum class Standing {
  kInStep,    // the log's whole commits may be written into the set, or read through
  kAhead,     // the set holds part of a commit the log cannot give back
  kOlder,     // the set is older than the log's commits for it
  kOther,     // the frames name another file of that name (a log of other files)
  kMissing,   // the frames name a data file that is not there
  kUnreadable,  // the set's data header cannot be read, nor its id found in its other files
};

struct SetStanding {
  Standing standing = Standing::kInStep;
  uint64_t fileId = 0;   // the set's data file id, as the file has it
  std::string problem;   // for every standing but kInStep: what is wrong and what to run
};

struct LogStanding {
  std::map<std::string, SetStanding> sets;  // by data file name, for every set the log names
  // Ok when every set is in step (and, when the mark is trusted, the files
  // hold no commit the mark says is applied and the log cannot give back);
  // else kDataFileDamaged with the first problem.
  Status verdict;
};

// trustMark: the mark may be taken as a statement about the files (the open
// of the first writer; a reader may meet a mark a live writer just moved).
LogStanding judgeLog(Env* env, const std::string& directory, const LogHeader& header, const LogScan& scan,
                     bool trustMark);

// What every refusal of the log tells the user to run.
inline constexpr const char* kRecoverAdvice = "run vexlor-data recover";

}  // namespace vx::isam
