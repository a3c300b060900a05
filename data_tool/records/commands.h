// The sub-commands of `vexlor-data`, working on the data files of the current
// directory. Each returns the exit code: 0 done, 1 a problem with the data or
// the files (reported on err), 2 a request naming unknown files or fields.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vx::data_tool {

constexpr int kExitOk = 0;
constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

// Checks data, memo and key files against each other, and PHONES and OLS for
// orphans (data_tool/orphans/orphans.h), for which BUSINESS and PERSONAL are read
// too. With no names, every data file present in the directory. With
// removeOrphans the orphans found are deleted, one unit of work per file, and
// when they were the only problem the exit code is kExitOk.
int verifyFiles(const std::vector<std::string>& names, bool removeOrphans, std::ostream& out, std::ostream& err);

// Rebuilds every key. A record or memo that cannot be read makes it refuse,
// unless salvage: then those are moved to NAME.BAD, the keys are rebuilt over
// the rest, and the exit code is kExitProblem with the counts.
int rebuildFile(const std::string& name, bool salvage, std::ostream& out, std::ostream& err);

struct DumpOptions {
  std::string key;       // write in the order of this key ("" record order)
  bool salvage = false;  // skip what cannot be read, naming it, instead of stopping
  bool raw = false;      // the stored bytes, not UTF-8
};

// Every record as CSV in UTF-8 (or the stored bytes when raw).
int dumpFile(const std::string& name, const DumpOptions& options, std::ostream& out, std::ostream& err);

// Adds the records of a CSV in one transaction; all or nothing. The CSV is
// UTF-8, stored in NFC, or stored as it is when raw.
int loadFile(const std::string& name, bool raw, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
