// The report frame around every report: the destination dialog and what its
// answers lead to, the printer check, the temporary file of the SCREEN
// destination and its removal on every way out, Esc while printing.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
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
    const bool back = runOnKeys(procedure, keys, atPreview);
    previewed = waited;
    return back;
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
}

// Ok takes what the dialog shows: the name in the entry with Alt+O at once,
// never the destination of the run before; with nothing chosen it waits.
TEST_F(FrameTest, OkTakesTheDialogAsItIsShown) {
  auto typedThenOk = [](std::string_view name) {
    std::vector<sc::KeyStep> keys = choose(8);
    for (const sc::KeyStep& k : sc::textKeys(name)) keys.push_back(k);
    keys.push_back(kOkKey);  // no Enter or Tab first
    return keys;
  };
  EXPECT_TRUE(run(SenPrintAllLabels, fileNamed("first.txt")));
  EXPECT_TRUE(run(SenPrintAllLabels, typedThenOk("second.txt")));
  EXPECT_EQ(fileText("second.txt"), labels);
  EXPECT_EQ(fileText("first.txt"), labels);
  EXPECT_TRUE(run(SenPrintAllLabels, screenThenOk()));
  EXPECT_TRUE(run(SenPrintAllLabels, typedThenOk("third.txt")));
  EXPECT_EQ(fileText("third.txt"), labels);
  EXPECT_FALSE(fs::exists("RPT00001.$$$"));

  // FILE with a name, then another choice: the choice is what is shown.
  vx::testing::ScopedEnvironment environment;
  environment.set("VEXLOR_LPT2", "lpt2.out");
  std::vector<sc::KeyStep> keys = typedThenOk("not-this.txt");
  keys.pop_back();
  keys.push_back(sc::KeyStep{sc::kShiftTab});
  for (int i = 0; i < 7; ++i) keys.push_back(sc::KeyStep{sc::kUp});  // from FILE back to LPT2
  keys.push_back(kSpace);
  keys.push_back(kOkKey);
  EXPECT_TRUE(run(SenPrintAllLabels, keys));
  EXPECT_EQ(fileText("lpt2.out"), labels);
  EXPECT_FALSE(fs::exists("not-this.txt"));

  // Nothing chosen: Ok leaves the dialog open; Esc then cancels.
  bool stillAsked = false;
  EXPECT_TRUE(run(SenPrintAllLabels, {kOkKey}, [&] { stillAsked = shows("Destination:"); }));
  EXPECT_TRUE(stillAsked);
  EXPECT_EQ(ReportDestination.clipped(), "CANCEL");
}

// A file of the data set is never printed into, whatever name leads to it:
// the run says which file it is and prints nothing, and the data is whole.
TEST_F(FrameTest, ADataFileIsNeverPrintedInto) {
  fs::create_directory("sub");
  fs::create_symlink("../SENATE.DAT", "sub/senate");
  fs::create_hard_link("HOUSE.K02", "house-notes");
  const std::vector<std::string> dataFiles = {"BUSINESS.DAT", "PHONES.K01", "SENATE.DAT", "HOUSE.K02"};
  std::vector<std::string> before;
  for (const std::string& file : dataFiles) before.push_back(fileText(file));
  struct Case {
    const char* typed;
    const char* said;
  };
  for (const Case& c : {Case{"BUSINESS.DAT", "BUSINESS.DAT is a data file"},
                        {"./sub/../PHONES.K01", "PHONES.K01 is a data file"},
                        {"sub/senate", "SENATE.DAT is a data file"},
                        {"house-notes", "HOUSE.K02 is a data file"},
                        {"UPGRADE.STATE", "UPGRADE.STATE is a data file"}}) {
    SCOPED_TRACE(c.typed);
    bool said = false;
    EXPECT_TRUE(run(SenPrintAllLabels, fileNamed(c.typed), [&] {
      said = shows(c.said) && shows("Choose another file name");
    }));
    EXPECT_TRUE(said);
  }
  EXPECT_FALSE(fs::exists("UPGRADE.STATE"));
  for (size_t i = 0; i < dataFiles.size(); ++i) EXPECT_EQ(fileText(dataFiles[i]), before[i]) << dataFiles[i];
  for (const DataFile& f : DataFiles()) EXPECT_TRUE(f.file->verify().ok()) << f.name;
}

// COM5 to COM9 and LPT5 to LPT9 are ports this machine has not: said as a
// missing device is, and no file of that name is made.
TEST_F(FrameTest, APortThatDoesNotExistIsSaid) {
  for (auto [typed, line1, why] : {std::tuple{"COM9", "The report could not be printed", "Cannot open COM9: no such port"},
                                   {"lpt5", "The Printer is OffLine!", "LPT5: no such port"}}) {
    SCOPED_TRACE(typed);
    bool said = false;
    EXPECT_TRUE(run(SenPrintAllLabels, fileNamed(typed), [&, line1 = line1, why = why] {
      said = shows(line1) && shows(why);
    }));
    EXPECT_TRUE(said);
    EXPECT_FALSE(fs::exists(typed));
  }
}

// A print failure is said in whole words, on as many lines as it takes.
TEST_F(FrameTest, AFailingCommandIsSaidWithItsExitStatusAndWhatItWrote) {
  vx::testing::ScopedEnvironment environment;
  environment.set("VEXLOR_LPT2", "|cat >/dev/null; echo out of paper >&2; exit 3");
  auto keys = choose(1);
  keys.push_back(kOkKey);
  std::vector<std::string> shown;
  EXPECT_TRUE(run(SenPrintAllLabels, keys, [&] {
    for (int row = 0; row < 25; ++row) shown.push_back(sc::rowText(terminal.shown(), row));
  }));
  auto showsLine = [&](std::string_view text) {
    return std::ranges::any_of(shown, [&](const std::string& row) { return row.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(showsLine("The report could not be printed"));
  EXPECT_TRUE(showsLine("LPT2 (command \"cat >/dev/null; echo out of"));
  EXPECT_TRUE(showsLine("paper >&2; exit 3\") ended with exit status 3:"));
  EXPECT_TRUE(showsLine(" out of paper "));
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

// LPT1 on a print queue that is not ready, or on a print server that is not
// there: the printer is off line, the answer comes at once, and the middle
// line says which queue and why.
TEST_F(FrameTest, AQueueThatIsNotReadyOrAMissingPrintServerIsOffLine) {
  auto keys = choose(0);
  keys.push_back(kOkKey);
  auto offLine = [&](const std::string& why) {
    bool said = false;
    EXPECT_TRUE(run(SenPrintAllLabels, keys, [&] {
      said = shows("The Printer is OffLine!") && shows(why) && shows("Please Correct the Situation!");
    }));
    return said;
  };
  if (vx::testing::PrintServer::installed()) {
    vx::testing::PrintServer server;
    ASSERT_TRUE(server.started()) << server.problem();
    for (const char* queue : {"labels", "closed"}) ASSERT_FALSE(server.addQueue(queue).empty()) << server.problem();
    ASSERT_TRUE(server.disable("labels", "paper jam")) << server.problem();
    ASSERT_TRUE(server.reject("closed")) << server.problem();
    for (auto [queue, why] : {std::pair{"labels", "labels: paper jam"}, {"closed", "closed is not accepting jobs"},
                              {"nope", "no queue \"nope\""}}) {
      vx::testing::ScopedEnvironment environment;
      environment.set("VEXLOR_LPT1", std::string("cups:") + queue);
      EXPECT_TRUE(offLine(why)) << queue;
    }
  }
  vx::testing::ScopedEnvironment environment;
  environment.set("CUPS_SERVER", (fs::current_path() / "no-scheduler.sock").string());
  environment.set("VEXLOR_LPT1", "cups:labels");
  EXPECT_TRUE(offLine("answer")) << "no print server";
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
