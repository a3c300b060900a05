// Port names, where each port goes, and whether it can take output now.
#include "platform/report/ports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/data/temp_dir.h"
#include "tests/report/scoped_environment.h"

namespace vx::report {
namespace {

// Checks the three questions asked about a port: whether a text names one, where its output goes,
// and whether that place can take output now. The target comes from the environment variable of
// the port, such as VEXLOR_LPT3, or else from a default device, so the fixture first clears these
// variables and the tests then set the one they need. Readiness is judged on that same target and
// must leave the file system as it was.
TEST(PortNamedTest, OnlyTheEightPortNamesInAnyCase) {
  struct Case {
    const char* text;
    std::optional<std::string> port;
  };
  // The whole text has to match, so a blank before or after, or a colon, makes it no port. Numbers
  // run from 1 to 4, and the name comes back in capitals.
  const std::vector<Case> cases = {
      {"LPT1", "LPT1"}, {"lpt4", "LPT4"}, {"Com2", "COM2"}, {"COM4", "COM4"}, {"LPT0", {}}, {"LPT5", {}},
      {"COM9", {}},     {"LPT", {}},      {"LPTX", {}},     {" LPT1", {}},    {"LPT1 ", {}}, {"LPT1:", {}},
      {"PRN", {}},      {"", {}},
  };
  for (const Case& c : cases) {
    std::optional<Port> port = portNamed(c.text);
    // Both sides are optional names, so a missing port and a wrong one fail in the same
    // comparison; the quotes make blanks and the empty text visible in the message.
    EXPECT_EQ(port ? std::optional<std::string>(port->name()) : std::nullopt, c.port) << '"' << c.text << '"';
  }
}

class PortTargetTest : public ::testing::Test {
 protected:
  PortTargetTest() {
    for (const char* kind : {"LPT", "COM"}) {
      for (int n = 1; n <= 4; ++n) env_.unset("VEXLOR_" + std::string(kind) + std::to_string(n));
    }
    // No socket is made at this path, so a print server on the machine running the tests cannot
    // change the default targets.
    env_.set("CUPS_SERVER", (dir_.path() / "no-print-server.sock").string());
  }

  // Declared before env_ and so destroyed after it, since the environment holds a path inside this
  // directory.
  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
};

TEST_F(PortTargetTest, DefaultsAreTheDevices) {
  // Devices count from 0 and ports from 1: LPT4 is /dev/lp3 and COM1 is /dev/ttyS0.
  const std::vector<std::pair<Port, std::string>> defaults = {
      {{PortKind::kLpt, 1}, "/dev/lp0"},   {{PortKind::kLpt, 2}, "/dev/lp1"},   {{PortKind::kLpt, 4}, "/dev/lp3"},
      {{PortKind::kCom, 1}, "/dev/ttyS0"}, {{PortKind::kCom, 4}, "/dev/ttyS3"},
  };
  for (const auto& [port, device] : defaults) {
    PortTarget target = portTarget(port);
    EXPECT_EQ(target.kind, PortTarget::Kind::kPath) << port.name();
    EXPECT_EQ(target.where, device) << port.name();
  }
}

TEST_F(PortTargetTest, TheEnvironmentSetsOnePort) {
  struct Case {
    const char* value;
    PortTarget::Kind kind;
    const char* where;
  };
  // The start of the value selects the kind and is cut off: cups: gives a queue, a bar a command,
  // and other values are paths. Blanks around the value are dropped.
  const std::vector<Case> cases = {
      {"cups:labels", PortTarget::Kind::kQueue, "labels"},
      {"|lp -d labels", PortTarget::Kind::kCommand, "lp -d labels"},
      {"/var/spool/vexlor/lpt3.txt", PortTarget::Kind::kPath, "/var/spool/vexlor/lpt3.txt"},
      {"  /dev/usb/lp0  ", PortTarget::Kind::kPath, "/dev/usb/lp0"},
  };
  const Port lpt3{PortKind::kLpt, 3};
  for (const Case& c : cases) {
    // The same variable is set anew in each round, so portTarget has to read the environment on
    // every call.
    env_.set("VEXLOR_LPT3", c.value);
    PortTarget target = portTarget(lpt3);
    EXPECT_EQ(target.kind, c.kind) << c.value;
    EXPECT_EQ(target.where, c.where) << c.value;
  }
  EXPECT_EQ(portTarget({PortKind::kLpt, 2}).where, "/dev/lp1") << "the other ports keep their default";
  env_.set("VEXLOR_LPT3", "   ");
  EXPECT_EQ(portTarget(lpt3).where, "/dev/lp2") << "a blank setting is no setting";
}

TEST_F(PortTargetTest, APathIsReadyWhenItCanBeOpenedForWritingNow) {
  std::ofstream("existing.out") << "x";
  std::filesystem::create_directory("a-directory");
  std::filesystem::create_directory("locked");
  // Written before the mode changes, because a read-only file could no longer be opened for
  // writing.
  std::ofstream("locked/lpt.out") << "x";
  ::chmod("locked/lpt.out", 0444);
  ASSERT_EQ(::mkfifo("a-fifo", 0600), 0);
  struct Case {
    std::string value;
    std::string why;  // empty: ready
  };
  const bool root = ::geteuid() == 0;  // who may write into anything
  // A missing file is ready if its directory exists, but a missing name under /dev is not, as a
  // device is never created.
  const std::vector<Case> cases = {
      {"existing.out", ""},
      {(dir_.path() / "not-yet.out").string(), ""},
      {"not-yet-either.out", ""},
      {"no/such/directory/lpt.out", "no/such/directory/lpt.out: no such file or directory"},
      {"a-directory", "a-directory: is a directory"},
      {"a-fifo", "a-fifo: nothing reads it"},  // opening it would wait
      {"/dev/vexlor-no-such-printer", "/dev/vexlor-no-such-printer: no such file or directory"},
      {"locked/lpt.out", root ? "" : "locked/lpt.out: permission denied"},
      {"|cat >/dev/null", ""},
  };
  const Port lpt2{PortKind::kLpt, 2};
  for (const Case& c : cases) {
    env_.set("VEXLOR_LPT2", c.value);
    Status ready = portReady(lpt2);
    EXPECT_EQ(ready.isOk(), c.why.empty()) << c.value;
    // A ready port has an empty text, so why serves both as the expected result and as the
    // expected message.
    EXPECT_EQ(ready.text(), c.why) << c.value;
  }
  // A port's form, but no port of the program's.
  for (auto [name, why] : {std::pair{"LPT5", "LPT5: no such port"}, {"com9", "COM9: no such port"},
                           {"LPT0", "LPT0: no such port"}}) {
    // Asked by name, a port that does not exist is reported in capitals, so com9 becomes COM9.
    EXPECT_EQ(portReady(std::string_view(name)).text(), why);
  }
  EXPECT_FALSE(std::filesystem::exists("not-yet.out")) << "asking does not create the file";
}

}  // namespace
}  // namespace vx::report
