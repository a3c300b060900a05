// A fresh directory for one test, made current while the test runs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace vx::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("vexlor-data-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
    // Must be read before the change below, or the destructor would have no way back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    // Steps out first, so that the process is not left in a directory that no longer exists.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The error_code overload reports failure without a filesystem_error, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace vx::testing
