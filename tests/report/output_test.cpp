// Where a report goes: a file, a port mapped to a file, a device or a
// command, and the fallback to LPT1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/print_server.h"
#include "tests/report/scoped_environment.h"

namespace vx::report {
namespace {

using testing::readFile;

const Item kLine[] = {text(1, 1, "Caf\x82"), control(2, 1, "FORMFEED")};
const Band kBands[] = {{2, kLine}};
const ReportDefinition kDefinition{"GENERIC PRINTER", 0, nullptr, nullptr, kBands};
const std::string kPrinted = "Café\n\f";

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the content is in the file before the test goes on to print.
void writeFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Base of the tests that send one small report to a name. Each test maps the ports it needs
// through env_, calls print() and then looks at the files and at error_.
class OutputTest : public ::testing::Test {
 protected:
  OutputTest() {
    // Settings from the surrounding environment would send the output somewhere else, so the tests
    // start with no LPT port mapped.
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
    // When the band fails, close() is skipped and the error stays that of the print. When it
    // succeeds, close() can still fail, as with a command that ends badly, so both count.
    bool printed = report.printBand(1) && report.close();
    // The report is local to this method; its message has to be copied before it goes away.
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
  // The old text is longer than the report, so a file that was overwritten but not emptied would
  // show its tail.
  writeFile("old.txt", "a much longer text that was there before\n");
  ASSERT_TRUE(print("old.txt  ")) << "the trailing blanks of the field are padding";
  EXPECT_EQ(readFile("old.txt"), kPrinted);
}

// A mapped file is appended to, whereas a file opened by its own name is emptied. Two separate
// opens therefore leave the old line and two copies. The second print also shows that the case of
// the port name does not matter.
TEST_F(OutputTest, APortMappedToAFileCollectsWhatIsSent) {
  env_.set("VEXLOR_LPT2", "printer.out");
  writeFile("printer.out", "before\n");
  ASSERT_TRUE(print("LPT2")) << error_;
  ASSERT_TRUE(print("lpt2")) << error_;
  EXPECT_EQ(readFile("printer.out"), "before\n" + kPrinted + kPrinted);
  EXPECT_FALSE(std::ifstream("LPT2").good()) << "a port name is not a file";
}

// LPTX is a file; COM9 has a port's form, and is a port this machine has
// not: refused, as a missing device is, and no file of that name is made.
TEST_F(OutputTest, ANameThatOnlyLooksLikeAPortIsAFileAndAMissingPortIsNone) {
  env_.set("VEXLOR_LPT1", "printer.out");
  ASSERT_TRUE(print("LPTX")) << error_;
  EXPECT_EQ(readFile("LPTX"), kPrinted);
  for (const char* name : {"LPT5", "com9", "LPT0"}) {
    EXPECT_FALSE(print(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
  EXPECT_EQ(error_, "Cannot open LPT0: no such port");
  EXPECT_EQ(readFile("printer.out"), "") << "no fallback to LPT1";
}

TEST_F(OutputTest, ACommandReceivesTheBytesOnItsInput) {
  // The bar marks a command, and the blank after it is allowed. The file is read right after
  // print(), so close() may return only when the command has finished.
  env_.set("VEXLOR_COM2", "| cat > received.out");
  ASSERT_TRUE(print("COM2")) << error_;
  EXPECT_EQ(readFile("received.out"), kPrinted);
}

TEST_F(OutputTest, AFailingCommandIsReportedWithWhatItSaid) {
  // The command reads all its input first, so the writes succeed and the failure comes from the
  // exit status alone. What it wrote to its error output ends the message.
  env_.set("VEXLOR_LPT3", "|cat >/dev/null; echo out of paper >&2; exit 3");
  EXPECT_FALSE(print("LPT3"));
  EXPECT_EQ(error_, "LPT3 (command \"cat >/dev/null; echo out of paper >&2; exit 3\") ended with exit status 3: "
                    "out of paper");
  // $$ is the process number of the shell itself, so the shell dies by the signal and has no exit
  // status. It says nothing first, and the message ends without a text.
  env_.set("VEXLOR_LPT3", "|cat >/dev/null; kill -9 $$");
  EXPECT_FALSE(print("LPT3"));
  EXPECT_EQ(error_, "LPT3 (command \"cat >/dev/null; kill -9 $$\") was ended by signal 9");
}

// SIGPIPE would end the program; the write fails instead.
TEST_F(OutputTest, ACommandThatStopsReadingFailsTheWrite) {
  env_.set("VEXLOR_LPT4", "|exit 0");
  // With its line end each line is 201 bytes, so 10000 lines make 2,010,000 bytes, far more than a
  // pipe holds.
  const std::string wide(200, 'x');
  const Item items[] = {field(1, 1, 1)};
  const Band bands[] = {{1, items}};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, bands};
  Report report(definition);
  report.bind({std::span<const char>(wide.data(), wide.size())});
  ASSERT_TRUE(report.open("LPT4")) << report.error();
  bool failed = false;
  // The first writes may still succeed, because the pipe can take bytes before the command has
  // gone. The loop goes on to the first failure, and the limit keeps it from running forever.
  for (int i = 0; i < 10000 && !failed; ++i) failed = !report.printBand(1);
  ASSERT_TRUE(failed) << "2 MB went into a pipe nobody reads";
  EXPECT_EQ(report.error(), "Cannot write to LPT4 (command \"exit 0\"): nothing reads the output any more");
  // The failed write was already reported by printBand(); close() answers for the exit status,
  // which is 0 here.
  EXPECT_TRUE(report.close()) << "the command itself ended well: " << report.error();
}

// Four names that give no usable file: empty, all blanks, a path through a missing directory, and
// a directory. Each print opens LPT1 anew and appends, which makes four copies.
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
            "Cannot create file \"no/such/directory/labels.txt\": no such file or directory, and the default "
            "printer failed too: Cannot open LPT1 (/dev/vexlor-no-such-printer): no such file or directory");
  EXPECT_FALSE(print(""));
  EXPECT_EQ(error_, "Cannot open LPT1 (/dev/vexlor-no-such-printer): no such file or directory");
}

TEST_F(OutputTest, AFullDiskIsNamed) {
  // On this device opening works and writing fails for lack of space, so the error has to come
  // from the write or the close.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not there";
  env_.set("VEXLOR_LPT2", "/dev/full");
  EXPECT_FALSE(print("LPT2"));
  EXPECT_EQ(error_, "Cannot write to LPT2 (/dev/full): the disk is full");
}

TEST_F(OutputTest, APortThatIsNotThereFailsTheOpen) {
  env_.set("VEXLOR_LPT2", "/dev/vexlor-no-such-printer");
  EXPECT_FALSE(print("LPT2"));
  EXPECT_EQ(error_, "Cannot open LPT2 (/dev/vexlor-no-such-printer): no such file or directory");
  EXPECT_FALSE(std::ifstream("/dev/vexlor-no-such-printer").good()) << "a device is never created";
}

// Esc: the bands printed so far are in the file, and the page under way
// gets no footer.
TEST_F(OutputTest, AnAbandonedReportLeavesInAFileWhatWasPrinted) {
  const Item footer[] = {control(1, 1, "FORMFEED")};
  const Band footerBand{1, footer};
  const Item line[] = {text(1, 1, "label")};
  const Band bands[] = {{1, line}};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, &footerBand, bands};
  Report report(definition);
  ASSERT_TRUE(report.open("labels.txt")) << report.error();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(report.printBand(1)) << report.error();
  report.abandon();
  EXPECT_FALSE(report.isOpen());
  EXPECT_EQ(readFile("labels.txt"), "label\nlabel\nlabel\n");
}

// A file the report is told to refuse, by its device and inode: under any
// name or link, as a file or as a port's path, it is refused and left as it
// was, and the refusal is no reason to fall back to LPT1.
TEST_F(OutputTest, ARefusedFileIsNeverWrittenWhateverLeadsToIt) {
  writeFile("kept.dat", "the data\n");
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("../kept.dat", "sub/link");
  std::filesystem::create_hard_link("kept.dat", "hard");
  struct stat kept {};
  ASSERT_EQ(::stat("kept.dat", &kept), 0);
  env_.set("VEXLOR_LPT1", "lpt1.out");
  env_.set("VEXLOR_LPT2", "sub/../kept.dat");
  for (const char* name : {"kept.dat", "./sub/link", "hard", "LPT2"}) {
    Report report(kDefinition);
    report.refuseWritingInto([&](const FileIdentity& file) -> std::optional<std::string> {
      if (file == FileIdentity{kept.st_dev, kept.st_ino}) return "kept.dat is a data file";
      return std::nullopt;
    });
    EXPECT_FALSE(report.open(name)) << name;
    EXPECT_FALSE(report.stopped());
    EXPECT_NE(report.error().find("kept.dat is a data file"), std::string::npos) << report.error();
  }
  EXPECT_EQ(readFile("kept.dat"), "the data\n");
  EXPECT_EQ(readFile("lpt1.out"), "");
}

}  // namespace
}  // namespace vx::report
