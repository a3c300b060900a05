/*
 * Runs a shell command as a child process fed through a pipe, and turns the way it ends into a
 * Status. start() spawns the shell and hands its pid, the pipe's write end and a temporary file
 * for its error output to the object; write() feeds the pipe, and close() or abandon() shuts it
 * and reaps the child. A positive pid_ means a child still to be reaped: both ways of reaping set
 * it to -1, so the destructor's abandon() signals nothing after a close().
 */
#include "platform/report/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/report/system_error.h"

extern char** environ;

namespace vx::report {
namespace {

// Shorter than OutputWait::kStep (20 ms), so an ended command is noticed within about 5 ms while
// the stop question comes only about every fourth pass.
constexpr int kReapStepMs = 5;

// SIGPIPE ignored while it lives; the disposition before is restored after.
class SigpipeIgnored {
 public:
  // The disposition belongs to the whole process, so it is changed only around a write. While it
  // is ignored, writing to a pipe without a reader fails with EPIPE, which DescriptorOutput
  // reports as a Status.
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// The child: input from the pipe, output discarded, errors to the file; the
// default SIGPIPE and no blocked signals, whatever the program has set; a
// process group of its own, so that Ctrl-C reaches the program alone and the
// command can be ended with everything it started.
int spawnShell(const std::string& command, int input, int errors, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose close-on-exec, so they survive the exec while the originals do
  // not. The pipe's write end is not passed on, otherwise the command would hold its own input
  // open and never see its end.
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // The attribute takes the set while it is still empty; SIGPIPE is added afterwards for the
  // defaults only. In the other order the command would start with SIGPIPE blocked.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // Group 0 makes the child's pid the id of its new group, which is what lets end() signal -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  int result = posix_spawn(pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

// True when the child has ended, its status in *status.
bool reaped(pid_t pid, int* status) {
  for (;;) {
    pid_t got = ::waitpid(pid, status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {  // not our child any more (reaped elsewhere): nothing to wait for
      *status = 0;
      return true;
    }
    // waitpid gave 0: the child is still running.
    return false;
  }
}

}  // namespace

Status CommandOutput::start(const std::string& command, const std::string& label, const OutputWait& wait,
                            std::unique_ptr<Output>* output) {
  auto fail = [&](int error) { return Status::failure("Cannot start " + label + ": " + systemErrorText(error)); };
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) return fail(errno);
  ::fcntl(::fileno(errors), F_SETFD, FD_CLOEXEC);  // the command gets it as fd 2 only
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) < 0) {
    // Saved first, because fclose may change errno.
    int error = errno;
    std::fclose(errors);
    return fail(error);
  }
  pid_t pid = 0;
  // posix_spawn returns the error number itself. The read end is closed here whatever the result:
  // with a copy left open, writes after the command's death would fill the pipe instead of
  // failing.
  int error = spawnShell(command, pipeEnds[0], ::fileno(errors), &pid);
  ::close(pipeEnds[0]);
  if (error != 0) {
    ::close(pipeEnds[1]);
    std::fclose(errors);
    return fail(error);
  }
  ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
  *output = std::make_unique<CommandOutput>(pid, pipeEnds[1], errors, label, wait);
  return Status::ok();
}

// Members are initialized in declaration order, so input_ copies the label before label_ takes it
// by move.
CommandOutput::CommandOutput(pid_t pid, int input, std::FILE* errors, std::string label, const OutputWait& wait)
    : pid_(pid), input_(input, label, wait), errors_(errors), label_(std::move(label)), wait_(wait) {}

CommandOutput::~CommandOutput() {
  abandon();
  if (errors_ != nullptr) std::fclose(errors_);
}

Status CommandOutput::write(std::string_view bytes) {
  SigpipeIgnored duringTheWrite;
  return input_.write(bytes);
}

Status CommandOutput::close() {
  // Closed before the wait, since a command that reads to the end of its input would not finish
  // otherwise.
  Status closed = input_.close();
  int status = 0;
  if (awaitEnd(kEndWait, true, &status)) {
    pid_ = -1;
    Status ended = outcome(status);
    return closed.isOk() ? ended : closed;
  }
  const bool stopped = wait_.stopAsked();
  end();
  if (stopped) return Status::stopped();
  return Status::failure(label_ + " did not end within " + std::to_string(kEndWait.count()) +
                         " seconds and was stopped");
}

void CommandOutput::abandon(std::string_view unwritten) {
  {
    SigpipeIgnored duringTheWrite;
    input_.abandon(unwritten);
  }
  // The check matters beyond saving work: with pid_ at -1, kill(-pid_) would address process 1.
  if (pid_ > 0) end();
}

bool CommandOutput::awaitEnd(std::chrono::steady_clock::duration bound, bool stoppable, int* status) {
  const auto giveUpAt = std::chrono::steady_clock::now() + bound;
  auto nextQuestion = std::chrono::steady_clock::now() + OutputWait::kStep;
  for (;;) {
    // Asked before the deadline is looked at, so a command that ended during the last sleep still
    // counts as ended.
    if (reaped(pid_, status)) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= giveUpAt) return false;
    if (stoppable && now >= nextQuestion) {
      if (wait_.stopAsked()) return false;
      nextQuestion = now + OutputWait::kStep;
    }
    ::poll(nullptr, 0, kReapStepMs);
  }
}

void CommandOutput::end() {
  int status = 0;
  ::kill(-pid_, SIGTERM);
  ::kill(-pid_, SIGCONT);  // a command stopped by the terminal gets its SIGTERM only once it runs
  // Not stoppable: a stop request may be what led here, and it would cut the time to react to
  // SIGTERM down to nothing.
  if (!awaitEnd(kTermWait, false, &status)) {
    ::kill(-pid_, SIGKILL);
    // Waiting without a bound is acceptable after SIGKILL, which cannot be caught or ignored; only
    // EINTR repeats the call.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::kill(-pid_, SIGKILL);  // what the shell started and left behind
  pid_ = -1;
}

Status CommandOutput::outcome(int status) {
  std::string said = firstErrorLine();
  if (!said.empty()) said = ": " + said;
  // Tested first, because WEXITSTATUS has a meaning only for a child that exited by itself.
  if (WIFSIGNALED(status)) {
    return Status::failure(label_ + " was ended by signal " + std::to_string(WTERMSIG(status)) + said);
  }
  if (WEXITSTATUS(status) != 0) {
    return Status::failure(label_ + " ended with exit status " + std::to_string(WEXITSTATUS(status)) + said);
  }
  return Status::ok();
}

std::string CommandOutput::firstErrorLine() {
  char line[200] = {};
  // The command's descriptor shares its file offset with this stream, so the offset stands behind
  // what was written until it is rewound.
  std::rewind(errors_);
  // Takes at most 199 characters, so a longer line is cut. Nothing written, or an empty first
  // line, leaves the error text without a reason.
  if (std::fgets(line, sizeof line, errors_) == nullptr) return {};
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace vx::report
