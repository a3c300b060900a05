// The tables whose read lock a read burst keeps between reads (see ReadBurst
// in keyed_file.h): each for a few milliseconds at most, so that a writer of
// another process waits no longer than that.
#pragma once

#include <chrono>

namespace vx::isam {

class Table;

struct ReadBurstRegistry {
  static constexpr std::chrono::milliseconds kHold{10};

  // The clock of the holds: the monotonic clock at its tick (a few ms), which
  // costs a read of memory where the precise one costs far more than a read
  // of a cached record.
  static std::chrono::steady_clock::time_point now();
  // Whether a read lock taken at that moment (by now()) may still serve a read.
  static bool holds(std::chrono::steady_clock::time_point lockedAt);
  // Keeps the table's read lock after its read: true inside a burst.
  static bool keep(Table* table);
  static void forget(Table* table);
  static void begin();
  static void end();  // the last burst's end lets every kept lock go
};

}  // namespace vx::isam
