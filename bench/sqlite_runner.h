#pragma once

#include <filesystem>
#include <memory>

#include "bench/runner.h"

namespace vx::bench {

// SQLite with the same schema, in a directory of its own.
std::unique_ptr<Runner> makeSqliteRunner(const std::filesystem::path& directory);

}  // namespace vx::bench
