// The runtime's keys, help without a help file, and screen mode.
#include "platform/ui/runtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/window.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

constexpr Control kNoControls[] = {fixedText(2, 2, "x", 0x70)};
constexpr ScreenStructure kListWindow{"BusShowByName", 5, 20, Placement::centre(), 0x70, Frame{}, {}, kNoControls};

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
  EXPECT_EQ(runtime.readKey(), 'a');
  EXPECT_EQ(terminal.beeps(), 1);
}

// A procedure that prints polls keyWaiting() between lines and reads a key
// only when it says yes: a resize or F1 must not pass for a key, or the read
// would wait for one the user never typed.
TEST(Runtime, KeyWaitingDealsWithResizesAndHelpItself) {
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    int waiting;  // the key then read, kNoKey when none is waiting
  };
  const Case cases[] = {
      {"a resize alone", {sc::KeyStep::resize(30, 100)}, sc::kNoKey},
      {"F1 alone (no help file: a beep)", {{sc::kF1}}, sc::kNoKey},
      {"a resize, then a key", {sc::KeyStep::resize(25, 80), {'a'}}, 'a'},
      {"a key", {{sc::kEsc}}, sc::kEsc},
  };
  for (const Case& c : cases) {
    sc::HeadlessTerminal terminal(25, 80, c.keys);
    Runtime runtime(terminal);
    Window window(runtime, kListWindow);
    window.open();
    const sc::Cell drawn = runtime.screen().at(12, 40);
    runtime.screen().fill('#', 0x47);  // what a resize may leave on the terminal
    EXPECT_EQ(runtime.keyWaiting(), c.waiting != sc::kNoKey) << c.what;
    if (c.waiting != sc::kNoKey) {
      EXPECT_EQ(runtime.readKey(), c.waiting) << c.what;
    }
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
    if (c.keys.front().code == sc::kResize) {
      EXPECT_EQ(terminal.shown().at(12, 40), drawn) << c.what << ": not redrawn";
    }
  }
}

// A double click on a menu item or a button: the first click opens a window
// and the second lands in it, where it must not select a row.
TEST(Runtime, DoubleClickSelectsOnlyInTheWindowOfItsFirstClick) {
  enum Between { kNothing, kOpened, kOpenedAndClosed };
  struct Case {
    const char* what;
    bool firstClick;
    Between between;
    int second;
  };
  const Case cases[] = {
      {"both clicks in one window", true, kNothing, sc::kMouseSelect},
      {"a window opened between them", true, kOpened, sc::kMouseLeft},
      {"a window opened and closed between them", true, kOpenedAndClosed, sc::kMouseLeft},
      {"a selection code with no click before it", false, kOpened, sc::kMouseSelect},
  };
  for (const Case& c : cases) {
    sc::HeadlessTerminal terminal(25, 80);
    if (c.firstClick) terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, 12, 40)});
    terminal.addKeys({sc::KeyStep::mouse(sc::kMouseSelect, 12, 40)});
    Runtime runtime(terminal);
    Window ground(runtime, kListWindow);
    ground.open();
    if (c.firstClick) {
      EXPECT_EQ(runtime.readKey(), sc::kMouseLeft) << c.what;
    }
    std::optional<Window> opened;
    if (c.between != kNothing) {
      opened.emplace(runtime, kListWindow);
      opened->open();
    }
    if (c.between == kOpenedAndClosed) opened.reset();
    EXPECT_EQ(runtime.readKey(), c.second) << c.what;
    EXPECT_EQ(runtime.keyCode(), c.second) << c.what;
  }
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
