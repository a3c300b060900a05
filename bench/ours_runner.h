#pragma once

#include <filesystem>
#include <memory>

#include "bench/runner.h"

namespace vx::bench {

// Our keyed file manager on BUSINESS, in a directory of its own.
std::unique_ptr<Runner> makeOursRunner(const std::filesystem::path& directory);

}  // namespace vx::bench
