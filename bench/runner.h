// One side of the comparison. Each call does one timed operation's work and
// returns a fold of what it read, which must match between all sides.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/store_files.h"
#include "bench/workload.h"

namespace vx::bench {

class Runner {
 public:
  virtual ~Runner() = default;

  // Bulk work: one transaction, no syncing.
  virtual uint64_t bulkAdd(const std::vector<BenchRecord>& records) = 0;
  // Durable work: each add its own fully synced unit.
  virtual uint64_t durableAdds(const std::vector<BenchRecord>& records) = 0;
  virtual uint64_t lookups(const std::vector<int32_t>& numbers) = 0;
  virtual uint64_t scanByName() = 0;
  virtual uint64_t pages(const std::vector<BenchRecord>& starts, int rows) = 0;
  virtual uint64_t renames(const std::vector<Rename>& renames) = 0;
  // The files of the store's directory once the store is closed, as a session
  // leaves them (a log checkpointed into its files). The last call of a run.
  virtual FileSizes fileSizes() = 0;

  // For the rebuild: load untimed, then rebuild every key (timed).
  virtual void loadWithoutKeys(const std::vector<BenchRecord>& records) = 0;
  virtual uint64_t rebuildKeys() = 0;
};

}  // namespace vx::bench
