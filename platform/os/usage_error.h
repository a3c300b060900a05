// The one line a program says for a command line it cannot take: CLI11's
// error in the programs' own words, and where to look for more. The whole
// help is for --help; a mistyped option should not scroll it past.
//
//   vexlor: unknown option --bogus (try --help)
//   vexlor-data: unexpected argument extra (try vexlor-data load --help)
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace vx::os {

// The arguments the parse could not place, from the program and from each
// of its sub-commands that was given.
inline std::vector<std::string> unplacedArguments(const CLI::App& app) {
  std::vector<std::string> unplaced = app.remaining();
  for (const CLI::App* sub : app.get_subcommands()) {
    for (const std::string& argument : unplacedArguments(*sub)) unplaced.push_back(argument);
  }
  return unplaced;
}

inline std::string usageErrorLine(const std::string& program, const CLI::App& app, const CLI::ParseError& error) {
  std::string help = "--help";
  std::string commands;  // the innermost command given, with those around it
  for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().back();
    commands += at->get_name() + " ";
  }
  if (!commands.empty()) help = commands + "--help";
  std::string line = program + ": ";
  const std::vector<std::string> unplaced = unplacedArguments(app);
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !unplaced.empty()) {
    const std::string& first = unplaced.front();
    line += (first.size() > 1 && first[0] == '-' ? "unknown option " : "unexpected argument ") + first;
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && what.find(':') != std::string::npos) {
    line += "option " + what.substr(0, what.find(':')) + " needs a value";  // CLI11: "-C: 1 required TEXT missing"
  } else {
    line += what;
  }
  return line + " (try " + (help == "--help" ? help : program + " " + help) + ")";
}

}  // namespace vx::os
