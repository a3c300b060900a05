/*
 * Lists, totals and syncs the regular files directly inside one directory; subdirectories are not
 * entered. A file that vanishes after it was listed is no error: filesIn leaves it out and
 * syncFilesIn moves on.
 */
#include "bench/store_files.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace vx::bench {

FileSizes filesIn(const std::filesystem::path& directory) {
  FileSizes files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::error_code gone;  // a store may remove a file meanwhile (LevelDB after a compaction)
    uintmax_t size = entry.is_regular_file() ? entry.file_size(gone) : 0;
    if (entry.is_regular_file() && !gone) files.emplace_back(entry.path().filename().string(), size);
  }
  // Directory iteration has no set order; the pairs sort by name first.
  std::sort(files.begin(), files.end());
  return files;
}

uintmax_t totalSize(const FileSizes& files) {
  uintmax_t total = 0;
  for (const auto& file : files) total += file.second;
  return total;
}

void syncFilesIn(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile: nothing left to sync
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    // The result is kept in synced so that the descriptor is closed before a failure throws.
    if (fd >= 0) ::close(fd);
    if (!synced) throw std::runtime_error("cannot sync " + entry.path().filename().string());
  }
}

}  // namespace vx::bench
