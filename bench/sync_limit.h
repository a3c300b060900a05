// The physical limit of a durable add: the same bytes appended to one file
// and their data synced (fdatasync), once per add.
#pragma once

#include <cstddef>
#include <filesystem>

namespace vx::bench {

class SyncLimit {
 public:
  SyncLimit(const std::filesystem::path& directory, std::size_t bytesPerCommit);
  ~SyncLimit();
  SyncLimit(const SyncLimit&) = delete;
  SyncLimit& operator=(const SyncLimit&) = delete;

  void commits(int count);

 private:
  int fd_ = -1;
  std::size_t bytesPerCommit_;
};

}  // namespace vx::bench
