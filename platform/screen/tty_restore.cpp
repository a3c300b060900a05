#include "platform/screen/tty_restore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/screen/termination.h"

namespace vx::screen {
namespace {

// The signals whose default action ends the process come in two kinds.
//
// Crashing ones are raised by a fault of the program itself (or abort()):
// returning from the handler would only meet the fault again, so the terminal
// is restored and the signal raised at once.
constexpr int kCrashing[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
//
// The others tell a sound program to end; returning from the handler is safe,
// so they end it in order (see termination.h). SIGPIPE and SIGXFSZ come from
// a write, which then fails with EPIPE or EFBIG and is reported as any failed
// write; SIGXCPU is followed by SIGKILL at the hard limit anyway. SIGIO only
// comes from outside, as no descriptor here asks for signal-driven input;
// SIGSTKFLT is never raised by the kernel. The real-time signals, added below,
// only come from other processes.
constexpr int kFromOutside[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::size_t kMaxSequence = 256;

// Copied out of TtyModes so handlers never look at memory that may go away.
struct Guard {
  volatile sig_atomic_t guarding = 0;
  volatile sig_atomic_t raw = 0;
  int fd = -1;
  int wakeFd = -1;
  termios saved{};
  termios rawModes{};
  char enter[kMaxSequence];
  std::size_t enterLength = 0;
  char leave[kMaxSequence];
  std::size_t leaveLength = 0;
};
Guard guard;

struct PreviousAction {
  int signal = 0;
  struct sigaction action {};
  bool replaced = false;
};
PreviousAction previous[NSIG];
int previousCount = 0;

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void leaveRaw() {
  if (!guard.raw) return;
  guard.raw = 0;
  writeAll(guard.fd, guard.leave, guard.leaveLength);
  tcsetattr(guard.fd, TCSADRAIN, &guard.saved);
}

void enterRaw() {
  if (guard.raw || !guard.guarding) return;
  tcsetattr(guard.fd, TCSADRAIN, &guard.rawModes);
  writeAll(guard.fd, guard.enter, guard.enterLength);
  guard.raw = 1;
}

void wake(char why) {
  if (guard.wakeFd >= 0) {
    ssize_t ignored = write(guard.wakeFd, &why, 1);
    (void)ignored;  // a full pipe already holds a wake-up
  }
}

const struct sigaction* previousFor(int sig) {
  for (int i = 0; i < previousCount; ++i) {
    if (previous[i].signal == sig) return &previous[i].action;
  }
  return nullptr;
}

// Restore, then let the signal do what it would have done without us.
void onCrashSignal(int sig) {
  int savedErrno = errno;
  leaveRaw();
  const struct sigaction* before = previousFor(sig);
  if (before != nullptr) {
    sigaction(sig, before, nullptr);
  } else {
    signal(sig, SIG_DFL);
  }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  errno = savedErrno;
}

// From outside: recorded for the key wait, which unwinds the program in order.
// A second ending while the first is under way ends the process at once, so a
// program stuck on its way out can still be stopped; a repeated hang-up is the
// same one told twice (by the kernel and by the login shell).
void onEndingSignal(int sig) {
  int savedErrno = errno;
  bool first = requestTermination(sig);
  bool hangUpAgain = !first && sig == SIGHUP && terminationRequested() == SIGHUP;
  if (!guard.guarding || (!first && !hangUpAgain)) {
    leaveRaw();
    endBySignal(sig);
  }
  wake(kWakeEnding);
  errno = savedErrno;
}

void onStop(int sig) {
  int savedErrno = errno;
  leaveRaw();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(sig, &stop, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until continued
  sigaction(sig, &ours, nullptr);
  // The kernel drops the stop for an orphaned process group; then no SIGCONT follows.
  enterRaw();
  wake(kWakeContinued);
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  enterRaw();
  wake(kWakeContinued);
  errno = savedErrno;
}

void onResize(int) {
  int savedErrno = errno;
  wake(kWakeResize);
  errno = savedErrno;
}

void atExit() { leaveRaw(); }

// A crash by stack overflow leaves no stack for the handler: give it its own.
void ensureAlternateStack() {
  static char stack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = stack;
  ours.ss_size = sizeof stack;
  sigaltstack(&ours, nullptr);
}

void install(int sig, void (*handler)(int), bool keepIgnored) {
  struct sigaction before {};
  sigaction(sig, nullptr, &before);
  if (keepIgnored && before.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  if (previousCount >= static_cast<int>(std::size(previous))) return;
  previous[previousCount] = PreviousAction{sig, before, true};
  ++previousCount;
  sigaction(sig, &action, nullptr);
}

void uninstallAll() {
  for (int i = previousCount - 1; i >= 0; --i) {
    if (previous[i].replaced) sigaction(previous[i].signal, &previous[i].action, nullptr);
  }
  previousCount = 0;
}

bool copySequence(std::string_view from, char* to, std::size_t& length) {
  if (from.size() > kMaxSequence) return false;
  std::memcpy(to, from.data(), from.size());
  length = from.size();
  return true;
}

}  // namespace

bool takeTerminal(const TtyModes& modes) {
  if (guard.guarding) return false;
  if (!copySequence(modes.enter, guard.enter, guard.enterLength) ||
      !copySequence(modes.leave, guard.leave, guard.leaveLength)) {
    return false;
  }
  guard.fd = modes.fd;
  guard.wakeFd = modes.wakeFd;
  guard.saved = modes.saved;
  guard.rawModes = modes.raw;
  static bool atExitHooked = false;
  if (!atExitHooked) {
    std::atexit(atExit);
    atExitHooked = true;
  }
  ensureAlternateStack();
  for (int sig : kFromOutside) install(sig, onEndingSignal, true);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onEndingSignal, true);
  for (int sig : kCrashing) install(sig, onCrashSignal, false);
  install(SIGTSTP, onStop, true);
  install(SIGCONT, onContinue, false);
  install(SIGWINCH, onResize, false);
  guard.guarding = 1;
  enterRaw();
  return true;
}

void restoreTerminalNow() { leaveRaw(); }

void releaseTerminal() {
  if (!guard.guarding) return;
  leaveRaw();
  guard.guarding = 0;
  uninstallAll();
  guard.wakeFd = -1;
}

}  // namespace vx::screen
