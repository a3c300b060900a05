// Type-ahead and the find across fields in the list views, driven whole
// through the headless runtime: which record each typed text reaches in each
// list, Backspace, the pause, the frame row, and Ctrl+F, F3 and Shift+F3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/find_window.h"
#include "browse/views.h"
#include "data/data_files.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "shell/file_open.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/screen_script.h"
#include "tests/shell/find_fixture.h"

namespace vx::browse {
namespace {

namespace sc = vx::screen;

constexpr int kCtrlF = sc::kCtrlA + ('F' - 'A');
constexpr int kF3 = sc::kF1 + 2;
constexpr int kShiftF3 = sc::kShiftF1 + 2;

// The last name in the buffer of the list's file when the form was called.
std::vector<std::string> formSaw;
std::string (*lastNameOfTheFile)() = nullptr;

void notingForm() {
  formSaw.push_back(lastNameOfTheFile());
  for (const DataFile& f : DataFiles()) f.file->get(0);  // cancelled: nothing current
}

template <typename Buffer>
std::string lastNameIn(const Buffer& buffer) {
  return std::string(buffer.LASTNAME.clipped());
}

struct List {
  const char* name;
  ListView (*view)();
  std::string (*lastName)();
};
const List kBusByName{"BusShowByName", BusShowByNameView, [] { return lastNameIn(BUS); }};
const List kBusByCompany{"BusShowByCompany", BusShowByCompanyView, [] { return lastNameIn(BUS); }};
const List kPerByName{"PerShowByName", PerShowByNameView, [] { return lastNameIn(PER); }};
const List kRepByName{"RepShowByName", RepShowByNameView, [] { return lastNameIn(HOU); }};
const List kRepByParty{"RepShowByParty", RepShowByPartyView, [] { return lastNameIn(HOU); }};
const List kRepByState{"RepShowByState", RepShowByStateView, [] { return lastNameIn(HOU); }};
const List kExeByDept{"ExeShowByDept", ExeShowByDeptView, [] { return lastNameIn(EXE); }};
const List kExeByName{"ExeShowByName", ExeShowByNameView, [] { return lastNameIn(EXE); }};
const List kSenByName{"SenShowByName", SenShowByNameView, [] { return lastNameIn(SEN); }};
const List kSenByParty{"SenShowByParty", SenShowByPartyView, [] { return lastNameIn(SEN); }};
const List kSenByState{"SenShowByState", SenShowByStateView, [] { return lastNameIn(SEN); }};

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecordBuffers();
    formSaw.clear();
    vx::testing::findFixture();
  }
  void TearDown() override {
    for (const DataFile& f : DataFiles()) f.file->close();
  }

  // Runs the list on the keys, then Enter (the form notes the highlighted
  // record) and Esc; the last name the form saw.
  std::string highlightedAfter(const List& list, const std::vector<sc::KeyStep>& keys) {
    formSaw.clear();
    lastNameOfTheFile = list.lastName;
    ListView view = list.view();
    view.form = notingForm;
    terminal.addKeys(keys);
    terminal.addKeys({{sc::kEnter}, {sc::kEsc}});
    EXPECT_TRUE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); })) << list.name;
    return formSaw.empty() ? "(no form)" : formSaw.back();
  }
  std::string highlightedAfter(const List& list, const char* typed) {
    return highlightedAfter(list, sc::textKeys(typed));
  }
  std::string bottomRow() const { return vx::testing::cellText(terminal.shown(), 25, 1, 80); }

  vx::testing::TempDir dir;
  sc::HeadlessTerminal terminal{25, 80};
  ui::Runtime runtime{terminal};
};

TEST_F(FindTest, TypedTextReachesTheFirstRowWhoseFirstKeyComponentStartsWithIt) {
  const struct {
    const List& list;
    const char* typed;
    const char* expected;  // last name of the record highlighted
  } kCases[] = {
      {kBusByName, "a", "Ash"},
      {kBusByName, "ASHW", "Ashworth"},
      {kBusByName, "m", "Müller"},
      {kBusByName, "Mül", "Müller"},
      {kBusByName, "mu", "Müller"},   // the key keeps the accent: no match, the highlight stays at "m"
      {kBusByName, "å", "Åberg"},  // Å is an A with its accent
      {kBusByName, "q", "Quintero"},
      {kBusByCompany, "l", "Raman"},     // Larkspur Analytics
      {kBusByCompany, "o", "Ash"},       // Okafor Roofing
      {kBusByCompany, "m", "Dubois"},    // Müller has no company: not in this list
      {kPerByName, "p", "Pike"},
      {kPerByName, "wh", "Whitfield"},
      {kRepByName, "c", "Carvalho"},
      {kRepByParty, "r", "Brisbane"},
      {kRepByParty, "i", "Carvalho"},
      {kRepByState, "oh", "Carvalho"},   // OH 7 before OH 12
      {kRepByState, "n", "Brisbane"},
      {kExeByDept, "office", "Kessler"},  // Office of Lighthouse Affairs, Kessler before Marsh
      {kExeByDept, "b", "Oduya"},
      {kExeByName, "m", "Marsh"},
      {kSenByName, "g", "Grant"},
      {kSenByParty, "d", "Escalante"},    // D NM before D OH
      {kSenByParty, "r", "Fairweather"},
      {kSenByState, "o", "Fairweather"},
      {kSenByState, "nm", "Escalante"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(highlightedAfter(c.list, c.typed), c.expected) << c.list.name << " typed " << c.typed;
  }
}

TEST_F(FindTest, TheTypedTextShowsInTheBottomFrameRowAndBackspaceShortensIt) {
  const std::string frame = [&] {
    highlightedAfter(kBusByName, std::vector<sc::KeyStep>{});
    return bottomRow();
  }();
  terminal.addKeys(sc::textKeys("ashwx"));
  ListView view = BusShowByNameView();
  view.form = notingForm;
  lastNameOfTheFile = kBusByName.lastName;
  EXPECT_FALSE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); }));
  const std::string noMatch = "█▄Find: ashwx - no match";
  EXPECT_EQ(bottomRow().substr(0, noMatch.size()), noMatch);
  EXPECT_EQ(terminal.shown().at(24, 2).attr, 0x4F);
  EXPECT_EQ(terminal.beeps(), 1);

  // Backspace takes the x away (the match comes back), then a w and an h.
  terminal.addKeys(sc::textKeys("ashwx"));
  terminal.addKeys({{sc::kBackspace}});
  EXPECT_FALSE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); }));
  const std::string match = "█▄Find: ashw";
  EXPECT_EQ(bottomRow().substr(0, match.size()), match);
  EXPECT_EQ(terminal.shown().at(24, 2).attr, 0x1F);

  EXPECT_EQ(highlightedAfter(kBusByName, sc::textKeys("ashwx")), "Ashworth");
  std::vector<sc::KeyStep> keys = sc::textKeys("ashwx");
  keys.insert(keys.end(), 3, {sc::kBackspace});
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Ash");
  // Backspace with nothing typed is the list's key as before.
  EXPECT_EQ(highlightedAfter(kBusByName, {{sc::kBackspace}, {sc::kDown}}), "Ash");  // Åberg first
  // With nothing typed, the frame row is the window's own.
  EXPECT_EQ(bottomRow(), frame);
}

TEST_F(FindTest, APauseOrAKeyThatMovesTheHighlightStartsAgain) {
  std::vector<sc::KeyStep> paused = sc::textKeys("as");
  paused.push_back({sc::kNoKey});  // the second without a key
  paused.push_back({'d'});
  EXPECT_EQ(highlightedAfter(kBusByName, paused), "Dubois");

  std::vector<sc::KeyStep> moved = sc::textKeys("as");
  moved.push_back({sc::kDown});
  moved.push_back({'d'});
  EXPECT_EQ(highlightedAfter(kBusByName, moved), "Dubois");

  // Without a pause the letters go on: "asd" starts no name.
  EXPECT_EQ(highlightedAfter(kBusByName, sc::textKeys("asd")), "Ash");

  // The pause gives the frame back.
  ListView view = BusShowByNameView();
  terminal.addKeys(sc::textKeys("ra"));
  terminal.addKey(sc::kNoKey);
  EXPECT_FALSE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); }));
  EXPECT_EQ(bottomRow().substr(0, 12), "█▄▄▄");
}

TEST_F(FindTest, AJumpOffThePageFillsThePageAroundTheRecord) {
  for (int i = 1; i <= 30; ++i) {
    vx::testing::addFindBusiness(100 + i, ("Zed" + std::to_string(100 + i)).c_str(), "", "Filler");
  }
  EXPECT_EQ(highlightedAfter(kBusByName, "zed120"), "Zed120");
  // And back up to the first page; Down goes on from the record reached.
  std::vector<sc::KeyStep> keys = sc::textKeys("zed125");
  keys.push_back({sc::kNoKey});
  for (sc::KeyStep k : sc::textKeys("ashw")) keys.push_back(k);
  keys.push_back({sc::kDown});
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Dubois");
}

TEST_F(FindTest, AltLettersStillPressTheButtons) {
  std::vector<sc::KeyStep> keys = sc::textKeys("q");
  keys.push_back({sc::altLetter('c')});  // Change: the form for the highlighted record
  formSaw.clear();
  lastNameOfTheFile = kBusByName.lastName;
  ListView view = BusShowByNameView();
  view.form = notingForm;
  terminal.addKeys(keys);
  terminal.addKey(sc::kEsc);
  EXPECT_TRUE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); }));
  EXPECT_EQ(formSaw, std::vector<std::string>{"Quintero"});
}

// Ctrl+F, the text, Enter.
std::vector<sc::KeyStep> findKeys(const char* text) {
  std::vector<sc::KeyStep> keys{{kCtrlF}};
  for (sc::KeyStep k : sc::textKeys(text)) keys.push_back(k);
  keys.push_back({sc::kEnter});
  return keys;
}

TEST_F(FindTest, FindLooksThroughEveryTextFieldTheNotesPhonesAndServices) {
  const struct {
    const List& list;
    const char* text;
    const char* expected;
  } kCases[] = {
      {kBusByName, "muller", "Müller"},        // case and accents do not count
      {kBusByName, "GOTEBORG", "Åberg"},     // the city
      {kBusByName, "calls after", "Ashworth"},    // the notes
      {kBusByName, "555-0190", "Raman"},          // a phone number
      {kBusByName, "9375550190", "Raman"},        // its digits
      {kBusByName, "nordvind.example", "Åberg"},  // a service's user ID
      {kBusByName, "stationery", "Ashworth"},     // the company
      {kBusByCompany, "claire@", "Dubois"},
      {kPerByName, "216", "Pike"},                // a personal contact's phone
      {kPerByName, "zoe", "Lindqvist"},           // Zoë
      {kPerByName, "grace@", "Whitfield"},
      {kRepByName, "555-0153", "Carvalho"},       // the member's own phone field
      {kSenByState, "naomi", "Escalante"},
      {kExeByName, "weights", "Oduya"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(highlightedAfter(c.list, findKeys(c.text)), c.expected) << c.list.name << " find " << c.text;
  }
}

TEST_F(FindTest, AContactListOpensThePhonesAndServicesItLooksThrough) {
  PHONES.close();
  OLS.close();
  EXPECT_EQ(highlightedAfter(kBusByName, findKeys("555-0190")), "Raman");
  EXPECT_EQ(highlightedAfter(kBusByName, findKeys("henrik@")), "Åberg");
}

TEST_F(FindTest, FindStartsAfterTheHighlightInTheListsOrderAndWrapsRoundOnce) {
  // By name: Åberg, Ash, Ashworth, Dubois, Müller, Quintero, Raman. "Dayton"
  // is the city of Ash and Raman; the finds start with Ash highlighted.
  std::vector<sc::KeyStep> keys{{sc::kDown}};
  for (sc::KeyStep k : findKeys("dayton")) keys.push_back(k);
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Raman");  // not Ash, the highlighted row
  keys.push_back({kF3});  // past the end: round to Ash
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Ash");
  keys.push_back({kF3});
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Raman");
  keys.push_back({kShiftF3});
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Ash");
  keys.push_back({kShiftF3});  // before the first: round to the last
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Raman");
  // F3 without a text asked before opens the window.
  std::vector<sc::KeyStep> first{{kF3}};
  for (sc::KeyStep k : sc::textKeys("lyon\r")) first.push_back(k);
  EXPECT_EQ(highlightedAfter(kBusByName, first), "Dubois");
}

TEST_F(FindTest, NothingFoundSaysSoAndEscLeavesTheListAsItWas) {
  std::vector<sc::KeyStep> keys{{sc::kDown}, {sc::kDown}};
  for (sc::KeyStep k : findKeys("nowhere")) keys.push_back(k);
  ListView view = BusShowByNameView();
  terminal.addKeys(keys);
  EXPECT_FALSE(vx::testing::returnsBeforeKeysRunOut([&] { showList(view); }));
  bool said = false;
  for (int row = 0; row < 25; ++row) said = said || sc::rowText(terminal.shown(), row).find("No record holds") != std::string::npos;
  EXPECT_TRUE(said);

  keys.push_back({sc::kEnter});  // Ok in the message: the highlight stays
  EXPECT_EQ(highlightedAfter(kBusByName, keys), "Ashworth");
  std::vector<sc::KeyStep> escaped{{sc::kDown}, {kCtrlF}, {'r'}, {sc::kEsc}};
  EXPECT_EQ(highlightedAfter(kBusByName, escaped), "Ash");
}

TEST_F(FindTest, TheFindWindowGivesTheTextTypedOrNothing) {
  terminal.addKeys(sc::textKeys("Dayton \r"));
  EXPECT_EQ(askFindText(), std::optional<std::string>("Dayton"));
  terminal.addKeys(sc::textKeys("x"));
  terminal.addKeys({{sc::kEsc}});
  EXPECT_EQ(askFindText(), std::nullopt);
  terminal.addKeys(sc::textKeys("  \r"));
  EXPECT_EQ(askFindText(), std::nullopt);
}

}  // namespace
}  // namespace vx::browse
