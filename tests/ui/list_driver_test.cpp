// The list driver over a real keyed file, run by a small list procedure that
// does what each action code asks: paging, the range limit, re-synchronising
// after a control, the mouse and the memo of the highlighted record.
#include "platform/ui/list_driver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/isam/fields.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "tests/data/temp_dir.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;
using isam::Key;
using isam::KeyedFile;

// ITEMS: a name and the number of the group an item belongs to.
struct ItemRecord {
  // The name fills 8 bytes and the group 4, so the record is 12 bytes long. The offsets in
  // kItemFields and the length in kItemsDecl repeat this layout by hand and have to change with
  // it.
  isam::StringField<8, 8> name;
  isam::LongField group;
};
constexpr isam::FieldDecl kItemFields[] = {
    {"ITM:NAME", isam::FieldType::String, 0, 8},
    {"ITM:GROUP", isam::FieldType::Long, 8, 4},
};
// The parts are indexes into kItemFields: 0 is the name, 1 the group.
constexpr uint16_t kNameParts[] = {0};
constexpr uint16_t kGroupParts[] = {1};
// The order counts: key() picks these keys by number, from 1.
constexpr isam::KeyDecl kItemKeys[] = {
    {"ITM:NAMEKEY", false, kNameParts},
    {"ITM:GROUPKEY", false, kGroupParts},
};
constexpr isam::FileDecl kItemsDecl{"ITEMS", "ITM", 12, kItemFields, kItemKeys, 20, "ITM:NOTES", false};

// The expected pages rest on this height: with 40 records the last page starts at N27, since 40 -
// 13 = 27.
constexpr int kPage = 13;
constexpr Control kControls[] = {
    fixedText(2, 2, "Name", 0x71), list(3, 2, kPage, 8, colours(0x30, 0x0F, 0x78)),  // 1
    button(17, 2, "  &Ok  ", colours(0x17, 0x47, 0x18, 0x1F, 0x4F), 256),            // 2
};
constexpr ScreenStructure kWindow{"Items", 18, 20, Placement::at(1, 1), 0x70, Frame{}, {}, kControls};
// The window sits at screen row 1 and the list at its row 3, both from 1, which makes 2 from 0.
// Moving either one moves this.
constexpr int kFirstListRow = 2;  // screen row (from 0) of the list's first row

constexpr int kStop = 'z';  // ends the list field: the tests look at the list then

// Plays the part of a list procedure around one driver. The record buffer, the memo, the row text
// and the row queue are shared between the file, the window and the driver, so the members they
// are built from are declared before them.
class ListDriverTest : public ::testing::Test {
 public:
  void SetUp() override {
    items.create();
    items.open();
    ASSERT_EQ(isam::errorCode(), 0);
    window.bind({rows});
    window.open();
    driver.start(1);
  }
  void TearDown() override { items.close(); }

  // Asked for again at each step, so a change of `parent` also changes the order of the list. The
  // tests call driver.start(1) after such a change to begin a new page.
  Key key() { return parent == 0 ? Key{&items, 1} : Key{&items, 2}; }

  // Fills the buffers that `items` was built on, then adds from them. Whatever record was in
  // `item` and `memo` before is overwritten.
  void add(const std::string& name, int group = 0) {
    item.name = name;
    item.group = group;
    isam::StringField<20, 20> notes;
    notes = "notes of " + name;
    std::memcpy(memo, notes.bytes, sizeof(memo));
    items.add();
    ASSERT_EQ(isam::errorCode(), 0);
  }
  // N00 .. N(count-1), added out of name order.
  void addNumbered(int count) {
    // Steps of 7 reach each number once only if `count` is not a multiple of 7. For 8 the order is
    // 0, 7, 6, 5, 4, 3, 2, 1; for 7 it would be N00 seven times.
    for (int i = 0; i < count; ++i) add(numbered((i * 7) % count));
  }
  // Two digits keep name order equal to number order up to N99; N100 would sort before N11.
  static std::string numbered(int n) { return (n < 10 ? "N0" : "N") + std::to_string(n); }

  // Steps as a list procedure would until the driver hands over 2 or 3.
  int run() {
    for (;;) {
      int action = driver.step(items, key(), rows);
      switch (action) {
        case kBuildRow:
          // The driver was given `row` when it was built and takes the text of the list row from
          // there.
          std::memcpy(row, item.name.bytes, sizeof(row));
          break;
        case kRangeCheck:
          // With parent 0 every record belongs. A record of another group is answered by stepping
          // the file back one record, or by get(0), which leaves none current, if there is nothing
          // to step to. The buffer is cleared only after that, as previous() reads into it, and
          // then carries the wanted group instead of the neighbour's fields.
          if (parent != 0 && item.group != parent) {
            items.previous();
            if (isam::errorCode() != 0) items.get(0);
            items.clearBuffer();
            item.group = parent;
          }
          break;
        case kPositionFirst:
        case kPositionLast:
          positionAtEnd(action == kPositionFirst);
          break;
        default:
          return action;
      }
    }
  }
  void positionAtEnd(bool first) {
    // The whole file needs no start value, so both ends are set alike and `first` plays no part.
    if (parent == 0) return isam::set(key());
    // Clearing comes before the group is stored, or it would wipe the group out again.
    items.clearBuffer(first ? isam::Clear::Lowest : isam::Clear::Highest);
    item.group = parent;
    if (first) {
      isam::setFrom(key());
    } else {
      // All items of a group have the same key value, so the value alone cannot name the last of
      // them. The largest record number puts the position behind them all.
      isam::setAt(key(), INT32_MAX);
    }
  }

  // The keys, then kStop; returns when the driver hands kStop over.
  void press(const std::vector<sc::KeyStep>& keys) {
    // With no keys this only lets the driver bring the page up to date and wait. A failed ASSERT
    // here leaves this helper, not the test that called it.
    terminal.addKeys(keys);
    terminal.addKey(kStop);
    ASSERT_EQ(run(), kControlAccepted);
    ASSERT_EQ(window.keyCode(), kStop);
  }

  std::vector<std::string> page() const {
    std::vector<std::string> out;
    for (int i = 0; i < rows.count(); ++i) out.emplace_back(clip(rows.row(i)));
    return out;
  }
  std::string lit() const { return rows.highlighted() < 0 ? "" : clip(rows.row(rows.highlighted())); }
  // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  static std::string clip(std::string_view text) { return std::string(text.substr(0, text.find_last_not_of(' ') + 1)); }
  static std::vector<std::string> numberedPage(int first, int count = kPage) {
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i) out.push_back(numbered(i));
    return out;
  }

  // Declared first, so the directory outlives the file and all else that is destroyed before it.
  vx::testing::TempDir dir;
  ItemRecord item{};
  char memo[20] = {};
  KeyedFile items{kItemsDecl, &item, memo};
  int parent = 0;  // 0: every item by name; else the items of that group

  sc::HeadlessTerminal terminal{25, 80};
  Runtime runtime{terminal};
  RowQueue rows;
  char row[8] = {};
  Window window{kWindow};
  ListDriver driver{window, row};
};

std::vector<sc::KeyStep> times(int n, int key) { return std::vector<sc::KeyStep>(static_cast<std::size_t>(n), {key}); }

TEST_F(ListDriverTest, RowsPagesAndEnds) {
  addNumbered(40);
  struct Step {
    const char* what;
    std::vector<sc::KeyStep> keys;
    int first;  // the page shows N(first) .. N(first + 12)
    int lit;
  };
  // The steps build on each other: each starts from the page and highlight the one before it left.
  // From N01 the pages go 1 + 13 = 14 and 14 + 13 = 27, with the highlight staying on the last
  // row, 12 further on.
  const Step steps[] = {
      {"opened on the first page", {}, 0, 0},
      {"Down within the page", times(12, sc::kDown), 0, 12},
      {"Down at the last row scrolls a row", {{sc::kDown}}, 1, 13},
      {"PgDn, the highlight on the same row", {{sc::kPgDn}}, 14, 26},
      {"PgDn to the end", {{sc::kPgDn}}, 27, 39},
      {"PgDn and Down at the end stay", {{sc::kPgDn}, {sc::kDown}}, 27, 39},
      {"PgUp", {{sc::kPgUp}}, 14, 26},
      {"Up within the page", {{sc::kUp}}, 14, 25},
      {"Ctrl-PgUp", {{sc::kCtrlPgUp}}, 0, 0},
      {"Up and PgUp at the start stay", {{sc::kUp}, {sc::kPgUp}}, 0, 0},
      {"Ctrl-PgDn", {{sc::kCtrlPgDn}}, 27, 39},
      {"Home", {{sc::kHome}}, 0, 0},
      {"End", {{sc::kEnd}}, 27, 39},
  };
  for (const Step& s : steps) {
    press(s.keys);
    EXPECT_EQ(page(), numberedPage(s.first)) << s.what;
    EXPECT_EQ(lit(), numbered(s.lit)) << s.what;
  }
  // The highlighted row is drawn in the list's second colour.
  int litRow = kFirstListRow + rows.highlighted();
  EXPECT_EQ(runtime.screen().at(litRow, 1), (sc::Cell{'N', 0x0F}));
  // The row above exists because the last step, End, left the highlight on the bottom row.
  EXPECT_EQ(runtime.screen().at(litRow - 1, 1), (sc::Cell{'N', 0x30}));
}

TEST_F(ListDriverTest, UpAtTheFirstRowScrollsBackOneRow) {
  addNumbered(40);
  // Ctrl-PgUp puts the highlight on the first row and PgDn keeps it there, so N13 is lit at the
  // top and the next Up has to scroll.
  press({{sc::kPgDn}, {sc::kCtrlPgUp}, {sc::kPgDn}});
  ASSERT_EQ(page(), numberedPage(13));
  press({{sc::kUp}});
  EXPECT_EQ(page(), numberedPage(12));
  EXPECT_EQ(lit(), "N12");
}

TEST_F(ListDriverTest, ARangeNeverShowsItsNeighboursFromEitherEnd) {
  // Groups 1 (3 items), 2 (20) and 4 (3), added interleaved; a group lists in
  // the order its items were added.
  for (int i = 0; i < 20; ++i) {
    if (i < 3) add("g1-" + std::to_string(i), 1);
    add("g2-" + std::string(i < 10 ? "0" : "") + std::to_string(i), 2);
    if (i < 3) add("g4-" + std::to_string(i), 4);
  }
  struct Case {
    int parent;
    std::vector<sc::KeyStep> keys;
    std::string first, last;
  };
  // Group 2 has 20 items, so its last page starts at 20 - 13 = 7. Groups 1 and 4 fit on one page
  // and lie at the two ends of the key, where reading on runs into the end of the file.
  const Case cases[] = {
      {2, {}, "g2-00", "g2-12"},
      {2, {{sc::kCtrlPgDn}}, "g2-07", "g2-19"},
      {2, {{sc::kPgDn}, {sc::kPgDn}}, "g2-07", "g2-19"},
      {2, {{sc::kCtrlPgDn}, {sc::kCtrlPgUp}, {sc::kPgUp}, {sc::kUp}}, "g2-00", "g2-12"},
      {1, {}, "g1-0", "g1-2"},
      {1, {{sc::kCtrlPgDn}}, "g1-0", "g1-2"},
      {4, {}, "g4-0", "g4-2"},
      {4, {{sc::kCtrlPgDn}, {sc::kPgUp}}, "g4-0", "g4-2"},
  };
  for (const Case& c : cases) {
    parent = c.parent;
    driver.start(1);
    press(c.keys);
    std::vector<std::string> shown = page();
    ASSERT_FALSE(shown.empty()) << c.parent;
    EXPECT_EQ(shown.front(), c.first) << c.parent;
    EXPECT_EQ(shown.back(), c.last) << c.parent;
    for (const std::string& name : shown) EXPECT_EQ(name.substr(0, 2), "g" + std::to_string(c.parent)) << name;
  }
  // Group 3 has nothing: its neighbours are read and left out.
  parent = 3;
  driver.start(1);
  // run() and not press(), which expects kControlAccepted; an empty list comes back before any key
  // is read.
  EXPECT_EQ(run(), kListEmpty);
  EXPECT_EQ(rows.count(), 0);
  EXPECT_EQ(items.pointer(), 0);
}

TEST_F(ListDriverTest, AfterAControlThePageFollowsTheCurrentRecord) {
  addNumbered(40);
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;  // before the control
    void (*procedure)(ListDriverTest&);
    std::vector<std::string> page;
    std::string lit;
  };
  // Head and numbered part together have to make 13 rows, such as 3 + 10 or 1 + 12.
  auto pageWith = [](std::vector<std::string> head, int from, int count) {
    for (const std::string& name : numberedPage(from, count)) head.push_back(name);
    return head;
  };
  // The cases share one file and run in order. By the fifth, N03 is gone and N04 is N04x. N205
  // sorts between N20 and N21 and takes the lit first row, so N21 to N32 follow. N300 sorts after
  // N30 and keeps the fourth row, so N28 to N30 stand above it.
  const Case cases[] = {
      {"nothing done: the page stays", times(3, sc::kDown), [](ListDriverTest&) {}, numberedPage(0), "N03"},
      {"none current: the page stays", {}, [](ListDriverTest& t) { t.items.get(0); }, numberedPage(0), "N03"},
      {"deleted: its successor takes the row",
       {},
       [](ListDriverTest& t) { t.items.erase(); },
       pageWith({"N00", "N01", "N02"}, 4, 10),
       "N04"},
      {"changed in place: the row is rebuilt",
       {},
       [](ListDriverTest& t) {
         // The buffer still holds the highlighted record when press() returns, so put() rewrites
         // that one.
         t.item.name = "N04x";
         t.items.put();
       },
       pageWith({"N00", "N01", "N02", "N04x"}, 5, 9),
       "N04x"},
      {"added: shown highlighted",
       {{sc::kCtrlPgUp}},
       [](ListDriverTest& t) { t.add("N205"); },
       pageWith({"N205"}, 21, 12),
       "N205"},
      {"a new key: shown highlighted on the same row",
       {{sc::kCtrlPgUp}, {sc::kDown}, {sc::kDown}, {sc::kDown}},
       [](ListDriverTest& t) {
         t.item.name = "N300";
         t.items.put();
       },
       pageWith({"N28", "N29", "N30", "N300"}, 31, 9),
       "N300"},
      {"the last record deleted: the page moves up",
       {{sc::kCtrlPgDn}},
       [](ListDriverTest& t) { t.items.erase(); },
       pageWith({"N27", "N28", "N29", "N30", "N300"}, 31, 8),
       "N38"},
  };
  for (const Case& c : cases) {
    press(c.keys);
    c.procedure(*this);
    // Steps the driver again without keys, which is when it notices what the procedure did to the
    // file.
    press({});
    EXPECT_EQ(page(), c.page) << c.what;
    EXPECT_EQ(lit(), c.lit) << c.what;
  }
  // After the adds, changes and deletes the file itself must still be sound, not only the page.
  EXPECT_TRUE(items.verify().ok());
}

TEST_F(ListDriverTest, AClickHighlightsAndADoubleClickSelectsWithTheMemo) {
  addNumbered(8);
  // Row 3 of the list, from 0, holds N03 as the page starts at N00. With 8 records, row 10 further
  // down is inside the list but has no record.
  press({sc::KeyStep::mouse(sc::kMouseLeft, kFirstListRow + 3, 3)});
  EXPECT_EQ(lit(), "N03");
  // Below the last row a click changes nothing and a double click selects nothing.
  press({sc::KeyStep::mouse(sc::kMouseLeft, kFirstListRow + 10, 3),
         sc::KeyStep::mouse(sc::kMouseSelect, kFirstListRow + 10, 3)});
  EXPECT_EQ(lit(), "N03");

  terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, kFirstListRow + 5, 3),
                    sc::KeyStep::mouse(sc::kMouseSelect, kFirstListRow + 5, 3)});
  // No kStop is queued, since the double click itself ends the list field.
  ASSERT_EQ(run(), kControlAccepted);
  EXPECT_EQ(window.keyCode(), sc::kMouseSelect);
  EXPECT_EQ(window.field(), 1);
  EXPECT_EQ(lit(), "N05");
  // The highlighted record is the current one, read with its memo; the page
  // was read without memos.
  EXPECT_EQ(item.name.clipped(), "N05");
  EXPECT_NE(items.pointer(), 0);
  EXPECT_EQ(std::string(memo, sizeof(memo)), "notes of N05        ");
}

TEST_F(ListDriverTest, OtherFieldsAndKeysAreHandedOver) {
  addNumbered(3);
  terminal.addKeys({{sc::kDown}, {sc::kEsc}});
  ASSERT_EQ(run(), kControlAccepted);
  EXPECT_EQ(window.field(), 2);  // the button declared with Esc
  // Leaving by the button still makes the highlighted record the current one.
  EXPECT_EQ(item.name.clipped(), "N01");
  // Esc left the window on field 2; without going back to the list the next key would not be taken
  // there.
  window.select(1);
  terminal.addKeys({{sc::kIns}});
  ASSERT_EQ(run(), kControlAccepted);
  EXPECT_EQ(window.field(), 1);
  EXPECT_EQ(window.keyCode(), sc::kIns);
}

TEST_F(ListDriverTest, AnEmptyFileIsAnEmptyList) {
  EXPECT_EQ(run(), kListEmpty);
  EXPECT_EQ(rows.count(), 0);
  EXPECT_EQ(items.pointer(), 0);
  // A record added after 3 is shown highlighted.
  add("first");
  press({});
  EXPECT_EQ(page(), std::vector<std::string>{"first"});
  EXPECT_EQ(lit(), "first");
}

}  // namespace
}  // namespace vx::ui
