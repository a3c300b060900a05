// The pull-down menu: its tree and codes, and the keys and clicks that move
// through it.
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/key_codes.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

// Turns a small menu table into a tree and drives a bar through it with scripted keys and clicks.
// One test reads codes, children, colours and hot letters from the nodes. Another replays each
// case on a new bar and compares the last outcome, the chosen code and the highlighted path. The
// last one opens two nested lists on a 40-column screen and checks that they stay inside it.
constexpr int kF10 = sc::kF1 + 9;
constexpr Colours kBar = colours(0x71, 0x1F, 0x7C, 0x71, 0x1C);
constexpr Colours kList = colours(0x70, 0x1F, 0x71, 0x71, 0x74);
// Differs from kList in the third value alone, 0x00 against 0x71; without that the colour check on
// node 2 could not tell an entry's own set from the default.
constexpr Colours kOther = colours(0x70, 0x1F, 0x00, 0x71, 0x74);

// The number is the depth, and an entry belongs to the nearest earlier one a level above it: One
// and Two go under Recent. Codes follow the position, so an inserted entry shifts the codes after
// it and the values the tests expect.
constexpr MenuEntry kEntries[] = {
    {0, "&File"},           // -1
    {1, "&Open"},           // -2
    {1, "&Recent", &kOther},  // -3
    {2, "One"},             // -4
    {2, "Two"},             // -5
    {0, "Edit"},            // -6
    {1, "Cu&t"},            // -7
    {0, "E&xit"},           // -8
};
constexpr MenuStructure kMenu{"TestMenu", kBar, kList, kEntries};

TEST(MenuTree, CodesFollowTheTableAndDepthMakesMenus) {
  MenuTree tree(kMenu);
  ASSERT_EQ(tree.size(), 8);
  for (int i = 0; i < tree.size(); ++i) EXPECT_EQ(tree.node(i).code, -(i + 1));
  // Node indices count up from 0 while codes count down from -1: Edit is node 5 with code -6.
  EXPECT_EQ(tree.bar(), (std::vector<int>{0, 5, 7}));
  EXPECT_EQ(tree.node(0).children, (std::vector<int>{1, 2}));
  EXPECT_EQ(tree.node(2).children, (std::vector<int>{3, 4}));
  EXPECT_TRUE(tree.node(2).isMenu());
  EXPECT_FALSE(tree.node(7).isMenu());  // a bar entry without a list is an item
  EXPECT_EQ(tree.node(2).colours, kOther);
  EXPECT_EQ(tree.node(0).colours, kList);
  EXPECT_EQ(tree.node(6).text.shown, "Cut");
  EXPECT_EQ(tree.node(6).text.hotLetter(), 't');
}

struct Step {
  int key;
  int row = 0;  // mouse cell
  int col = 0;
};

struct Case {
  const char* what;
  std::vector<Step> keys;
  MenuBar::Outcome last;  // outcome of the last key
  int code;               // code chosen by the last key
  std::vector<int> path;  // highlighted codes afterwards, bar first; empty = idle
};

// Turns highlighted node indices into codes, so that a case can be read against the table; an idle
// bar gives an empty vector.
std::vector<int> codesOf(const MenuBar& bar) {
  std::vector<int> codes;
  for (int node : bar.highlightedPath()) codes.push_back(bar.tree().node(node).code);
  return codes;
}

TEST(MenuBar, KeysAndClicksMoveThroughTheTree) {
  using O = MenuBar::Outcome;
  // Used for its columns alone. barColumn() takes the place on the bar, not a node index, so 1
  // means Edit.
  MenuBar probe(kMenu);
  int fileCol = probe.barColumn(0) + 1;
  int editCol = probe.barColumn(1) + 1;
  // Mouse cells count from 0: the bar is row 0, and the items of a drop-down answer from row 2 on.
  // In the longest case the path grows to -1, -3, -4, Down moves it to -5, and the last Enter
  // chooses that.
  const Case cases[] = {
      {"F10 activates the bar on its first entry", {{kF10}}, O::kConsumed, 0, {-1}},
      {"Right moves along the bar", {{kF10}, {sc::kRight}}, O::kConsumed, 0, {-6}},
      {"Left wraps round", {{kF10}, {sc::kLeft}}, O::kConsumed, 0, {-8}},
      {"Enter opens the drop-down", {{kF10}, {sc::kEnter}}, O::kConsumed, 0, {-1, -2}},
      {"Down opens it too", {{kF10}, {sc::kDown}}, O::kConsumed, 0, {-1, -2}},
      {"Down on a bar item has nothing to open and chooses nothing", {{kF10}, {sc::kLeft}, {sc::kDown}},
       O::kConsumed, 0, {-8}},
      {"Up wraps in the list", {{kF10}, {sc::kEnter}, {sc::kUp}}, O::kConsumed, 0, {-1, -3}},
      {"Right opens a submenu", {{kF10}, {sc::kEnter}, {sc::kDown}, {sc::kRight}}, O::kConsumed, 0, {-1, -3, -4}},
      {"Enter on an item chooses it and closes the menu",
       {{kF10}, {sc::kEnter}, {sc::kDown}, {sc::kEnter}, {sc::kDown}, {sc::kEnter}}, O::kChosen, -5, {}},
      {"Esc closes one level", {{kF10}, {sc::kEnter}, {sc::kDown}, {sc::kRight}, {sc::kEsc}}, O::kConsumed, 0,
       {-1, -3}},
      {"Esc on the bar makes it idle", {{kF10}, {sc::kEnter}, {sc::kEsc}, {sc::kEsc}}, O::kConsumed, 0, {}},
      {"Right on an item goes to the next drop-down", {{kF10}, {sc::kEnter}, {sc::kRight}}, O::kConsumed, 0,
       {-6, -7}},
      {"Left from a first drop-down onto an item keeps it closed", {{kF10}, {sc::kEnter}, {sc::kLeft}},
       O::kConsumed, 0, {-8}},
      {"Left closes a submenu", {{kF10}, {sc::kEnter}, {sc::kUp}, {sc::kRight}, {sc::kLeft}}, O::kConsumed, 0,
       {-1, -3}},
      {"Alt+hot letter opens a bar menu", {{sc::altLetter('f')}}, O::kConsumed, 0, {-1, -2}},
      {"Alt+hot letter of a bar item chooses it", {{sc::altLetter('x')}}, O::kChosen, -8, {}},
      {"a hot letter in the open list", {{sc::altLetter('f')}, {'r'}}, O::kConsumed, 0, {-1, -3, -4}},
      {"Alt+letter not in the list goes to the bar", {{sc::altLetter('f')}, {sc::altLetter('x')}}, O::kChosen, -8,
       {}},
      {"a letter nobody has is swallowed while the menu is open", {{sc::altLetter('f')}, {'q'}}, O::kConsumed, 0,
       {-1, -2}},
      {"the idle bar leaves Enter to the window", {{sc::kEnter}}, O::kNotMine, 0, {}},
      {"the idle bar leaves Esc to the window", {{sc::kEsc}}, O::kNotMine, 0, {}},
      {"the idle bar leaves plain letters to the window", {{'x'}}, O::kNotMine, 0, {}},
      {"a click on a bar entry opens it", {{sc::kMouseLeft, 0, editCol}}, O::kConsumed, 0, {-6, -7}},
      {"a click on an item of the open list chooses it", {{sc::kMouseLeft, 0, editCol}, {sc::kMouseLeft, 2, editCol + 1}},
       O::kChosen, -7, {}},
      {"a click on a submenu opens it", {{sc::kMouseLeft, 0, fileCol}, {sc::kMouseLeft, 3, fileCol + 1}},
       O::kConsumed, 0, {-1, -3, -4}},
      {"a click outside closes the menu", {{sc::kMouseLeft, 0, fileCol}, {sc::kMouseLeft, 20, 60}}, O::kConsumed, 0,
       {}},
      {"a click outside the idle bar is the window's", {{sc::kMouseLeft, 20, 60}}, O::kNotMine, 0, {}},
  };
  for (const Case& c : cases) {
    MenuBar bar(kMenu);
    MenuBar::Result result;
    // Each step overwrites the result, so earlier outcomes go unchecked and matter through the
    // state they leave in the bar.
    for (const Step& step : c.keys) result = bar.handleKey(step.key, sc::MousePos{step.row, step.col}, 25, 80);
    EXPECT_EQ(result.outcome, c.last) << c.what;
    EXPECT_EQ(result.code, c.code) << c.what;
    EXPECT_EQ(codesOf(bar), c.path) << c.what;
  }
}

TEST(MenuBar, DropDownsStayOnTheScreen) {
  static constexpr MenuEntry kWide[] = {
      {0, "Left"},
      {1, "x"},
      {0, "Right"},
      {1, "A long entry in the last menu"},
      {2, "Its submenu, also long"},
  };
  // The long texts have 29 and 22 characters, 51 together, so their lists cannot stand side by
  // side in 40 columns.
  MenuBar bar(MenuStructure{"Wide", kBar, kList, kWide});
  bar.handleKey(kF10, {}, 25, 40);
  bar.handleKey(sc::kRight, {}, 25, 40);
  bar.handleKey(sc::kEnter, {}, 25, 40);
  bar.handleKey(sc::kRight, {}, 25, 40);
  ASSERT_EQ(bar.openLevels(), 2);
  for (int level = 1; level <= 2; ++level) {
    MenuBar::Rect r = bar.dropDownRect(level, 25, 40);
    EXPECT_GE(r.col, 0) << level;
    EXPECT_LE(r.col + r.cols, 40) << level;
    // Row 0 belongs to the bar, so a list may start at row 1 at the earliest.
    EXPECT_GE(r.row, 1) << level;
    EXPECT_LE(r.row + r.rows, 25) << level;
  }
}

}  // namespace
}  // namespace vx::ui
