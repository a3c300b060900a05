// List rows laid out by screen columns.
#include "shell/row_text.h"

#include <gtest/gtest.h>

#include "platform/text/columns.h"

namespace vx::shell {
namespace {

// Builds rows with chained put calls, whose columns count from 1 and include both ends, and checks
// the text for fields that are too long, short or wide, or that overlap.
TEST(RowText, FieldsAreCutBetweenCharactersAndPaddedToTheirColumns) {
  struct Case {
    const char* name;
    const char* field;
    const char* row;  // the field in columns 2..6, the line at 7, 'x' at 8
  };
  const Case cases[] = {
      {"ascii", "Smithson", " Smith│x"},
      {"code page 437 accents", "Müller", " Mülle│x"},
      {"Danish", "Søren Ødegård", " Søren│x"},
      {"Polish", "Łukasz Żółć", " Łukas│x"},
      {"Vietnamese", "Nguyễn", " Nguyễ│x"},
      {"wide: the third would stick out", "王小明", " 王小 │x"},
      {"Korean", "김민준", " 김민 │x"},
      {"decomposed e acute", "Ce\u0301line", " Ce\u0301lin│x"},
      {"emoji", "😀 ok", " 😀 ok│x"},
      {"short", "Ann", " Ann  │x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row = RowText(8).put(2, 6, c.field).put(7, kColumnLine).put(8, "x").str();
    EXPECT_EQ(row, c.row);
    // Counts screen columns, not bytes: the row fills 8 whatever the script.
    EXPECT_EQ(text::columnsOf(row), 8);
  }
}

TEST(RowText, AFieldOverHalfAWideCharacterBlanksTheOtherHalf) {
  // 王 fills columns 1 and 2, so a bar at 2 blanks 1. At 3 it hits the first half of 小, and 4 goes
  // blank.
  EXPECT_EQ(RowText(6).put(1, 6, "王小明").put(2, "|").str(), " |小明");
  EXPECT_EQ(RowText(6).put(1, 6, "王小明").put(3, "|").str(), "王| 明");
  // Even an empty field overwrites: padding column 4 also clears 3.
  EXPECT_EQ(RowText(4).put(1, 4, "ab王").put(4, 4, "").str(), "ab  ");
}

}  // namespace
}  // namespace vx::shell
