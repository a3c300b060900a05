// F1: the topics of the help file, the help window over the window that has
// the focus, and the notices when the file or the topic is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/key_codes.h"
#include "platform/ui/help_file.h"
#include "platform/ui/runtime.h"
#include "platform/ui/scrolled_text.h"
#include "platform/ui/window.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/frames_terminal.h"
#include "tests/screen/key_script.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;
using vx::testing::FramesTerminal;
using vx::testing::Keys;
using vx::testing::sameScreen;

constexpr Colours kEntryColours = colours(0x7E, 0x07, 0x78);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);
// The entry is field 1 and edits the 20 characters of the fixture's `text`; the button is field 2.
// Typed characters are inserted, which the last test relies on.
constexpr Control kGroundControls[] = {
    entry(2, 3, "s20", attr::kInsert, kEntryColours),
    button(4, 3, "  &Ok  |", kButtonColours),
};
// Its first member is the help id: "Ground" has to match a `:topic` line of kHelpText exactly,
// since the lookup is case-sensitive.
constexpr ScreenStructure kGround{"Ground", 8, 40, Placement::centre(), 0x30, Frame{FrameKind::kBlocks, 0x31}, {},
                                  kGroundControls};
constexpr ScreenStructure kNameless{"", 8, 40, Placement::centre(), 0x30, Frame{}, {}, kGroundControls};

// A topic of 40 numbered lines, more than the help window shows at once.
std::string longTopic() {
  // The line after `:topic` is the title, so the numbered lines alone make up the 40 lines of the
  // body.
  std::string text = ":topic Long\nA long topic\n";
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Mixes what the reader has to cope with: text before the first topic, blanks after an id and
// after a line, blank lines around and inside a body, CRLF in one topic and LF in the next, and a
// last topic with neither title nor body.
const std::string kHelpText =
    "Lines before the first topic are a comment.\r\n"
    ":topic Ground  \r\n"
    "The ground window\r\n"
    "\r\n"
    "It is for tests.   \r\n"
    "\r\n"
    "Esc closes it.\r\n"
    "\r\n"
    "\r\n" +
    longTopic() + ":topic Untitled\n";

// Binary mode keeps the CRLF and LF line ends as they are in the string. The stream is a
// temporary, so the file is flushed and closed before the function returns and can be read at
// once.
void writeHelpFile(const std::string& text) { std::ofstream("VEXLOR.HLP", std::ios::binary) << text; }

// The characters of `count` cells from (row, col), from 0.
std::string cells(const sc::CellScreen& screen, int row, int col, std::size_t count) {
  std::string text;
  for (int c = col; c < col + static_cast<int>(count) && c < screen.cols(); ++c) text += screen.at(row, c).utf8();
  return text;
}

bool shows(const sc::CellScreen& screen, std::string_view text) {
  for (int row = 0; row < screen.rows(); ++row) {
    if (sc::rowText(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(HelpFile, TopicsByTheirHelpIds) {
  vx::testing::TempDir dir;
  writeHelpFile(kHelpText);
  std::optional<HelpFile> help = HelpFile::read("VEXLOR.HLP");
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->ids(), (std::vector<std::string>{"Ground", "Long", "Untitled"}));

  const HelpTopic* ground = help->find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->title, "The ground window");
  // The blank line after the title and the two at the end are dropped, the one between the
  // paragraphs stays, and trailing blanks and CR are cut.
  EXPECT_EQ(ground->lines, (std::vector<std::string>{"It is for tests.", "", "Esc closes it."}));
  ASSERT_NE(help->find("Long"), nullptr);
  EXPECT_EQ(help->find("Long")->lines.size(), 40u);
  ASSERT_NE(help->find("Untitled"), nullptr);
  EXPECT_EQ(help->find("Untitled")->title, "");
  EXPECT_TRUE(help->find("Untitled")->lines.empty());
  EXPECT_EQ(help->find("ground"), nullptr);
  EXPECT_EQ(help->find(""), nullptr);

  EXPECT_FALSE(HelpFile::read("NO-SUCH.HLP").has_value());
}

TEST(ScrolledText, KeysMoveThePageWithinTheText) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int top;
  };
  const Case cases[] = {
      {"Down scrolls a line", {sc::kDown, sc::kDown}, 2},
      {"Up stops at the start", {sc::kDown, sc::kUp, sc::kUp}, 0},
      {"PgDn a page", {sc::kPgDn}, 10},
      {"PgDn stops at the last page", {sc::kPgDn, sc::kPgDn, sc::kPgDn}, 20},
      {"PgUp a page back", {sc::kPgDn, sc::kPgDn, sc::kPgUp}, 10},
      {"End and Ctrl-PgDn go to the last page", {sc::kEnd}, 20},
      {"Ctrl-PgDn", {sc::kCtrlPgDn}, 20},
      {"Home and Ctrl-PgUp go to the start", {sc::kEnd, sc::kHome}, 0},
      {"Ctrl-PgUp", {sc::kEnd, sc::kCtrlPgUp}, 0},
      {"Down at the last page stays", {sc::kEnd, sc::kDown}, 20},
      {"the wheel scrolls a line", {sc::kWheelDown, sc::kWheelDown, sc::kWheelUp}, 1},
  };
  for (const Case& c : cases) {
    ScrolledText text(std::vector<std::string>(30, "x"), 10);
    for (int key : c.keys) EXPECT_TRUE(text.takeKey(key)) << c.what;
    EXPECT_EQ(text.topLine(), c.top) << c.what;
    EXPECT_EQ(text.count(), 10) << c.what;
  }

  // Text shorter than the page cannot scroll: the top stays 0 and count() gives the 3 lines there
  // are, not the page size. Enter and letters are refused, which leaves them to the caller.
  ScrolledText shortText({"a", "b", "c"}, 10);
  EXPECT_TRUE(shortText.takeKey(sc::kPgDn));
  EXPECT_EQ(shortText.topLine(), 0);
  EXPECT_EQ(shortText.count(), 3);
  EXPECT_EQ(shortText.highlighted(), -1);
  EXPECT_FALSE(shortText.takeKey('x'));
  EXPECT_FALSE(shortText.takeKey(sc::kEnter));
}

// Runs scripted keys through a window and keeps the screen of each wait for a key as a frame.
// `runtime` takes `terminal` at construction, so it is declared after it.
class HelpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeHelpFile(kHelpText);
    std::memset(text, ' ', sizeof text);
  }

  // Accepts in `ground` until the keys run out.
  void run(const ScreenStructure& ground, const Keys& keys) {
    terminal.addKeys(keys.steps);
    runtime.setHelpFile("VEXLOR.HLP");
    runtime.setKeyCode(sc::kIns);  // a pending key code the help must leave alone
    Window window(runtime, ground);
    window.bind({text});
    window.open();
    // The ground window must still be waiting when the script runs out; a return would mean that a
    // key meant for the help had reached it. One window left shows that the help was closed, not
    // just covered.
    EXPECT_THROW(window.accept(), sc::ScriptExhausted);
    EXPECT_EQ(runtime.windowCount(), 1);
  }
  const sc::CellScreen& frame(std::size_t i) const { return terminal.frames().at(i); }

  vx::testing::TempDir dir;
  char text[20];
  FramesTerminal terminal{25, 80};
  Runtime runtime{terminal};
};

TEST_F(HelpWindow, ShowsTheTopicAndPutsTheScreenBackOnEsc) {
  // Three keys give four frames: one for each key waited for and one more for the wait that finds
  // the script empty.
  run(kGround, Keys() << sc::kF1 << sc::kF1 << sc::kEsc);
  ASSERT_EQ(terminal.frames().size(), 4u);
  // Frame 1 waits for the second F1, frame 2 for Esc: F1 in help does nothing.
  EXPECT_TRUE(shows(frame(1), " The ground window "));
  EXPECT_TRUE(shows(frame(1), "It is for tests."));
  EXPECT_TRUE(shows(frame(1), "Close"));
  EXPECT_FALSE(shows(frame(1), "PgUp/PgDn"));  // all of it is shown
  EXPECT_TRUE(sameScreen(frame(2), frame(1)));
  EXPECT_TRUE(sameScreen(frame(3), frame(0)));
  EXPECT_EQ(runtime.keyCode(), sc::kIns);
}

TEST_F(HelpWindow, EnterAltCAndAClickOnCloseCloseItToo) {
  // The window of a 3-line topic is 8 rows by 76, centred from screen row 8
  // and column 1 (from 0); Close is on its last row but one, from column 66.
  const std::vector<sc::KeyStep> ways[] = {
      {{sc::kEnter}},
      {{sc::altLetter('c')}},
      {{sc::kTab}, {sc::kEnter}},
      {sc::KeyStep::mouse(sc::kMouseLeft, 14, 69)},
  };
  for (const std::vector<sc::KeyStep>& way : ways) {
    // Frames of earlier runs stay in the terminal, so this run's first frame has the index
    // `before`. With Tab and Enter the run reads F1, Tab and Enter and then finds the script
    // empty: 4 frames, which is way.size() + 2.
    const std::size_t before = terminal.frames().size();
    run(kGround, Keys() << sc::kF1 << Keys{way});
    EXPECT_EQ(terminal.frames().size(), before + way.size() + 2) << way.front().code;
    EXPECT_TRUE(shows(frame(before + 1), "It is for tests.")) << way.front().code;
    EXPECT_TRUE(sameScreen(terminal.frames().back(), frame(before))) << way.front().code;
  }
}

TEST_F(HelpWindow, ScrollKeysMoveTheText) {
  // 40 lines in a window of 18 text rows: centred from screen row 1 and
  // column 1, the text from row 3, column 3 (from 0).
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    std::string first;
  };
  const Case cases[] = {
      {"the start", {}, "line 1 "},
      {"Down", {{sc::kDown}, {sc::kDown}}, "line 3 "},
      {"PgDn", {{sc::kPgDn}}, "line 19 "},
      {"PgDn stops at the last page", {{sc::kPgDn}, {sc::kPgDn}, {sc::kPgDn}}, "line 23 "},
      {"End", {{sc::kEnd}}, "line 23 "},
      {"End, then Up", {{sc::kEnd}, {sc::kUp}}, "line 22 "},
      {"End, then Home", {{sc::kEnd}, {sc::kHome}}, "line 1 "},
      {"the wheel", {{sc::kWheelDown}}, "line 2 "},
  };
  constexpr ScreenStructure kLong{"Long", 8, 40, Placement::centre(), 0x30, Frame{}, {}, kGroundControls};
  for (const Case& c : cases) {
    run(kLong, Keys() << sc::kF1 << Keys{c.keys} << sc::kEsc);
    const sc::CellScreen& help = frame(terminal.frames().size() - 2);  // waiting for Esc
    EXPECT_EQ(cells(help, 1, 32, 14), " A long topic ") << c.what;
    EXPECT_EQ(cells(help, 3, 3, c.first.size()), c.first) << c.what;
    EXPECT_TRUE(shows(help, "Up/Down, PgUp/PgDn, Home/End: scroll")) << c.what;
  }
}

TEST_F(HelpWindow, AMissingFileOrTopicGivesANotice) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    const ScreenStructure& window;
    const char* notice;
  };
  const Case cases[] = {
      {"no help file", std::nullopt, kGround, "Help is not available: VEXLOR.HLP was not found"},
      {"no such topic", ":topic Other\nOther\n", kGround, "No help for this window"},
      {"a window without a help id", kHelpText, kNameless, "No help for this window"},
  };
  for (const Case& c : cases) {
    // SetUp or the case before has left a help file; without this the first case would find one.
    std::filesystem::remove("VEXLOR.HLP");
    if (c.file) writeHelpFile(*c.file);
    const std::size_t before = terminal.frames().size();
    run(c.window, Keys() << sc::kF1 << sc::kEnter);
    EXPECT_TRUE(shows(frame(before + 1), c.notice)) << c.what;
    EXPECT_TRUE(sameScreen(terminal.frames().back(), frame(before))) << c.what;
  }
}

// The help comes up while an entry is being edited: the entry keeps its
// text and its cursor, and typing goes on where it was.
TEST_F(HelpWindow, TypingInAnEntryGoesOnAfterTheHelp) {
  // Frames count from 0, one for each key: a, b, c and Left take 0 to 3. Left puts the cursor on
  // the c, PgDn and Esc go to the help, and X is inserted before the c, giving "abXc".
  terminal.addKeys((Keys() << "abc" << sc::kLeft << sc::kF1 << sc::kPgDn << sc::kEsc << "X" << sc::kTab).steps);
  runtime.setHelpFile("VEXLOR.HLP");
  Window window(runtime, kGround);
  window.bind({text});
  window.open();
  EXPECT_EQ(window.accept(), 1);
  EXPECT_EQ(std::string(text, sizeof text), "abXc" + std::string(16, ' '));
  // Frame 4 waits for F1, frame 7 for the X typed after the help.
  ASSERT_GE(terminal.frames().size(), 8u);
  EXPECT_TRUE(frame(4).cursorVisible);
  EXPECT_TRUE(shows(frame(5), "The ground window"));
  EXPECT_TRUE(sameScreen(frame(7), frame(4)));
}

}  // namespace
}  // namespace vx::ui
