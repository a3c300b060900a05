/*
 * Takes a lock by trying again and again without blocking, with growing naps between the tries, so
 * that the deadline and the observer can end the wait. One process-wide setting holds the limit
 * and the observer.
 */
#include "platform/isam/lock_wait.h"

#include <algorithm>
#include <thread>

#include "platform/isam/keyed_file.h"

namespace vx::isam {
namespace {

using namespace std::chrono;

constexpr milliseconds kObserverInterval{20};
constexpr milliseconds kLongestNap{8};

struct LockWait {
  milliseconds limit = kDefaultLockWait;
  bool (*observer)() = nullptr;
};

LockWait& settings() {
  static LockWait wait;
  return wait;
}

}  // namespace

void setLockWait(milliseconds limit, bool (*observer)()) { settings() = {limit, observer}; }

steady_clock::time_point lockDeadline() { return steady_clock::now() + settings().limit; }

bool keepWaiting() { return settings().observer == nullptr || settings().observer(); }

Status lockBefore(EnvFile* file, uint64_t start, uint64_t length, LockKind kind, steady_clock::time_point deadline,
                  bool askObserver) {
  auto nextLook = steady_clock::now() + kObserverInterval;
  milliseconds nap{1};
  for (;;) {
    Status s = file->lock(start, length, kind, false);
    if (s.code() != kFileLocked) return s;
    const auto now = steady_clock::now();
    // Looked at only after a try, so a deadline already past still allows one attempt.
    if (now >= deadline) return Status(kFileLocked, "another program held the lock too long");
    if (askObserver && now >= nextLook) {
      if (!keepWaiting()) return Status(kFileLocked, "the wait for another program's lock was ended");
      nextLook = now + kObserverInterval;
    }
    // Naps run 1, 2, 4, then 8 ms. The cast drops fractions: with 0.4 ms left it gives 0, and the
    // added 1 ms keeps the loop from spinning.
    std::this_thread::sleep_for(std::min(nap, duration_cast<milliseconds>(deadline - now) + milliseconds(1)));
    nap = std::min(nap * 2, kLongestNap);
  }
}

}  // namespace vx::isam
