// Names of files in a directory.
#pragma once

#include <string>

namespace vx::isam {

std::string joinPath(const std::string& directory, const std::string& name);
std::string baseName(const std::string& path);

}  // namespace vx::isam
