// The peer of the report bench: the same contacts and phones in SQLite, and
// each report as a program would write it by hand: the report's ordered
// query, its lines laid out with snprintf into a buffered file.
#pragma once

#include <filesystem>
#include <vector>

#include "bench/report_runs.h"

struct sqlite3;

namespace vx::bench {

class SqliteReports {
 public:
  // Makes the database at path and adds the contacts (untimed).
  SqliteReports(const std::filesystem::path& path, const std::vector<BenchContact>& contacts);
  ~SqliteReports();
  SqliteReports(const SqliteReports&) = delete;
  SqliteReports& operator=(const SqliteReports&) = delete;

  // Each writes its report to the file and returns its time in ms.
  double labelsMs(const std::filesystem::path& output);
  double cardsMs(const std::filesystem::path& output);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace vx::bench
