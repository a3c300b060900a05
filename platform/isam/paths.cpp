/*
 * Joins and splits paths at '/' alone; an empty directory leaves the name bare, and a trailing
 * slash is not doubled.
 */
#include "platform/isam/paths.h"

namespace vx::isam {

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vx::isam
