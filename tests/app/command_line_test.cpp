// The command line: --help, --version, -C DIR and what is refused, read by
// parseCommandLine and run as the real program without a terminal.
#include "app/command_line.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_info.h"
#include "tests/data/temp_dir.h"

namespace {

// Each row is parsed inside the test's own process, with string streams in place of the program's
// output. Options are judged together: --version with --bogus gives only the refusal, so printing
// has to wait until the whole line is read.
TEST(CommandLine, WhatEachArgumentDoes) {
  struct Case {
    std::vector<const char*> arguments;
    // No value means the program is to go on and start; 0 follows help or version, 2 a command
    // line that is refused.
    std::optional<int> exitNow;
    std::string directory;
    std::string out;  // a part of standard output, "" for none at all
    std::string err;  // a part of standard error, "" for none at all
  };
  // Built from the same constant as the program's build, so a new version number needs no change
  // here.
  const std::string version = "vexlor " + std::string(vx::build::kVersion) + "\n";
  const Case cases[] = {
      {{}, std::nullopt, "", "", ""},
      {{"-C", "data"}, std::nullopt, "data", "", ""},
      {{"--help"}, 0, "", "Usage: vexlor [OPTIONS]", ""},
      {{"-h"}, 0, "", "-C DIR", ""},
      {{"--version"}, 0, "", version, ""},
      // One line, and nothing done, whatever comes with it.
      {{"--bogus"}, 2, "", "", "vexlor: unknown option --bogus (try --help)\n"},
      {{"--version", "--bogus"}, 2, "", "", "vexlor: unknown option --bogus (try --help)\n"},
      {{"--help", "-x"}, 2, "", "", "vexlor: unknown option -x (try --help)\n"},
      {{"stray"}, 2, "", "", "vexlor: unexpected argument stray (try --help)\n"},
      {{"--version", "stray"}, 2, "", "", "vexlor: unexpected argument stray (try --help)\n"},
      {{"-C"}, 2, "", "", "vexlor: option -C needs a value (try --help)\n"},
      {{"--collation", "sv"}, std::nullopt, "", "", ""},
      {{"--collation", "xx-nonesuch"}, 2, "", "", "vexlor: no collation is known by the name xx-nonesuch\n"},
  };
  for (const Case& c : cases) {
    // The program's name comes first, as in main, and is counted: "-C data" is passed with a count
    // of 3. No null pointer ends the array, so the parser must go by the count.
    std::vector<const char*> argv{"vexlor"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    const std::string what = argv.size() > 1 ? argv[1] : "(none)";
    EXPECT_EQ(line.exitNow, c.exitNow) << what;
    EXPECT_EQ(line.directory, c.directory) << what;
    // An empty expectation needs its own branch: find("") succeeds in any text, so it would let
    // unwanted output pass.
    if (c.out.empty()) {
      EXPECT_EQ(out.str(), "") << what;
    } else {
      EXPECT_NE(out.str().find(c.out), std::string::npos) << what << ": " << out.str();
    }
    // Compared whole, so a refusal must be exactly its one message with the newline.
    EXPECT_EQ(err.str(), c.err) << what;
  }
}

TEST(CommandLine, TheHelpFitsEightyColumns) {
  std::vector<const char*> argv{"vexlor", "--help"};
  std::ostringstream out;
  std::ostringstream err;
  parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  std::istringstream lines(out.str());
  // getline drops the newline, so a line of exactly 80 characters passes. Empty help would run no
  // check here; the usage row of the test above covers that case.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as empty text, not as a failure.
std::string readFile(const std::string& name) {
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program with no terminal to open: its input and output are files.
ProgramRun runProgram(const std::string& arguments) {
  // The quotes keep a program path with blanks in one piece, while the arguments are left for the
  // shell to split. Both output files have relative names, so a caller needs its temporary
  // directory first.
  const std::string command =
      std::string("'") + VEXLOR_PROGRAM + "' " + arguments + " < /dev/null > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  // The exit code can be taken from the status only after a normal exit; -1 matches none of the
  // expected codes.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile("out.txt"), readFile("err.txt")};
}

TEST(CommandLine, HelpAndVersionNeedNoTerminal) {
  vx::testing::TempDir dir;
  ProgramRun help = runProgram("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: vexlor [OPTIONS]"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
  ProgramRun version = runProgram("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "vexlor " + std::string(vx::build::kVersion) + "\n");
}

TEST(CommandLine, ADirectoryThatCannotBeEnteredAndAnUnknownOptionExitWith2) {
  vx::testing::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program runs.
  std::ofstream("plain-file") << "not a directory\n";
  struct Case {
    const char* arguments;
    const char* err;
  };
  // Each message ends in the system's own reason, which tells a missing name from one that is no
  // directory.
  const Case cases[] = {
      {"-C no-such-dir", "vexlor: cannot change to directory no-such-dir: No such file or directory\n"},
      {"-C plain-file", "vexlor: cannot change to directory plain-file: Not a directory\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  // The refusal seen through the real program: no version is printed before it.
  ProgramRun unknown = runProgram("--version --colour");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, "vexlor: unknown option --colour (try --help)\n");
  EXPECT_EQ(unknown.out, "");
}

// A set caught between its old and its new files would look missing and be made anew.
TEST(CommandLine, AnUpgradeUnderWayKeepsTheProgramOutOfItsDirectory) {
  vx::testing::TempDir dir;
  std::filesystem::create_directory("data");
  std::ofstream("data/UPGRADE.STATE") << "under way\n";
  ProgramRun run = runProgram("-C data");
  // Code 1 sets this state apart from the 2 of a bad command line or directory.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vexlor: an upgrade is under way in data: run vexlor-data upgrade\n");
  EXPECT_EQ(run.out, "");
  // The marker must still be the only entry, so the program made no data file. out.txt and err.txt
  // lie beside "data", not in it, and do not disturb the listing.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator("data"), {}),
            std::vector<std::filesystem::path>{std::filesystem::path("data") / "UPGRADE.STATE"});
}

}  // namespace
