// Waiting for a lock that another process holds: never for ever. A wait gives
// up after a bounded time, or earlier when the program's observer says so
// (the user pressed Esc, the program is asked to end).
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

// Tries to take the lock until it is granted (ok), the deadline passes or the
// observer ends the wait (both kFileLocked), or the lock call fails otherwise.
// askObserver false: from a thread of the file manager's own, which never
// calls the program's observer.
Status lockBefore(EnvFile* file, uint64_t start, uint64_t length, LockKind kind,
                  std::chrono::steady_clock::time_point deadline,
                  bool askObserver = true);

// The deadline of a wait that starts now.
std::chrono::steady_clock::time_point lockDeadline();

// False once the observer has ended the current wait; asked while waiting.
bool keepWaiting();

}  // namespace vx::isam
