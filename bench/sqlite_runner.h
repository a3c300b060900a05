#pragma once

#include <filesystem>
#include <memory>

#include "bench/runner.h"

namespace vx::bench {

enum class SqliteJournal {
  Rollback,  // journal_mode=DELETE; durable adds with synchronous=EXTRA
  Wal,       // journal_mode=WAL; durable adds with synchronous=FULL
};

// SQLite with the same schema, in a directory of its own.
std::unique_ptr<Runner> makeSqliteRunner(const std::filesystem::path& directory, SqliteJournal journal);

}  // namespace vx::bench
