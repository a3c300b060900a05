// The list views driven whole through the headless runtime: their windows,
// orders, the range of the attached lists, the empty list and the automatic
// add, and the forms called with the pending key code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/file_open.h"
#include "browse/browse.h"
#include "browse/views.h"
#include "data/data_files.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/runtime.h"
#include "tests/data/temp_dir.h"
#include "tests/shell/one_record_in_every_file.h"
#include "tests/screen/station_terminal.h"
#include "tests/screen/screen_script.h"
#include "tests/isam/stored_record.h"

namespace vx::browse {
namespace {

namespace sc = vx::screen;

// What a form saw when a list called it.
struct FormCall {
  // The runtime's key code at the moment of the call, by which a form tells adding, changing and
  // deleting apart.
  int keyCode;
  std::string name;  // BUS.LASTNAME, or PHO.PHONETYPE for the phones lists
  // BUS.NOTES, or for the phones lists the business link PHO.BUSCONTROLNUMBER as decimal text.
  std::string notes;
  friend bool operator==(const FormCall&, const FormCall&) = default;
};
// In the order of the calls. SetUp empties it, but run() does not, so a test that runs several
// lists and compares each on its own has to clear it in between.
std::vector<FormCall> formCalls;

// Takes the key code from the current runtime, so it works only while the fixture's runtime
// exists.
void noteCall(std::string_view name, std::string_view notes = {}) {
  formCalls.push_back({ui::Runtime::current().keyCode(), std::string(name), std::string(notes)});
}

// Cancels: nothing is current afterwards.
void cancellingBusinessForm() {
  // Noted before get(0), while the buffer still holds what the list handed over.
  noteCall(BUS.LASTNAME.clipped(), BUS.NOTES.clipped());
  BUSINESS.get(0);
}

// Adds a contact "New"; cancels everything else.
void businessForm() {
  noteCall(BUS.LASTNAME.clipped(), BUS.NOTES.clipped());
  // The pending key code decides: kIns goes on to add, while a change or a delete ends like a
  // cancelled form.
  if (ui::Runtime::current().keyCode() != sc::kIns) return BUSINESS.get(0);
  BUS.LASTNAME = "New";
  BUS.BUSINESSNUMBER = 9;
  BUSINESS.add();
}

// Phones forms note the type and the business link they were handed.
void notePhoneCall() { noteCall(PHO.PHONETYPE.clipped(), std::to_string(PHO.BUSCONTROLNUMBER)); }

// The phones counterpart of businessForm: it adds on kIns and cancels otherwise.
void phonesForm() {
  notePhoneCall();
  if (ui::Runtime::current().keyCode() != sc::kIns) return PHONES.get(0);
  // The business link is left as the list set it before the call. A list that failed to set it
  // would store the phone under another contact, which the test of the empty attached list would
  // notice.
  PHO.PHONETYPE = "Home";
  PHONES.add();
}

class ListViewTest : public ::testing::Test {
 protected:
  // The record buffers and formCalls are global and outlive a test, so both are emptied before
  // each one.
  void SetUp() override {
    ClearRecordBuffers();
    formCalls.clear();
  }
  // Runs before the fixture's members are destroyed, so the files are closed while the temporary
  // directory still exists.
  void TearDown() override {
    for (const DataFile& f : DataFiles()) f.file->close();
  }

  // Stores one contact, opening the file first if needed. The buffer is cleared beforehand, so
  // nothing of the record handled last gets into the new one. A failing ASSERT in here leaves this
  // helper but not the test that called it.
  static void addBusiness(int number, const char* last, const char* first = "", const char* company = "",
                          const char* notes = "") {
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
  // A phone belongs to a business or a personal contact; the callers pass 0 for the link that does
  // not apply.
  static void addPhone(int business, int personal, const std::string& type) {
    EnsureFileOpen(PHONES);
    PHONES.clearBuffer();
    PHO.BUSCONTROLNUMBER = business;
    PHO.PERCONTROLNUMBER = personal;
    PHO.PHONETYPE = type;
    PHONES.add();
    ASSERT_EQ(isam::errorCode(), 0);
  }

  // Runs the procedure on the keys; true when it returned by itself, false
  // when it was still waiting for a key at the end of the script.
  bool run(const std::function<void()>& procedure, const std::vector<sc::KeyStep>& keys) {
    // Keys are added behind those still in the script, so a run that leaves keys over would hand
    // them to the next one. Tests check keysLeft() for this.
    terminal.addKeys(keys);
    return vx::testing::returnsBeforeKeysRunOut(procedure);
  }

  // Screen text (CP437 bytes) and colours as last presented; rows and columns from 1.
  std::string text(int row, int col, int width) const { return vx::testing::cellText(terminal.shown(), row, col, width); }
  std::string clippedText(int row, int col, int width) const {
    std::string t = text(row, col, width);
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // the empty string.
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  // Counts from 1 like text(), while the cells themselves count from 0.
  uint8_t colour(int row, int col) const { return terminal.shown().at(row - 1, col - 1).attr; }

  vx::testing::TempDir dir;
  vx::testing::StationTerminal terminal{25, 80};
  // Declared after the terminal it is built on, so it is also destroyed before it.
  ui::Runtime runtime{terminal};
};

// The business list's rows on screen: the list field at row 5, column 4.
constexpr int kBusinessRow = 5;
constexpr int kBusinessCol = 4;

// Each case stores its record, runs the list without keys to read the waiting screen, then runs it
// again with Esc to see it return.
TEST_F(ListViewTest, EveryListOpensCentredWithItsTitleAndEscPressesExit) {
  struct Case {
    const char* procedureName;
    void (*procedure)();
    std::function<void()> records;
    int top, left;  // the window's screen corner
    int titleCol;
    const char* title;
    int exitRow, exitCol;  // inside the window
  };
  auto business = [] { addBusiness(5, "Smith", "Jo", "Acme"); };
  // Unlike addBusiness, the lambdas from here to the executive one do not clear their buffer. They
  // rely on the clearing in SetUp and at the end of each case.
  auto personal = [] {
    EnsureFileOpen(PERSONAL);
    PER.LASTNAME = "Doe";
    PER.PERSONALNUMBER = 5;
    PERSONAL.add();
  };
  auto house = [] {
    EnsureFileOpen(HOUSE);
    HOU.LASTNAME = "Pace";
    HOU.PARTY = "D";
    HOU.STATE = "CA";
    HOU.DISTRICT = 3;
    HOU.HOUSENUMBER = 1;
    HOUSE.add();
  };
  auto senate = [] {
    EnsureFileOpen(SENATE);
    SEN.LASTNAME = "Roe";
    SEN.PARTY = "R";
    SEN.STATE = "OH";
    SEN.SENATENUMBER = 1;
    SENATE.add();
  };
  auto executive = [] {
    EnsureFileOpen(EXECUTIVE);
    EXE.LASTNAME = "Kerr";
    EXE.DEPARTMENT = "Commerce";
    EXE.EXECNUMBER = 1;
    EXECUTIVE.add();
  };
  // The attached lists take their contact from BUS.BUSINESSNUMBER or PER.PERSONALNUMBER in the
  // buffers. No contact record is needed: it is enough that the number there equals the link
  // stored in the service, here 5.
  auto services = [](bool ofBusiness) {
    EnsureFileOpen(OLS);
    OLS.clearBuffer();
    (ofBusiness ? OLS.BUSOLSNUMBER : OLS.PEROLSNUMBER) = 5;
    OLS.SERVICENAME = "Prodigy";
    OLS.add();
    BUS.BUSINESSNUMBER = 5;
    PER.PERSONALNUMBER = 5;
  };
  auto phones = [](bool ofBusiness) {
    addPhone(ofBusiness ? 5 : 0, ofBusiness ? 0 : 5, "Work");
    BUS.BUSINESSNUMBER = 5;
    PER.PERSONALNUMBER = 5;
  };
  const Case cases[] = {
      {"BusShowByName", BusShowByName, business, 1, 1, 29, "Business File by Last Name", 20, 57},
      {"BusShowByCompany", BusShowByCompany, business, 1, 1, 29, "Business File by Company", 20, 57},
      {"PerShowByName", PerShowByName, personal, 1, 1, 30, "Personal Files by Name", 20, 57},
      {"RepShowByName", RepShowByName, house, 1, 1, 22, "House of Representatives by Last Name", 22, 63},
      {"RepShowByParty", RepShowByParty, house, 1, 1, 22, "House of Representatives List by Party", 22, 63},
      {"RepShowByState", RepShowByState, house, 1, 1, 22, "House of Representatives List by State", 22, 63},
      {"ExeShowByDept", ExeShowByDept, executive, 1, 1, 26, "Executive Branch by Department", 22, 63},
      {"ExeShowByName", ExeShowByName, executive, 1, 1, 29, "Executive Branch by Name", 22, 63},
      {"SenShowByName", SenShowByName, senate, 1, 1, 26, "U.S. Senate List by Last Name", 22, 63},
      {"SenShowByParty", SenShowByParty, senate, 1, 1, 28, "U.S. Senate List by Party", 22, 63},
      {"SenShowByState", SenShowByState, senate, 1, 1, 28, "U.S. Senate List by State", 22, 63},
      {"BusShowOLS", BusShowOLS, [&] { services(true); }, 5, 3, 17, "On Line Service File for Business Directory",
       12, 63},
      {"PerShowOLS", PerShowOLS, [&] { services(false); }, 5, 3, 17, "On Line Service File for Business Directory",
       12, 63},
      {"BusShowPhones", BusShowPhones, [&] { phones(true); }, 6, 11, 19, "Show Business Phone File", 12, 44},
      {"PerShowPhones", PerShowPhones, [&] { phones(false); }, 6, 11, 19, "Show Personal Phone File", 12, 44},
  };
  // The cases share one directory and the global buffers, so each has to clean up after itself.
  for (const Case& c : cases) {
    c.records();
    // An ASSERT, because after a list that returned by itself the screen checks below would say
    // nothing about a waiting window.
    ASSERT_FALSE(run(c.procedure, {})) << c.procedureName;
    std::string title = c.title;
    // Window positions count from 1, hence the - 1: the services window at column 3 with its title
    // at 17 shows it from screen column 19. The titles are plain ASCII, so their size is also
    // their width.
    EXPECT_EQ(text(c.top, c.left + c.titleCol - 1, static_cast<int>(title.size())), title) << c.procedureName;
    EXPECT_EQ(colour(c.top, c.left + c.titleCol - 1), 0x1F) << c.procedureName;
    EXPECT_EQ(text(c.top, c.left, 1), "█") << c.procedureName;  // the frame's corner
    EXPECT_EQ(colour(c.top, c.left), 0x71) << c.procedureName;
    EXPECT_EQ(text(c.top + c.exitRow - 1, c.left + c.exitCol - 1, 10), "  Exit    ") << c.procedureName;
    // The run was broken off in the middle of a wait for a key, and on that way out too the window
    // has to leave the runtime. The checks above still see it because they read what was presented
    // last.
    EXPECT_EQ(ui::Runtime::current().windowCount(), 0) << c.procedureName;

    EXPECT_TRUE(run(c.procedure, {{sc::kEsc}})) << c.procedureName;
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.procedureName;
    // The files are closed before they are removed, so the next case opens new, empty ones.
    // Otherwise the lists sharing a file would also show the records of the cases before.
    for (const DataFile& f : DataFiles()) f.file->close();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    ClearRecordBuffers();
  }
}

// Lists of one kind share a layout, so the field and the buttons are described once per family and
// a case adds just its headings and the row of its double line.
TEST_F(ListViewTest, EveryListShowsItsHeadingsListFieldAndButtons) {
  struct Text {
    int row, col;  // inside the window
    std::string text;
  };
  struct Family {
    // Position inside the window and size of the list field, counted from 1.
    int listRow, listCol, listRows, listWidth;
    std::vector<Text> buttons;  // as shown: the hot letter's '&' and the closing '|' are not
  };
  // Insert, Change, Delete, Exit, and in the contact lists On Line Services and Phones.
  auto buttonsAt = [](std::vector<std::pair<int, int>> places) {
    const char* const kShown[] = {"  Insert  ", "  Change  ",         "  Delete  ",
                                  "  Exit  ",   " On Line Services ", " Phones "};
    std::vector<Text> out;
    // The n-th place gets the n-th text, so places have to be given in the order of kShown and
    // number at most six. The lists with four places get Insert to Exit and no contact buttons.
    for (std::size_t i = 0; i < places.size(); ++i) out.push_back({places[i].first, places[i].second, kShown[i]});
    return out;
  };
  const Family business{5, 4, 13, 74, buttonsAt({{20, 15}, {20, 29}, {20, 43}, {20, 57}, {23, 25}, {23, 48}})};
  // Differs from the business family in one number: Phones stands at column 47, not 48.
  const Family personal{5, 4, 13, 74, buttonsAt({{20, 15}, {20, 29}, {20, 43}, {20, 57}, {23, 25}, {23, 47}})};
  const Family government{6, 4, 14, 74, buttonsAt({{22, 11}, {22, 25}, {22, 39}, {22, 63}})};
  const Family services{5, 5, 10, 54, buttonsAt({{5, 62}, {7, 62}, {9, 62}, {12, 63}})};
  const Family phones{4, 7, 10, 32, buttonsAt({{4, 43}, {6, 43}, {8, 43}, {12, 44}})};
  struct Case {
    const char* name;
    void (*procedure)();
    int top, left;  // the window's screen corner
    const Family& family;
    std::vector<Text> headings;
    int underlineRow;  // 0: none
  };
  const Case cases[] = {
      {"BusShowByName", BusShowByName, 1, 1, business, {{3, 10, "Contact Name"}, {3, 47, "Company Name"}}, 4},
      {"BusShowByCompany", BusShowByCompany, 1, 1, business, {{3, 10, "Company Name"}, {3, 47, "Contact Name"}}, 4},
      {"PerShowByName", PerShowByName, 1, 1, personal, {{3, 12, "Name"}, {3, 45, "Address"}}, 4},
      {"RepShowByName", RepShowByName, 1, 1, government,
       {{3, 57, "Phone"}, {3, 67, "Fax"}, {4, 15, "Name"}, {4, 44, "P"}, {4, 46, "ST"}, {4, 50, "DT"},
        {4, 57, "(202)"}, {4, 67, "(202)"}},
       5},
      {"RepShowByParty", RepShowByParty, 1, 1, government,
       {{3, 57, "Phone"}, {3, 68, "Fax"}, {4, 7, "P"}, {4, 9, "ST"}, {4, 23, "Name"}, {4, 51, "DT"}, {4, 57, "(202)"},
        {4, 68, "(202)"}},
       5},
      {"RepShowByState", RepShowByState, 1, 1, government,
       {{3, 57, "Phone"}, {3, 68, "Fax"}, {4, 7, "ST"}, {4, 10, "P"}, {4, 23, "Name"}, {4, 51, "DT"},
        {4, 57, "(202)"}, {4, 68, "(202)"}},
       5},
      {"ExeShowByDept", ExeShowByDept, 1, 1, government,
       {{3, 69, "Phone"}, {4, 10, "Department"}, {4, 41, "Name"}, {4, 69, "(202)"}}, 5},
      {"ExeShowByName", ExeShowByName, 1, 1, government,
       {{3, 69, "Phone"}, {4, 10, "Name"}, {4, 41, "Department"}, {4, 69, "(202)"}}, 5},
      {"SenShowByName", SenShowByName, 1, 1, government,
       {{3, 53, "Phone"}, {3, 66, "Fax"}, {4, 17, "Name"}, {4, 44, "P ST"}, {4, 53, "(202)"}, {4, 66, "(202)"}}, 5},
      {"SenShowByParty", SenShowByParty, 1, 1, government,
       {{3, 55, "Phone"}, {3, 66, "Fax"}, {4, 8, "P"}, {4, 10, "ST"}, {4, 24, "Name"}, {4, 55, "(202)"},
        {4, 66, "(202)"}},
       5},
      {"SenShowByState", SenShowByState, 1, 1, government,
       {{3, 55, "Phone"}, {3, 66, "Fax"}, {4, 8, "ST"}, {4, 11, "P"}, {4, 24, "Name"}, {4, 55, "(202)"},
        {4, 66, "(202)"}},
       5},
      {"BusShowOLS", BusShowOLS, 5, 3, services, {{3, 7, "Service"}, {3, 15, "Name"}, {3, 29, "User's ID"}}, 4},
      {"PerShowOLS", PerShowOLS, 5, 3, services, {{3, 7, "Service"}, {3, 15, "Name"}, {3, 29, "User's ID"}}, 4},
      {"BusShowPhones", BusShowPhones, 6, 11, phones, {}, 0},
      {"PerShowPhones", PerShowPhones, 6, 11, phones, {}, 0},
  };
  // Without a record a list would open its form to add instead of waiting with its first row
  // highlighted.
  vx::testing::oneRecordInEveryFile();
  for (const Case& c : cases) {
    // Set again for each case: the attached lists read their contact here, and the lists run
    // before them work with the same buffers.
    BUS.BUSINESSNUMBER = 5;
    PER.PERSONALNUMBER = 5;
    ASSERT_FALSE(run(c.procedure, {})) << c.name;
    auto at = [&](const Text& t) {
      // The width is counted in columns, not bytes: a line of 74 '═' takes more bytes than it
      // fills columns.
      return text(c.top + t.row - 1, c.left + t.col - 1, vx::text::columnsOf(t.text));
    };
    // As an int, so that a failure prints a number; a uint8_t would be printed as a character.
    auto attrAt = [&](int row, int col) { return static_cast<int>(colour(c.top + row - 1, c.left + col - 1)); };
    for (const Text& h : c.headings) {
      EXPECT_EQ(at(h), h.text) << c.name << " heading at " << h.row << "," << h.col;
      EXPECT_EQ(attrAt(h.row, h.col), 0x71) << c.name << " " << h.text;
    }
    const Family& f = c.family;
    if (c.underlineRow > 0) {
      std::string line;
      for (int i = 0; i < f.listWidth; ++i) line += "═";
      EXPECT_EQ(at({c.underlineRow, f.listCol, line}), line) << c.name;
      // The blanks on both sides prove the line is exactly as wide as the list field: in the
      // business lists it fills columns 4 to 77, with 3 and 78 blank.
      EXPECT_EQ(at({c.underlineRow, f.listCol - 1, " "}), " ") << c.name;
      EXPECT_EQ(at({c.underlineRow, f.listCol + f.listWidth, " "}), " ") << c.name;
      EXPECT_EQ(attrAt(c.underlineRow, f.listCol), 0x71) << c.name;
    }
    // The list field: its first row highlighted, the others in the list colour, none beyond.
    const int lastRow = f.listRow + f.listRows - 1;
    const int lastCol = f.listCol + f.listWidth - 1;
    EXPECT_EQ(attrAt(f.listRow, f.listCol), 0x0F) << c.name;
    EXPECT_EQ(attrAt(f.listRow, lastCol), 0x0F) << c.name;
    // The last row has no record, yet it shows the list colour: the field is painted to its full
    // height.
    EXPECT_EQ(attrAt(lastRow, f.listCol), 0x30) << c.name;
    EXPECT_EQ(attrAt(lastRow, lastCol), 0x30) << c.name;
    // One cell below, left and right of the field the window's own colour has to return, which
    // fixes the field's size.
    EXPECT_EQ(attrAt(lastRow + 1, f.listCol), 0x70) << c.name;
    EXPECT_EQ(attrAt(f.listRow, f.listCol - 1), 0x70) << c.name;
    EXPECT_EQ(attrAt(f.listRow, lastCol + 1), 0x70) << c.name;
    for (const Text& b : f.buttons) {
      EXPECT_EQ(at(b), b.text) << c.name << " button at " << b.row << "," << b.col;
      EXPECT_EQ(attrAt(b.row, b.col), 0x17) << c.name << " " << b.text;
    }
  }
}

// Records are added out of order and with a lower case name. By character codes "adams" would come
// after "Clark"; the key ignores case and puts it first.
TEST_F(ListViewTest, EachListInTheOrderOfItsKeyWithoutBlankKeys) {
  addBusiness(1, "Brown", "Ann", "Zeta Corp");
  addBusiness(2, "adams", "Bob", "Acme");
  addBusiness(3, "Clark", "Cy");  // no company: not in the company order
  ASSERT_FALSE(run(BusShowByName, {}));
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74), "  adams, Bob                          Acme");
  EXPECT_EQ(clippedText(kBusinessRow + 1, kBusinessCol, 74), "  Brown, Ann                          Zeta Corp");
  EXPECT_EQ(clippedText(kBusinessRow + 2, kBusinessCol, 74), "  Clark, Cy");
  EXPECT_EQ(colour(kBusinessRow, kBusinessCol), 0x0F);  // the first row highlighted
  EXPECT_EQ(colour(kBusinessRow + 1, kBusinessCol), 0x30);

  ASSERT_FALSE(run(BusShowByCompany, {}));
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74), "  Acme                                 adams, Bob");
  EXPECT_EQ(clippedText(kBusinessRow + 1, kBusinessCol, 74), "  Zeta Corp                            Brown, Ann");
  // The row after the two companies is empty, so Clark is left out and not merely sorted to the
  // end.
  EXPECT_EQ(clippedText(kBusinessRow + 2, kBusinessCol, 74), "");
}

// The phones window of the business list: rows inside it at column 7.
constexpr int kPhonesTop = 6;
constexpr int kPhonesLeft = 11;

// Contact 2 has neighbours on both sides in the key, so a list that ran past either end of its
// range would show phones of contact 1 or 3. The personal contact with the same number 2 checks
// that the two links are not mixed up.
TEST_F(ListViewTest, APhonesListShowsOnlyItsContactsFromEitherEnd) {
  addBusiness(1, "A");
  addBusiness(2, "B");
  addBusiness(3, "C");
  for (int i = 0; i < 12; ++i) {
    if (i < 3) addPhone(1, 0, "one" + std::to_string(i));
    // Two digits for each number, two00 to two11, so that sorting by text and the order of adding
    // agree.
    addPhone(2, 0, "two" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    if (i < 3) addPhone(0, 2, "per" + std::to_string(i));  // the personal contact number 2
    if (i < 3) addPhone(3, 0, "three" + std::to_string(i));
  }
  auto shownTypes = [&] {
    std::vector<std::string> types;
    // The field starts at row 4, column 7 of the window, which is kPhonesTop + 3 and kPhonesLeft +
    // 6 on screen. One column more skips the blank that each row begins with.
    for (int r = 0; r < 10; ++r) types.push_back(clippedText(kPhonesTop + 3 + r, kPhonesLeft + 7, 8));
    return types;
  };
  // The ten types a full page shows when its top row is the phone numbered first.
  auto twos = [](int first) {
    std::vector<std::string> out;
    for (int i = first; i < first + 10; ++i) out.push_back("two" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return out;
  };
  // B highlighted, " &Phones |" pressed.
  ASSERT_FALSE(run(BusShowByName, {{sc::kDown}, {sc::altLetter('p')}}));
  EXPECT_EQ(shownTypes(), twos(0));
  ASSERT_FALSE(run(BusShowByName, {{sc::kDown}, {sc::altLetter('p')}, {sc::kCtrlPgDn}}));
  // Twelve phones on a page of ten: the last page starts at two02.
  EXPECT_EQ(shownTypes(), twos(2));
  // Goes on past each end once it is reached: PgDn after the last page, PgUp and Up after the
  // first. None of them may bring in another contact's phones.
  ASSERT_FALSE(run(BusShowByName, {{sc::kDown}, {sc::altLetter('p')}, {sc::kCtrlPgDn}, {sc::kPgDn}, {sc::kCtrlPgUp},
                                   {sc::kPgUp}, {sc::kUp}}));
  EXPECT_EQ(shownTypes(), twos(0));
  // Back from the phones, the contact list is drawn again, B still highlighted.
  ASSERT_FALSE(run(BusShowByName, {{sc::kDown}, {sc::altLetter('p')}, {sc::kEsc}}));
  EXPECT_EQ(text(1, 29, 26), "Business File by Last Name");
  EXPECT_EQ(clippedText(kBusinessRow + 1, kBusinessCol, 74), "  B,");
  EXPECT_EQ(colour(kBusinessRow + 1, kBusinessCol), 0x0F);
}

// Here the file has phones but none of this contact, so the list waits. With no phone in the whole
// file it would open the form at once, as a later test shows.
TEST_F(ListViewTest, AnEmptyAttachedListWaitsOnInsert) {
  // Only the contacts before and after have phones.
  addPhone(1, 0, "Work");
  addPhone(3, 0, "Work");
  BUS.BUSINESSNUMBER = 2;
  ListView view = BusShowPhonesView();
  // The view's form is replaced by one that needs no keys and notes its call.
  view.form = phonesForm;
  ASSERT_FALSE(run([&] { showList(view); }, {}));
  EXPECT_TRUE(formCalls.empty());
  EXPECT_EQ(clippedText(kPhonesTop + 3, kPhonesLeft + 6, 32), "");
  // Insert has the focus; Change and Delete are disabled.
  EXPECT_EQ(colour(kPhonesTop + 3, kPhonesLeft + 42), 0x47);
  EXPECT_EQ(colour(kPhonesTop + 5, kPhonesLeft + 42), 0x18);
  EXPECT_EQ(colour(kPhonesTop + 7, kPhonesLeft + 42), 0x18);
  EXPECT_EQ(colour(kPhonesTop + 11, kPhonesLeft + 43), 0x17);

  // Enter on Insert adds a phone of this contact; Change and Delete come back.
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kEnter}}));
  // Enter pressed the button, but the form gets the button's code kIns. The type is blank and the
  // link already 2, so the list cleared the record and filled in the contact before the call.
  EXPECT_EQ(formCalls, (std::vector<FormCall>{{sc::kIns, "", "2"}}));
  EXPECT_EQ(clippedText(kPhonesTop + 3, kPhonesLeft + 6, 32), " Home     │");
  EXPECT_EQ(colour(kPhonesTop + 3, kPhonesLeft + 6), 0x0F);
  EXPECT_EQ(colour(kPhonesTop + 5, kPhonesLeft + 42), 0x17);
  // Reads the phone back through the key, starting at contact 2, so that the checks see the stored
  // record and not what the form left in the buffer.
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = 2;
  isam::setFrom(PHO.BUSCONTROLNUMBERKEY);
  PHONES.next();
  EXPECT_EQ(PHO.PHONETYPE.clipped(), "Home");
  EXPECT_EQ(PHO.BUSCONTROLNUMBER, 2);
  EXPECT_EQ(PHO.PERCONTROLNUMBER, 0);
}

// With the real form. After its Esc no key is left, so the list has to close by itself for run()
// to return true.
TEST_F(ListViewTest, AnEmptyFileOpensTheFormToAddAndCancelClosesTheList) {
  EXPECT_TRUE(run(BusShowByName, {{sc::kEsc}}));  // the Esc is the form's
  EXPECT_EQ(BUSINESS.records(), 0);
}

TEST_F(ListViewTest, AnEmptyFileShowsTheRecordTheFormAdded) {
  ListView view = BusShowByNameView();
  view.form = businessForm;
  ASSERT_FALSE(run([&] { showList(view); }, {}));
  // A single call: once the record is there, the list shows it and waits instead of asking for
  // another.
  EXPECT_EQ(formCalls, (std::vector<FormCall>{{sc::kIns, "", ""}}));
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74), "  New,");
  EXPECT_EQ(colour(kBusinessRow, kBusinessCol), 0x0F);
  EXPECT_EQ(colour(20, 29), 0x17);  // Change and Delete enabled
  EXPECT_EQ(colour(20, 43), 0x17);
}

// The road through the real business form: the first contact added from an
// empty list, shown highlighted, then deleted, which opens the form to add
// again; cancelling that closes the list.
TEST_F(ListViewTest, TheBusinessFormAddsTheFirstContactAndDeletesTheLast) {
  std::vector<sc::KeyStep> keys = {{sc::kTab}};  // from the action message to the first name
  for (const sc::KeyStep& k : sc::textKeys("Ann")) keys.push_back(k);
  keys.push_back({sc::kTab});
  for (const sc::KeyStep& k : sc::textKeys("Lee")) keys.push_back(k);
  // Alt+O completes the form. The script ends here, so the list is left waiting with the new
  // contact on screen.
  keys.push_back({sc::altLetter('o')});
  ASSERT_FALSE(run(BusShowByName, keys));
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74), "  Lee, Ann");
  EXPECT_EQ(colour(kBusinessRow, kBusinessCol), 0x0F);
  EXPECT_EQ(colour(20, 29), 0x17);  // Change enabled
  ASSERT_EQ(BUSINESS.records(), 1);

  // Del opens the form for Lee and Alt+O carries the deletion out. The Esc goes to the form that
  // the emptied list opens by itself.
  EXPECT_TRUE(run(BusShowByName, {{sc::kDel}, {sc::altLetter('o')}, {sc::kEsc}}));
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(BUSINESS.records(), 0);
}

TEST_F(ListViewTest, AnEmptyAttachedFileOpensTheFormAndCancelReturnsToTheContact) {
  addBusiness(1, "A");
  // Opened but without a record, which is what makes the list open the form instead of waiting on
  // Insert.
  EnsureFileOpen(PHONES);
  BUS.BUSINESSNUMBER = 1;
  ListView view = BusShowPhonesView();
  view.form = [] {
    notePhoneCall();
    PHONES.get(0);
  };
  // Returns without a single key, so the list neither waited before the form nor stayed open after
  // it was cancelled.
  EXPECT_TRUE(run([&] { showList(view); }, {}));
  EXPECT_EQ(formCalls, (std::vector<FormCall>{{sc::kIns, "", "1"}}));  // the contact's number handed over
  EXPECT_EQ(PHONES.records(), 0);
}

TEST_F(ListViewTest, DeletingTheLastRecordOpensTheFormToAdd) {
  addBusiness(1, "Only");
  ListView view = BusShowByNameView();
  view.form = [] {  // deletes; cancels the add
    noteCall(BUS.LASTNAME.clipped(), BUS.NOTES.clipped());
    if (ui::Runtime::current().keyCode() == sc::kDel) {
      BUSINESS.erase();
    } else {
      BUSINESS.get(0);
    }
  };
  EXPECT_TRUE(run([&] { showList(view); }, {{sc::kDel}}));
  // One key leads to two calls: the list makes the second by itself on finding the file empty. Its
  // blank name shows that the deleted record was cleared from the buffer first.
  EXPECT_EQ(formCalls, (std::vector<FormCall>{{sc::kDel, "Only", ""}, {sc::kIns, "", ""}}));
  EXPECT_EQ(BUSINESS.records(), 0);
  // The file's own check has to pass after its last record is erased, too.
  EXPECT_TRUE(BUSINESS.verify().ok());
}

// Most cases move to B first, so a list that handed over its first record instead of the
// highlighted one would fail. B alone has notes, which shows that they reach the form together
// with the record.
TEST_F(ListViewTest, ControlsCallTheFormWithThePendingKeyCode) {
  addBusiness(1, "A");
  addBusiness(2, "B", "", "", "notes of B");
  addBusiness(3, "C");
  ListView view = BusShowByNameView();
  view.form = cancellingBusinessForm;
  // Mouse rows count from 0. The second list row is screen row 6 from 1, thus 5 from 0, which
  // happens to equal kBusinessRow.
  int rowOfB = kBusinessRow;  // screen row (from 0) of the second list row
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    std::vector<FormCall> calls;
  };
  // The form sees what is to be done, not which control asked for it: Change gives the same kEnter
  // as Enter on the list. A double click keeps its own code, kMouseSelect. The insert cases expect
  // a cleared buffer although B is highlighted.
  const Case cases[] = {
      {"Enter on the list", {{sc::kDown}, {sc::kEnter}}, {{sc::kEnter, "B", "notes of B"}}},
      {"Del on the list", {{sc::kDown}, {sc::kDel}}, {{sc::kDel, "B", "notes of B"}}},
      {"Ins on the list", {{sc::kDown}, {sc::kIns}}, {{sc::kIns, "", ""}}},
      {"Insert", {{sc::kDown}, {sc::altLetter('i')}}, {{sc::kIns, "", ""}}},
      {"Change", {{sc::kDown}, {sc::altLetter('c')}}, {{sc::kEnter, "B", "notes of B"}}},
      {"Delete", {{sc::kDown}, {sc::altLetter('d')}}, {{sc::kDel, "B", "notes of B"}}},
      {"a double click on a row",
       {sc::KeyStep::mouse(sc::kMouseLeft, rowOfB, 10), sc::KeyStep::mouse(sc::kMouseSelect, rowOfB, 10)},
       {{sc::kMouseSelect, "B", "notes of B"}}},
      {"another key", {{sc::kDown}, {'x'}, {sc::kF1 + 4}}, {}},
  };
  for (const Case& c : cases) {
    formCalls.clear();
    // The form cancels, so the three contacts stay as they are and each case starts from the same
    // list.
    ASSERT_FALSE(run([&] { showList(view); }, c.keys)) << c.what;
    EXPECT_EQ(formCalls, c.calls) << c.what;
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
  }
}

TEST_F(ListViewTest, ARecordAnotherStationDeletedIsNotHandedToTheForm) {
  addBusiness(1, "A");
  addBusiness(2, "B");
  ListView view = BusShowByNameView();
  view.form = cancellingBusinessForm;
  // With one key left the list has already drawn A and is about to take Enter. Deleting earlier
  // would leave A out of the first page and test nothing.
  terminal.actWhenKeysLeft(1, [] {  // before Enter: the other station deletes A
    // The other station has its own buffer and file object, so it changes the file without
    // touching BUS or the position this list keeps in BUSINESS.
    BusBuffer other;
    isam::KeyedFile station(kBusinessDecl, static_cast<BusRecord*>(&other), other.NOTES.bytes);
    station.open(0x42);
    // From the start, next() reads the first record; the ASSERT below makes sure it is A before it
    // is erased.
    station.set();
    station.next();
    ASSERT_EQ(other.LASTNAME.clipped(), "A");
    station.erase();
    ASSERT_EQ(isam::errorCode(), 0);
    station.close();
  });
  EXPECT_FALSE(run([&] { showList(view); }, {{sc::kEnter}}));
  EXPECT_TRUE(formCalls.empty());
  // The list did not just refuse: it read its page again, so B moved up to the first row.
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74), "  B,");
  EXPECT_EQ(clippedText(kBusinessRow + 1, kBusinessCol, 74), "");
}

}  // namespace
}  // namespace vx::browse

namespace vx::browse {
namespace {

// The contact lists' buttons that act on the highlighted record.
constexpr int kButtonRow = 20, kChangeCol = 29, kDeleteCol = 43;
// The second row of buttons opens the attached lists, which need a contact as much as Change and
// Delete do.
constexpr int kSecondButtonRow = 23, kServicesCol = 25, kPhonesCol = 48;

// The file is not empty, so the list does not open the form by itself: it waits with no row to act
// on.
TEST_F(ListViewTest, WithoutAHighlightedRecordNoButtonActsOnOne) {
  addBusiness(1, "Nocompany");  // BusShowByCompany leaves out blank companies: its list is empty
  ListView view = BusShowByCompanyView();
  view.form = businessForm;
  view.phonesList = [] { ADD_FAILURE() << "the phones list was opened without a contact"; };
  // Both attached lists are replaced by the same function, which fails the test as soon as either
  // is opened.
  view.servicesList = view.phonesList;
  // The three keys would press Phones, On Line Services and Change. All of them have to be
  // swallowed without a call.
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::altLetter('p')}, {sc::altLetter('o')}, {sc::altLetter('c')}}));
  EXPECT_TRUE(formCalls.empty());
  for (int col : {kChangeCol, kDeleteCol}) EXPECT_EQ(colour(kButtonRow, col), 0x18) << col;
  for (int col : {kServicesCol, kPhonesCol}) EXPECT_EQ(colour(kSecondButtonRow, col), 0x18) << col;

  // A record shown gives them back.
  view.form = [] {
    BUS.LASTNAME = "New";
    BUS.COMPANY = "Acme";
    BUS.BUSINESSNUMBER = 9;
    BUSINESS.add();
  };
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kIns}}));
  EXPECT_EQ(clippedText(kBusinessRow, kBusinessCol, 74).substr(0, 6), "  Acme");
  for (int col : {kChangeCol, kDeleteCol}) EXPECT_EQ(colour(kButtonRow, col), 0x17) << col;
  for (int col : {kServicesCol, kPhonesCol}) EXPECT_EQ(colour(kSecondButtonRow, col), 0x17) << col;
}

// Contact 1 has a phone, so the file is not empty and the form is not opened automatically. The
// one call expected can come from the Ins key alone.
TEST_F(ListViewTest, InsAddsInAnEmptyAttachedListWhileInsertHasTheFocus) {
  addPhone(1, 0, "Work");
  BUS.BUSINESSNUMBER = 2;
  ListView view = BusShowPhonesView();
  view.form = phonesForm;
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kIns}}));
  EXPECT_EQ(formCalls, (std::vector<FormCall>{{sc::kIns, "", "2"}}));
}

// In the phones file a business link of 0 is what a personal contact's phone carries, so a list
// for number 0 would take in phones of other contacts. The list has to return at once, without a
// key and without calling the form.
TEST_F(ListViewTest, NoAttachedListIsShownForContactNumberZero) {
  EnsureFileOpen(PHONES);  // empty: a list would open the form to add at once
  BUS.BUSINESSNUMBER = 0;
  ListView view = BusShowPhonesView();
  view.form = phonesForm;
  EXPECT_TRUE(run([&] { showList(view); }, {}));
  EXPECT_TRUE(formCalls.empty());
  EXPECT_EQ(PHONES.records(), 0);
}

// A damaged record in the middle of the file: the list says so with the file
// error box, leaves the record out and goes on past it, down and up.
TEST_F(ListViewTest, ADamagedRecordIsReportedAndLeftOutInBothDirections) {
  // Forty contacts make more than three pages of 13 rows, so the damaged one lies on neither the
  // first nor the last page.
  for (int i = 1; i <= 40; ++i) {
    // Room for three characters and the closing zero, as in "L07".
    char last[4];
    std::snprintf(last, sizeof last, "L%02d", i);
    addBusiness(i, last);
  }
  // Closed before its bytes are changed on disk; the list opens it again and reads the damaged
  // record from there.
  BUSINESS.close();
  {
    vx::isam::testing::damageStoredRecord("BUSINESS.DAT", 20, '\x7E');
  }
  // Looks for the three lines of the box in all rows, so the test does not depend on where the box
  // stands. All three have to be there.
  auto showsBox = [&] {
    bool cause = false, file = false, error = false;
    for (int row = 1; row <= 25; ++row) {
      std::string t = text(row, 1, 80);
      cause = cause || t.find("Cause: A damaged record is left out; run vexlor-data rebuild --salvage") != std::string::npos;
      file = file || t.find("File : BUSINESS") != std::string::npos;
      error = error || t.find("Error: 92 - Data File Is Damaged") != std::string::npos;
    }
    return cause && file && error;
  };
  ListView view = BusShowByNameView();
  view.form = cancellingBusinessForm;
  // The first page holds L01..L13; the next one meets L20.
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kPgDn}}));
  EXPECT_TRUE(showsBox()) << "going down";
  // L14..L27 without L20, whichever way the page was read.
  auto expectPageWithoutL20 = [&](const char* how) {
    for (int row = 0; row < 13; ++row) {
      // From the seventh row on the number is one higher: row 5 gives L19, row 6 gives 14 + 6 + 1
      // = L21, and row 12 gives L27. The page is full in spite of the gap.
      EXPECT_EQ(clippedText(kBusinessRow + row, kBusinessCol, 74), "  L" + std::to_string(14 + row + (row >= 6)) + ",")
          << how << ", row " << row;
    }
  };
  // The added Enter closes the box, and the page below it can be compared.
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kPgDn}, {sc::kEnter}}));
  EXPECT_FALSE(showsBox());
  expectPageWithoutL20("down");
  // From the end, a page up meets it again.
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kCtrlPgDn}, {sc::kPgUp}}));
  EXPECT_TRUE(showsBox()) << "going up";
  ASSERT_FALSE(run([&] { showList(view); }, {{sc::kCtrlPgDn}, {sc::kPgUp}, {sc::kEnter}}));
  expectPageWithoutL20("up");
  // The Enter keys were used up by the box; had one reached the list, it would have called the
  // form.
  EXPECT_TRUE(formCalls.empty());
}

}  // namespace
}  // namespace vx::browse

namespace vx::browse {
namespace {

// Another copy stopped (SIGSTOP) in the middle of its unit of work holds the
// file: this copy's list waits for it only until Esc, then says so.
TEST_F(ListViewTest, EscEndsTheWaitForAStalledStationAndTheListSaysSo) {
  addBusiness(1, "A");
  // Through this pipe the child process tells that it holds the file.
  int holding[2];
  ASSERT_EQ(::pipe(holding), 0);
  const pid_t stalled = ::fork();
  if (stalled == 0) {
    // The child works with its own buffer and file object, and opens the file for itself like a
    // separate copy of the program.
    BusBuffer other;
    isam::KeyedFile station(kBusinessDecl, static_cast<BusRecord*>(&other), other.NOTES.bytes);
    station.open(0x42);
    // The transaction is begun and never ended, so the file stays held while the child is stopped.
    isam::beginTransaction(2, {&station});
    char ready = 'r';
    (void)!::write(holding[1], &ready, 1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  char ready = 0;
  // Blocks until the child has begun its transaction. Without this the list could read the file
  // first and never have to wait.
  ASSERT_EQ(::read(holding[0], &ready, 1), 1);
  // The wait is set to 30 seconds and the test allows less than 15, so a list that ignored Esc and
  // sat out the whole wait would fail. keepWaitingForLock is what lets a key end it early.
  isam::setLockWait(std::chrono::seconds(30), ui::keepWaitingForLock);
  const auto start = std::chrono::steady_clock::now();
  // The single Esc is spent on ending the wait. The message then waits for a key of its own, so
  // the script runs out and run() returns false.
  EXPECT_FALSE(run(BusShowByName, {{sc::kEsc}}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << "Esc did not end the wait";
  bool said = false;
  for (int row = 1; row <= 25 && !said; ++row) {
    said = text(row, 1, 80).find("Cause: Another station holds the file; try again") != std::string::npos;
  }
  EXPECT_TRUE(said);
  // The lock wait is not part of the fixture, so it is put back for the tests that follow.
  isam::setLockWait(isam::kDefaultLockWait);
  ::kill(stalled, SIGKILL);
  ::waitpid(stalled, nullptr, 0);
  ::close(holding[0]);
  ::close(holding[1]);
}

}  // namespace
}  // namespace vx::browse
