// Several processes on the same files: share modes, transaction locks, a
// killed holder, readers beside a committing writer, and a writer killed
// with SIGKILL in the middle of its work.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "platform/isam/errors.h"
#include "platform/isam/write_ahead_log.h"
#include "tests/isam/fault_env.h"
#include "tests/isam/test_files.h"
#include "tests/isam/pipe.h"

namespace vx::isam::testing {
namespace {

using vx::testing::Pipe;

// Runs fn in a child process; its result is the exit code. The child leaves
// with _exit so that no inherited object releases the parent's locks.
pid_t spawn(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  return pid;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class ProcessTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    People p;
    p.file.create();
    p.file.open();
    for (int i = 1; i <= 20; ++i) {
      p.fill("F", "L" + std::to_string(i), i, 0, "m");
      p.file.add();
    }
    p.file.close();
    ASSERT_EQ(errorCode(), 0);
  }
};

// In a child: opens with a mode and reports the open's code, and for a
// successful read-only open whether the records could be read.
int childOpen(int mode) {
  People p;
  p.file.open(mode);
  int code = errorCode();
  if (code == 0 && mode == kReadOnlyDenyNone) {
    p.file.set();
    int n = 0;
    for (p.file.next(); errorCode() == 0; p.file.next()) ++n;
    if (n != 20 || p.file.records() != 20) return 99;
  }
  return code;
}

TEST_F(ProcessTest, ShareModesBetweenProcesses) {
  struct Case {
    int held;
    int wanted;
    int code;
  };
  const Case cases[] = {
      {kReadWriteDenyWrite, kReadWriteDenyWrite, kAccessDenied},
      {kReadWriteDenyWrite, kReadOnlyDenyNone, kNoError},
      {kReadWriteDenyWrite, kReadWriteDenyAll, kAccessDenied},
      {kReadOnlyDenyNone, kReadWriteDenyAll, kAccessDenied},
      {kReadOnlyDenyNone, kReadWriteDenyWrite, kNoError},
      {kReadWriteDenyAll, kReadOnlyDenyNone, kAccessDenied},
      {kReadWriteDenyAll, kReadWriteDenyWrite, kAccessDenied},
  };
  for (const Case& c : cases) {
    People p;
    p.file.open(c.held);
    ASSERT_EQ(errorCode(), 0);
    EXPECT_EQ(exitCodeOf(spawn([&] { return childOpen(c.wanted); })), c.code)
        << std::hex << c.held << " then " << c.wanted;
    p.file.close();
  }
  // Nobody holds it any more: the exclusive open works.
  EXPECT_EQ(exitCodeOf(spawn([] { return childOpen(kReadWriteDenyAll); })), 0);
}

TEST_F(ProcessTest, BeginTransactionGives32WhileAnotherProcessHoldsTheLock) {
  Pipe ready, done;
  pid_t child = spawn([&] {
    People p;
    p.file.open(kReadOnlyDenyNone);
    beginTransaction(2, {&p.file});
    ready.send(errorCode());
    done.receive();
    rollback();
    return 0;
  });
  ASSERT_EQ(ready.receive(), 0);
  setLockWait(std::chrono::milliseconds(200));
  People p;
  p.file.open();
  beginTransaction(2, {&p.file});
  EXPECT_EQ(errorCode(), kFileLocked);
  EXPECT_EQ(errorText(), "File Is Already Locked");
  EXPECT_EQ(errorFile(), "PEOPLE");
  p.fill("x", "y", 100);
  p.file.add();  // a plain write is a unit of its own and needs the lock too
  EXPECT_EQ(errorCode(), kFileLocked);
  done.send(1);
  EXPECT_EQ(exitCodeOf(child), 0);
  beginTransaction(2, {&p.file});
  EXPECT_EQ(errorCode(), 0);
  rollback();
  p.file.close();
  setLockWait(kDefaultLockWait);
}

TEST_F(ProcessTest, KilledHolderReleasesItsLocks) {
  Pipe ready;
  pid_t child = spawn([&] {
    People p;
    p.file.open();
    beginTransaction(2, {&p.file});
    p.fill("never", "committed", 500);
    p.file.add();
    ready.send(errorCode());
    for (;;) ::pause();
    return 0;
  });
  ASSERT_EQ(ready.receive(), 0);
  People p;
  p.file.open();
  EXPECT_EQ(errorCode(), kAccessDenied);
  ::kill(child, SIGKILL);
  EXPECT_EQ(exitCodeOf(child), 100 + SIGKILL);
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.file.records(), 20);
  beginTransaction(2, {&p.file});
  EXPECT_EQ(errorCode(), 0);
  commit();
  p.file.close();
}

TEST_F(ProcessTest, WritersSharingTheFileSeeEachOthersChanges) {
  constexpr int kShared = 0x42;  // read/write, deny none
  Pipe toChild, toParent;
  pid_t child = spawn([&] {
    People p;
    p.file.open(kShared);
    if (errorCode() != 0) return 1;
    for (int round = 0; round < 5; ++round) {
      if (toChild.receive() != round) return 2;
      if (p.file.records() != 21 + 2 * round) return 3;
      p.rec.number = 100 + 2 * round;  // the parent's latest record
      setFrom(p.numberKey());
      p.file.next();
      if (errorCode() != 0 || p.rec.number.get() != 100 + 2 * round) return 4;
      p.fill("child", "c", 101 + 2 * round);
      p.file.add();
      if (errorCode() != 0) return 5;
      toParent.send(round);
    }
    return 0;
  });
  People p;
  p.file.open(kShared);
  ASSERT_EQ(errorCode(), 0);
  for (int round = 0; round < 5; ++round) {
    p.fill("parent", "p", 100 + 2 * round);
    p.file.add();
    ASSERT_EQ(errorCode(), 0);
    toChild.send(round);
    ASSERT_EQ(toParent.receive(), round);
    EXPECT_EQ(p.file.records(), 22 + 2 * round);
    p.rec.number = 101 + 2 * round;
    EXPECT_TRUE(duplicate(p.numberKey()));  // the child's record, seen here
  }
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_TRUE(p.file.verify().ok());
  p.file.close();
}

// Writers of different files of one directory share its log; their
// commits, with syncs, run at the same time and neither loses the other's.
TEST_F(ProcessTest, WritersOfTwoFilesCommitSideBySide) {
  {
    Links links;
    links.file.create();
  }
  constexpr int kEach = 150;
  pid_t child = spawn([&] {
    Links links;
    links.file.open();
    if (errorCode() != 0) return 1;
    for (int i = 1; i <= kEach; ++i) {
      links.rec.parent = i;
      links.rec.other = 0;
      links.rec.text = "child";
      links.file.add();
      if (errorCode() != 0) return 2;
    }
    return 0;
  });
  People people;
  people.file.open();
  ASSERT_EQ(errorCode(), 0);
  for (int i = 1; i <= kEach; ++i) {
    people.fill("P", "Parent", 1000 + i, 0, "memo");
    people.file.add();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(people.file.records(), 20 + kEach);
  EXPECT_TRUE(people.file.verify().ok());
  people.file.close();
  Links links;
  links.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(links.file.records(), kEach);
  EXPECT_TRUE(links.file.verify().ok());
  links.file.close();
}

TEST_F(ProcessTest, ReaderNeverSeesHalfACommit) {
  {
    // Ten records whose memos name their numbers; from here on ten per commit.
    People p;
    p.file.open();
    for (int i = 1; i <= 20; ++i) {
      p.file.get(i);
      if (i <= 10) {
        p.file.erase();
        continue;
      }
      std::string memo = "n" + std::to_string(p.rec.number.get());
      p.file.clearMemo();
      std::memcpy(p.notes, memo.data(), memo.size());
      p.file.put();
    }
    ASSERT_EQ(p.file.records(), 10);
    p.file.close();
  }
  Pipe started, result;
  pid_t reader = spawn([&] {
    People p;
    p.file.open(kReadOnlyDenyNone);
    started.send(errorCode());
    int problems = 0;
    // Until the writer's last commit (610 records) is seen.
    for (int32_t n = 0; n < 610 && problems == 0;) {
      n = p.file.records();
      if (errorCode() != 0 || n % 10 != 0) ++problems;
      set(p.nameKey());
      for (p.file.next(); errorCode() == 0; p.file.next()) {
        // Every record's memo names its number: a torn view would not match.
        if (p.memo() != "n" + std::to_string(p.rec.number.get())) ++problems;
      }
      if (errorCode() != kRecordNotAvailable) ++problems;
    }
    result.send(problems);
    return 0;
  });
  ASSERT_EQ(started.receive(), 0);
  People p;
  p.file.open();
  p.file.setSync(false);
  int32_t number = 1000;
  std::mt19937 rng(7);
  for (int batch = 0; batch < 60; ++batch) {
    beginTransaction(2, {&p.file});
    while (errorCode() == kFileLocked) beginTransaction(2, {&p.file});
    ASSERT_EQ(errorCode(), 0);
    for (int i = 0; i < 10; ++i, ++number) {
      p.fill("F", "N" + std::to_string(rng() % 50), number, 0, "n" + std::to_string(number));
      p.file.add();
    }
    commit();
    ASSERT_EQ(errorCode(), 0);
  }
  EXPECT_EQ(result.receive(60000), 0);
  EXPECT_EQ(exitCodeOf(reader), 0);
  p.file.close();
}

// A creator as the program and the data tool are: open, and when the file
// is not there create it (after `delay`, which widens the race) and open
// again; then add kRows records numbered from `first` in one unit. The exit
// code is 0 once the unit is committed, else the error code.
int createAndLoad(int32_t first, int delayMs, Pipe& go) {
  constexpr int kRows = 20;
  if (go.receive() < 0) return 99;
  People p;
  p.file.open();
  if (errorCode() == kFileNotFound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    p.file.create();
    p.file.open();
  }
  if (errorCode() != 0) return errorCode();
  beginTransaction(2, {&p.file});
  for (int i = 0; i < kRows && errorCode() == 0; ++i) {
    p.fill("C", "Creator", first + i, 0, "row");
    p.file.add();
  }
  if (errorCode() != 0) return errorCode();
  commit();
  return errorCode();
}

// Two processes that find no file and create it at the same moment, round
// after round with the second one's create later and later: each either
// loads all its rows into the one file or is refused cleanly with none.
TEST(CreatorsTest, TwoCreatorsOfOneFileLoseNothing) {
  struct BackWhenDone {
    std::filesystem::path dir = std::filesystem::current_path();
    ~BackWhenDone() { std::filesystem::current_path(dir); }
  } backWhenDone;
  const auto base = std::filesystem::temp_directory_path() / ("vx-create-" + std::to_string(::getpid()));
  for (int round = 0; round < 16; ++round) {
    const auto dir = base / std::to_string(round);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    Pipe go;
    pid_t first = spawn([&] { return createAndLoad(1000, 0, go); });
    pid_t second = spawn([&] { return createAndLoad(2000, (round % 8) * 4, go); });
    go.send(1);
    go.send(1);
    const int codes[] = {exitCodeOf(first), exitCodeOf(second)};
    People p;
    p.file.open();
    ASSERT_EQ(errorCode(), 0) << "round " << round << ": " << errorText() << " " << errorDetail();
    EXPECT_TRUE(p.file.verify().ok()) << "round " << round;
    int32_t expected = 0;
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE("round " + std::to_string(round) + ", creator " + std::to_string(c + 1));
      EXPECT_TRUE(codes[c] == 0 || codes[c] == kAccessDenied || codes[c] == kFileLocked) << "gave " << codes[c];
      int found = 0;
      for (int i = 0; i < 20; ++i) {
        p.rec.number = 1000 * (c + 1) + i;
        found += duplicate(p.numberKey()) ? 1 : 0;
      }
      EXPECT_EQ(found, codes[c] == 0 ? 20 : 0);
      if (codes[c] == 0) expected += 20;
    }
    EXPECT_EQ(p.file.records(), expected) << "round " << round;
    p.file.close();
    if (::testing::Test::HasFailure()) break;
  }
  std::filesystem::current_path(backWhenDone.dir);
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

// In a child without write access to the directory (nobody, when run by
// root): opens for reading and reads every record in record order and in
// the order of the number and the name key. The exit code is the number of records, the same
// in every order, or kUnreadable.
constexpr int kCannotDropRoot = 125;
constexpr int kUnreadable = 126;
int readWithoutWriteAccess() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return kCannotDropRoot;
  People p;
  p.file.open(kReadOnlyDenyNone);
  if (errorCode() != 0) return kUnreadable;
  std::set<int32_t> counts;
  for (int k = 0; k <= 2; ++k) {
    if (k == 0) p.file.set(); else set(Key{&p.file, k});
    int32_t n = 0;
    for (p.file.next(); errorCode() == 0; p.file.next()) {
      if (k == 0 && p.memo() != "memo") return kUnreadable;
      ++n;
    }
    if (errorCode() != kRecordNotAvailable) return kUnreadable;
    counts.insert(n);
  }
  counts.insert(p.file.records());
  if (counts.size() != 1 || !p.file.verify().ok()) return kUnreadable;
  return *counts.begin();
}

class ReadOnlyTest : public TempDirTest {
 protected:
  void setWritable(bool on) {
    if (::geteuid() == 0) return;  // the child drops root instead
    for (const auto& file : std::filesystem::directory_iterator(dir_)) ::chmod(file.path().c_str(), on ? 0644 : 0444);
    ::chmod(dir_.c_str(), on ? 0755 : 0555);
  }
  int readInChild() {
    setWritable(false);
    int result = exitCodeOf(spawn(readWithoutWriteAccess));
    setWritable(true);
    return result;
  }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> bytes;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes[entry.path().filename()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return bytes;
  }
};

// A writer killed at each write and sync of its commit leaves commits in the
// log that the files may not hold yet. A reader without write access reads
// the files and the log together and writes nothing: it sees the unit whole
// or not at all, and what a writable open then gives back (writing it in).
TEST_F(ReadOnlyTest, AReaderWithoutWriteAccessReadsThroughTheCommitsLeftInTheLog) {
  std::set<int32_t> outcomes;
  for (int cut = 1; cut < 40; ++cut) {
    FaultEnv env;
    setEnv(&env);
    {
      People p;
      p.file.create();
      p.file.open();
      for (int i = 1; i <= 20; ++i) {
        p.fill("F", "L", i, 0, "memo");
        p.file.add();
      }
      beginTransaction(2, {&p.file});
      for (int i = 21; i <= 40; ++i) {
        p.fill("F", "Cut", i, 0, "memo");
        p.file.add();
      }
      env.crashAtWrite(cut);
      commit();
      if (!env.crashed()) break;
      p.file.close();
    }
    env.flushAll();  // a kill: every write reached the page cache
    env.restartAfterCrash(false, 1);
    setEnv(nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    for (const auto& [path, node] : env.nodes()) {
      std::ofstream(dir_ / std::filesystem::path(path).filename(), std::ios::binary) << node->data;
    }
    const auto untouched = files();
    const int seen = readInChild();
    if (seen == kCannotDropRoot) GTEST_SKIP() << "cannot drop root privileges here (run by root, no user nobody)";
    EXPECT_TRUE(seen == 20 || seen == 40) << "cut " << cut << ": " << seen;
    EXPECT_EQ(files(), untouched) << "cut " << cut << ": the reader wrote";
    People p;
    p.file.open();
    ASSERT_EQ(errorCode(), 0);
    EXPECT_EQ(p.file.records(), seen) << "cut " << cut;
    outcomes.insert(seen);
    p.file.close();
    EXPECT_EQ(readInChild(), seen) << "cut " << cut;
  }
  EXPECT_EQ(outcomes, (std::set<int32_t>{20, 40})) << "cuts before and after the commit point";
}

TEST_F(ProcessTest, WriterKilledAtRandomMomentsLosesNothingAcknowledged) {
  std::mt19937 rng(2024);
  std::set<int32_t> acknowledged;
  int32_t nextBatch = 100;  // numbers from 1000 up, above the records already there
  for (int round = 0; round < 6; ++round) {
    Pipe acks;
    const int32_t firstBatch = nextBatch;
    pid_t writer = spawn([&] {
      People p;
      p.file.open();
      if (errorCode() != 0) return 1;
      p.file.setSync(round % 2 == 0);  // without syncs a killed process must lose nothing either
      for (int32_t batch = firstBatch;; ++batch) {
        beginTransaction(2, {&p.file});
        for (int i = 0; i < 5; ++i) {
          int32_t number = batch * 10 + i;
          p.fill("B" + std::to_string(batch), "W" + std::to_string(number % 37), number, 0,
                 "batch " + std::to_string(batch));
          p.file.add();
        }
        if (batch % 3 == 0) {  // some rewrites of older records too
          p.file.get(1 + batch % 20);
          p.rec.first = "R" + std::to_string(batch);
          p.file.put();
        }
        commit();
        if (errorCode() != 0) return 2;
        acks.send(batch);
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));
    ::kill(writer, SIGKILL);
    EXPECT_EQ(exitCodeOf(writer), 100 + SIGKILL);
    for (int32_t b = acks.receive(0); b != -1; b = acks.receive(0)) {
      acknowledged.insert(b);
      nextBatch = std::max(nextBatch, b + 2);
    }
    nextBatch = std::max(nextBatch, firstBatch + 2);  // the batch in flight may or may not be there

    People p;
    p.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText();
    VerifyReport report = p.file.verify();
    ASSERT_TRUE(report.ok()) << report.problems.front();
    std::map<int32_t, int> perBatch;
    p.file.set();
    for (p.file.next(); errorCode() == 0; p.file.next()) {
      if (p.rec.number.get() >= 1000) ++perBatch[p.rec.number.get() / 10];
    }
    for (const auto& [batch, n] : perBatch) EXPECT_EQ(n, 5) << "batch " << batch << " is half there";
    for (int32_t b : acknowledged) EXPECT_EQ(perBatch.count(b), 1u) << "acknowledged batch " << b << " lost";
    p.file.close();
  }
  EXPECT_FALSE(acknowledged.empty());
}

// The salt of the log's checkpoint (header copy 0): it changes at every checkpoint.
std::string logSalt() {
  std::ifstream in("VEXLOR.WAL", std::ios::binary);
  std::string bytes(32, '\0');
  in.read(bytes.data(), 32);
  return bytes.substr(24, 8);
}

bool hasNumber(People& p, int32_t number) {
  p.rec.number = number;
  return duplicate(p.numberKey());
}

// A writer in another process adds one record at a time; each add, once
// acknowledged, is seen at once by a reader without a write open and by a
// writer sharing the file, while the commits stay in the log (no checkpoint
// ran between them and the files do not hold them).
TEST_F(ProcessTest, EveryCommittedAddIsSeenAtOnceByAReaderAndAWriterOfAnotherProcess) {
  constexpr int kAdds = 25;
  const std::string dataBefore = [] {
    std::ifstream in("PEOPLE.DAT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  People reader, writer;
  reader.file.open(kReadOnlyDenyNone);
  ASSERT_EQ(errorCode(), 0) << errorText();
  writer.file.open(kReadWriteDenyNone);
  ASSERT_EQ(errorCode(), 0) << errorText();
  const std::string salt = logSalt();
  Pipe toChild, toParent;
  pid_t child = spawn([&] {
    People p;
    p.file.open(kReadWriteDenyNone);
    if (errorCode() != 0) return 1;
    for (int i = 0; i < kAdds; ++i) {
      if (toChild.receive() != i) return 2;
      p.fill("Seen", "S" + std::to_string(i), 5000 + i, 0, "seen at once");
      p.file.add();
      if (errorCode() != 0) return 3;
      toParent.send(i);
    }
    return 0;
  });
  for (int i = 0; i < kAdds; ++i) {
    toChild.send(i);
    ASSERT_EQ(toParent.receive(), i);
    for (People* p : {&reader, &writer}) {
      EXPECT_EQ(p->file.records(), 21 + i) << (p == &reader ? "reader" : "writer") << ", add " << i;
      EXPECT_TRUE(hasNumber(*p, 5000 + i)) << (p == &reader ? "reader" : "writer") << ", add " << i;
      EXPECT_FALSE(hasNumber(*p, 5001 + i)) << "not yet added";
    }
  }
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(logSalt(), salt) << "a checkpoint ran between the adds";
  const std::string dataNow = [] {
    std::ifstream in("PEOPLE.DAT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_EQ(dataNow.substr(0, 4096), dataBefore.substr(0, 4096)) << "the data header is still in the log only";
  // The writer beside the reader writes on top of what it read through the log.
  writer.fill("Parent", "P", 6000, 0, "after");
  writer.file.add();
  EXPECT_EQ(errorCode(), 0) << errorText();
  EXPECT_EQ(reader.file.records(), 22 + kAdds - 1);
  EXPECT_TRUE(reader.file.verify().ok());
  reader.file.close();
  writer.file.close();
  People again;
  again.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(again.file.records(), 21 + kAdds);
  EXPECT_TRUE(again.file.verify().ok());
  again.file.close();
}

// Two writer processes add into one file side by side, with syncs, the log
// passing its size again and again, so that checkpoints
// run on their threads beside the other's commits; one of them is killed at
// some moment. Every add either acknowledged, or of the one that finished, is there.
TEST_F(ProcessTest, TwoWriterProcessesInterleavingAddsWithCheckpointsLoseNothing) {
  constexpr int kEach = 300;
  WriteAheadLog::setCheckpointAt(512 * 1024);  // in the children: a checkpoint every few dozen adds
  struct Restore {
    ~Restore() { WriteAheadLog::setCheckpointAt(kLogCheckpointAt); }
  } restore;
  Pipe acks;
  auto adder = [&](int32_t first, bool report) {
    return [&, first, report] {
      People p;
      p.file.open(kReadWriteDenyNone);
      if (errorCode() != 0) return 1;
      for (int32_t n = first; n < first + kEach; ++n) {
        p.fill("Two", "W" + std::to_string(n % 53), n, 0, std::string(30, 'm'));
        p.file.add();
        if (errorCode() != 0) return 2;
        if (report) acks.send(n);
      }
      return 0;
    };
  };
  pid_t finishing = spawn(adder(10000, false));
  pid_t killed = spawn(adder(20000, true));
  // Killed once it is well into its adds, most likely in a commit or a checkpoint.
  int32_t seen = 0;
  while (seen < 20000 + kEach * 3 / 4) {
    const int32_t n = acks.receive();
    ASSERT_NE(n, -1) << "the writer stopped acknowledging";
    seen = n;
  }
  ::kill(killed, SIGKILL);
  EXPECT_EQ(exitCodeOf(killed), 100 + SIGKILL);
  for (int32_t n = acks.receive(0); n != -1; n = acks.receive(0)) seen = n;
  EXPECT_EQ(exitCodeOf(finishing), 0);

  People p;
  p.file.open();
  ASSERT_EQ(errorCode(), 0) << errorText();
  const VerifyReport report = p.file.verify();
  ASSERT_TRUE(report.ok()) << report.problems.front();
  for (int32_t n = 10000; n < 10000 + kEach; ++n) ASSERT_TRUE(hasNumber(p, n)) << n;
  for (int32_t n = 20000; n <= seen; ++n) ASSERT_TRUE(hasNumber(p, n)) << "acknowledged " << n;
  const int records = p.file.records();
  EXPECT_TRUE(records == 20 + kEach + (seen - 20000 + 1) || records == 20 + kEach + (seen - 20000 + 2)) << records;
  p.file.close();
}

}  // namespace
}  // namespace vx::isam::testing
