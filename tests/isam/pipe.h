// A pipe between a test and the child process it forks: small numbers one way.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

namespace vx::testing {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void send(int32_t value) { (void)!::write(fds_[1], &value, sizeof value); }
  // The next value, or -1 when none arrives in time.
  int32_t receive(int timeoutMs = 10000) {
    pollfd p{fds_[0], POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return -1;
    int32_t value = -1;
    if (::read(fds_[0], &value, sizeof value) != sizeof value) return -1;
    return value;
  }

 private:
  int fds_[2];
};

}  // namespace vx::testing
