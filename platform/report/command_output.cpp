/*
 * Feeds a report to a shell command through a pipe and tells how the command ended. start creates
 * a temporary file for the command's error output and the pipe, spawns the shell, and leaves the
 * object holding the write end, the pid and the file. write passes bytes on; close ends the input,
 * waits for the command, and makes a Status from its exit and its first line of error output. The
 * destructor does the same when close was not called, but drops the result.
 */
#include "platform/report/command_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/report/system_error.h"

extern char** environ;

namespace vx::report {
namespace {

// SIGPIPE ignored while it lives; the disposition before is restored after.
class SigpipeIgnored {
 public:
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
// default SIGPIPE and no blocked signals, whatever the program has set.
int spawnShell(const std::string& command, int input, int errors, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 stay open across the exec, while the close-on-exec originals do not.
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // The set is copied while still empty, so no signal is blocked; SIGPIPE, added next, counts only
  // for the list of defaults.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  // posix_spawn returns its error number instead of setting errno, so the caller takes it from the
  // result.
  int result = posix_spawn(pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace

Status CommandOutput::start(const std::string& command, const std::string& label,
                            std::unique_ptr<Output>* output) {
  auto fail = [&](int error) { return Status::failure("Cannot start " + label + ": " + systemErrorText(error)); };
  std::FILE* errors = std::tmpfile();
  if (errors == nullptr) return fail(errno);
  ::fcntl(::fileno(errors), F_SETFD, FD_CLOEXEC);  // the command gets it as fd 2 only
  int pipeEnds[2];
  // Close-on-exec keeps the write end out of the child; a command holding it itself would never
  // see the end of its input.
  if (::pipe2(pipeEnds, O_CLOEXEC) < 0) {
    int error = errno;
    std::fclose(errors);
    return fail(error);
  }
  pid_t pid = 0;
  int error = spawnShell(command, pipeEnds[0], ::fileno(errors), &pid);
  ::close(pipeEnds[0]);
  if (error != 0) {
    ::close(pipeEnds[1]);
    std::fclose(errors);
    return fail(error);
  }
  *output = std::make_unique<CommandOutput>(pid, pipeEnds[1], errors, label);
  return Status::ok();
}

CommandOutput::CommandOutput(pid_t pid, int input, std::FILE* errors, std::string label)
    : pid_(pid), input_(input, label), errors_(errors), label_(std::move(label)) {}

CommandOutput::~CommandOutput() {
  if (pid_ > 0) {
    (void)input_.close();
    (void)waitForCommand();
  }
  if (errors_ != nullptr) std::fclose(errors_);
}

Status CommandOutput::write(std::string_view bytes) {
  // When the command has quit, the write then fails with EPIPE instead of ending the program by
  // SIGPIPE.
  SigpipeIgnored duringTheWrite;
  return input_.write(bytes);
}

Status CommandOutput::close() {
  // The pipe must be closed before the wait: a command that reads to the end of its input would
  // otherwise never finish. The wait follows even if closing fails, and the first failure is the
  // one reported.
  Status closed = input_.close();
  Status waited = waitForCommand();
  return closed.isOk() ? waited : closed;
}

Status CommandOutput::waitForCommand() {
  int status = 0;
  pid_t pid = pid_;
  // Cleared before waiting, so the destructor does not wait again for a pid that is already
  // reaped.
  pid_ = -1;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::failure("Cannot wait for " + label_ + ": " + systemErrorText(errno));
  }
  std::string said = firstErrorLine();
  if (!said.empty()) said = ": " + said;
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
  // The command wrote through a duplicate of this descriptor and shares its offset, which stands
  // after the output until rewound.
  std::rewind(errors_);
  // Keeps at most 199 bytes of the line.
  if (std::fgets(line, sizeof line, errors_) == nullptr) return {};
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace vx::report
