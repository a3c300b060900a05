// Message texts broken into the lines of a window: at word breaks.
#include "platform/ui/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::ui {
namespace {

using Lines = std::vector<std::string>;

TEST(WordWrap, BreaksBetweenWordsNeverInOne) {
  struct Case {
    const char* text;
    std::size_t width;
    Lines lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"fits", 10, {"fits"}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one more word", 10, {"one more", "word"}},
      {"  blanks   between  ", 10, {"blanks", "between"}},
      {"LPT1 (command \"echo boom >&2; exit 3\") ended with exit status 3: boom", 45,
       {"LPT1 (command \"echo boom >&2; exit 3\") ended", "with exit status 3: boom"}},
      {"Cannot open COM3 (/dev/ttyS2): no such file or directory", 45,
       {"Cannot open COM3 (/dev/ttyS2): no such file", "or directory"}},
      // A word wider than a line: after a "/", else at the width.
      {"/very/long/path/of/a/report/file.txt", 16, {"/very/long/path/", "of/a/report/", "file.txt"}},
      {"abcdefghijklmnop", 6, {"abcdef", "ghijkl", "mnop"}},
      {"in /a/b", 4, {"in", "/a/b"}},
  };
  for (const Case& c : cases) {
    Lines lines = wordWrapped(c.text, c.width);
    EXPECT_EQ(lines, c.lines) << '"' << c.text << '"';
    for (const std::string& line : lines) EXPECT_LE(line.size(), c.width) << line;
  }
}

}  // namespace
}  // namespace vx::ui
