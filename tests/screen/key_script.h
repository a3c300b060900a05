// A key script written as text and key codes: Keys() << sc::kTab << "ann".
#pragma once

#include <string_view>
#include <vector>

#include "platform/screen/headless_terminal.h"

namespace vx::testing {

struct Keys {
  std::vector<screen::KeyStep> steps;
  Keys& operator<<(std::string_view utf8) {
    for (const screen::KeyStep& step : screen::textKeys(utf8)) steps.push_back(step);
    return *this;
  }
  Keys& operator<<(int code) {
    steps.push_back(screen::KeyStep{code});
    return *this;
  }
  Keys& operator<<(const Keys& more) {
    steps.insert(steps.end(), more.steps.begin(), more.steps.end());
    return *this;
  }
};

}  // namespace vx::testing
