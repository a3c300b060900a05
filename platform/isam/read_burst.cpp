/*
 * Counts the read bursts that are open and lists the tables that keep their read lock meanwhile.
 * keep enters a table at most once, holds tells whether a lock is still young enough to serve a
 * read, and the end of the outermost burst releases the tables left on the list.
 */
#include "platform/isam/read_burst.h"

#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/isam/table.h"

namespace vx::isam {
namespace {

struct Bursts {
  int depth = 0;
  std::vector<Table*> holding;
};

Bursts& bursts() {
  static Bursts b;
  return b;
}

}  // namespace

std::chrono::steady_clock::time_point ReadBurstRegistry::now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

bool ReadBurstRegistry::holds(std::chrono::steady_clock::time_point lockedAt) {
  return bursts().depth > 0 && now() - lockedAt < kHold;
}

bool ReadBurstRegistry::keep(Table* table) {
  Bursts& b = bursts();
  if (b.depth == 0) return false;
  if (std::find(b.holding.begin(), b.holding.end(), table) == b.holding.end()) b.holding.push_back(table);
  return true;
}

void ReadBurstRegistry::forget(Table* table) {
  auto& holding = bursts().holding;
  holding.erase(std::remove(holding.begin(), holding.end(), table), holding.end());
}

void ReadBurstRegistry::begin() { ++bursts().depth; }

void ReadBurstRegistry::end() {
  Bursts& b = bursts();
  // An inner burst's end releases nothing. The loop below needs releaseHeldRead to take its table
  // off the list, as forget does, or it would not end.
  if (--b.depth > 0) return;
  while (!b.holding.empty()) b.holding.back()->releaseHeldRead();
}

ReadBurst::ReadBurst() { ReadBurstRegistry::begin(); }
ReadBurst::~ReadBurst() { ReadBurstRegistry::end(); }

}  // namespace vx::isam
