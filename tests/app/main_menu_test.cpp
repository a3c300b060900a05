// The main menu: its tree, its colours on screen, its dispatch and its loop.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/file_open.h"
#include "app/start_up.h"
#include "data/data_files.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "tests/data/temp_dir.h"

namespace {

namespace sc = vx::screen;
namespace ui = vx::ui;

// Function key codes are consecutive, so F10 is nine after F1.
constexpr int kF10 = sc::kF1 + 9;

// Pins the whole tree in the order its nodes are numbered: a heading comes directly before its
// entries. Codes count down from -1 in the same order, so the node at index i has the code -(i +
// 1). The dispatch test at the end turns codes into indexes by this rule, and an entry inserted in
// the middle shifts all codes after it.
TEST(MainMenuTree, EveryEntryInTreeOrder) {
  struct Row {
    int code;
    // 0 is an entry on the bar itself; each list further down adds one.
    int depth;
    const char* shown;
    // Lower case whatever the case on screen, as 'n' for "Show by Name"; 0 when the entry has no
    // hot letter.
    char hot;
    const char* kind;
  };
  const Row rows[] = {
      {-1, 0, "Business", 0, "menu"},
      {-2, 1, "View Files", 0, "menu"},
      {-3, 2, "Show by Name", 'n', "item"},
      {-4, 2, "Show by Company", 'c', "item"},
      {-5, 1, "Print Files", 0, "menu"},
      {-6, 2, "Labels (6 Line)", 0, "menu"},
      {-7, 3, "One Label...", 0, "item"},
      {-8, 3, "All Labels...", 0, "item"},
      {-9, 2, "Rolodex Cards (3X5)", 0, "menu"},
      {-10, 3, "One Card...", 0, "item"},
      {-11, 3, "All Cards...", 0, "item"},
      {-12, 0, "Personal", 0, "menu"},
      {-13, 1, "Show by Name", 'n', "item"},
      {-14, 1, "Print Labels (6 Lines)", 'l', "menu"},
      {-15, 2, "One Label...", 0, "item"},
      {-16, 2, "All Labels...", 0, "item"},
      {-17, 1, "Print Rolodex Cards (3X5)", 'c', "menu"},
      {-18, 2, "One Card...", 0, "item"},
      {-19, 2, "All Cards...", 0, "item"},
      {-20, 0, "Government", 0, "menu"},
      {-21, 1, "View Government", 0, "menu"},
      {-22, 2, "House", 0, "menu"},
      {-23, 3, "Show List By Name", 'n', "item"},
      {-24, 3, "Show List By Party", 'p', "item"},
      {-25, 3, "Show List By State", 's', "item"},
      {-26, 2, "Executive", 0, "menu"},
      {-27, 3, "Show List By Department", 'd', "item"},
      {-28, 3, "Show List By Name", 'n', "item"},
      {-29, 2, "Senate", 0, "menu"},
      {-30, 3, "Show List By Name", 'n', "item"},
      {-31, 3, "Show List By Party", 'p', "item"},
      {-32, 3, "Show List By State", 's', "item"},
      {-33, 1, "Print Government", 0, "menu"},
      {-34, 2, "House", 0, "menu"},
      {-35, 3, "Print One Label (6 Lines)", 'o', "item"},
      {-36, 3, "Print All Labels (6 Lines)", 'a', "item"},
      {-37, 2, "Senate", 0, "menu"},
      {-38, 3, "Print One Label", 'o', "item"},
      {-39, 3, "Print All Labels", 'a', "item"},
      {-40, 0, "Exit", 'x', "item"},
  };
  ui::MenuTree tree(MainMenuBar);
  // Stops the test on a mismatch, because the loop uses the tree's size to index the 40 rows.
  ASSERT_EQ(tree.size(), 40);
  for (int i = 0; i < tree.size(); ++i) {
    const Row& row = rows[i];
    const ui::MenuTree::Node& node = tree.node(i);
    EXPECT_EQ(node.code, row.code);
    EXPECT_EQ(node.depth, row.depth) << row.code;
    EXPECT_EQ(node.text.shown, row.shown) << row.code;
    EXPECT_EQ(node.text.hotLetter(), row.hot) << row.code;
    // One side is made a std::string so that the texts are compared, not two pointers.
    EXPECT_EQ(node.isMenu() ? "menu" : "item", std::string(row.kind)) << row.code;
  }
  // Indexes of the nodes on the bar, not codes: Business, Personal, Government and Exit, whose
  // codes are -1, -12, -20 and -40.
  EXPECT_EQ(tree.bar(), (std::vector<int>{0, 11, 19, 39}));
  EXPECT_EQ(MainMenuBar.name, "MainMenu");
  EXPECT_EQ(MainMenuWindow.name, "MainMenu");
}

TEST(MainMenuTree, EachItemHasOneDispatchRowAndNoMenuHasOne) {
  ui::MenuTree tree(MainMenuBar);
  std::set<int> items;
  for (int i = 0; i < tree.size(); ++i) {
    // Exit is left out because the loop ends on it instead of calling a procedure, so it has no
    // dispatch row.
    if (!tree.node(i).isMenu() && tree.node(i).code != kMainMenuExit) items.insert(tree.node(i).code);
  }
  std::set<int> dispatched;
  for (const MenuAction& action : MainMenuActions()) {
    // insert reports false for a code already present, which catches two rows for one item; the
    // set alone would hide it.
    EXPECT_TRUE(dispatched.insert(action.code).second) << action.code;
    EXPECT_FALSE(action.procedureName.empty()) << action.code;
  }
  // Equality works both ways: it fails for an item without a row and for a row whose code is a
  // heading or unknown.
  EXPECT_EQ(dispatched, items);
  EXPECT_EQ(dispatched.size(), 23u);
  // The first and last rows fix the ends of the table, 22 being the last index of 23.
  EXPECT_EQ(MainMenuActions()[0].procedureName, "BusShowByName");
  EXPECT_EQ(MainMenuActions()[22].procedureName, "SenPrintAllLabels");
}

// Runs the main menu over a dispatch table whose procedures count their calls.
class MainMenuLoop : public ::testing::Test {
 protected:
  // Static because a dispatch row holds a plain function pointer, which cannot reach a fixture
  // object. It therefore outlives each test and must be emptied before the next.
  static inline std::vector<int> calls;
  static void showByName() { calls.push_back(-3); }
  // Opens a real window over the title, so that the tests can see whether the screen is whole
  // again after the call.
  static void showByParty() {
    calls.push_back(-31);
    // A called procedure opens and closes its own window.
    static constexpr ui::Control kControls[] = {ui::fixedText(2, 2, "busy", 0x1F)};
    static constexpr ui::ScreenStructure kBusy{"Busy", 5, 30, ui::Placement::centre(), 0x70, ui::Frame{}, {},
                                               kControls};
    ui::Window window(kBusy);
    window.open();
  }
  // A small table in place of the real one: two procedures that record their code, and one row
  // with a null procedure to show that choosing it is harmless.
  static constexpr MenuAction kActions[] = {
      {-3, "BusShowByName", &MainMenuLoop::showByName},
      {-4, "BusShowByCompany", nullptr},
      {-31, "SenShowByParty", &MainMenuLoop::showByParty},
  };

  void SetUp() override { calls.clear(); }

  // Runs the loop on the keys; true when it ended by itself (through Exit).
  bool run(std::vector<sc::KeyStep> keys) {
    // Keys are added to the fixture's terminal, so a second call in the same test goes on with the
    // same terminal and runtime but starts the menu loop anew.
    terminal.addKeys(keys);
    try {
      RunMainMenu(kActions);
      return true;
    } catch (const sc::ScriptExhausted&) {
      // Running out of keys is the usual end here: the loop was still waiting, so it had not ended
      // by itself.
      return false;
    }
  }
  // The bare title screen, got by running the menu on a terminal without keys: it draws, waits for
  // its first key and throws. The screen is returned by value, since the terminal ends with this
  // function.
  sc::CellScreen baseline() {
    sc::HeadlessTerminal fresh(25, 80);
    ui::Runtime rt(fresh);
    EXPECT_THROW(RunMainMenu(kActions), sc::ScriptExhausted);
    return fresh.shown();
  }

  // The terminal must be declared before the runtime, which is built on it and is destroyed first.
  sc::HeadlessTerminal terminal{25, 80};
  ui::Runtime runtime{terminal};
};

bool sameCells(const sc::CellScreen& a, const sc::CellScreen& b) {
  for (int r = 0; r < a.rows(); ++r) {
    for (int c = 0; c < a.cols(); ++c) {
      if (!(a.at(r, c) == b.at(r, c))) return false;
    }
  }
  return a.rows() == b.rows() && a.cols() == b.cols();
}

// Until F10 starts the bar, plain letters choose nothing, not even 'x', the hot letter of Exit, or
// 'B', the first letter of Business. The click lies at row 10, away from the bar in row 0.
TEST_F(MainMenuLoop, KeysOnTheBareTitleDoNothing) {
  EXPECT_FALSE(run({{sc::kEsc}, {sc::kEnter}, {'x'}, {'B'}, {sc::kTab}, {sc::kDown}, {sc::kIns}, {sc::kF1 + 4},
                    sc::KeyStep::mouse(sc::kMouseLeft, 10, 10)}));
  EXPECT_TRUE(calls.empty());
  // Shows that the loop read each key and ignored it, and did not stop early.
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_TRUE(sameCells(terminal.shown(), baseline()));
}

TEST_F(MainMenuLoop, ItemsCallTheirProceduresAndHeadingsOnlyOpen) {
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    std::vector<int> calls;
    bool titleWhole;  // afterwards the bare title window is on screen again
  };
  // Moves wrap around at the ends. In the Government case, F10 highlights Business, Left goes to
  // Exit and Left again to Government; Enter opens its list and Enter again opens View Government
  // at House. Up wraps to Senate, Right opens it and 'p' picks the item with code -31. The second
  // round shows that the loop goes on after a call with the bar idle again.
  const Case cases[] = {
      {"Business, View Files, Show by Name", {{kF10}, {sc::kEnter}, {sc::kEnter}, {sc::kEnter}}, {-3}, true},
      {"the same by hot letter", {{kF10}, {sc::kEnter}, {sc::kRight}, {'n'}}, {-3}, true},
      {"an item without its procedure does nothing", {{kF10}, {sc::kDown}, {sc::kEnter}, {sc::kDown}, {sc::kEnter}},
       {}, true},
      {"a heading only opens", {{kF10}, {sc::kRight}, {sc::kRight}, {sc::kEnter}, {sc::kEnter}}, {}, false},
      {"Government, View Government, Senate, by Party, twice",
       {{kF10}, {sc::kLeft}, {sc::kLeft}, {sc::kEnter}, {sc::kEnter}, {sc::kUp}, {sc::kRight}, {'p'},
        {kF10}, {sc::kLeft}, {sc::kLeft}, {sc::kEnter}, {sc::kEnter}, {sc::kUp}, {sc::kRight}, {'p'}},
       {-31, -31}, true},
  };
  const sc::CellScreen bare = baseline();
  for (const Case& c : cases) {
    sc::HeadlessTerminal term(25, 80, c.keys);
    ui::Runtime rt(term);
    calls.clear();
    // No case chooses Exit, so each must end by running out of keys.
    EXPECT_THROW(RunMainMenu(kActions), sc::ScriptExhausted) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(term.keysLeft(), 0u) << c.what;
    // Compared with the flag, not just expected true: where only headings were opened, the lists
    // must still cover part of the title.
    EXPECT_EQ(sameCells(term.shown(), bare), c.titleWhole) << c.what;
  }
}

// Goes through RunProgram, because the exit code is what it returns; the real menu is used, not
// the fixture's table.
TEST_F(MainMenuLoop, ExitEndsTheProgramWithCode0) {
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
  };
  // Left from Business wraps to Exit, also while the Business list is open. The click falls on
  // column 38, the 'x' of "Exit", whose 'E' stands in column 37.
  const Case cases[] = {
      {"along the bar", {{kF10}, {sc::kLeft}, {sc::kEnter}}},
      {"from an open drop-down", {{kF10}, {sc::kEnter}, {sc::kLeft}, {sc::kEnter}}},
      {"Alt+X", {{sc::altLetter('x')}}},
      {"a click", {sc::KeyStep::mouse(sc::kMouseLeft, 0, 38)}},
  };
  for (const Case& c : cases) {
    sc::HeadlessTerminal term(25, 80, c.keys);
    EXPECT_EQ(RunProgram(term), 0) << c.what;
    EXPECT_EQ(term.keysLeft(), 0u) << c.what;
  }
}

// An attribute holds the background in its high digit and the text colour in its low one: 0x1F is
// bright white on blue, 0x71 blue on light grey, 0x74 red on light grey.
TEST_F(MainMenuLoop, BarAndDropDownColoursOnScreen) {
  // Personal opened: its list under the bar, "Show by Name" highlighted.
  EXPECT_FALSE(run({{kF10}, {sc::kRight}, {sc::kEnter}}));
  const sc::CellScreen& s = terminal.shown();
  EXPECT_EQ(s.at(0, 2), (sc::Cell{'B', 0x71}));
  // The highlight begins one column before the text, so the blank at 12 is coloured together with
  // the 'P' at 13.
  EXPECT_EQ(s.at(0, 12), (sc::Cell{' ', 0x1F}));
  EXPECT_EQ(s.at(0, 13), (sc::Cell{'P', 0x1F}));
  // The list: frame at row 1, entries from row 2, text two columns in.
  ASSERT_EQ(s.at(1, 12).ch, U'┌');
  EXPECT_EQ(s.at(1, 12).attr, 0x70);
  EXPECT_EQ(s.at(2, 14), (sc::Cell{'S', 0x1F}));  // highlighted entry
  // Column 22 is the text's first column 14 plus 8, the offset of 'N' in "Show by Name". The hot
  // letter keeps the grey background even inside the highlight.
  EXPECT_EQ(s.at(2, 22), (sc::Cell{'N', 0x74}));  // its hot letter
  EXPECT_EQ(s.at(3, 14), (sc::Cell{'P', 0x70}));  // "Print &Labels (6 Lines)"
  EXPECT_EQ(s.at(3, 20), (sc::Cell{'L', 0x71}));  // hot letter of an entry not highlighted
  // The 'R' is ordinary text: the hot letter of "Print Rolodex Cards (3X5)" is the 'C' eight
  // columns on.
  EXPECT_EQ(s.at(4, 20), (sc::Cell{'R', 0x70}));
  EXPECT_EQ(s.at(4, 28), (sc::Cell{'C', 0x71}));

  // Exit highlighted on the bar: its hot letter light red on blue.
  EXPECT_FALSE(run({{kF10}, {sc::kLeft}}));
  const sc::CellScreen& t = terminal.shown();
  EXPECT_EQ(t.at(0, 37), (sc::Cell{'E', 0x1F}));
  EXPECT_EQ(t.at(0, 38), (sc::Cell{'x', 0x1C}));
  EXPECT_EQ(t.at(0, 13), (sc::Cell{'P', 0x71}));
  EXPECT_EQ(t.at(1, 12), (sc::Cell{U'█', 0x71}));  // the list closed: the title is back
}

// The entry's place on the bar, then its place in each list down to it.
std::vector<int> positionsOf(const ui::MenuTree& tree, int index) {
  // Walks from the entry up to the bar, whose entries have a negative parent, and puts each place
  // in front, so the result reads from the bar down. For index 30, the Senate's list by party, it
  // is {2, 0, 2, 1}: Government, View Government, Senate, second entry.
  std::vector<int> positions;
  for (int at = index; at >= 0; at = tree.node(at).parent) {
    int parent = tree.node(at).parent;
    const std::vector<int>& siblings = parent < 0 ? tree.bar() : tree.node(parent).children;
    positions.insert(positions.begin(),
                     static_cast<int>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
  }
  return positions;
}

// The keys that choose the entry from the idle bar: along the bar, then
// down each list it opens.
std::vector<sc::KeyStep> keysTo(const ui::MenuTree& tree, int index) {
  // For the places {2, 0, 2, 1} the keys are F10, Right twice, Enter, Enter, Down twice, Enter,
  // Down, Enter. This counts on F10 starting at the first bar entry and on each list opening with
  // its first entry highlighted.
  std::vector<int> positions = positionsOf(tree, index);
  std::vector<sc::KeyStep> keys{{kF10}};
  keys.insert(keys.end(), static_cast<std::size_t>(positions[0]), sc::KeyStep{sc::kRight});
  for (std::size_t level = 1; level < positions.size(); ++level) {
    keys.push_back({sc::kEnter});  // opens the list the entry is in
    keys.insert(keys.end(), static_cast<std::size_t>(positions[level]), sc::KeyStep{sc::kDown});
  }
  keys.push_back({sc::kEnter});
  return keys;
}

// Every entry of the real tree is reached from the bar by keys and by clicks:
// items deliver their code and leave the bar idle, menus open their list.
TEST(MainMenuTree, EveryEntryIsReachedByKeysAndByClicks) {
  ui::MenuTree tree(MainMenuBar);
  for (int index = 0; index < tree.size(); ++index) {
    std::vector<int> positions = positionsOf(tree, index);
    const ui::MenuTree::Node& node = tree.node(index);
    int code = node.code;

    // A new bar for each entry and each way of reaching it, so every path starts from the idle
    // state.
    ui::MenuBar byKeys(MainMenuBar);
    ui::MenuBar::Result result;
    // Only the result of the last key is kept; the earlier ones just open lists and move the
    // highlight.
    for (const sc::KeyStep& key : keysTo(tree, index)) result = byKeys.handleKey(key.code, {}, 25, 80);

    ui::MenuBar byClicks(MainMenuBar);
    ui::MenuBar::Result clicked;
    for (std::size_t level = 0; level < positions.size(); ++level) {
      sc::MousePos cell{0, byClicks.barColumn(positions[0]) + 1};
      if (level > 0) {
        // The rectangle can be asked for only now, after the click of the level before has opened
        // this list. Adding 1 to the row steps over the top frame and adding 2 to the column
        // reaches the text.
        ui::MenuBar::Rect list = byClicks.dropDownRect(static_cast<int>(level), 25, 80);
        cell = sc::MousePos{list.row + 1 + positions[level], list.col + 2};
      }
      clicked = byClicks.handleKey(sc::kMouseLeft, cell, 25, 80);
    }

    for (const auto& [how, got, bar] : {std::tuple{"keys", result, &byKeys}, std::tuple{"clicks", clicked, &byClicks}}) {
      if (node.isMenu()) {
        EXPECT_EQ(got.outcome, ui::MenuBar::Outcome::kConsumed) << how << " " << code;
        // An opened heading leaves its own path plus the highlighted entry of its new list. For
        // the Senate under View Government, with three places, the path has four parts and the
        // third is the heading's index.
        ASSERT_EQ(static_cast<int>(bar->highlightedPath().size()), static_cast<int>(positions.size()) + 1)
            << how << " " << code;
        EXPECT_EQ(bar->highlightedPath()[positions.size() - 1], index) << how << " " << code;
      } else {
        EXPECT_EQ(got.outcome, ui::MenuBar::Outcome::kChosen) << how << " " << code;
        EXPECT_EQ(got.code, code) << how;
        // After a choice the bar is idle again, so the next F10 starts from the beginning.
        EXPECT_FALSE(bar->active()) << how << " " << code;
      }
    }
  }
}

// The real dispatch: each View item opens its own list (every file holds a
// record that no list shows, so no form opens by itself).
TEST(MainMenuDispatch, EachViewItemOpensItsList) {
  struct Case {
    int code;
    const char* title;
  };
  const Case cases[] = {
      {-3, "Business File by Last Name"},
      {-4, "Business File by Company"},
      {-13, "Personal Files by Name"},
      {-23, "House of Representatives by Last Name"},
      {-24, "House of Representatives List by Party"},
      {-25, "House of Representatives List by State"},
      {-27, "Executive Branch by Department"},
      {-28, "Executive Branch by Name"},
      {-30, "U.S. Senate List by Last Name"},
      {-31, "U.S. Senate List by Party"},
      {-32, "U.S. Senate List by State"},
  };
  ui::MenuTree tree(MainMenuBar);
  for (const Case& c : cases) {
    // Each case gets its own directory, and with it new files, so nothing is carried over from the
    // list opened before.
    vx::testing::TempDir dir;
    // Codes run from -1 in tree order, so -31 gives index 30. The keys end with the choice itself,
    // which leaves the list waiting when they run out.
    sc::HeadlessTerminal terminal(25, 80, keysTo(tree, -c.code - 1));
    ui::Runtime runtime(terminal);
    for (const DataFile& f : DataFiles()) {
      EnsureFileOpen(*f.file);
      f.file->clearBuffer();
      f.file->add();  // blank: in no optional key
    }
    EXPECT_THROW(MainMenu(), sc::ScriptExhausted) << c.code;
    // The screen still shows what stood there when the keys ran out, with the list's title in its
    // top row.
    EXPECT_NE(sc::rowText(terminal.shown(), 0).find(c.title), std::string::npos)
        << c.code << ": " << sc::rowText(terminal.shown(), 0);
    // The file objects are global, so they are closed before the next case opens them in another
    // directory.
    for (const DataFile& f : DataFiles()) f.file->close();
  }
}

}  // namespace
