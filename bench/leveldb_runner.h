#pragma once

#include <filesystem>
#include <memory>

#include "bench/runner.h"

namespace vx::bench {

// LevelDB in a directory of its own: one key per record and one entry per
// key of BUSINESS, each kind of key under a prefix byte of its own.
std::unique_ptr<Runner> makeLeveldbRunner(const std::filesystem::path& directory);

}  // namespace vx::bench
