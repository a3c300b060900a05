// The nine form windows: size, centring, frame, title and the two buttons.
#include "forms/forms.h"
#include "tests/forms/form_test.h"

namespace forms::testing {
namespace {

class FormWindowsTest : public FormTest {};

TEST_F(FormWindowsTest, EachWindowIsCentredWithItsTitleFrameAndButtons) {
  struct Case {
    void (*form)();
    int rows, cols;
    int titleCol;
    const char* title;
    int buttonRow, okCol, cancelCol;
  };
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
    EXPECT_FALSE(run(c.form, sc::kNoKey)) << c.title;
    const std::string title = c.title;
    EXPECT_EQ(text(c.rows, c.cols, 1, c.titleCol, static_cast<int>(title.size())), title);
    EXPECT_EQ(cell(c.rows, c.cols, 1, c.titleCol).attr, 0x1F) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 1, 1), (sc::Cell{219, 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.rows, 1), (sc::Cell{219, 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.rows, 2), (sc::Cell{220, 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 2, c.cols), (sc::Cell{219, 0x71})) << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, 2, 2), (sc::Cell{' ', 0x70})) << c.title;
    EXPECT_EQ(text(c.rows, c.cols, c.buttonRow, c.okCol, 6), "  Ok  ") << c.title;
    EXPECT_EQ(cell(c.rows, c.cols, c.buttonRow, c.okCol + 2), (sc::Cell{'O', 0x1F})) << c.title;
    EXPECT_EQ(text(c.rows, c.cols, c.buttonRow, c.cancelCol, 10), "  Cancel  ") << c.title;
  }
}

}  // namespace
}  // namespace forms::testing
