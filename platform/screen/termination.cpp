/*
 * Keeps the first ending signal in an atomic that a handler can set and ordinary code can poll,
 * and ends the process by a given signal.
 */
#include "platform/screen/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace vx::screen {
namespace {

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores into it");

}  // namespace

int terminationRequested() { return requested.load(); }

bool requestTermination(int signal) {
  int none = 0;
  // Succeeds only while the value is 0, so a later signal does not replace the first.
  return requested.compare_exchange_strong(none, signal);
}

void endBySignal(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A signal is normally blocked while its own handler runs; raise would then leave it pending and
  // _exit would be reached.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // only for a signal whose default does not end the process
}

}  // namespace vx::screen
