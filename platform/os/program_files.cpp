/*
 * The list of directories is put together without looking at the disk; only the search tests for
 * the file, and the first hit wins.
 */
#include "platform/os/program_files.h"

#include <filesystem>
#include <system_error>

#include "platform/os/files.h"

namespace vx::os {

std::string executablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::vector<std::string> programFileDirectories(std::string_view executable, InstalledDirectory installed) {
  std::vector<std::string> directories{"."};
  std::filesystem::path beside = std::filesystem::path(executable).parent_path();
  // A bare name such as "vexlor" has no parent path, so neither this directory nor the one seen
  // from it is added.
  if (!beside.empty()) {
    directories.push_back(beside.string());
    if (!installed.fromExecutable.empty()) directories.push_back((beside / installed.fromExecutable).string());
  }
  if (!installed.configured.empty()) directories.emplace_back(installed.configured);
  return directories;
}

std::string findProgramFile(std::string_view name, const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    // An absolute name replaces the directory in this join, so it is tested as it stands.
    std::string path = (std::filesystem::path(directory) / name).string();
    if (fileExists(path)) return path;
  }
  return {};
}

}  // namespace vx::os
