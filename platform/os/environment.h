// Environment variables.
#pragma once

#include <optional>
#include <string>

namespace vx::os {

// The value of the variable, or nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace vx::os
