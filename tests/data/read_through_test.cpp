// A reader beside a writer at every step of the writer's commit, and after
// the writer is killed at that step. Beside the paused writer, `dump` of a
// file the commit does not touch; in a read-only copy of the directory as
// the pause leaves it, and again as the kill leaves it, and in the directory
// itself after the kill, without write access, `dump` of the file the commit
// writes. Every dump succeeds and shows every acknowledged record; the one
// in flight shows whole or not at all, as the writer's recovery then finds.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/business.h"
#include "data/data_files.h"
#include "tests/data/pausing_env.h"
#include "tests/data/tool_run.h"

namespace {

namespace fs = std::filesystem;
namespace isam = vx::isam;
using vx::testing::DataToolTest;
using vx::testing::PausingEnv;
using vx::testing::Pipe;

constexpr int32_t kDone = 2;

int rowsOf(const std::string& csv) { return static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1; }

// In a child: opens BUSINESS and adds one contact, the file system paused
// at the add's write or sync number `step`; kDone through `paused` when
// the add returned without pausing there.
int addPausedAt(long step, Pipe& paused, Pipe& goOn) {
  PausingEnv env(step, &paused, &goOn);
  isam::setEnv(&env);
  ClearRecordBuffers();
  BUSINESS.open(0x42);
  if (isam::errorCode() != 0) return 1;
  env.arm();
  BUS.BUSINESSNUMBER = static_cast<int32_t>(100 + step);
  BUS.LASTNAME = "Inflight";
  BUS.COMPANY = "Inflight Co";  // every file of the set changes: its data, memo and three key files
  BUS.NOTES = "written in the commit in flight";
  BUSINESS.add();
  paused.send(kDone);
  return isam::errorCode();
}

class ReadThroughTest : public DataToolTest {
 protected:
  // The data files as they are now, in a directory of their own made read-only.
  fs::path copyOfFiles(const std::string& name) {
    const fs::path copy = dir_.path() / name;
    fs::remove_all(copy);
    fs::create_directory(copy);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string file = entry.path().filename();
      if (entry.is_regular_file() && file.find('.') != std::string::npos && file != "in.csv" && file != "out.txt" &&
          file != "err.txt") {
        fs::copy_file(entry.path(), copy / file);
      }
    }
    writable(copy, false);
    return copy;
  }
  // Without write access for the reader: as nobody when run by root, else read-only.
  static void writable(const fs::path& directory, bool on) {
    if (::geteuid() == 0) return;
    for (const auto& entry : fs::directory_iterator(directory)) {
      if (entry.is_regular_file()) ::chmod(entry.path().c_str(), on ? 0644 : 0444);
    }
    ::chmod(directory.c_str(), on ? 0755 : 0555);
  }
  // The records of BUSINESS a dump without write access shows there; -1 when it failed.
  int dumpedWithoutWriteAccess(const fs::path& directory) {
    const vx::testing::ToolResult dump = runReadOnly({"dump", "BUSINESS"}, directory);
    if (dump.exitCode == kCannotRun) cannotRun_ = true;
    EXPECT_EQ(dump.exitCode, 0) << directory << ": " << dump.err;
    return dump.exitCode == 0 ? rowsOf(dump.out) : -1;
  }
  bool cannotRun_ = false;
};

TEST_F(ReadThroughTest, ADumpAtEveryStepOfACommitAndAfterAKillThereShowsEveryAcknowledgedRecord) {
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nA,1\nB,2\nC,3\nD,4\nE,5\n").exitCode, 0);
  ASSERT_EQ(run("load HOUSE", "HOU:LASTNAME\nAdams\nBaker\n").exitCode, 0);
  int acknowledged = 5;
  long step = 1;
  for (;; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    Pipe paused, goOn;
    const pid_t writer = ::fork();
    if (writer == 0) ::_exit(addPausedAt(step, paused, goOn));
    const int32_t state = paused.receive(30000);
    if (state == kDone) {
      int status = 0;
      ::waitpid(writer, &status, 0);
      break;
    }
    ASSERT_EQ(state, 1) << "the writer never came to its step";

    // Beside the paused writer: a file its commit does not touch reads at once.
    const vx::testing::ToolResult house = run("dump HOUSE");
    EXPECT_EQ(house.exitCode, 0) << house.err;
    EXPECT_EQ(rowsOf(house.out), 2);
    const int whilePaused = dumpedWithoutWriteAccess(copyOfFiles("paused"));
    if (cannotRun_) GTEST_SKIP() << "cannot run the tool without write access here (as nobody, when run by root)";
    EXPECT_TRUE(whilePaused == acknowledged || whilePaused == acknowledged + 1) << whilePaused;

    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    const int inCopy = dumpedWithoutWriteAccess(copyOfFiles("killed"));
    writable(dir_.path(), false);
    const int here = dumpedWithoutWriteAccess(dir_.path());
    const vx::testing::ToolResult verify = runReadOnly({"verify", "BUSINESS"});
    writable(dir_.path(), true);
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;

    // The writer's recovery decides whether the add survived; the readers saw the same.
    isam::setEnv(nullptr);
    BUSINESS.open(0x42);
    ASSERT_EQ(isam::errorCode(), 0) << isam::errorDetail();
    const int recovered = BUSINESS.records();
    BUSINESS.close();
    EXPECT_TRUE(recovered == acknowledged || recovered == acknowledged + 1) << recovered;
    EXPECT_EQ(inCopy, recovered);
    EXPECT_EQ(here, recovered);
    acknowledged = recovered;
  }
  // The frames, their sync (the commit point) and the mark; the files get
  // the blocks at a checkpoint.
  EXPECT_GE(step, 4) << "the add has a handful of writes and syncs";
}

}  // namespace
