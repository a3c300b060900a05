// The runtime's keys, help and screen mode.
#include "platform/ui/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/window.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

constexpr Control kNoControls[] = {fixedText(2, 2, "x", 0x70)};
constexpr ScreenStructure kListWindow{"BusShowByName", 5, 20, Placement::centre(), 0x70, Frame{}, {}, kNoControls};

class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("vexlor-ui-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path file(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

TEST(Runtime, QueuedKeysComeFirstAndSetTheKeyCode) {
  sc::HeadlessTerminal terminal(25, 80, {{'t'}});
  Runtime runtime(terminal);
  runtime.setKeyCode(sc::kIns);
  EXPECT_EQ(runtime.keyCode(), sc::kIns);
  runtime.pressKey(sc::kTab);
  runtime.pressKey(sc::kEnter);
  EXPECT_TRUE(runtime.keyWaiting());
  EXPECT_EQ(runtime.readKey(), sc::kTab);
  EXPECT_EQ(runtime.readKey(), sc::kEnter);
  EXPECT_EQ(runtime.keyCode(), sc::kEnter);
  EXPECT_EQ(runtime.readKey(), 't');
  EXPECT_FALSE(runtime.keyWaiting());
  EXPECT_THROW(runtime.readKey(), sc::ScriptExhausted);
}

TEST(Runtime, F1WithoutAHelpFileOnlyBeeps) {
  sc::HeadlessTerminal terminal(25, 80, {{sc::kF1}, {'a'}});
  Runtime runtime(terminal);
  runtime.setHelpFile("NO-SUCH-FILE.HLP");
  EXPECT_EQ(runtime.readKey(), 'a');
  EXPECT_EQ(terminal.beeps(), 1);
}

TEST(Runtime, F1NamesTheInnermostWindowsTopic) {
  TempDir dir;
  std::ofstream(dir.file("VEXLOR.HLP")) << "help\n";
  sc::HeadlessTerminal terminal(25, 80, {{sc::kF1}});
  Runtime runtime(terminal);
  runtime.setHelpFile(dir.file("VEXLOR.HLP").string());
  Window window(runtime, kListWindow);
  window.open();
  EXPECT_THROW(window.accept(), sc::ScriptExhausted);  // waiting in the help box
  bool named = false;
  for (int row = 0; row < 25; ++row) named = named || sc::rowText(terminal.shown(), row).find("BusShowByName") != std::string::npos;
  EXPECT_TRUE(named);

  terminal.addKeys({{sc::kF1}, {sc::kEsc}, {sc::kTab}});  // Esc leaves the help box only
  EXPECT_EQ(runtime.readKey(), sc::kTab);
  EXPECT_EQ(runtime.windowCount(), 1);
}

TEST(Runtime, SwitchesBetween25And50Lines) {
  sc::HeadlessTerminal terminal(50, 80);
  Runtime runtime(terminal);
  EXPECT_TRUE(runtime.fiftyLinesAvailable());
  runtime.setScreenRows(50);
  EXPECT_EQ(runtime.screenRows(), 50);
  runtime.setScreenRows(40);
  EXPECT_EQ(runtime.screenRows(), 50);
  runtime.setScreenRows(25);
  EXPECT_EQ(runtime.screenRows(), 25);

  sc::HeadlessTerminal small(25, 80);
  Runtime other(small);
  EXPECT_FALSE(other.fiftyLinesAvailable());
}

}  // namespace
}  // namespace vx::ui
