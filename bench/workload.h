// The records and the random choices every runner works through, made once so
// that both sides do exactly the same work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::bench {

struct BenchRecord {
  std::string firstName, lastName, company, address1, address2, city, state, zipCode, country;
  int32_t number;
  std::string notes;
};

struct Rename {
  int32_t position;  // record position (row id), from 1 in the order of the bulk add
  std::string lastName;
};

struct Workload {
  std::vector<BenchRecord> bulk;     // numbers 1..n
  std::vector<BenchRecord> durable;  // numbers after the bulk ones
  std::vector<int32_t> lookups;      // existing numbers
  std::vector<BenchRecord> pageStarts;  // last and first name to start a page at
  std::vector<Rename> renames;
  std::vector<BenchRecord> rebuild;  // numbers 1..m, no notes
};

struct Counts {
  int bulk = 100000;
  int durable = 2000;
  int lookups = 100000;
  int pages = 10000;
  int pageRows = 13;
  int renames = 10000;
  int rebuild = 1000000;
};

Workload makeWorkload(const Counts& counts, uint32_t seed);

// Folds a sequence of record numbers into one value, so the two sides can be
// checked to have read the same records in the same order.
inline uint64_t foldNumber(uint64_t hash, int32_t number) {
  return (hash ^ static_cast<uint32_t>(number)) * 1099511628211ull;
}
constexpr uint64_t kFoldStart = 14695981039346656037ull;

}  // namespace vx::bench
