/*
 * Turns the program's arguments into a CommandLine value and moves the process into the directory
 * of the data files. parseCommandLine does not end the process itself: it leaves an exit code in
 * exitNow, which main looks at before it calls enterDirectory and opens the terminal.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "build_info.h"

namespace {

constexpr char kDescription[] =
    "A full-screen address book for the terminal: business and personal contacts with their phones and\n"
    "on-line services, the House, the Senate and the Executive branch, mailing labels and Rolodex cards.\n";
constexpr char kFooter[] =
    "The data files are kept in the current directory, or in DIR. F1 shows help in every window.\n"
    "Exit codes: 0 normally; the file manager's error code when a data file could not be opened after\n"
    "it was created; 46 keys that cannot be rebuilt; 47 an invalid record declaration; 2 a bad command\n"
    "line.";

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  CLI::App app{kDescription, "vexlor"};
  app.footer(kFooter);
  app.set_version_flag("--version", "vexlor " + std::string(vx::build::kVersion), "Show the version and exit");
  app.add_option("-C", line.directory, "Work on the data files of DIR instead of the current directory")
      ->option_text("DIR");
  // CLI11 signals --help and --version by throwing types derived from ParseError, so their
  // handlers must stand before the one for ParseError; otherwise both would end with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    line.exitNow = app.exit(help, out, err);
  } catch (const CLI::CallForVersion& version) {
    line.exitNow = app.exit(version, out, err);
  } catch (const CLI::ParseError& error) {
    err << "vexlor: " << error.what() << "\n\n" << app.help();
    line.exitNow = kExitBadCommandLine;
  }
  return line;
}

bool enterDirectory(const std::string& directory, std::ostream& err) {
  // The change holds for the whole process, so relative file names used afterwards are looked up
  // in the new directory.
  if (chdir(directory.c_str()) == 0) return true;
  err << "vexlor: cannot change to directory " << directory << ": " << std::strerror(errno) << "\n";
  return false;
}
