// Where the program finds a file that comes with it rather than with the data
// (the help file): in the current directory, then beside the executable, then
// in the directory it was installed to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::os {

// The directory an installed program keeps its files in: as seen from the
// directory of its executable ("../share/vexlor"), which holds wherever the
// installed tree was put, and as configured ("/usr/local/share/vexlor").
struct InstalledDirectory {
  std::string_view fromExecutable;
  std::string_view configured;
};

// The path of the running executable (/proc/self/exe); empty when unknown.
std::string executablePath();

// ".", the directory of `executable`, the installed directory seen from it,
// and the configured one, in that order; what is empty is left out.
std::vector<std::string> programFileDirectories(std::string_view executable, InstalledDirectory installed);

// The first of directory/name that is a file; empty when none is.
std::string findProgramFile(std::string_view name, const std::vector<std::string>& directories);

}  // namespace vx::os
