// The command line of vexlor: --help, --version, -C DIR and --collation NAME.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

inline constexpr int kExitBadCommandLine = 2;

struct CommandLine {
  std::string directory;      // -C: the directory of the data files, empty for the current one
  std::string collation;      // --collation: the key order of a directory's first files, empty for the default
  std::optional<int> exitNow;  // the program ends with this code without opening the terminal
};

// Reads the arguments. --help and --version are written to out (exit code
// 0); an unknown option or argument, also beside them, is said on err in one
// line that points to --help (exit code 2).
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Makes DIR the current directory; false, said on err, when it cannot be.
bool enterDirectory(const std::string& directory, std::ostream& err);
