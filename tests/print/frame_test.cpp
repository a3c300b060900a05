// The report frame around every report: the destination dialog and what its
// answers lead to, the printer check, the temporary file of the SCREEN
// destination and its removal on every way out, Esc while printing.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "print/print.h"
#include "tests/print/report_fixture.h"
#include "tests/report/print_server.h"
#include "tests/report/scoped_environment.h"
#include "tests/screen/screen_script.h"

namespace vx::print::testing {
namespace {

namespace fs = std::filesystem;

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const sc::KeyStep kDown{sc::kDown}, kSpace{' '}, kEnter{sc::kEnter}, kEsc{sc::kEsc}, kOkKey{kOk};

// In the dialog: the n-th destination (0 LPT1 ... 8 FILE, 9 SCREEN) taken.
std::vector<sc::KeyStep> choose(int n) {
  std::vector<sc::KeyStep> keys(static_cast<size_t>(n), kDown);
  keys.push_back(kSpace);
  return keys;
}
// FILE with a name typed, then Ok.
std::vector<sc::KeyStep> fileNamed(std::string_view name) {
  std::vector<sc::KeyStep> keys = choose(8);
  for (const sc::KeyStep& k : sc::textKeys(name)) keys.push_back(k);
  keys.push_back(kEnter);
  keys.push_back(kOkKey);
  return keys;
}
std::vector<sc::KeyStep> screenThenOk() {
  std::vector<sc::KeyStep> keys = choose(9);
  keys.push_back(kOkKey);
  return keys;
}

class FrameTest : public ReportTest {
 protected:
  // Runs a report on the keys. When it shows a preview (the first key asked
  // for once the keys are used up), atPreview runs and Esc leaves it. True
  // when the report came back.
  bool run(void (*procedure)(), const std::vector<sc::KeyStep>& keys, std::function<void()> atPreview = [] {}) {
    previewed = false;
    terminal.addKeys(keys);
    terminal.actWhenKeysLeft(0, [this, atPreview] {
      previewed = true;
      atPreview();
      terminal.addKey(sc::kEsc);
    });
    return vx::testing::returnsBeforeKeysRunOut(procedure);
  }
  bool shows(std::string_view text) const {
    for (int row = 0; row < 25; ++row) {
      if (sc::rowText(terminal.shown(), row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  bool previewed = false;
  const std::string labels = "\n\nHonorable Cy  Cole\nUnited States Senate\nWashington DC 20510-9012\n\n"
                             "\n\nHonorable Bo K Ames\nUnited States Senate\nWashington DC 20510-5678\n\n"
                             "\n\nHonorable Ann  Roe\nUnited States Senate\nWashington DC 20510-1234\n\n";
};

TEST_F(FrameTest, CancelAndCancelTypedPrintNothing) {
  for (const auto& keys : {std::vector<sc::KeyStep>{kEsc}, fileNamed("cancel")}) {
    ReportDestination = "report.txt";
    EXPECT_TRUE(run(SenPrintAllLabels, keys));
    EXPECT_FALSE(previewed);
    EXPECT_EQ(upperCased(ReportDestination.clipped()), "CANCEL");
    EXPECT_FALSE(fs::exists("report.txt"));
    EXPECT_FALSE(fs::exists("cancel"));
  }
  // Ok without touching the choice keeps the last decision: cancelled again.
  EXPECT_TRUE(run(SenPrintAllLabels, {kOkKey}));
  EXPECT_FALSE(previewed);
}

TEST_F(FrameTest, PortsTypedOrChosenGoWhereTheyAreMapped) {
  vx::testing::ScopedEnvironment environment;
  environment.set("VEXLOR_LPT2", "lpt2.out");
  environment.set("VEXLOR_COM1", "com1.out");
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    const char* output;
  };
  const Case cases[] = {
      {"lpt2 typed", fileNamed("lpt2"), "lpt2.out"},
      {"COM1 typed", fileNamed("COM1"), "com1.out"},
      {"LPT2 chosen", [] {
         auto k = choose(1);
         k.push_back(kOkKey);
         return k;
       }(), "lpt2.out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(c.output);
    EXPECT_TRUE(run(SenPrintAllLabels, c.keys));
    EXPECT_EQ(fileText(c.output), labels);
    EXPECT_FALSE(previewed) << "a port has nothing to preview";
    EXPECT_TRUE(ReportDestination.blank());
  }
}

TEST_F(FrameTest, AFileNameIsPrintedAndPreviewedAndStays) {
  // LPTX has no digit where a port's number stands: it is a file name.
  for (const char* name : {"LPTX", "labels.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(run(SenPrintAllLabels, fileNamed(name)));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(ReportDestination.clipped(), name);
    EXPECT_EQ(fileText(name), labels);
  }
}

TEST_F(FrameTest, AnEmptyFileNameGoesToTheDefaultPrinterWithoutPreview) {
  vx::testing::ScopedEnvironment environment;
  environment.set("VEXLOR_LPT1", "lpt1.out");
  EXPECT_TRUE(run(SenPrintAllLabels, fileNamed("")));
  EXPECT_EQ(fileText("lpt1.out"), labels);
  EXPECT_FALSE(previewed);
}

TEST_F(FrameTest, APrinterThatIsNotReadyIsSaidAndNothingIsPrinted) {
  vx::testing::ScopedEnvironment environment;
  environment.set("VEXLOR_LPT1", "no-such-directory/lpt1.out");
  auto keys = choose(0);
  keys.push_back(kOkKey);
  bool said = false;  // the first key asked for is the message's
  EXPECT_TRUE(run(SenPrintAllLabels, keys, [&] {
    said = shows("The Printer is OffLine!") && shows("Please Correct the Situation!");
  }));
  EXPECT_TRUE(said);
  EXPECT_FALSE(fs::exists("no-such-directory"));
}

// LPT1 on a print queue that is stopped, or on a print server that is not
// there: the printer is off line, and the answer comes at once.
TEST_F(FrameTest, AStoppedQueueOrAMissingPrintServerIsOffLine) {
  auto keys = choose(0);
  keys.push_back(kOkKey);
  auto offLine = [&] {
    bool said = false;
    EXPECT_TRUE(run(SenPrintAllLabels, keys, [&] { said = shows("The Printer is OffLine!"); }));
    return said;
  };
  if (vx::testing::PrintServer::installed()) {
    vx::testing::PrintServer server;
    ASSERT_TRUE(server.started()) << server.problem();
    ASSERT_FALSE(server.addQueue("labels").empty()) << server.problem();
    ASSERT_TRUE(server.disable("labels"));
    vx::testing::ScopedEnvironment environment;
    environment.set("VEXLOR_LPT1", "cups:labels");
    EXPECT_TRUE(offLine()) << "a stopped queue";
  }
  vx::testing::ScopedEnvironment environment;
  environment.set("CUPS_SERVER", (fs::current_path() / "no-scheduler.sock").string());
  environment.set("VEXLOR_LPT1", "cups:labels");
  EXPECT_TRUE(offLine()) << "no print server";
}

TEST_F(FrameTest, TheScreenGetsATemporaryFileThatIsRemovedAfterThePreview) {
  fs::create_directory("tmp");
  struct Case {
    const char* what;
    std::optional<std::string> zavtmp;
    const char* expected;
  };
  const Case cases[] = {
      {"no ZAVTMP", std::nullopt, "RPT00001.$$$"},
      {"a directory", "tmp", "tmp/RPT00001.$$$"},
      {"a directory with its /", "tmp/", "tmp/RPT00001.$$$"},
      {"a directory with a \\ kept", "tmp\\", "tmp\\RPT00001.$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vx::testing::ScopedEnvironment environment;
    if (c.zavtmp) environment.set("ZAVTMP", *c.zavtmp); else environment.unset("ZAVTMP");
    std::string shown, held;
    EXPECT_TRUE(run(SenPrintAllLabels, screenThenOk(), [&] {
      shown = std::string(ReportDestination.clipped());
      held = fileText(shown);
    }));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(held, labels);
    EXPECT_FALSE(fs::exists(c.expected)) << "removed after the preview";
  }
  // A name in use is passed over.
  std::ofstream("RPT00001.$$$") << "someone else's";
  std::string shown;
  EXPECT_TRUE(run(SenPrintAllLabels, screenThenOk(), [&] { shown = std::string(ReportDestination.clipped()); }));
  EXPECT_EQ(shown, "RPT00002.$$$");
  EXPECT_EQ(fileText("RPT00001.$$$"), "someone else's");
}

TEST_F(FrameTest, EscWhilePrintingEndsTheRunAndRemovesTheTemporaryFile) {
  auto keys = screenThenOk();
  keys.push_back(kEsc);  // read between the bands
  EXPECT_TRUE(run(SenPrintAllLabels, keys));
  EXPECT_FALSE(previewed);
  EXPECT_FALSE(fs::exists("RPT00001.$$$"));
}

}  // namespace
}  // namespace vx::print::testing
