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
  const InstalledDirectory installed{"../share/vexlor", "/usr/share/vexlor"};
  EXPECT_EQ(programFileDirectories("/opt/vx/bin/vexlor", installed),
            (Dirs{".", "/opt/vx/bin", "/opt/vx/bin/../share/vexlor", "/usr/share/vexlor"}));
  EXPECT_EQ(programFileDirectories("vexlor", installed), (Dirs{".", "/usr/share/vexlor"}));
  EXPECT_EQ(programFileDirectories("", {}), (Dirs{"."}));
  EXPECT_EQ(fs::path(executablePath()).filename(), "os_tests");
}

// An installed tree moved away from where it was configured to go: its help
// file is found from the executable all the same.
TEST(ProgramFiles, TheFirstDirectoryHoldingTheFileWins) {
  struct Case {
    const char* what;
    std::vector<const char*> holders;  // the directories that hold VEXLOR.HLP
    std::string found;
  };
  const Case cases[] = {
      {"everywhere: the current directory", {".", "prefix/bin", "prefix/share/vexlor", "configured"},
       "./VEXLOR.HLP"},
      {"beside the executable", {"prefix/bin", "prefix/share/vexlor", "configured"}, "prefix/bin/VEXLOR.HLP"},
      {"in the installed tree", {"prefix/share/vexlor", "configured"}, "prefix/bin/../share/vexlor/VEXLOR.HLP"},
      {"only where it was configured to go", {"configured"}, "configured/VEXLOR.HLP"},
      {"nowhere", {}, ""},
  };
  for (const Case& c : cases) {
    vx::testing::TempDir dir;
    for (const char* holder : {"prefix/bin", "prefix/share/vexlor", "configured"}) fs::create_directories(holder);
    for (const char* holder : c.holders) std::ofstream(fs::path(holder) / "VEXLOR.HLP") << ":topic MainMenu\n";
    const std::vector<std::string> directories =
        programFileDirectories("prefix/bin/vexlor", {"../share/vexlor", "configured"});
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
