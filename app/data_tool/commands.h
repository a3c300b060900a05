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

// Checks data, memo and key files against each other. With no names, every
// data file present in the directory.
int verifyFiles(const std::vector<std::string>& names, std::ostream& out, std::ostream& err);

int rebuildFile(const std::string& name, std::ostream& out, std::ostream& err);

// Every record as CSV, in record order or in the order of the named key.
int dumpFile(const std::string& name, const std::string& keyName, std::ostream& out, std::ostream& err);

// Adds the records of a CSV in one transaction; all or nothing.
int loadFile(const std::string& name, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
