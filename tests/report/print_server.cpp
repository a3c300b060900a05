/*
 * Drives a private scheduler through a shell script: each operation is one command that run() puts
 * together, reads to its end and judges by its exit status. The constructor makes the directory,
 * starts the scheduler and points CUPS_SERVER at its socket; the destructor undoes this in
 * reverse. A failure stays in problem_, which nothing clears, so started() turns false after any
 * failed command, not just a failed start.
 */
#include "tests/report/print_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

constexpr const char* kScript = VEXLOR_PRINT_SERVER_SCRIPT;

// A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. Empty text becomes '' and still counts as an argument.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string withoutLastNewline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

bool PrintServer::installed() { return ::access("/usr/sbin/cupsd", X_OK) == 0; }

PrintServer::PrintServer() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexlor-print-XXXXXX").string();
  // mkdtemp() replaces the X's in place. directory_ is set only once this succeeds, so an empty
  // one tells the destructor there is nothing to undo.
  if (::mkdtemp(pattern.data()) == nullptr) {
    problem_ = "cannot make a directory for the print server";
    return;
  }
  directory_ = pattern;
  std::string socket;
  if (!run("start", {std::to_string(::getpid())}, &socket)) return;
  socket_ = withoutLastNewline(socket);
  // Saved before setenv() replaces it; an empty optional means the variable was not set.
  if (const char* previous = std::getenv("CUPS_SERVER")) previousServer_ = previous;
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
}

PrintServer::~PrintServer() {
  if (directory_.empty()) return;
  // After a failed start socket_ is empty: there is nothing to stop or restore, but the directory
  // still goes.
  if (!socket_.empty()) {
    run("stop", {});
    if (previousServer_) {
      ::setenv("CUPS_SERVER", previousServer_->c_str(), 1);
    } else {
      ::unsetenv("CUPS_SERVER");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string PrintServer::addQueue(const std::string& name) {
  std::string output;
  return run("add-queue", {name}, &output) ? withoutLastNewline(output) : std::string();
}

bool PrintServer::makeDefault(const std::string& name) { return run("default", {name}); }
bool PrintServer::disable(const std::string& name, const std::string& reason) {
  return run("disable", {name, reason});
}
bool PrintServer::reject(const std::string& name, const std::string& reason) { return run("reject", {name, reason}); }

bool PrintServer::waitUntilIdle(const std::string& name, int seconds) {
  return run("wait", {name, std::to_string(seconds)});
}

// print_server.sh COMMAND DIRECTORY ARGUMENTS...; its standard error goes to the
// test's, and a failure is kept in problem().
bool PrintServer::run(const std::string& command, std::initializer_list<std::string> arguments,
                      std::string* output) {
  std::string line = std::string("sh ") + kScript + " " + command + " " + shellQuoted(directory_);
  for (const std::string& argument : arguments) line += " " + shellQuoted(argument);
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) {
    problem_ = "cannot run " + line;
    return false;
  }
  char buffer[512];
  // Read to the end before pclose(), or a script with more to say could be cut off.
  std::string said;
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) said.append(buffer, n);
  int status = ::pclose(pipe);
  if (output != nullptr) *output = said;
  if (status == 0) return true;
  problem_ = "print_server.sh " + command + " failed (status " + std::to_string(WEXITSTATUS(status)) + ")";
  return false;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace vx::testing
