// Two stations on one file set: a write never lands over a record the other
// station changed after this one read it, nor in a file that was changed
// under it; a read that waits for the other station's lock waits only so
// long; an unreadable record is passed, not taken for the end of the order.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/isam/env.h"
#include "platform/isam/errors.h"
#include "platform/isam/log_recovery.h"
#include "tests/isam/pipe.h"
#include "tests/isam/test_files.h"
#include "tests/isam/stored_record.h"

namespace vx::isam::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a file holds, short enough for a failure message.
size_t digestOf(const fs::path& path) { return std::hash<std::string>()(bytesOf(path)); }

// Whether a process holds the directory's commit lock (byte 0 of the log).
bool commitUnderWay() {
  std::unique_ptr<EnvFile> log;
  if (!posixEnv()->open("VEXLOR.WAL", OpenHow::ReadOnly, &log).isOk()) return false;
  return log->conflicts(0, 1, LockKind::Exclusive);
}

// A PEOPLE set with one record made in the folder "elsewhere", as another
// directory holds one; `whileOpen` runs with it still open (a killed program's
// log). Comes back to the folder it started in.
void makeSetElsewhere(const std::function<void()>& whileOpen = [] {}) {
  fs::create_directory("elsewhere");
  fs::current_path("elsewhere");
  {
    People p;
    p.file.create();
    p.file.open();
    p.fill("X", "Y", 1);
    p.file.add();
    whileOpen();
    p.file.close();
  }
  fs::current_path("..");
}

class StationsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    mine.file.create();
    mine.file.open(0x42);
    other.file.open(0x42);
    mine.file.setSync(false);
    beginTransaction(2, {&mine.file});
    for (int i = 1; i <= kRecords; ++i) {
      mine.fill("F", "L" + std::to_string(i), i, 0, "memo " + std::to_string(i));
      mine.file.add();
    }
    commit();
    ASSERT_EQ(errorCode(), 0);
    mine.file.setSync(true);
  }
  void TearDown() override {
    rollback();
    setLockWait(kDefaultLockWait);
    mine.file.close();
    other.file.close();
    TempDirTest::TearDown();
  }

  // Makes the record with this number current in a station.
  static void readNumber(People& station, int32_t number) {
    station.rec.number = number;
    setFrom(station.numberKey());
    station.file.next();
    ASSERT_EQ(errorCode(), 0);
    ASSERT_EQ(station.rec.number.get(), number);
  }

  static constexpr int kRecords = 300;  // several blocks of slots
  People mine;
  People other;
};

TEST_F(StationsTest, AWriteOverARecordAnotherStationChangedIsRefused) {
  struct Case {
    const char* what;
    std::function<void(People&)> otherStation;  // acts on record 7, current there
    bool erase;
    int code;
  };
  const Case cases[] = {
      {"a field changed, then a put", [](People& o) { o.rec.first = "Other1"; o.file.put(); }, false, kRecordChanged},
      {"a field changed, then a delete", [](People& o) { o.rec.first = "Other2"; o.file.put(); }, true,
       kRecordChanged},
      {"only the memo changed", [](People& o) { std::memcpy(o.notes, "other memo", 10); o.file.put(); }, false,
       kRecordChanged},
      {"deleted, then a put", [](People& o) { o.file.erase(); }, false, kRecordNotFound},
      {"deleted, then a delete", [](People& o) { o.file.erase(); }, true, kRecordNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readNumber(mine, 7);
    const int32_t at = mine.file.pointer();
    readNumber(other, 7);
    c.otherStation(other);
    ASSERT_EQ(errorCode(), 0);
    const size_t stored = digestOf("PEOPLE.DAT");

    mine.rec.last = "Mine";
    if (c.erase) mine.file.erase(); else mine.file.put();
    EXPECT_EQ(errorCode(), c.code);
    EXPECT_EQ(digestOf("PEOPLE.DAT"), stored) << "nothing is written";
    EXPECT_EQ(mine.file.pointer(), at) << "the record stays current";

    mine.file.get(mine.file.pointer());  // as it is now
    if (c.code == kRecordNotFound) {
      EXPECT_EQ(errorCode(), kRecordNotFound);
      mine.fill("F", "L7", 7, 0, "memo 7");  // put it back for the next case
      mine.file.add();
      ASSERT_EQ(errorCode(), 0);
      continue;
    }
    ASSERT_EQ(errorCode(), 0);
    mine.rec.last = "Mine";
    mine.file.put();  // once read again, the write goes through
    EXPECT_EQ(errorCode(), 0);
  }
}

TEST_F(StationsTest, AStaleFormNeverWritesOverTheRecordThatTookItsSlot) {
  Links a, b;
  a.file.create();
  a.file.open(0x42);
  b.file.open(0x42);
  for (int32_t parent : {1, 2}) {
    a.rec.parent = parent;
    a.rec.other = 0;
    a.rec.text = "Svc" + std::to_string(parent);
    a.file.add();
  }
  b.file.get(1);  // station B has Svc1 of parent 1 open
  ASSERT_EQ(b.rec.text.clipped(), "Svc1");
  a.file.get(1);
  a.file.erase();  // station A deletes it, then adds for parent 2: the slot is reused
  a.rec.parent = 2;
  a.rec.text = "New";
  a.file.add();
  ASSERT_EQ(a.file.pointer(), 1);

  for (bool erase : {false, true}) {
    b.rec.text = "Edited";
    if (erase) b.file.erase(); else b.file.put();
    EXPECT_EQ(errorCode(), kRecordChanged) << (erase ? "delete" : "change");
    a.file.get(1);
    EXPECT_EQ(a.rec.parent.get(), 2);
    EXPECT_EQ(a.rec.text.clipped(), "New");
  }
  a.file.close();
  b.file.close();
}

TEST_F(StationsTest, ARefusedWriteInsideATransactionIsUndoneAndCanBeTriedAgain) {
  readNumber(mine, 3);
  readNumber(other, 3);
  other.rec.first = "Other";
  other.file.put();
  beginTransaction(2, {&mine.file});
  mine.rec.first = "Mine";
  mine.file.put();
  EXPECT_EQ(errorCode(), kRecordChanged);
  rollback();
  EXPECT_EQ(mine.file.pointer(), 3);
  mine.file.put();
  EXPECT_EQ(errorCode(), kRecordChanged) << "a rollback does not take the other station's change for ours";
  mine.file.get(3);
  EXPECT_EQ(mine.rec.first.clipped(), "Other");
  beginTransaction(2, {&mine.file});
  mine.rec.first = "Mine";
  mine.file.put();
  commit();
  EXPECT_EQ(errorCode(), 0);
}

TEST_F(StationsTest, ExistsLooksForTheValueWithTheCurrentRecordIncluded) {
  readNumber(mine, 5);
  EXPECT_TRUE(exists(mine.numberKey()));
  EXPECT_FALSE(duplicate(mine.numberKey()));
  mine.rec.number = kRecords + 1;
  EXPECT_FALSE(exists(mine.numberKey()));
  mine.rec.number = 0;
  EXPECT_FALSE(exists(mine.numberKey()));
}

// The other station's file as it is changed under this one's open file.
TEST_F(StationsTest, AFileChangedUnderAnOpenStationTakesNoWriteAndReadsSayDamaged) {
  const fs::path data = "PEOPLE.DAT";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"cut short", [&] { fs::resize_file(data, 2 * 4096); }},
      {"another file set copied over it in place",
       [&] {
         makeSetElsewhere();
         const std::string copy = bytesOf(fs::path("elsewhere") / "PEOPLE.DAT");
         std::ofstream(data, std::ios::binary | std::ios::in | std::ios::out).write(copy.data(),
                                                                                  static_cast<long>(copy.size()));
       }},
      {"replaced by a rename", [&] {
         fs::copy_file(data, "PEOPLE.NEW");
         fs::rename("PEOPLE.NEW", data);
       }},
      {"removed", [&] { fs::remove(data); }},
  };
  const std::string original = bytesOf(data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readNumber(mine, 200);
    c.change();
    const size_t changed = digestOf(data);
    mine.rec.first = "Lost";
    mine.file.put();
    EXPECT_EQ(errorCode(), kDataFileDamaged);
    mine.file.erase();
    EXPECT_EQ(errorCode(), kDataFileDamaged);
    mine.file.next();
    EXPECT_EQ(errorCode(), kDataFileDamaged) << "reads say so too";
    EXPECT_EQ(digestOf(data), changed) << "nothing was written into it";

    mine.file.close();
    fs::remove_all("elsewhere");
    std::ofstream(data, std::ios::binary | std::ios::trunc).write(original.data(), static_cast<long>(original.size()));
    mine.file.open(0x42);
    ASSERT_EQ(errorCode(), 0);
  }
}

// The log replaced, cut short or removed under a running station: the next
// write gives 92 naming the log and writes nothing into either log; reads
// say so too, and so does the close, which checkpoints nothing. The
// commits since the last checkpoint are in that log alone: a log removed or
// replaced is still open in the station, which copies them into the files
// (a new open finds them all, after vexlor-data recover when the log in
// place is another's); the frames of a log cut short are gone with them,
// and the files stay as the checkpoint left them.
class LogUnderAStationTest : public TempDirTest {};

TEST_F(LogUnderAStationTest, ALogReplacedCutOrRemovedUnderARunningStationTakesNoWrite) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool refusedAfter;  // the log left in place is not of these files, or lost frames they hold
    bool keepsCommits;  // the station still reads the whole log it opened
  };
  const fs::path log = "VEXLOR.WAL";
  const Case cases[] = {
      {"the log of another directory renamed over it",
       [&] {
         // With the commit in it, as a killed program leaves it.
         makeSetElsewhere([&] { fs::copy_file(log, "../VEXLOR.NEW"); });
         fs::rename("VEXLOR.NEW", log);
       },
       true, true},
      {"cut to nothing", [&] { fs::resize_file(log, 0); }, false, false},
      {"cut into its frames", [&] { fs::resize_file(log, 3 * 4096 + 4160); }, true, false},
      {"removed", [&] { fs::remove(log); }, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path caseDir = dir_ / std::to_string(++n);
    fs::create_directory(caseDir);
    fs::current_path(caseDir);
    People mine, other;
    mine.file.create();
    mine.file.open(0x42);
    other.file.open(0x42);
    for (int i = 1; i <= 20; ++i) {
      mine.fill("F", "L" + std::to_string(i), i, 0, "memo");
      mine.file.add();
    }
    other.rec.number = 7;
    setFrom(other.numberKey());
    other.file.next();
    ASSERT_EQ(errorCode(), 0);
    c.change();
    const std::string data = bytesOf("PEOPLE.DAT");
    const std::string logNow = fs::exists(log) ? bytesOf(log) : "";
    other.rec.first = "Lost";
    other.file.put();
    EXPECT_EQ(errorCode(), kDataFileDamaged);
    EXPECT_TRUE(errorDetail().starts_with("VEXLOR.WAL: ")) << errorDetail();
    mine.fill("N", "New", 99);
    mine.file.add();
    EXPECT_EQ(errorCode(), kDataFileDamaged);
    mine.file.set();
    mine.file.next();
    EXPECT_EQ(errorCode(), kDataFileDamaged) << "reads say so too";
    mine.file.close();
    other.file.close();
    if (!c.keepsCommits) {
      EXPECT_EQ(bytesOf("PEOPLE.DAT"), data) << "nothing was written into the files";
    }
    EXPECT_EQ(fs::exists(log) ? bytesOf(log) : "", logNow) << "nor into the log";

    People again;
    again.file.open();
    if (c.refusedAfter) {
      EXPECT_EQ(errorCode(), kDataFileDamaged) << errorDetail();
      LogRecovery recovery;
      ASSERT_TRUE(recoverLog(posixEnv(), fs::current_path().string(), &recovery).isOk());
      again.file.open();
    }
    ASSERT_EQ(errorCode(), 0) << errorDetail();
    if (c.keepsCommits) {
      EXPECT_EQ(again.file.records(), 20);
    } else {
      EXPECT_LE(again.file.records(), 1) << "what the frames left held at most";
    }
    EXPECT_TRUE(again.file.verify().ok());
    again.file.close();
    fs::current_path(dir_);
  }
}

TEST_F(StationsTest, AnUnreadableRecordIsPassedInBothDirections) {
  mine.file.close();
  other.file.close();
  {
    vx::isam::testing::damageStoredRecord("PEOPLE.DAT", 150);
  }
  mine.file.open(0x42);
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    set(mine.numberKey());
    int read = 0, passed = 0;
    for (;;) {
      if (forward) mine.file.next(); else mine.file.previous();
      if (errorCode() == kRecordNotAvailable) break;
      if (errorCode() == kDataFileDamaged) {
        EXPECT_TRUE(mine.file.readPastDamage());
        EXPECT_EQ(mine.file.pointer(), 0);
        ++passed;
        continue;
      }
      ASSERT_EQ(errorCode(), 0);
      EXPECT_FALSE(mine.file.readPastDamage());
      EXPECT_NE(mine.rec.number.get(), 150);
      ++read;
    }
    EXPECT_EQ(read, kRecords - 1);
    EXPECT_EQ(passed, 1);
  }
}

// A writer stopped (SIGSTOP) while it holds its lock: the other station's
// reads give up after the lock wait, or at once when the observer says so.
TEST_F(StationsTest, AReadWaitsForAStalledWriterOnlySoLong) {
  vx::testing::Pipe holding;
  const pid_t writer = ::fork();
  if (writer == 0) {
    People p;
    p.file.open(0x42);
    beginTransaction(2, {&p.file});
    p.fill("Stalled", "Writer", kRecords + 1);
    p.file.add();
    holding.send(errorCode());
    ::raise(SIGSTOP);
    commit();
    ::_exit(errorCode());
  }
  ASSERT_EQ(holding.receive(), 0);

  setLockWait(milliseconds(300));
  set(mine.numberKey());
  const auto start = steady_clock::now();
  mine.file.next();
  EXPECT_EQ(errorCode(), kFileLocked);
  EXPECT_FALSE(mine.file.readPastDamage());
  EXPECT_LT(steady_clock::now() - start, seconds(5));

  static int asked = 0;
  setLockWait(seconds(60), [] { return ++asked < 3; });  // as Esc pressed while it waits
  mine.file.next();
  EXPECT_EQ(errorCode(), kFileLocked);
  EXPECT_EQ(asked, 3);

  setLockWait(seconds(10));
  ::kill(writer, SIGCONT);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  mine.rec.number = kRecords + 1;
  setFrom(mine.numberKey());
  mine.file.next();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(mine.rec.first.clipped(), "Stalled");
}

// Stopped inside its commit, a writer holds the directory's log: even a read
// of another file of the directory waits only so long.
TEST_F(StationsTest, AWriterStoppedInsideItsCommitHoldsNoOtherFileForEver) {
  Links links;
  links.file.create();
  links.file.open(0x42);
  const pid_t writer = ::fork();
  if (writer == 0) {
    People p;
    p.file.open(0x42);
    for (int32_t n = kRecords + 1;; ++n) {
      p.fill("Busy", "Writer", n);
      p.file.add();
    }
  }
  setLockWait(milliseconds(300));
  bool caught = false;
  for (int attempt = 0; attempt < 500 && !caught; ++attempt) {
    std::this_thread::sleep_for(milliseconds(2));
    ::kill(writer, SIGSTOP);
    ::waitpid(writer, nullptr, WUNTRACED);
    caught = commitUnderWay();
    if (caught) {
      set(links.parentKey());
      const auto start = steady_clock::now();
      links.file.next();
      // Locked out when the writer stopped past its commit point, whose
      // commit the reader would have to finish; else read at once.
      EXPECT_TRUE(errorCode() == kFileLocked || errorCode() == kRecordNotAvailable) << errorCode();
      EXPECT_LT(steady_clock::now() - start, seconds(5));
    }
    ::kill(writer, SIGCONT);
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(caught) << "the writer was never stopped inside a commit";
  set(links.parentKey());
  links.file.next();
  EXPECT_EQ(errorCode(), kRecordNotAvailable) << "the killed writer's unit is not seen";
  links.file.close();
}

}  // namespace
}  // namespace vx::isam::testing
