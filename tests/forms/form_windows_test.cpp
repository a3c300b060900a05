// The nine form windows: size, centring, frame, title, the two buttons, and
// where every prompt, option button, fixed text and field stands.
#include "forms/forms.h"

#include <string>
#include <vector>

#include "tests/forms/form_test.h"

namespace vx::forms::testing {
namespace {

// Draws each record form once in the headless terminal and compares single cells of the screen
// with tables of expected positions. A case runs a form without any scripted keys, so the form
// paints its window and stops at its first wait for a key; the expectations then read that last
// screen. Rows and columns count from 1 inside the window, and the fixture turns them into screen
// cells by assuming a centred window of the given size. A wrong size or placement therefore shows
// up as wrong cells, not as a failure of its own.
class FormWindowsTest : public FormTest {};

TEST_F(FormWindowsTest, EachWindowIsCentredWithItsTitleFrameAndButtons) {
  struct Case {
    void (*form)();
    int rows, cols;
    int titleCol;
    const char* title;
    int buttonRow, okCol, cancelCol;
  };
  // Title columns follow from centring: "Update Senate File" has 18 letters in 76 columns, so it
  // starts at (76 - 18) / 2 + 1 = 30. Button columns follow no such rule: Ok stands at 27 in the
  // business window and 28 in the personal one, both 80 wide.
  const Case cases[] = {
      {UpdateBusiness, 22, 80, 31, "Update Business File", 20, 27, 43},
      {UpdatePersonal, 21, 80, 31, "Update Personal File", 19, 28, 43},
      {UpdateSenate, 19, 76, 30, "Update Senate File", 17, 22, 42},
      {UpdateHouse, 20, 76, 21, "Update House of Representatives File", 18, 22, 42},
      {UpdateExec, 15, 76, 25, "Update Executive Branch File", 13, 22, 42},
      {BusUpdateOLS, 12, 64, 19, "Update On Line Service File", 9, 16, 36},
      {PerUpdateOLS, 12, 64, 19, "Update On Line Service File", 9, 16, 36},
      {BusUpdatePhones, 17, 42, 13, "Update Phone Lists", 15, 6, 26},
      {PerUpdatePhones, 17, 42, 13, "Update Phone Lists", 15, 6, 26},
  };
  for (const Case& c : cases) {
    // False is the good result here: the form was still waiting for a key. True would mean that it
    // returned at once.
    EXPECT_FALSE(run(c.form, sc::kNoKey)) << c.title;
    const std::string title = c.title;
    EXPECT_EQ(text(c.rows, c.cols, 1, c.titleCol, static_cast<int>(title.size())), title);
    EXPECT_EQ(cell(c.rows, c.cols, 1, c.titleCol).attr, 0x1F) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 1, 1), (sc::Cell{U'█', 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.rows, 1), (sc::Cell{U'█', 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.rows, 2), (sc::Cell{U'▄', 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 2, c.cols), (sc::Cell{U'█', 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 2, 2), (sc::Cell{' ', 0x70})) << c.title;
    EXPECT_EQ(text(c.rows, c.cols, c.buttonRow, c.okCol, 6), "  Ok  ") << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.buttonRow, c.okCol + 2), (sc::Cell{'O', 0x1F})) << c.title;
    EXPECT_EQ(text(c.rows, c.cols, c.buttonRow, c.cancelCol, 10), "  Cancel  ") << c.title;
  }
}

// One line of a form's layout: a prompt, option button or fixed text where it
// stands, and the field after it, if any, as the cells it shows in the entry
// colour 0x7E (an add: field 1 has the focus, so every data field shows in
// its normal colour).
struct LayoutLine {
  int row, col;
  const char* text;
  // The zero width marks a line without a field, and the field check skips it. The text must stay
  // ASCII, because its length in bytes is used as its width in cells.
  int fieldRow = 0, fieldCol = 0, width = 0, rows = 1;
};

// clang-format off
const std::vector<LayoutLine> kBusinessLayout = {
    {5, 12, "Firstname:", 5, 23, 15},
    {6, 13, "Lastname:", 6, 23, 20},
    {7, 14, "Company:", 7, 23, 35},
    {8, 13, "Address1:", 8, 23, 35},
    {9, 13, "Address2:", 9, 23, 35},
    {10, 17, "City:", 10, 23, 20},
    {11, 16, "State:", 11, 23, 2},
    {12, 14, "Zipcode:", 12, 23, 10},
    {13, 14, "Country:", 13, 23, 15},
    {15, 16, "Notes:", 15, 23, 50, 3},
};
// The prompts are aligned on their colons in column 22, with one blank before the fields in column
// 24. The business form keeps the same pattern one column further left.
const std::vector<LayoutLine> kPersonalLayout = {
    {5, 12, "First Name:", 5, 24, 15},
    {6, 11, "Middle Name:", 6, 24, 15},
    {7, 13, "Last Name:", 7, 24, 20},
    {8, 15, "Address:", 8, 24, 35},
    {9, 18, "City:", 9, 24, 20},
    {10, 17, "State:", 10, 24, 2},
    {11, 15, "Zipcode:", 11, 24, 10},
    {12, 15, "Country:", 12, 24, 15},
    {14, 17, "Notes:", 14, 24, 50, 3},
};
// The three name fields share row 5 with one cell between them: 25 to 39, 41 to 55 and 57 to 71.
// That gap lets the test measure each width separately.
const std::vector<LayoutLine> kSenateLayout = {
    {5, 5, "Last", 5, 25, 15},
    {5, 10, "First", 5, 41, 15},
    {5, 16, "Middle:", 5, 57, 15},
    {6, 17, "Party:"}, {6, 25, "( ) D"}, {6, 32, "( ) R"}, {6, 39, "( ) I"}, {6, 46, "( ) L"},
    {7, 17, "State:", 7, 25, 2},
    {8, 14, "Location:", 8, 25, 20},
    {9, 17, "Zip_4:", 9, 33, 4}, {9, 25, "20510 -"},
    {10, 17, "Phone:", 10, 25, 8},
    {11, 19, "Fax:", 11, 25, 8},
    {13, 17, "Notes:", 13, 25, 50, 3},
};
// This is the Senate layout moved one column left, with the lines from Location on one row lower
// to make room for District.
const std::vector<LayoutLine> kHouseLayout = {
    {5, 4, "Last", 5, 24, 15},
    {5, 9, "First", 5, 40, 15},
    {5, 15, "Middle:", 5, 56, 15},
    {6, 16, "Party:"}, {6, 24, "( ) D"}, {6, 31, "( ) R"}, {6, 38, "( ) I"}, {6, 45, "( ) L"},
    {7, 16, "State:", 7, 24, 2},
    {8, 13, "District:", 8, 24, 2},
    {9, 13, "Location:", 9, 24, 20},
    {10, 16, "Zip_4:", 10, 32, 4}, {10, 24, "20515 -"},
    {11, 16, "Phone:", 11, 24, 8},
    {12, 18, "Fax:", 12, 24, 8},
    {14, 16, "Notes:", 14, 24, 50, 3},
};
const std::vector<LayoutLine> kExecLayout = {
    {5, 12, "Department:", 5, 25, 30},
    {6, 5, "First", 6, 25, 15},
    {6, 11, "Middle", 6, 41, 15},
    {6, 18, "Last:", 6, 57, 15},
    {7, 17, "Phone:", 7, 25, 8},
    {8, 17, "Notes:", 8, 25, 50, 3},
};
const std::vector<LayoutLine> kOlsLayout = {
    {5, 8, "Service Name:", 5, 22, 12},
    {6, 13, "User ID:", 6, 22, 35},
};
// The empty brackets are part of the expected text, so an option already marked when an add opens
// would fail the test.
const std::vector<LayoutLine> kPhonesLayout = {
    {5, 10, "Phone Type:"},
    {6, 11, "( ) Work"}, {6, 22, "( ) Cellular"}, {7, 11, "( ) FAX"}, {7, 22, "( ) Other"}, {8, 11, "( ) Home"},
    {10, 8, "Location:"}, {10, 18, "( ) Domestic"}, {11, 18, "( ) International"},
    {13, 5, "Phone Number:", 13, 19, 13},  // area code and number side by side
};
// clang-format on

TEST_F(FormWindowsTest, EachFormShowsItsPromptsAndFieldsWhereTheyStand) {
  // The name tells failed cases apart, since the business and personal variants of the service and
  // phone forms share one layout.
  struct Case {
    const char* name;
    void (*form)();
    int rows, cols;
    const std::vector<LayoutLine>& layout;
  };
  const Case cases[] = {
      {"UpdateBusiness", UpdateBusiness, 22, 80, kBusinessLayout},
      {"UpdatePersonal", UpdatePersonal, 21, 80, kPersonalLayout},
      {"UpdateSenate", UpdateSenate, 19, 76, kSenateLayout},
      {"UpdateHouse", UpdateHouse, 20, 76, kHouseLayout},
      {"UpdateExec", UpdateExec, 15, 76, kExecLayout},
      {"BusUpdateOLS", BusUpdateOLS, 12, 64, kOlsLayout},
      {"PerUpdateOLS", PerUpdateOLS, 12, 64, kOlsLayout},
      {"BusUpdatePhones", BusUpdatePhones, 17, 42, kPhonesLayout},
      {"PerUpdatePhones", PerUpdatePhones, 17, 42, kPhonesLayout},
  };
  for (const Case& c : cases) {
    // Each form starts from empty files and cleared buffers, so nothing an earlier case left there
    // can reach its fields.
    freshFiles();
    EXPECT_FALSE(run(c.form, sc::kIns)) << c.name;
    auto attr = [&](int row, int col) { return static_cast<int>(cell(c.rows, c.cols, row, col).attr); };
    for (const LayoutLine& line : c.layout) {
      const std::string wanted = line.text;
      EXPECT_EQ(text(c.rows, c.cols, line.row, line.col, static_cast<int>(wanted.size())), wanted) << c.name;
      EXPECT_EQ(attr(line.row, line.col), 0x71) << c.name << " " << wanted;
      for (int row = line.fieldRow; row < line.fieldRow + line.rows && line.width > 0; ++row) {
        // Counts cells in the entry colour from the field's first column, stopping at the window's
        // edge. For the Senate's last name it counts columns 25 to 39, meets another colour at 40
        // and gives 15.
        int width = 0;
        while (line.fieldCol + width <= c.cols && attr(row, line.fieldCol + width) == 0x7E) ++width;
        EXPECT_EQ(width, line.width) << c.name << " " << wanted << " row " << row;
        // The count starts at the expected column, so it would miss a field that began too early;
        // the cell to the left catches that.
        EXPECT_NE(attr(row, line.fieldCol - 1), 0x7E) << c.name << " " << wanted << " row " << row;
      }
    }
  }
}

// The few cells only one form has: the Senate's painted cell after "20510 -"
// and the box round the phone types.
TEST_F(FormWindowsTest, TheSenateCellAndThePhoneTypeBox) {
  EXPECT_FALSE(run(UpdateSenate, sc::kIns));
  // Column 32 lies between the fixed text, which ends at 31, and the field, which starts at 33. It
  // is blank but has the prompts' colour 0x71, not the window's 0x70.
  EXPECT_EQ(cell(19, 76, 9, 32), (sc::Cell{' ', 0x71}));

  freshFiles();
  EXPECT_FALSE(run(BusUpdatePhones, sc::kIns));
  EXPECT_EQ(cell(17, 42, 5, 7), (sc::Cell{U'┌', 0x71}));
  // Column 8 is checked because the "Phone Type:" prompt stands in this same top edge from column
  // 10.
  EXPECT_EQ(cell(17, 42, 5, 8), (sc::Cell{U'─', 0x71}));
  EXPECT_EQ(cell(17, 42, 5, 36), (sc::Cell{U'┐', 0x71}));
  EXPECT_EQ(cell(17, 42, 7, 7), (sc::Cell{U'│', 0x71}));
  EXPECT_EQ(cell(17, 42, 7, 36), (sc::Cell{U'│', 0x71}));
  EXPECT_EQ(cell(17, 42, 9, 7), (sc::Cell{U'└', 0x71}));
  EXPECT_EQ(cell(17, 42, 9, 20), (sc::Cell{U'─', 0x71}));
  EXPECT_EQ(cell(17, 42, 9, 36), (sc::Cell{U'┘', 0x71}));
  // The row below the bottom edge must be blank here, which shows that the box ends at row 9 and
  // does not run on beside "Location:".
  EXPECT_EQ(cell(17, 42, 10, 7).ch, ' ');
}

}  // namespace
}  // namespace vx::forms::testing
