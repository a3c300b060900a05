// Reports through a print queue of a private print scheduler, and the ready
// test of the ports that go to one.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "platform/report/ports.h"
#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/print_server.h"
#include "tests/report/report_run.h"
#include "tests/report/scoped_environment.h"

namespace vx::report {
namespace {

using testing::PrintServer;
using testing::readFile;

constexpr Port kLpt1{PortKind::kLpt, 1};

// A card, with both controls and a letter outside ASCII.
const Item kHeader[] = {control(1, 1, "FORMLENGTH 3X5 ROLODEX")};
const Item kFooter[] = {control(1, 1, "FORMFEED")};
const Item kName[] = {clipped(1, 2, 1), text(1, 12, " "), field(1, 13, 2)};
const Band kHeaderBand{1, kHeader};
const Band kFooterBand{1, kFooter};
const Band kBands[] = {{1, kName, true}};
const ReportDefinition kCard{"GENERIC PRINTER", 0, &kHeaderBand, &kFooterBand, kBands};
const std::string kFirst = "Ren\x82      ";
const std::string kLast = "M\x81LLER";
// Two cards are expected, each with the header's control, one line and the footer's form feed. The
// line starts with a blank because the name begins at column 2. The six blanks that end kFirst are
// dropped and the items placed at columns 12 and 13 move left to follow the name. The bytes 0x82
// and 0x81 arrive as é and ü.
const std::string kPrinted = "\x1b\x43\x12 René MüLLER\n\f\x1b\x43\x12 René MüLLER\n\f";

class PrintQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can use
    // server_ without a null check.
    if (!PrintServer::installed()) GTEST_SKIP() << PrintServer::kNotInstalled;
    // An inherited mapping would otherwise decide where LPT1 goes.
    env_.unset("VEXLOR_LPT1");
    server_ = std::make_unique<PrintServer>();
    ASSERT_TRUE(server_->started()) << server_->problem();
  }

  // Two cards to the name, and what the queue wrote once its job is done.
  std::string printCards(const std::string& queue, const std::string& name) {
    // The checks here are EXPECT because ASSERT returns without a value, which a function
    // returning a string cannot do.
    Report report(kCard);
    report.bind({std::span<const char>(kFirst.data(), kFirst.size()), std::span<const char>(kLast.data(), kLast.size())});
    EXPECT_TRUE(report.open(name)) << report.error();
    EXPECT_TRUE(report.printBand(1) && report.printBand(1)) << report.error();
    EXPECT_TRUE(report.close()) << report.error();
    // The scheduler is another process and writes in its own time; a read before the queue is idle
    // could find the file missing or short.
    EXPECT_TRUE(server_->waitUntilIdle(queue)) << server_->problem();
    return readFile(server_->directory() + "/out/" + queue);
  }

  // Members are destroyed in reverse order: server_ stops its scheduler and puts CUPS_SERVER back
  // before env_ and dir_ go.
  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
  std::unique_ptr<PrintServer> server_;
};

TEST_F(PrintQueueTest, Lpt1MappedToAQueuePrintsByteForByte) {
  ASSERT_FALSE(server_->addQueue("cards").empty()) << server_->problem();
  env_.set("VEXLOR_LPT1", "cups:cards");
  EXPECT_EQ(printCards("cards", "LPT1"), kPrinted);
}

TEST_F(PrintQueueTest, Lpt1GoesToTheServersDefaultQueue) {
  ASSERT_FALSE(server_->addQueue("other").empty()) << server_->problem();
  ASSERT_FALSE(server_->addQueue("cards").empty()) << server_->problem();
  EXPECT_EQ(portTarget(kLpt1).where, "/dev/lp0") << "no default queue yet";
  ASSERT_TRUE(server_->makeDefault("cards")) << server_->problem();
  // The same port must now give another answer, so the target found before makeDefault() cannot be
  // kept and reused.
  PortTarget target = portTarget(kLpt1);
  EXPECT_EQ(target.kind, PortTarget::Kind::kQueue);
  EXPECT_EQ(target.where, "cards");
  EXPECT_EQ(printCards("cards", "lpt1"), kPrinted);
  EXPECT_EQ(printCards("cards", "  "), kPrinted) << "a blank name is the default printer";
  // readFile() gives an empty string for a missing file as well as an empty one, so this holds
  // whether or not the file was ever created.
  EXPECT_EQ(readFile(server_->directory() + "/out/other"), "");
}

// Ready while it is enabled and accepts jobs; otherwise the ready test says
// which queue and why, in the scheduler's words where it has some.
TEST_F(PrintQueueTest, AQueueThatIsNotReadySaysWhy) {
  for (const char* queue : {"working", "jammed", "stopped", "rejecting", "closed"}) {
    ASSERT_FALSE(server_->addQueue(queue).empty()) << server_->problem();
  }
  ASSERT_TRUE(server_->disable("jammed", "paper jam")) << server_->problem();
  ASSERT_TRUE(server_->disable("stopped")) << server_->problem();
  ASSERT_TRUE(server_->reject("rejecting")) << server_->problem();
  ASSERT_TRUE(server_->reject("closed", "out for repair")) << server_->problem();
  struct Case {
    const char* queue;
    const char* why;  // empty: ready
  };
  // Without a reason of its own the scheduler says "Paused" and "Rejecting Jobs".
  for (const Case& c : {Case{"working", ""}, {"jammed", "jammed: paper jam"}, {"stopped", "stopped: Paused"},
                        {"rejecting", "rejecting is not accepting jobs: Rejecting Jobs"},
                        {"closed", "closed is not accepting jobs: out for repair"}, {"nope", "no queue \"nope\""}}) {
    // Each round maps LPT1 to one queue: "cups:jammed" must give a status that is not ok, with the
    // text "jammed: paper jam". The queue nope was never added.
    env_.set("VEXLOR_LPT1", std::string("cups:") + c.queue);
    Status ready = portReady(kLpt1);
    EXPECT_EQ(ready.isOk(), *c.why == '\0') << c.queue;
    EXPECT_EQ(ready.text(), c.why) << c.queue;
  }
}

// Esc, or a report that fails on its way, leaves no job: the queue cancels it.
TEST_F(PrintQueueTest, AnAbandonedReportLeavesNoJob) {
  const std::string output = server_->addQueue("cards");
  ASSERT_FALSE(output.empty()) << server_->problem();
  env_.set("VEXLOR_LPT1", "cups:cards");
  // The temporary stream is closed at the end of this statement, so the marker is in the file
  // before a report starts. A job overwrites the file, so a marker that survives means none was
  // printed.
  std::ofstream(output) << "the last job\n";
  // At 19 bytes a card, as in kPrinted, 5,000 cards make 95,000 bytes; 0 abandons straight after
  // the open.
  for (int bands : {0, 1, 5000}) {  // 5,000 cards, 100 KB: a document under way
    Report report(kCard);
    report.bind({std::span<const char>(kFirst.data(), kFirst.size()), std::span<const char>(kLast.data(), kLast.size())});
    ASSERT_TRUE(report.open("LPT1")) << report.error();
    for (int i = 0; i < bands; ++i) ASSERT_TRUE(report.printBand(1)) << report.error();
    report.abandon();
    // A job left behind would be printed by the time the queue is idle, and so show in the file.
    ASSERT_TRUE(server_->waitUntilIdle("cards")) << bands << ": " << server_->problem();
    EXPECT_EQ(readFile(output), "the last job\n") << bands << " bands abandoned";
  }
}

// Here the report is closed in the ordinary way, but without a band. The header and footer
// controls must not reach the queue on their own, or the marker would be overwritten.
TEST_F(PrintQueueTest, AReportThatPrintedNothingSubmitsNoJob) {
  const std::string output = server_->addQueue("cards");
  ASSERT_FALSE(output.empty()) << server_->problem();
  std::ofstream(output) << "the last job\n";
  env_.set("VEXLOR_LPT1", "cups:cards");
  Report report(kCard);
  ASSERT_TRUE(report.open("LPT1")) << report.error();
  EXPECT_TRUE(report.close()) << report.error();
  ASSERT_TRUE(server_->waitUntilIdle("cards")) << server_->problem();
  EXPECT_EQ(readFile(output), "the last job\n");
}

// The scheduler is running and can answer, so the error gives its reply and not the "does not
// answer" of the tests without a server. It comes at the open, before any band is printed.
TEST_F(PrintQueueTest, AQueueThatIsNotThereFailsTheOpen) {
  env_.set("VEXLOR_LPT2", "cups:missing");
  Report report(kCard);
  EXPECT_FALSE(report.open("LPT2"));
  EXPECT_EQ(report.error(), "Cannot open LPT2 (print queue \"missing\"): the print server has no such queue");
}

// Binds a Unix socket; listening, it takes connections and never answers.
class DeadSocket {
 public:
  // Binding creates the socket file. Closed without listening, the file stays but a connect is
  // refused. With listening, the kernel completes connections although nothing here accepts them,
  // so a client connects and then waits for a reply.
  DeadSocket(const std::string& path, bool listening) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; stopping one byte short of the zeroed array leaves a null at the
    // end, and a longer path is cut.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (listening) {
      ::listen(fd_, 8);
    } else {
      ::close(fd_);
      // Keeps the destructor from closing the number again, which may belong to another file by
      // then.
      fd_ = -1;
    }
  }
  ~DeadSocket() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Whole milliseconds, rounded down, on a clock that changes to the system time do not move.
std::chrono::milliseconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// The ready test is asked before every print to an LPT port: without an
// answering print server it must say "not ready" at once, not hang.
TEST(NoPrintServerTest, AQueueIsNotReadyAndNothingWaitsLong) {
  testing::TempDir dir;
  testing::ScopedEnvironment env;
  env.set("VEXLOR_LPT1", "cups:labels");
  DeadSocket closed((dir.path() / "closed.sock").string(), false);
  DeadSocket silent((dir.path() / "silent.sock").string(), true);
  struct Case {
    const char* socket;
    std::chrono::milliseconds bound;
    const char* why;
  };
  // Nothing creates absent.sock and nobody listens on closed.sock, so both connects fail at once.
  // silent.sock takes the connection, so only a timeout ends the wait, which explains its longer
  // bound and the extra words in its message.
  for (const Case& c : {Case{"absent.sock", std::chrono::milliseconds(500), ""},
                        Case{"closed.sock", std::chrono::milliseconds(500), ""},
                        Case{"silent.sock", std::chrono::milliseconds(4000), ": Connection timed out"}}) {
    const std::string server = (dir.path() / c.socket).string();
    env.set("CUPS_SERVER", server);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(portReady(kLpt1).text(), "the print server at " + server + " does not answer" + c.why) << c.socket;
    EXPECT_LT(since(start), c.bound) << c.socket << ": the ready test";
    // The clock starts anew, so the ready test and the open each have the whole bound: up to 4
    // seconds apiece for silent.sock.
    start = std::chrono::steady_clock::now();
    Report report(kCard);
    EXPECT_FALSE(report.open("LPT1")) << c.socket;
    EXPECT_LT(since(start), c.bound) << c.socket << ": the open";
    EXPECT_EQ(report.error(), "Cannot open LPT1 (print queue \"labels\"): the print server at " + server +
                                  " does not answer" + c.why);
  }
}

TEST(NoPrintServerTest, Lpt1WithoutADefaultQueueIsTheFirstParallelDevice) {
  testing::TempDir dir;
  testing::ScopedEnvironment env;
  env.unset("VEXLOR_LPT1");
  // With no server at this path, a default queue of the machine running the test cannot take LPT1.
  env.set("CUPS_SERVER", (dir.path() / "absent.sock").string());
  PortTarget target = portTarget(kLpt1);
  EXPECT_EQ(target.kind, PortTarget::Kind::kPath);
  EXPECT_EQ(target.where, "/dev/lp0");
}

}  // namespace
}  // namespace vx::report
