// The shell's shared procedures: the message window, the file error box and
// the file-open check with its messages and exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/file_open.h"
#include "shell/globals.h"
#include "shell/messages.h"
#include "data/data_files.h"
#include "platform/isam/block_file.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/halt.h"
#include "platform/ui/runtime.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/station_terminal.h"
#include "tests/isam/stored_record.h"

namespace {

namespace sc = vx::screen;
namespace isam = vx::isam;

// The 9 x 53 message window, centred on 80 x 25: rows 9..17, columns 14..66 (from 1).
constexpr int kTop = 8;
constexpr int kLeft = 13;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageLine1.clear();
    MessageLine2.clear();
    MessageLine3.clear();
  }
  void TearDown() override {
    for (const DataFile& f : DataFiles()) f.file->close();
  }
  // The characters of a message window row (1..9) inside the frame, as stored.
  std::string messageRow(int row) {
    std::string text;
    for (int c = 1; c <= 51; ++c) text += terminal.shown().at(kTop + row - 1, kLeft + c).utf8();
    return text;
  }

  vx::testing::TempDir dir;
  vx::testing::StationTerminal terminal{25, 80};
  vx::ui::Runtime runtime{terminal};
};

// The exit code EnsureFileOpen(BUSINESS) ends the program with; -1 when it returns.
int haltCodeOfEnsureFileOpen() {
  try {
    EnsureFileOpen(BUSINESS);
  } catch (const vx::ui::Halt& halt) {
    return halt.code;
  }
  return -1;
}

TEST_F(ShellTest, ShowMessageCentresTheLinesAndClearsThem) {
  MessageLine1 = "This record is referenced from other file(s)";  // 44: one blank before
  MessageLine3 = std::string(45, 'x');                              // 45: unchanged
  EXPECT_THROW(ShowMessage(), sc::ScriptExhausted);
  const sc::CellScreen& s = terminal.shown();
  EXPECT_EQ(s.at(kTop, kLeft), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(kTop + 8, kLeft), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(kTop + 8, kLeft + 1), (sc::Cell{U'▄', 0x74}));
  EXPECT_EQ(s.at(kTop + 4, kLeft + 52), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(messageRow(3).substr(3, 45), " This record is referenced from other file(s)");
  EXPECT_EQ(messageRow(4), std::string(51, ' '));
  EXPECT_EQ(messageRow(5).substr(3, 45), std::string(45, 'x'));
  EXPECT_EQ(messageRow(7).substr(22, 6), "  Ok  ");
  EXPECT_EQ(s.at(kTop + 2, kLeft + 4).attr, 0x70);

  terminal.addKey(sc::kEnter);
  MessageLine2 = "x";
  ShowMessage();
  EXPECT_TRUE(MessageLine1.blank());
  EXPECT_TRUE(MessageLine2.blank());
  EXPECT_TRUE(MessageLine3.blank());
  EXPECT_EQ(runtime.windowCount(), 0);
}

TEST_F(ShellTest, ShowMessageShowsTheLongestLinesWhole) {
  MessageLine1 = "When adding a record, an unexplained Duplicate";
  MessageLine3 = "is already locked.  You may retry the operation";
  ASSERT_EQ(MessageLine3.clipped().size(), 47u);
  EXPECT_THROW(ShowMessage(), sc::ScriptExhausted);
  EXPECT_EQ(messageRow(3), "   When adding a record, an unexplained Duplicate  ");
  EXPECT_EQ(messageRow(5), "  is already locked.  You may retry the operation  ");
}

TEST_F(ShellTest, FileErrorDialogReportsOnlyAnError) {
  BUSINESS.open();  // no file: 2
  ASSERT_EQ(isam::errorCode(), isam::kFileNotFound);
  EXPECT_THROW(FileErrorDialog("BUSINESS File could not be opened"), sc::ScriptExhausted);
  std::string shown;
  for (int r = 0; r < 25; ++r) shown += sc::rowText(terminal.shown(), r) + "\n";
  EXPECT_NE(shown.find("Cause: BUSINESS File could not be opened"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error: 2 - File Not Found"), std::string::npos) << shown;

  BUSINESS.create();
  BUSINESS.open();
  ASSERT_EQ(isam::errorCode(), 0);
  int presents = terminal.presents();
  EXPECT_FALSE(FileErrorDialog("anything"));
  EXPECT_EQ(terminal.presents(), presents);
}

TEST_F(ShellTest, EnsureFileOpenCreatesAMissingFileSilentlyAndOpensTwice) {
  EnsureFileOpen(BUSINESS);
  EXPECT_TRUE(BUSINESS.isOpen());
  EXPECT_TRUE(std::filesystem::exists("BUSINESS.DAT"));
  EXPECT_EQ(BUSINESS.records(), 0);
  EnsureFileOpen(BUSINESS);
  EXPECT_TRUE(BUSINESS.isOpen());
  EXPECT_EQ(terminal.beeps(), 0);
  EXPECT_EQ(runtime.windowCount(), 0);
}

void makeFileWithOneRecord(std::string_view notes = "") {
  BUSINESS.create();
  BUSINESS.open();
  BUSINESS.clearBuffer();
  BUS.LASTNAME = "Smith";
  BUS.NOTES = notes;
  BUS.BUSINESSNUMBER = 1;
  BUSINESS.add();
  BUSINESS.close();
}

// The data header as a program with another ICU left it: the version of the
// collator its keys were built by one lower.
void recordAnotherCollatorVersion(const char* path) {
  constexpr size_t kCollationVersionAt = 632;
  std::vector<char> block(isam::kBlockSize);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.read(block.data(), static_cast<std::streamsize>(block.size()));
  block[kCollationVersionAt] = static_cast<char>(block[kCollationVersionAt] - 1);
  isam::BlockFile::sealTrailer(reinterpret_cast<uint8_t*>(block.data()));
  file.seekp(0);
  file.write(block.data(), static_cast<std::streamsize>(block.size()));
}

TEST_F(ShellTest, EnsureFileOpenRebuildsInvalidKeysAfterItsMessage) {
  const struct {
    const char* what;
    void (*spoil)();
  } kCases[] = {
      {"a lost key file", [] { std::filesystem::remove("BUSINESS.K01"); }},
      {"keys of another collator version", [] { recordAnotherCollatorVersion("BUSINESS.DAT"); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    makeFileWithOneRecord();
    c.spoil();
    EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
    EXPECT_EQ(messageRow(3).substr(3, 45), "         BUSINESS Key file is invalid        ");
    EXPECT_EQ(messageRow(4), std::string(51, ' '));
    EXPECT_EQ(messageRow(5).substr(3, 45), "         Press OK to rebuild keyfile         ");

    terminal.addKey(sc::kEnter);
    EnsureFileOpen(BUSINESS);
    EXPECT_TRUE(BUSINESS.isOpen());
    EXPECT_TRUE(std::filesystem::exists("BUSINESS.K01"));
    EXPECT_TRUE(BUSINESS.verify().ok());
    EXPECT_EQ(BUSINESS.records(), 1);
    BUSINESS.close();
    BUSINESS.open();
    EXPECT_EQ(isam::errorCode(), 0);  // the rebuild recorded this program's version
    BUSINESS.close();
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
  }
}

// A child that keeps the file open until the guard goes.
class OtherStation {
 public:
  explicit OtherStation(int mode);
  ~OtherStation() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

OtherStation::OtherStation(int mode) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    BUSINESS.open(mode);
    char ok = isam::errorCode() == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 'n';
  (void)!::read(ready[0], &ok, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  if (ok != 'y') {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

TEST_F(ShellTest, EnsureFileOpenEndsWith46WhenAnotherStationHoldsTheFileToRebuild) {
  makeFileWithOneRecord();
  OtherStation other(isam::kReadOnlyDenyNone);
  ASSERT_TRUE(other.running());
  std::filesystem::remove("BUSINESS.K01");
  terminal.addKey(sc::kEnter);  // the keys-invalid message
  EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
  EXPECT_EQ(messageRow(3).substr(3, 45), "     BUSINESS The file cannot be repaired    ");
  EXPECT_EQ(messageRow(4).substr(3, 45), "      while other stations are using it      ");
  EXPECT_EQ(messageRow(5).substr(3, 45), "          Press OK to return to DOS          ");
  terminal.addKey(sc::kEnter);  // the keys are still invalid
  terminal.addKey(sc::kEnter);  // and cannot be repaired
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), 46);
}

// Nobody else holds the file, but its record no longer reads: the rebuild
// refuses rather than drop it, and the message says what the file manager found.
TEST_F(ShellTest, EnsureFileOpenNamesTheRealCauseWhenTheKeysCannotBeRebuilt) {
  makeFileWithOneRecord("a note kept in the record");
  std::filesystem::remove("BUSINESS.K01");
  isam::testing::damageStoredRecord("BUSINESS.DAT", 1);
  terminal.addKey(sc::kEnter);  // the keys-invalid message
  EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
  EXPECT_EQ(messageRow(3).substr(3, 45), "     BUSINESS The file cannot be repaired    ");
  EXPECT_EQ(messageRow(4).substr(3, 45), "        Code: 92 Data File Is Damaged        ");
  terminal.addKey(sc::kEnter);
  terminal.addKey(sc::kEnter);
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), 46);
  EXPECT_TRUE(std::filesystem::exists("BUSINESS.DAT"));
}

// Two stations met the same missing key file: the other rebuilt it while our
// keys-invalid message waited and holds the file open. Ours cannot rebuild
// now, but it need not: the file opens as it is.
TEST_F(ShellTest, EnsureFileOpenGoesOnWhenAnotherStationRebuiltTheKeysMeanwhile) {
  makeFileWithOneRecord();
  std::filesystem::remove("BUSINESS.K01");
  std::optional<OtherStation> other;
  terminal.actWhenKeysLeft(1, [&] {
    BUSINESS.open(isam::kReadWriteDenyAll);
    BUSINESS.build();
    BUSINESS.close();
    other.emplace(0x42);
  });
  terminal.addKey(sc::kEnter);  // the keys-invalid message
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), -1);
  ASSERT_TRUE(other && other->running());
  EXPECT_TRUE(BUSINESS.isOpen());
  EXPECT_EQ(BUSINESS.records(), 1);
}

TEST_F(ShellTest, EnsureFileOpenEndsWith47ForAnotherRecordLayout) {
  // A BUSINESS.DAT made by the PERSONAL declaration.
  PERSONAL.create();
  for (const char* ext : {".DAT", ".K01", ".K02"}) {
    std::filesystem::rename(std::string("PERSONAL") + ext, std::string("BUSINESS") + ext);
  }
  EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
  EXPECT_EQ(messageRow(3).substr(3, 45), "          Error accessing: BUSINESS          ");
  EXPECT_EQ(messageRow(4).substr(3, 45), "     Code: 47 Invalid Record Declaration     ");
  terminal.addKey(sc::kEnter);
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), 47);
}

// A data file whose header names format version 2, sealed as that version
// sealed it: the file manager refuses it with 47, and the program says what to do.
TEST_F(ShellTest, EnsureFileOpenSendsASetOfAnEarlierFormatToTheUpgrade) {
  BUSINESS.create();
  {
    std::fstream f("BUSINESS.DAT", std::ios::binary | std::ios::in | std::ios::out);
    char header[4096];
    f.read(header, sizeof header);
    header[8] = 2;
    isam::BlockFile::sealTrailer(reinterpret_cast<uint8_t*>(header));
    f.seekp(0);
    f.write(header, sizeof header);
  }
  EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
  EXPECT_EQ(messageRow(3).substr(3, 45), "       BUSINESS is in an earlier format      ");
  EXPECT_EQ(messageRow(4).substr(3, 45), "  Run vexlor-data upgrade in this directory  ");
  terminal.addKey(sc::kEnter);
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), 47);
}

TEST_F(ShellTest, EnsureFileOpenReportsARefusedOpenAndEndsWithItsCode) {
  BUSINESS.create();
  OtherStation other(isam::kReadWriteDenyAll);
  ASSERT_TRUE(other.running());
  EXPECT_THROW(EnsureFileOpen(BUSINESS), sc::ScriptExhausted);
  std::string shown;
  for (int r = 0; r < 25; ++r) shown += sc::rowText(terminal.shown(), r) + "\n";
  EXPECT_NE(shown.find("Cause: BUSINESS File could not be opened"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error: 5 - Access Denied"), std::string::npos) << shown;
  terminal.addKey(sc::kEnter);
  EXPECT_EQ(haltCodeOfEnsureFileOpen(), 5);  // never 0 after a reported failure
}

TEST_F(ShellTest, TwoStationsOpenOneFileSideBySide) {
  BUSINESS.create();
  OtherStation other(0x42);
  ASSERT_TRUE(other.running());
  EnsureFileOpen(BUSINESS);
  EXPECT_TRUE(BUSINESS.isOpen());
}

}  // namespace
