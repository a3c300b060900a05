// Where the program finds a file that comes with it rather than with the data
// (the help file): in the current directory, then beside the executable, then
// in the directory it was installed to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::os {

// The path of the running executable (/proc/self/exe); empty when unknown.
std::string executablePath();

// ".", the directory of `executable` and `installedDirectory`, in that order;
// an empty executable or installed directory is left out.
std::vector<std::string> programFileDirectories(std::string_view executable, std::string_view installedDirectory);

// The first of directory/name that is a file; empty when none is.
std::string findProgramFile(std::string_view name, const std::vector<std::string>& directories);

}  // namespace vx::os
