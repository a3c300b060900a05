/*
 * Appends a block of fixed size to one file and syncs it, over and over, throwing at the first
 * failure. The constructor does the setup, including the sync of the directory entry, so commits
 * is left with little but the writes and syncs.
 */
#include "bench/sync_limit.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vx::bench {
namespace {

void syncDirectory(const std::filesystem::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) throw std::runtime_error("limit: cannot sync its directory");
}

}  // namespace

SyncLimit::SyncLimit(const std::filesystem::path& directory, std::size_t bytesPerCommit)
    : bytesPerCommit_(bytesPerCommit) {
  std::filesystem::create_directories(directory);
  std::filesystem::path path = directory / "limit.dat";
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("limit: cannot create its file");
  syncDirectory(directory);  // so that the file itself is there to stay before the first commit
}

SyncLimit::~SyncLimit() { ::close(fd_); }

void SyncLimit::commits(int count) {
  // Filled once, ahead of the loop, so the commits share it.
  std::vector<char> bytes(bytesPerCommit_, 'x');
  for (int i = 0; i < count; ++i) {
    // A short write counts as a failure too, and then no sync is tried.
    if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd_) != 0) {
      throw std::runtime_error("limit: cannot append");
    }
  }
}

}  // namespace vx::bench
