/*
 * Turns a store's name into a runner working in the given directory; both SQLite names share one
 * runner and differ in journal mode.
 */
#include "bench/peers.h"

#include <stdexcept>
#include <string>

#include "bench/leveldb_runner.h"
#include "bench/lmdb_runner.h"
#include "bench/sqlite_runner.h"

namespace vx::bench {

std::unique_ptr<Runner> makeStoreRunner(std::string_view name, const std::filesystem::path& directory) {
  if (name == "sqlite") return makeSqliteRunner(directory, SqliteJournal::Rollback);
  if (name == "sqlite-wal") return makeSqliteRunner(directory, SqliteJournal::Wal);
  if (name == "lmdb") return makeLmdbRunner(directory);
  if (name == "leveldb") return makeLeveldbRunner(directory);
  // The limit peer ends here too, as it is not a store.
  throw std::invalid_argument("no such peer: " + std::string(name));
}

}  // namespace vx::bench
