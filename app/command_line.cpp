/*
 * Turns the arguments into a CommandLine and, as a separate step, changes into the data directory.
 * Parsing touches nothing but the two streams: help, version or an error is written there, and a
 * set exitNow tells the caller to end with that code. An unset exitNow means that directory and
 * collation can be used, the collation name having been looked up when one was given.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "build_info.h"
#include "platform/isam/collation.h"
#include "platform/os/usage_error.h"

namespace {

// Every line of the help within 80 columns.
constexpr char kDescription[] =
    "A full-screen address book for the terminal: business and personal\n"
    "contacts with their phones and on-line services, the House, the Senate\n"
    "and the Executive branch, mailing labels and Rolodex cards.\n";
constexpr char kFooter[] =
    "The data files are kept in the current directory, or in DIR. F1 shows\n"
    "help in every window. --collation orders the keys of a directory whose\n"
    "first files are being made (by default $VEXLOR_COLLATION, else und, the\n"
    "root order); a directory keeps the order it was made with.\n"
    "\n"
    "Exit codes: 0 normally; the file manager's error code when a data file\n"
    "could not be opened after it was created; 46 keys that cannot be\n"
    "rebuilt; 47 an invalid record declaration; 2 a bad command line.";
constexpr int kOptionColumn = 16;

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  CLI::App app{kDescription, "vexlor"};
  app.footer(kFooter);
  app.get_formatter()->column_width(kOptionColumn);
  // Flags, not CLI11's callbacks, so that an unknown argument after them is
  // still refused: the whole command line is read before anything is done.
  bool help = false;
  bool version = false;
  // Called without a name this takes away CLI11's own help flag, which would end the parse by an
  // exception and clash with the -h,--help added next.
  app.set_help_flag();
  app.add_flag("-h,--help", help, "Show this help and exit");
  app.add_flag("--version", version, "Show the version and exit");
  app.add_option("-C", line.directory, "Work on the data files of DIR")->option_text("DIR");
  app.add_option("--collation", line.collation, "Key order of a new directory: und, sv, de ...")
      ->option_text("NAME");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    err << vx::os::usageErrorLine("vexlor", app, error) << "\n";
    line.exitNow = kExitBadCommandLine;
    return line;
  }
  const vx::isam::Collation* collation = nullptr;
  // The name is looked up only when the run would go on: --help beside an unknown collation still
  // prints the help and gives 0.
  if (!help && !version && !line.collation.empty() && !vx::isam::Collation::named(line.collation, &collation).isOk()) {
    err << "vexlor: no collation is known by the name " << line.collation << "\n";
    line.exitNow = kExitBadCommandLine;
    return line;
  }
  // Help wins when both flags are given.
  if (help) {
    out << app.help();
    line.exitNow = 0;
  } else if (version) {
    out << "vexlor " << vx::build::kVersion << "\n";
    line.exitNow = 0;
  }
  return line;
}

bool enterDirectory(const std::string& directory, std::ostream& err) {
  // The change holds for the whole process, so relative paths used afterwards start from DIR.
  if (chdir(directory.c_str()) == 0) return true;
  err << "vexlor: cannot change to directory " << directory << ": " << std::strerror(errno) << "\n";
  return false;
}
