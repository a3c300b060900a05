// The end of a padded text, found a word at a time: every length and every
// place of the last other byte, against a plain look from the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/isam/trailing_blanks.h"

namespace vx::isam {
namespace {

std::size_t plainEnd(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return end;
}

TEST(TrailingBlanksTest, EveryLengthAndEveryPlaceOfTheLastOtherByte) {
  // Bytes that differ from a blank by one bit, and a NUL, count as text.
  for (const char other : {'x', '\0', '!', '\x60', '\xA0', '0'}) {
    for (std::size_t length = 0; length <= 80; ++length) {
      const std::string blanks(length, ' ');
      EXPECT_EQ(withoutTrailingBlanks(blanks), 0u) << length;
      for (std::size_t last = 0; last < length; ++last) {
        std::string text = blanks;
        text[last] = other;
        if (last > 2) text[last - 3] = 'y';  // text before it
        ASSERT_EQ(withoutTrailingBlanks(text), plainEnd(text)) << length << " " << last << " " << int(other);
      }
    }
  }
}

}  // namespace
}  // namespace vx::isam
