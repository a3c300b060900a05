// The files of one store's directory: their sizes, and syncing them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vx::bench {

using FileSizes = std::vector<std::pair<std::string, uintmax_t>>;

// Every regular file of the directory, by name, with its size.
FileSizes filesIn(const std::filesystem::path& directory);
uintmax_t totalSize(const FileSizes& files);

// Puts every file of the directory on disk (fsync), so that later timed work
// does not pay for writes that untimed work left in the page cache.
void syncFilesIn(const std::filesystem::path& directory);

}  // namespace vx::bench
