// Outputs that are slow to take the report or never take it: a FIFO nobody
// reads, a command that does not read or does not end. None holds the
// program past a stop (Esc), and a command is ended with what it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/print_server.h"
#include "tests/report/scoped_environment.h"

namespace vx::report {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::readFile;

// Lines of 80 characters, one a band.
const std::string kLine(80, 'x');
const Item kItems[] = {field(1, 1, 1)};
const Band kBands[] = {{1, kItems}};
const ReportDefinition kLines{"GENERIC PRINTER", 0, nullptr, nullptr, kBands};

milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

int linesIn(const std::string& path) {
  std::string text = readFile(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The process whose number the command wrote is gone.
bool gone(const std::string& pidFile) {
  const pid_t pid = std::atoi(readFile(pidFile).c_str());
  return pid > 0 && ::kill(pid, 0) != 0;
}

class SlowOutputTest : public ::testing::Test {
 protected:
  SlowOutputTest() {
    env_.set("CUPS_SERVER", (dir_.path() / "no-print-server.sock").string());
    report_.bind({std::span<const char>(kLine.data(), kLine.size())});
  }
  // The stop asked for once the time given has passed since now.
  void stopAfter(milliseconds wait) {
    const Clock::time_point at = Clock::now() + wait;
    report_.whileWaiting([at] { return Clock::now() >= at; });
  }
  // Bands until one fails; how many were printed.
  int printUntilItFails(int most) {
    int printed = 0;
    while (printed < most && report_.printBand(1)) ++printed;
    return printed;
  }

  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
  Report report_{kLines};
};

TEST_F(SlowOutputTest, AFifoWaitsForItsReaderUntilTheStop) {
  ASSERT_EQ(::mkfifo("printer.fifo", 0600), 0);
  stopAfter(milliseconds(200));
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(report_.open("printer.fifo"));
  EXPECT_TRUE(report_.stopped());
  EXPECT_LT(since(start), milliseconds(2000));

  // A reader that comes a little later gets the report.
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(milliseconds(100));
    got = readFile("printer.fifo");
  });
  report_.whileWaiting(nullptr);
  ASSERT_TRUE(report_.open("printer.fifo")) << report_.error();
  EXPECT_TRUE(report_.printBand(1) && report_.printBand(1)) << report_.error();
  EXPECT_TRUE(report_.close()) << report_.error();
  reader.join();
  EXPECT_EQ(got, kLine + "\n" + kLine + "\n");
}

// |sleep 1000 never reads: the writes wait until the stop, and abandoning the
// report ends the command.
TEST_F(SlowOutputTest, ACommandThatNeverReadsIsEndedAtTheStop) {
  env_.set("VEXLOR_LPT1", "|echo $$ > command.pid; exec sleep 1000");
  ASSERT_TRUE(report_.open("LPT1")) << report_.error();
  stopAfter(milliseconds(300));
  const Clock::time_point start = Clock::now();
  printUntilItFails(100'000);
  EXPECT_TRUE(report_.stopped()) << report_.error();
  report_.abandon();
  EXPECT_LT(since(start), milliseconds(3000));
  EXPECT_TRUE(gone("command.pid"));
}

// A command that reads all and then neither ends nor heeds SIGTERM: the
// close waits for it until the stop, then it is killed.
TEST_F(SlowOutputTest, ACommandThatNeverEndsIsKilled) {
  env_.set("VEXLOR_LPT1", "|cat >/dev/null; echo $$ > command.pid; trap '' TERM; while :; do sleep 1; done");
  ASSERT_TRUE(report_.open("LPT1")) << report_.error();
  ASSERT_TRUE(report_.printBand(1)) << report_.error();
  stopAfter(milliseconds(300));
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(report_.close());
  EXPECT_TRUE(report_.stopped()) << report_.error();
  EXPECT_LT(since(start), milliseconds(3000)) << "SIGTERM, a second, SIGKILL";
  EXPECT_TRUE(gone("command.pid"));
}

// Esc while a slow reader works through the report: nothing more is written
// once the report is abandoned, and the reader is ended.
TEST_F(SlowOutputTest, AfterTheStopASlowReaderGetsNothingMore) {
  env_.set("VEXLOR_LPT1", "|while IFS= read -r line; do echo \"$line\" >> got.txt; sleep 0.002; done");
  ASSERT_TRUE(report_.open("LPT1")) << report_.error();
  int atStop = 0;
  report_.whileWaiting([&] {
    atStop = linesIn("got.txt");
    return atStop >= 200;
  });
  printUntilItFails(100'000);
  ASSERT_TRUE(report_.stopped()) << report_.error();
  report_.abandon();
  const int atEnd = linesIn("got.txt");
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(linesIn("got.txt"), atEnd) << "written after the report was abandoned";
  EXPECT_LE(atEnd - atStop, 10) << "lines the reader took after the stop";
}

}  // namespace
}  // namespace vx::report
