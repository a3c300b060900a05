// Where the program's own files are found: the current directory, beside the
// executable, then the installed data directory.
#include "platform/os/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/data/temp_dir.h"

namespace vx::os {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFiles, TheDirectoriesInTheirOrder) {
  using Dirs = std::vector<std::string>;
  EXPECT_EQ(programFileDirectories("/opt/vx/bin/vexlor", "/usr/share/vexlor"),
            (Dirs{".", "/opt/vx/bin", "/usr/share/vexlor"}));
  EXPECT_EQ(programFileDirectories("vexlor", "/usr/share/vexlor"), (Dirs{".", "/usr/share/vexlor"}));
  EXPECT_EQ(programFileDirectories("", ""), (Dirs{"."}));
  EXPECT_EQ(fs::path(executablePath()).filename(), "os_tests");
}

TEST(ProgramFiles, TheFirstDirectoryHoldingTheFileWins) {
  struct Case {
    const char* what;
    std::vector<const char*> holders;  // the directories that hold VEXLOR.HLP
    std::string found;
  };
  const Case cases[] = {
      {"everywhere: the current directory", {".", "bin", "share"}, "./VEXLOR.HLP"},
      {"beside the executable and installed", {"bin", "share"}, "bin/VEXLOR.HLP"},
      {"only installed", {"share"}, "share/VEXLOR.HLP"},
      {"nowhere", {}, ""},
  };
  for (const Case& c : cases) {
    vx::testing::TempDir dir;
    fs::create_directories("bin");
    fs::create_directories("share");
    for (const char* holder : c.holders) std::ofstream(fs::path(holder) / "VEXLOR.HLP") << ":topic MainMenu\n";
    const std::vector<std::string> directories = programFileDirectories("bin/vexlor", "share");
    EXPECT_EQ(findProgramFile("VEXLOR.HLP", directories), c.found) << c.what;
  }
}

TEST(ProgramFiles, ADirectoryOfThatNameIsPassedOver) {
  vx::testing::TempDir dir;
  fs::create_directories("VEXLOR.HLP");
  fs::create_directories("share");
  std::ofstream("share/VEXLOR.HLP") << ":topic MainMenu\n";
  EXPECT_EQ(findProgramFile("VEXLOR.HLP", {".", "share"}), "share/VEXLOR.HLP");
}

}  // namespace
}  // namespace vx::os
