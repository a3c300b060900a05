#include <gtest/gtest.h>

#include <string>

#include "platform/isam/fields.h"

namespace vx::isam {
namespace {

// A text field of 6 columns in 12 bytes takes the longest prefix of whole
// characters that fits both; what is cut never splits a character.
TEST(StringFieldTest, TextIsCutAtACharacterByColumnsAndBytes) {
  struct Case {
    std::string given;
    std::string kept;
  };
  const Case cases[] = {
      {"Smith", "Smith"},
      {"Smithson", "Smiths"},             // 6 columns
      {"Ødegård", "Ødegår"},              // 6 columns in 8 bytes
      {"王小明", "王小明"},                // 3 of double width: 6 columns
      {"王小明王", "王小明"},
      {"a王小明", "a王小"},                // the third would stick out: never halved
      {"Rene\u0301e", "Rene\u0301e"},      // a mark belongs to its letter: 5 columns
      {"Zoe\u0301 abc", "Zoe\u0301 ab"},
      {"Nguyễn Văn", "Nguyễn"},
      {"😀😀😀😀", "😀😀😀"},              // 6 columns in 12 bytes
      {"ééééééé", "éééééé"},              // 6 columns in 12 bytes
      {"e\u0301e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301e\u0301"},  // 4 columns in 12 bytes
      {"e\u0301e\u0301e\u0301e\u0301e", "e\u0301e\u0301e\u0301e\u0301"},  // a fifth would need 13
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    StringField<6, 12> field;
    field = c.given;
    EXPECT_EQ(field.clipped(), c.kept);
    EXPECT_EQ(field.view().size(), 12u);
    EXPECT_EQ(field.view().substr(c.kept.size()), std::string(12 - c.kept.size(), ' '));
  }
}

TEST(StringFieldTest, StrPadsTheTextToItsColumns) {
  StringField<6> field;
  field = "王a";
  EXPECT_EQ(field.str(), "王a   ");
  field = "Åsa";
  EXPECT_EQ(field.str(), "Åsa   ");
  field.clear();
  EXPECT_EQ(field.str(), "      ");
  EXPECT_TRUE(field.blank());
  EXPECT_EQ(StringField<6>::capacity(), 24u);
  EXPECT_EQ(StringField<6>::columns(), 6u);
}

}  // namespace
}  // namespace vx::isam
