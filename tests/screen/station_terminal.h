// A headless terminal on which another station acts (a test's own function)
// the first time the program waits for a key with a given number of keys of
// its script left.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "platform/screen/headless_terminal.h"

namespace vx::testing {

class StationTerminal : public screen::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void actWhenKeysLeft(std::size_t keys, std::function<void()> act) {
    actAt_ = keys;
    act_ = std::move(act);
  }
  int readKey(int timeoutMs) override {
    if (act_ && keysLeft() == actAt_) std::exchange(act_, nullptr)();
    return HeadlessTerminal::readKey(timeoutMs);
  }

 private:
  std::size_t actAt_ = 0;
  std::function<void()> act_;
};

}  // namespace vx::testing
