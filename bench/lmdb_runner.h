#pragma once

#include <filesystem>
#include <memory>

#include "bench/runner.h"

namespace vx::bench {

// LMDB in a directory of its own: the records by position, and one database
// per key of BUSINESS.
std::unique_ptr<Runner> makeLmdbRunner(const std::filesystem::path& directory);

}  // namespace vx::bench
