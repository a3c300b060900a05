// vexlor-data run as a process in a fresh directory, for the tests of its commands.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/temp_dir.h"

namespace vx::testing {

struct ToolResult {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DataToolTest : public ::testing::Test {
 protected:
  // Runs the tool with the arguments (already quoted for the shell) and input.
  ToolResult run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_.path() / "in.csv", std::ios::binary) << input;
    std::string command = std::string("'") + VEXLOR_DATA_TOOL + "' " + arguments +
                          " < in.csv > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_.path() / "out.txt"),
            readFile(dir_.path() / "err.txt")};
  }

  static constexpr int kCannotRun = 125;  // no unprivileged user, or it cannot reach the tool
  // Runs the tool without write access to the directory (the test's, or
  // the one given): as nobody when run by root; else the caller has made
  // it and its files read-only.
  ToolResult runReadOnly(const std::vector<std::string>& arguments, const std::filesystem::path& directory = {}) {
    const std::string outPath = (dir_.path() / "out.txt").string(), errPath = (dir_.path() / "err.txt").string();
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out, 1);
      ::dup2(err, 2);
      int none = ::open("/dev/null", O_RDONLY);
      ::dup2(none, 0);
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(kCannotRun);
      const std::filesystem::path in = directory.empty() ? dir_.path() : directory;
      if (::chdir(in.c_str()) != 0 || ::access(VEXLOR_DATA_TOOL, X_OK) != 0) ::_exit(kCannotRun);
      std::vector<char*> argv{const_cast<char*>(VEXLOR_DATA_TOOL)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(VEXLOR_DATA_TOOL, argv.data());
      ::_exit(kCannotRun);
    }
    ::close(out);
    ::close(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outPath), readFile(errPath)};
  }


  TempDir dir_;
};

}  // namespace vx::testing
