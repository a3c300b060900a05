// Another station on the same data files: a process of its own, with files
// and buffers of its own (the inherited ones share this process's locks and
// must not be touched there), doing one piece of work.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/isam/keyed_file.h"

namespace vx::forms::testing {

// One data file as the other station has it open.
class StationFile {
 public:
  explicit StationFile(const vx::isam::FileDecl& decl)
      : record_(decl.recordLength), memo_(decl.memoLength, ' '),
        file_(decl, record_.data(), decl.memoLength > 0 ? memo_.data() : nullptr) {
    file_.open(0x42);
  }
  template <typename Record>
  Record& record() {
    return *reinterpret_cast<Record*>(record_.data());
  }
  vx::isam::KeyedFile& file() { return file_; }
  vx::isam::Key key(int number) { return {&file_, number}; }

 private:
  std::vector<uint8_t> record_;
  std::vector<char> memo_;
  vx::isam::KeyedFile file_;
};

// Runs the work in a forked process and waits for it; the work's result is
// the process's exit code (-1 when it did not end normally).
inline int atOtherStation(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As atOtherStation, without waiting: for work that waits on the test.
inline pid_t startOtherStation(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  return child;
}

inline int endOf(pid_t station) {
  int status = 0;
  ::waitpid(station, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vx::forms::testing
