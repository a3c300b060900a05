// The selection lists of the one-label and one-card reports driven whole
// through the headless runtime: their windows, rows and orders, and what
// they leave in the record buffer for the report.
#include "print/selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/runtime.h"
#include "shell/file_open.h"
#include "tests/data/temp_dir.h"
#include "tests/shell/find_fixture.h"
#include "tests/screen/station_terminal.h"
#include "tests/screen/screen_script.h"
#include "tests/isam/stored_record.h"

namespace vx::print {
namespace {

namespace sc = vx::screen;

// Where a selection window stands on the 25 x 80 screen (centred) and where
// its list is inside it, rows and columns from 1.
struct Selection {
  const char* name;
  void (*procedure)();
  int top, left, rows, cols;
  int listRow, listCol, listRows, width;
  int (*number)();  // the record number in the file's buffer
};
const Selection kBusLabel{"BusSelectForLabel", BusSelectForLabel, 3, 1, 21, 80, 6, 4, 10, 74,
                          [] { return static_cast<int>(BUS.BUSINESSNUMBER); }};
const Selection kBusCard{"BusSelectForCard", BusSelectForCard, 3, 2, 20, 76, 5, 4, 12, 70,
                         [] { return static_cast<int>(BUS.BUSINESSNUMBER); }};
const Selection kPerLabel{"PerSelectForLabel", PerSelectForLabel, 3, 17, 21, 46, 3, 4, 15, 39,
                          [] { return static_cast<int>(PER.PERSONALNUMBER); }};
const Selection kPerCard{"PerSelectForCard", PerSelectForCard, 3, 14, 20, 52, 5, 9, 12, 36,
                         [] { return static_cast<int>(PER.PERSONALNUMBER); }};
const Selection kSenLabel{"SenSelectForLabel", SenSelectForLabel, 3, 17, 21, 46, 5, 4, 13, 40,
                          [] { return static_cast<int>(SEN.SENATENUMBER); }};
const Selection kRepLabel{"RepSelectForLabel", RepSelectForLabel, 3, 17, 21, 46, 5, 4, 13, 40,
                          [] { return static_cast<int>(HOU.HOUSENUMBER); }};

void addBusiness(int number, const char* last, const char* first, const char* company, const char* notes = "") {
  EnsureFileOpen(BUSINESS);
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = number;
  BUS.LASTNAME = last;
  BUS.FIRSTNAME = first;
  BUS.COMPANY = company;
  BUS.NOTES = notes;
  BUSINESS.add();
  ASSERT_EQ(isam::errorCode(), 0);
}
void addPerson(int number, const char* last, const char* first, const char* middle) {
  EnsureFileOpen(PERSONAL);
  PERSONAL.clearBuffer();
  PER.PERSONALNUMBER = number;
  PER.LASTNAME = last;
  PER.FIRSTNAME = first;
  PER.MIDDLENAME = middle;
  PERSONAL.add();
  ASSERT_EQ(isam::errorCode(), 0);
}
void addSenator(int number, const char* party, const char* state, const char* last, const char* first) {
  EnsureFileOpen(SENATE);
  SENATE.clearBuffer();
  SEN.SENATENUMBER = number;
  SEN.PARTY = party;
  SEN.STATE = state;
  SEN.LASTNAME = last;
  SEN.FIRSTNAME = first;
  SENATE.add();
  ASSERT_EQ(isam::errorCode(), 0);
}
void addMember(int number, const char* last, const char* first, const char* middle, const char* state,
               const char* party) {
  EnsureFileOpen(HOUSE);
  HOUSE.clearBuffer();
  HOU.HOUSENUMBER = number;
  HOU.LASTNAME = last;
  HOU.FIRSTNAME = first;
  HOU.MIDDLENAME = middle;
  HOU.STATE = state;
  HOU.PARTY = party;
  HOUSE.add();
  ASSERT_EQ(isam::errorCode(), 0);
}

// A row of blanks with each text standing from its column (counted from 1).
std::string row(int width, std::initializer_list<std::pair<int, std::string>> texts) {
  std::string out(static_cast<std::size_t>(width), ' ');
  for (const auto& [col, text] : texts) out.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return out;
}

// A mouse event at a cell of a selection window (rows and columns from 1).
sc::KeyStep mouseAt(const Selection& s, int code, int row, int col) {
  return sc::KeyStep::mouse(code, s.top + row - 2, s.left + col - 2);
}

// The row with every run of blanks folded to one and none at the ends: what
// says which record it is.
std::string words(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += ch;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string fileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearRecordBuffers(); }
  void TearDown() override { closeFiles(); }

  static void closeFiles() {
    for (const DataFile& f : DataFiles()) f.file->close();
  }
  // No files and cleared buffers, for the next case of a table.
  void startAfresh() {
    closeFiles();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    ClearRecordBuffers();
  }

  // Runs the procedure on the keys; true when it returned by itself, false
  // when it was still waiting for a key at the end of the script.
  bool run(void (*procedure)(), const std::vector<sc::KeyStep>& keys) {
    terminal.addKeys(keys);
    return vx::testing::returnsBeforeKeysRunOut(procedure);
  }

  // Screen text (CP437 bytes) and colours as last presented; rows and columns from 1.
  std::string text(int row, int col, int width) const { return vx::testing::cellText(terminal.shown(), row, col, width); }
  int colour(int row, int col) const { return terminal.shown().at(row - 1, col - 1).attr; }

  // Row i (from 0) of a selection's list as shown.
  std::string listRow(const Selection& s, int i) const {
    return text(s.top + s.listRow - 1 + i, s.left + s.listCol - 1, s.width);
  }
  // The rows shown, down to the first blank one.
  std::vector<std::string> shownRecords(const Selection& s) const {
    std::vector<std::string> out;
    for (int i = 0; i < s.listRows; ++i) {
      std::string shown = words(listRow(s, i));
      if (shown.empty()) break;
      out.push_back(shown);
    }
    return out;
  }

  vx::testing::TempDir dir;
  vx::testing::StationTerminal terminal{25, 80};
  ui::Runtime runtime{terminal};
};

// One listed record in each file, so that no selection returns at once.
void oneRecordInEachFile() {
  addBusiness(1, "Smith", "Jo", "Acme");
  addPerson(1, "Doe", "Jane", "");
  addSenator(1, "R", "OH", "Roe", "Ann");
  addMember(1, "Pace", "Tom", "J", "CA", "D");
}

TEST_F(SelectionTest, EveryWindowIsCentredWithItsTitleHeadingsListAndButtons) {
  struct Text {
    int row, col;  // inside the window
    std::string text;
  };
  const std::vector<Text> governmentHeadings = {{3, 6, "P"},     {3, 8, "ST"},  {3, 14, "Last"},
                                                {3, 19, "Name"}, {3, 29, "First"}, {3, 35, "Name"}};
  struct Case {
    const Selection& s;
    std::vector<Text> titles;
    std::vector<Text> headings;
    int underlineRow;  // 0: none
    Text select, cancel;
  };
  const Case cases[] = {
      {kBusLabel,
       {{1, 33, "Select Business"}},
       {{4, 10, "Company Name"}, {4, 46, "Contact Name"}},
       5,
       {19, 30, " Select "},
       {19, 43, " Cancel "}},
      {kBusCard,
       {{1, 24, "Select Business to Print"}, {1, 49, "Card"}},
       {{3, 14, "Company Name"}, {3, 50, "Contact Name"}},
       4,
       {18, 27, " Select "},
       {18, 40, " Cancel "}},
      {kPerLabel, {{1, 13, "Select Name for Label"}}, {}, 0, {19, 13, " Select "}, {19, 26, " Cancel "}},
      {kPerCard,
       {{1, 13, "Select Name for Rolodex Card"}},
       {{3, 25, "Name"}},
       4,
       {18, 16, " Select "},
       {18, 29, " Cancel "}},
      {kSenLabel, {{1, 16, "Select Senator"}}, governmentHeadings, 4, {19, 13, " Select "}, {19, 26, " Cancel "}},
      {kRepLabel,
       {{1, 13, "Select Representative"}},
       governmentHeadings,
       4,
       {19, 13, " Select "},
       {19, 26, " Cancel "}},
  };
  oneRecordInEachFile();
  for (const Case& c : cases) {
    const Selection& s = c.s;
    ASSERT_FALSE(run(s.procedure, {})) << s.name;
    auto at = [&](const Text& t) { return text(s.top + t.row - 1, s.left + t.col - 1, vx::text::columnsOf(t.text)); };
    auto attrAt = [&](int row, int col) { return colour(s.top + row - 1, s.left + col - 1); };

    // The frame: blocks on the top row and down both sides, half blocks along the bottom.
    const int bottom = s.rows, right = s.cols;
    EXPECT_EQ(at({1, 1, "█"}), "█") << s.name;
    EXPECT_EQ(attrAt(1, 1), 0x71) << s.name;
    EXPECT_EQ(at({2, right, "█"}), "█") << s.name;
    EXPECT_EQ(at({bottom, 1, "█▄"}), "█▄") << s.name;
    EXPECT_EQ(at({bottom, right, "█"}), "█") << s.name;
    EXPECT_EQ(at({bottom + 1, 1, " "}), " ") << s.name;  // nothing of the window below it
    if (s.left > 1) {
      EXPECT_EQ(at({1, 0, " "}), " ") << s.name;  // nor left of it
    }
    EXPECT_EQ(attrAt(2, 2), 0x70) << s.name;

    for (const Text& t : c.titles) {
      EXPECT_EQ(at(t), t.text) << s.name;
      EXPECT_EQ(attrAt(t.row, t.col), 0x1F) << s.name << " " << t.text;
    }
    for (const Text& h : c.headings) {
      EXPECT_EQ(at(h), h.text) << s.name << " heading at " << h.row << "," << h.col;
      EXPECT_EQ(attrAt(h.row, h.col), 0x71) << s.name << " " << h.text;
    }
    if (c.underlineRow > 0) {
      std::string line;
      for (int i = 0; i < s.width; ++i) line += "═";
      EXPECT_EQ(at({c.underlineRow, s.listCol, line}), line) << s.name;
      EXPECT_EQ(at({c.underlineRow, s.listCol - 1, " "}), " ") << s.name;
      EXPECT_EQ(at({c.underlineRow, s.listCol + s.width, " "}), " ") << s.name;
      EXPECT_EQ(attrAt(c.underlineRow, s.listCol), 0x71) << s.name;
    } else {
      for (int r = 2; r < bottom; ++r) {
        EXPECT_EQ(text(s.top + r - 1, s.left, s.cols).find("═"), std::string::npos) << s.name << " row " << r;
      }
    }
    // The list field: its first row highlighted, the others in the list colour, none beyond.
    const int lastRow = s.listRow + s.listRows - 1;
    const int lastCol = s.listCol + s.width - 1;
    EXPECT_EQ(attrAt(s.listRow, s.listCol), 0x0F) << s.name;
    EXPECT_EQ(attrAt(s.listRow, lastCol), 0x0F) << s.name;
    EXPECT_EQ(attrAt(lastRow, s.listCol), 0x30) << s.name;
    EXPECT_EQ(attrAt(lastRow, lastCol), 0x30) << s.name;
    EXPECT_EQ(attrAt(lastRow + 1, s.listCol), 0x70) << s.name;
    EXPECT_EQ(attrAt(s.listRow, s.listCol - 1), 0x70) << s.name;
    EXPECT_EQ(attrAt(s.listRow, lastCol + 1), 0x70) << s.name;
    // The buttons as shown: the '&' and the closing '|' are not; the hot letter is 0x1F.
    for (const Text& b : {c.select, c.cancel}) {
      EXPECT_EQ(at(b), b.text) << s.name << " button at " << b.row << "," << b.col;
      EXPECT_EQ(attrAt(b.row, b.col), 0x17) << s.name << b.text;
      EXPECT_EQ(attrAt(b.row, b.col + 1), 0x1F) << s.name << b.text;
      EXPECT_EQ(attrAt(b.row, b.col + 8), 0x70) << s.name << b.text;
    }
  }
}

TEST_F(SelectionTest, EveryRowIsComposedToItsWidths) {
  const char* const kLongLast = "Abcdefghijklmnopqrst";  // 20, the whole field
  const char* const kLongCompany = "A company name of thirty-five chars";
  struct Case {
    const char* what;
    const Selection& s;
    std::function<void()> record;
    std::string row;
  };
  const Case cases[] = {
      {"business label", kBusLabel, [] { addBusiness(1, "Smith", "Jo", "Acme"); },
       row(74, {{3, "Acme"}, {39, "Smith, Jo"}})},
      {"business label, no last name", kBusLabel, [] { addBusiness(1, "", "Ann", "Acme"); },
       row(74, {{3, "Acme"}, {39, ", Ann"}})},
      {"business label, contact cut at 35", kBusLabel, [&] { addBusiness(1, kLongLast, "Uvwxyzabcdefghi", kLongCompany); },
       row(74, {{3, kLongCompany}, {39, "Abcdefghijklmnopqrst, Uvwxyzabcdefg"}})},
      {"business card", kBusCard, [] { addBusiness(1, "Smith", "Jo", "Acme"); },
       row(70, {{3, "Acme"}, {39, "Smith, Jo"}})},
      {"business card, no last name", kBusCard, [] { addBusiness(1, "", "Ann", "Acme"); },
       row(70, {{3, "Acme"}, {39, ", Ann"}})},
      {"business card, contact cut at 30", kBusCard, [&] { addBusiness(1, kLongLast, "Uvwxyzabcdefghi", kLongCompany); },
       row(70, {{3, kLongCompany}, {39, "Abcdefghijklmnopqrst, Uvwxyzab"}})},
      {"personal label", kPerLabel, [] { addPerson(1, "Doe", "Jane", "Q"); }, row(39, {{3, "Doe, Jane"}})},
      {"personal label, no last name", kPerLabel, [] { addPerson(1, "", "Jane", ""); }, row(39, {{3, ", Jane"}})},
      {"personal label, name cut at 35", kPerLabel, [&] { addPerson(1, kLongLast, "Janet Elizabeth", ""); },
       row(39, {{3, "Abcdefghijklmnopqrst, Janet Elizabe"}})},
      {"personal card", kPerCard, [] { addPerson(1, "Doe", "Jane", "Q"); }, row(36, {{3, "Doe, Jane Q"}})},
      {"personal card, no first name", kPerCard, [] { addPerson(1, "Doe", "", "Q"); }, row(36, {{3, "Doe,  Q"}})},
      {"personal card, name cut at 30", kPerCard, [&] { addPerson(1, kLongLast, "Janet Elizabeth", "Q"); },
       row(36, {{3, "Abcdefghijklmnopqrst, Janet El"}})},
      {"Senator", kSenLabel, [] { addSenator(1, "R", "OH", "Roe", "Ann"); },
       row(40, {{3, "R"}, {5, "OH"}, {8, "Roe"}, {24, "Ann"}})},
      {"Senator, names of 15", kSenLabel, [] { addSenator(1, "D", "VT", "Abcdefghijklmno", "Pqrstuvwxyzabcd"); },
       row(40, {{3, "D"}, {5, "VT"}, {8, "Abcdefghijklmno"}, {24, "Pqrstuvwxyzabcd"}})},
      {"Senator, no last name", kSenLabel, [] { addSenator(1, "R", "OH", "", "Ann"); },
       row(40, {{3, "R"}, {5, "OH"}, {24, "Ann"}})},
      {"House member", kRepLabel, [] { addMember(1, "Pace", "Tom", "J", "CA", "D"); },
       row(40, {{3, "D"}, {5, "CA"}, {8, "Pace"}, {24, "Tom"}})},
      {"House member, names of 15", kRepLabel,
       [] { addMember(1, "Abcdefghijklmno", "Pqrstuvwxyzabcd", "J", "NY", "R"); },
       row(40, {{3, "R"}, {5, "NY"}, {8, "Abcdefghijklmno"}, {24, "Pqrstuvwxyzabcd"}})},
  };
  for (const Case& c : cases) {
    c.record();
    ASSERT_FALSE(run(c.s.procedure, {})) << c.what;
    EXPECT_EQ(listRow(c.s, 0), c.row) << c.what;
    startAfresh();
  }
}

// The records of each file, added out of every order.
void businessContacts() {
  addBusiness(1, "Brown", "Ann", "Zeta Corp");
  addBusiness(2, "adams", "Bob", "Acme");
  addBusiness(3, "Clark", "Cy", "");  // no company: in neither list
  addBusiness(4, "Dunn", "Di", "Mills");
}
void personalContacts() {
  addPerson(3, "Adams", "Zoe", "");
  addPerson(1, "Young", "Amy", "");
  addPerson(2, "Mills", "Bo", "");
  addPerson(4, "", "", "");  // no name: not in the card's list
  addPerson(5, "Doe", "Jane", "B");
  addPerson(6, "Doe", "Jane", "A");
  addPerson(7, "Doe", "Adam", "");
}
void senators() {
  addSenator(1, "R", "OH", "Roe", "Ann");
  addSenator(2, "D", "VT", "Lee", "Bo");
  addSenator(3, "D", "CA", "Zed", "Cy");
  addSenator(4, "R", "AK", "Moe", "Di");
  addSenator(5, "D", "CA", "Abe", "Ed");
}
// Namesakes that only the middle name, the state or the party tell apart.
void houseMembers() {
  addMember(1, "Pace", "Tom", "J", "CA", "D");
  addMember(2, "Pace", "Tom", "J", "AZ", "R");
  addMember(3, "Pace", "Ann", "", "TX", "R");
  addMember(4, "Lane", "Zoe", "", "NY", "D");
  addMember(5, "Pace", "Tom", "A", "WY", "D");
  addMember(6, "Pace", "Tom", "J", "AZ", "D");
}

TEST_F(SelectionTest, EachListInTheOrderOfItsKeyWithoutBlankKeys) {
  struct Case {
    const Selection& s;
    void (*records)();
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {kBusLabel, businessContacts, {"Acme adams, Bob", "Mills Dunn, Di", "Zeta Corp Brown, Ann"}},
      {kBusCard, businessContacts, {"Acme adams, Bob", "Mills Dunn, Di", "Zeta Corp Brown, Ann"}},
      {kPerLabel, personalContacts,
       {"Young, Amy", "Mills, Bo", "Adams, Zoe", ",", "Doe, Jane", "Doe, Jane", "Doe, Adam"}},
      {kPerCard, personalContacts, {"Adams, Zoe", "Doe, Adam", "Doe, Jane A", "Doe, Jane B", "Mills, Bo", "Young, Amy"}},
      {kSenLabel, senators, {"D CA Abe Ed", "D CA Zed Cy", "D VT Lee Bo", "R AK Moe Di", "R OH Roe Ann"}},
      {kRepLabel, houseMembers,
       {"D NY Lane Zoe", "R TX Pace Ann", "D WY Pace Tom", "D AZ Pace Tom", "R AZ Pace Tom", "D CA Pace Tom"}},
  };
  for (const Case& c : cases) {
    c.records();
    ASSERT_FALSE(run(c.s.procedure, {})) << c.s.name;
    EXPECT_EQ(shownRecords(c.s), c.shown) << c.s.name;
    startAfresh();
  }
}

// The second row of each list, chosen with Select, is the record the
// procedure leaves in the buffer; Cancel leaves none.
TEST_F(SelectionTest, EveryListReturnsTheChosenRecordOrNone) {
  struct Case {
    const Selection& s;
    void (*records)();
    int second;  // the record number of the second row
  };
  const Case cases[] = {
      {kBusLabel, businessContacts, 4}, {kBusCard, businessContacts, 4}, {kPerLabel, personalContacts, 2},
      {kPerCard, personalContacts, 7},  {kSenLabel, senators, 3},        {kRepLabel, houseMembers, 3},
  };
  for (const Case& c : cases) {
    c.records();
    EXPECT_TRUE(run(c.s.procedure, {{sc::kDown}, {sc::altLetter('s')}})) << c.s.name;
    EXPECT_EQ(c.s.number(), c.second) << c.s.name;
    EXPECT_TRUE(run(c.s.procedure, {{sc::kDown}, {sc::kEsc}})) << c.s.name;
    EXPECT_EQ(c.s.number(), 0) << c.s.name;
    EXPECT_EQ(ui::Runtime::current().windowCount(), 0) << c.s.name;
    startAfresh();
  }
}

// Two contacts of one company: the second, chosen, is the one returned,
// whichever way it is chosen, and the file is not written.
TEST_F(SelectionTest, SelectEnterAndADoubleClickReturnTheHighlightedRecord) {
  addBusiness(1, "First", "Ann", "Acme", "notes of First");
  addBusiness(2, "Second", "Bob", "Acme", "notes of Second");
  addBusiness(3, "Third", "Cy", "Zeta");
  BUSINESS.close();
  const std::string stored = fileBytes("BUSINESS.DAT");
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    int keyCode;  // pending on return; 0: whatever the key was
  };
  const Case cases[] = {
      {"Select", {{sc::kDown}, {sc::altLetter('s')}}, 0},
      {"Enter on Select", {{sc::kDown}, {sc::kTab}, {sc::kEnter}}, 0},
      {"Enter on the list", {{sc::kDown}, {sc::kEnter}}, sc::kEnter},
      {"a double click on the row",
       {mouseAt(kBusLabel, sc::kMouseLeft, 7, 10), mouseAt(kBusLabel, sc::kMouseSelect, 7, 10)},
       sc::kEnter},
  };
  for (const Case& c : cases) {
    ClearRecordBuffers();
    EXPECT_TRUE(run(BusSelectForLabel, c.keys)) << c.what;
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
    EXPECT_EQ(BUS.BUSINESSNUMBER.get(), 2) << c.what;
    EXPECT_EQ(BUS.LASTNAME.clipped(), "Second") << c.what;
    EXPECT_EQ(BUS.NOTES.clipped(), "notes of Second") << c.what;
    if (c.keyCode != 0) {
      EXPECT_EQ(ui::Runtime::current().keyCode(), c.keyCode) << c.what;
    }
    EXPECT_EQ(ui::Runtime::current().windowCount(), 0) << c.what;
  }
  BUSINESS.close();
  EXPECT_EQ(fileBytes("BUSINESS.DAT"), stored);
}

TEST_F(SelectionTest, CancelAndEscReturnWithTheBufferCleared) {
  addBusiness(1, "First", "Ann", "Acme", "notes of First");
  addBusiness(2, "Second", "Bob", "Acme");
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
  };
  const Case cases[] = {
      {"Cancel", {{sc::kDown}, {sc::altLetter('c')}}},
      {"Esc on the list", {{sc::kEsc}}},
      {"Esc on Select", {{sc::kTab}, {sc::kEsc}}},
      {"Enter on Cancel", {{sc::kTab}, {sc::kTab}, {sc::kEnter}}},
      {"a click on Cancel", {mouseAt(kBusLabel, sc::kMouseLeft, 19, 45)}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(run(BusSelectForLabel, c.keys)) << c.what;
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
    EXPECT_EQ(BUS.BUSINESSNUMBER.get(), 0) << c.what;
    EXPECT_EQ(BUS.LASTNAME.clipped(), "") << c.what;
    EXPECT_EQ(BUS.COMPANY.clipped(), "") << c.what;
    EXPECT_EQ(BUS.NOTES.clipped(), "") << c.what;
    EXPECT_EQ(BUSINESS.position(), "") << c.what;  // no record current
    EXPECT_EQ(ui::Runtime::current().keyCode(), sc::kEsc) << c.what;
  }
}

TEST_F(SelectionTest, AnEmptyListReturnsAtOnceWithTheBufferCleared) {
  struct Case {
    const char* what;
    const Selection& s;
    std::function<void()> records;
  };
  const Case cases[] = {
      {"no business contacts", kBusLabel, [] { EnsureFileOpen(BUSINESS); }},
      {"none with a company", kBusCard, [] { addBusiness(1, "Clark", "Cy", ""); }},
      {"no personal contacts", kPerLabel, [] {}},  // not even the file
      {"none with a name", kPerCard, [] { addPerson(1, "", "", ""); }},
      {"no Senators", kSenLabel, [] { EnsureFileOpen(SENATE); }},
      {"no House members", kRepLabel, [] { EnsureFileOpen(HOUSE); }},
  };
  for (const Case& c : cases) {
    c.records();
    // What another procedure left in the buffers.
    BUS.BUSINESSNUMBER = 7;
    PER.PERSONALNUMBER = 7;
    SEN.SENATENUMBER = 7;
    HOU.HOUSENUMBER = 7;
    EXPECT_TRUE(run(c.s.procedure, {})) << c.what;
    EXPECT_EQ(c.s.number(), 0) << c.what;
    EXPECT_EQ(ui::Runtime::current().windowCount(), 0) << c.what;
    startAfresh();
  }
}

// Another station deletes the highlighted contact before it is chosen:
// nothing is returned for it, the list goes on without it.
TEST_F(SelectionTest, ARecordAnotherStationDeletedIsNotReturned) {
  for (int choose : {sc::kEnter, sc::altLetter('s')}) {
    addBusiness(1, "First", "Ann", "Acme");
    addBusiness(2, "Second", "Bob", "Zeta");
    terminal.actWhenKeysLeft(1, [] {
      BusBuffer other;
      isam::KeyedFile station(kBusinessDecl, static_cast<BusRecord*>(&other), other.NOTES.bytes);
      station.open(0x42);
      station.set();
      station.next();
      ASSERT_EQ(other.LASTNAME.clipped(), "First");
      station.erase();
      ASSERT_EQ(isam::errorCode(), 0);
      station.close();
    });
    EXPECT_FALSE(run(BusSelectForLabel, {{choose}})) << choose;
    EXPECT_EQ(shownRecords(kBusLabel), (std::vector<std::string>{"Zeta Second, Bob"})) << choose;
    EXPECT_TRUE(run(BusSelectForLabel, {{choose}})) << choose;
    EXPECT_EQ(BUS.BUSINESSNUMBER.get(), 2) << choose;
    startAfresh();
  }
}

// A damaged record: the file error box says so, the list leaves it out and
// the record after it can be chosen.
TEST_F(SelectionTest, ADamagedRecordIsReportedAndLeftOut) {
  addBusiness(1, "First", "Ann", "Acme");
  addBusiness(2, "Second", "Bob", "Bravo");
  addBusiness(3, "Third", "Cy", "Charlie");
  BUSINESS.close();
  {
    vx::isam::testing::damageStoredRecord("BUSINESS.DAT", 2, '\x7E');
  }
  ASSERT_FALSE(run(BusSelectForLabel, {}));
  bool said = false;
  for (int r = 1; r <= 25 && !said; ++r) {
    said = text(r, 1, 80).find("Cause: A damaged record is left out") != std::string::npos;
  }
  EXPECT_TRUE(said);
  ASSERT_FALSE(run(BusSelectForLabel, {{sc::kEnter}}));  // Ok on the box
  EXPECT_EQ(shownRecords(kBusLabel), (std::vector<std::string>{"Acme First, Ann", "Charlie Third, Cy"}));
  EXPECT_TRUE(run(BusSelectForLabel, {{sc::kEnter}, {sc::kDown}, {sc::kEnter}}));
  EXPECT_EQ(BUS.BUSINESSNUMBER.get(), 3);
}

}  // namespace
}  // namespace vx::print

namespace vx::print {
namespace {

// Type-ahead in each selection list: the text typed, then Enter, returns the
// first record in the list's order whose first key component starts with it.
TEST_F(SelectionTest, TypedTextReachesTheFirstRowWhoseFirstKeyComponentStartsWithIt) {
  vx::testing::findFixture();
  const struct {
    const Selection& list;
    const char* typed;
    int number;  // of the record returned
  } kCases[] = {
      {kBusLabel, "n", 4},   // by company: Nordvind Freight AB
      {kBusLabel, "q", 2},
      {kBusCard, "atel", 7},
      {kPerLabel, "1", 1},   // by number
      {kPerLabel, "12", 12},
      {kPerLabel, "3", 3},
      {kPerLabel, "4", 1},   // no number starts with 4: the first row stays
      {kPerCard, "l", 3},    // by name: Lindqvist
      {kSenLabel, "r", 1},   // by party: R OH Fairweather
      {kSenLabel, "d", 2},   // D NM Escalante before D OH Grant
      {kRepLabel, "b", 2},   // by name: Brisbane
  };
  for (const auto& c : kCases) {
    std::vector<sc::KeyStep> keys = sc::textKeys(c.typed);
    keys.push_back({sc::kEnter});
    EXPECT_TRUE(run(c.list.procedure, keys)) << c.list.name;
    EXPECT_EQ(c.list.number(), c.number) << c.list.name << " typed " << c.typed;
  }
}

}  // namespace
}  // namespace vx::print
