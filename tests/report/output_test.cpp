// Where a report goes: a file, a port mapped to a file, a device or a
// command, and the fallback to LPT1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/print_server.h"
#include "tests/report/scoped_environment.h"

namespace vx::report {
namespace {

using testing::readFile;

const Item kLine[] = {text(1, 1, "Café"), control(2, 1, "FORMFEED")};
const Band kBands[] = {{2, kLine}};
const ReportDefinition kDefinition{"GENERIC PRINTER", 0, nullptr, nullptr, kBands};
const std::string kPrinted = "Café\n\f";

void writeFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

class OutputTest : public ::testing::Test {
 protected:
  OutputTest() {
    for (const char* port : {"VEXLOR_LPT1", "VEXLOR_LPT2", "VEXLOR_LPT3", "VEXLOR_LPT4"}) env_.unset(port);
    // No print server: LPT1 is /dev/lp0 unless a test maps it.
    env_.set("CUPS_SERVER", (dir_.path() / "no-print-server.sock").string());
  }

  // Opens the report on the name, prints its band once and closes it.
  bool print(const std::string& name) {
    Report report(kDefinition);
    if (!report.open(name)) {
      error_ = report.error();
      return false;
    }
    bool printed = report.printBand(1) && report.close();
    error_ = report.error();
    return printed;
  }

  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
  std::string error_;
};

TEST_F(OutputTest, AFileIsCreatedAndAnExistingOneEmptied) {
  ASSERT_TRUE(print("labels.txt")) << error_;
  EXPECT_EQ(readFile("labels.txt"), kPrinted);
  writeFile("old.txt", "a much longer text that was there before\n");
  ASSERT_TRUE(print("old.txt  ")) << "the trailing blanks of the field are padding";
  EXPECT_EQ(readFile("old.txt"), kPrinted);
}

TEST_F(OutputTest, APortMappedToAFileCollectsWhatIsSent) {
  env_.set("VEXLOR_LPT2", "printer.out");
  writeFile("printer.out", "before\n");
  ASSERT_TRUE(print("LPT2")) << error_;
  ASSERT_TRUE(print("lpt2")) << error_;
  EXPECT_EQ(readFile("printer.out"), "before\n" + kPrinted + kPrinted);
  EXPECT_FALSE(std::ifstream("LPT2").good()) << "a port name is not a file";
}

TEST_F(OutputTest, ANameThatOnlyLooksLikeAPortIsAFile) {
  env_.set("VEXLOR_LPT1", "printer.out");
  ASSERT_TRUE(print("LPTX")) << error_;
  ASSERT_TRUE(print("LPT5")) << error_;
  EXPECT_EQ(readFile("LPTX"), kPrinted);
  EXPECT_EQ(readFile("LPT5"), kPrinted);
  EXPECT_EQ(readFile("printer.out"), "");
}

TEST_F(OutputTest, ACommandReceivesTheBytesOnItsInput) {
  env_.set("VEXLOR_COM2", "| cat > received.out");
  ASSERT_TRUE(print("COM2")) << error_;
  EXPECT_EQ(readFile("received.out"), kPrinted);
}

TEST_F(OutputTest, AFailingCommandIsReportedWithWhatItSaid) {
  env_.set("VEXLOR_LPT3", "|cat >/dev/null; echo out of paper >&2; exit 3");
  EXPECT_FALSE(print("LPT3"));
  EXPECT_EQ(error_, "LPT3 (command \"cat >/dev/null; echo out of paper >&2; exit 3\") ended with exit status 3: "
                    "out of paper");
  env_.set("VEXLOR_LPT3", "|cat >/dev/null; kill -9 $$");
  EXPECT_FALSE(print("LPT3"));
  EXPECT_EQ(error_, "LPT3 (command \"cat >/dev/null; kill -9 $$\") was ended by signal 9");
}

// SIGPIPE would end the program; the write fails instead.
TEST_F(OutputTest, ACommandThatStopsReadingFailsTheWrite) {
  env_.set("VEXLOR_LPT4", "|exit 0");
  const std::string wide(200, 'x');
  const Item items[] = {field(1, 1, 1)};
  const Band bands[] = {{1, items}};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, bands};
  Report report(definition);
  report.bind({std::span<const char>(wide.data(), wide.size())});
  ASSERT_TRUE(report.open("LPT4")) << report.error();
  bool failed = false;
  for (int i = 0; i < 10000 && !failed; ++i) failed = !report.printBand(1);
  ASSERT_TRUE(failed) << "2 MB went into a pipe nobody reads";
  EXPECT_EQ(report.error(), "Cannot write to LPT4 (command \"exit 0\"): nothing reads the output any more");
  EXPECT_TRUE(report.close()) << "the command itself ended well: " << report.error();
}

TEST_F(OutputTest, ABlankNameOrAFileThatCannotBeCreatedGoesToLpt1) {
  env_.set("VEXLOR_LPT1", (dir_.path() / "lpt1.out").string());
  ASSERT_TRUE(print("")) << error_;
  ASSERT_TRUE(print("        ")) << error_;
  ASSERT_TRUE(print("no/such/directory/labels.txt")) << error_;
  ASSERT_TRUE(print(".")) << error_;
  EXPECT_EQ(readFile("lpt1.out"), kPrinted + kPrinted + kPrinted + kPrinted);
}

TEST_F(OutputTest, WhenTheFallbackFailsTooOpenSaysBoth) {
  env_.set("VEXLOR_LPT1", "/dev/vexlor-no-such-printer");
  EXPECT_FALSE(print("no/such/directory/labels.txt"));
  EXPECT_EQ(error_,
            "Cannot create file \"no/such/directory/labels.txt\": No such file or directory, and the default "
            "printer failed too: Cannot open LPT1 (/dev/vexlor-no-such-printer): No such file or directory");
  EXPECT_FALSE(print(""));
  EXPECT_EQ(error_, "Cannot open LPT1 (/dev/vexlor-no-such-printer): No such file or directory");
}

TEST_F(OutputTest, AFullDiskIsNamed) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not there";
  env_.set("VEXLOR_LPT2", "/dev/full");
  EXPECT_FALSE(print("LPT2"));
  EXPECT_EQ(error_, "Cannot write to LPT2 (/dev/full): the disk is full");
}

TEST_F(OutputTest, APortThatIsNotThereFailsTheOpen) {
  env_.set("VEXLOR_LPT2", "/dev/vexlor-no-such-printer");
  EXPECT_FALSE(print("LPT2"));
  EXPECT_EQ(error_, "Cannot open LPT2 (/dev/vexlor-no-such-printer): No such file or directory");
  EXPECT_FALSE(std::ifstream("/dev/vexlor-no-such-printer").good()) << "a device is never created";
}

}  // namespace
}  // namespace vx::report
