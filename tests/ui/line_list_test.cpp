// The list over lines in memory: its keys, the mouse, lines appended while it
// is shown and a page of another size.
#include "platform/ui/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "tests/screen/key_script.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;
using vx::testing::Keys;

constexpr Colours kListColours = colours(0x70, 0x71, 0x78);
constexpr Control kControls[] = {
    list(2, 3, 5, 10, kListColours),                                   // 1
    button(8, 3, "  &Ok  ", colours(0x17, 0x47, 0x18, 0x1F, 0x4F)),  // 2
};
constexpr ScreenStructure kWindow{"Lines", 9, 20, Placement::at(1, 1), 0x70, Frame{}, {}, kControls};
constexpr int kFirstRow = 1;  // screen row (from 0) of the list's first row

constexpr Control kTallControls[] = {list(2, 3, 8, 10, kListColours)};
constexpr ScreenStructure kTallWindow{"Lines", 12, 20, Placement::at(1, 1), 0x70, Frame{}, {}, kTallControls};

class LineListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.bind({lines});
    window.open();
    lines.showIn(window, 1);
  }
  void addLines(int first, int last) {
    for (int n = first; n <= last; ++n) ASSERT_TRUE(lines.append("line " + std::to_string(n)));
  }
  // Gives the list every key that ends its field until the script runs out.
  void run(const std::vector<sc::KeyStep>& keys) {
    // accept() returns 1 when a key ends the list's field; the list then takes that key and
    // display(1) redraws its rows. The exception of the empty script is the way out of the loop,
    // and the screen then shows the state after the last key.
    terminal.addKeys(keys);
    try {
      for (;;) {
        if (window.accept() == 1) lines.takeKey(window.keyCode());
        window.display(1);
      }
    } catch (const sc::ScriptExhausted&) {
    }
  }
  // The list starts in window column 3, which is index 2 from 0, and is 10 cells wide, so short
  // lines come back padded with blanks.
  std::string row(int r) const { return sc::rowText(runtime.screen(), kFirstRow + r).substr(2, 10); }
  uint8_t rowColour(int r) const { return runtime.screen().at(kFirstRow + r, 2).attr; }

  sc::HeadlessTerminal terminal{25, 80};
  Runtime runtime{terminal};
  LineList lines;
  Window window{runtime, kWindow};
};

TEST_F(LineListTest, KeysMoveTheHighlightAndThePage) {
  struct Case {
    const char* what;
    Keys keys;
    int top;
    int highlighted;
  };
  const Case cases[] = {
      {"Down moves a row", Keys() << sc::kDown << sc::kDown, 0, 2},
      {"Down past the last row scrolls",
       Keys() << sc::kDown << sc::kDown << sc::kDown << sc::kDown << sc::kDown << sc::kDown, 2, 6},
      {"Up on the first line stays", Keys() << sc::kUp, 0, 0},
      {"the wheel moves a row", Keys() << sc::kWheelDown << sc::kWheelDown << sc::kWheelUp, 0, 1},
      {"PgDn keeps the highlight's row", Keys() << sc::kDown << sc::kPgDn, 5, 6},
      {"PgDn stops at the last page", Keys() << sc::kDown << sc::kPgDn << sc::kPgDn, 7, 8},
      {"PgDn on the last page goes to the last line", Keys() << sc::kPgDn << sc::kPgDn << sc::kPgDn, 7, 11},
      {"PgUp", Keys() << sc::kEnd << sc::kPgUp, 2, 6},
      {"PgUp on the first page goes to the first line", Keys() << sc::kDown << sc::kPgUp, 0, 0},
      {"End and Ctrl-PgDn go to the last line", Keys() << sc::kEnd, 7, 11},
      {"", Keys() << sc::kCtrlPgDn, 7, 11},
      {"Home and Ctrl-PgUp go to the first line", Keys() << sc::kEnd << sc::kHome, 0, 0},
      {"", Keys() << sc::kEnd << sc::kCtrlPgUp, 0, 0},
  };
  addLines(1, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.takeKey(sc::kHome);
    for (const sc::KeyStep& key : c.keys.steps) EXPECT_TRUE(lines.takeKey(key.code));
    EXPECT_EQ(lines.topLine(), c.top);
    EXPECT_EQ(lines.highlightedLine(), c.highlighted);
  }
  EXPECT_FALSE(lines.takeKey(sc::kEnter));
  EXPECT_FALSE(lines.takeKey('a'));
}

TEST_F(LineListTest, ShowsThePageWithTheHighlightAndAClickHighlights) {
  addLines(1, 12);
  run((Keys() << sc::kDown << sc::kPgDn).steps);
  EXPECT_EQ(row(0), "line 6    ");
  EXPECT_EQ(row(4), "line 10   ");
  EXPECT_EQ(rowColour(1), 0x71);
  EXPECT_EQ(rowColour(0), 0x70);

  run({sc::KeyStep::mouse(sc::kMouseLeft, kFirstRow + 3, 5)});
  EXPECT_EQ(lines.highlightedLine(), 8);
  EXPECT_EQ(rowColour(3), 0x71);
}

TEST_F(LineListTest, AClickBelowTheLastLineOrBesideTheListHighlightsNothing) {
  addLines(1, 2);
  // With two lines, row 3 of the list is empty; column 15 lies to the right of the list, which
  // covers columns 2 to 11 from 0.
  terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, kFirstRow + 3, 5),
                    sc::KeyStep::mouse(sc::kMouseLeft, kFirstRow + 1, 15), sc::KeyStep{sc::kEsc}});
  for (int i = 0; i < 2; ++i) {
    // takeKey() is given the code alone, so the click has to be read through the runtime first for
    // its position to be known.
    runtime.readKey();
    EXPECT_FALSE(lines.takeKey(sc::kMouseLeft));
  }
  EXPECT_EQ(lines.highlightedLine(), 0);
}

TEST_F(LineListTest, TakesLinesAppendedWhileItIsShown) {
  EXPECT_EQ(lines.highlightedLine(), -1);
  EXPECT_EQ(lines.highlighted(), -1);
  EXPECT_TRUE(lines.takeKey(sc::kDown));  // nothing to move yet
  addLines(1, 3);
  lines.takeKey(sc::kEnd);
  EXPECT_EQ(lines.highlightedLine(), 2);
  addLines(4, 9);
  window.display(1);
  EXPECT_EQ(row(3), "line 4    ");
  EXPECT_EQ(row(4), "line 5    ");
  lines.takeKey(sc::kDown);
  lines.takeKey(sc::kDown);
  lines.takeKey(sc::kDown);
  EXPECT_EQ(lines.highlightedLine(), 5);
  EXPECT_EQ(lines.topLine(), 1);
  lines.takeKey(sc::kEnd);
  EXPECT_EQ(lines.highlightedLine(), 8);

  lines.clear();
  EXPECT_EQ(lines.lineCount(), 0);
  EXPECT_EQ(lines.count(), 0);
  EXPECT_EQ(lines.topLine(), 0);
}

TEST_F(LineListTest, ATallerPageKeepsTheHighlightAndShowsAsManyLinesAsFit) {
  addLines(1, 12);
  lines.takeKey(sc::kEnd);  // lines 8..12 shown, 12 highlighted
  window.close();
  Window tall(runtime, kTallWindow);
  tall.bind({lines});
  tall.open();
  lines.showIn(tall, 1);
  tall.display(1);
  EXPECT_EQ(lines.topLine(), 4);
  EXPECT_EQ(lines.highlightedLine(), 11);
  EXPECT_EQ(lines.count(), 8);
  EXPECT_EQ(row(0), "line 5    ");
  EXPECT_EQ(rowColour(7), 0x71);
}

}  // namespace
}  // namespace vx::ui
