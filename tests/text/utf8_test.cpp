/*
 * Pins UTF-8 validation, the scrubbing of malformed bytes to U+FFFD, and conversion to and from
 * code points. Scrubbed text must always validate, and valid text must pass through unchanged.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace vx::text {
namespace {

TEST(Utf8, ValidAndMalformedSequences) {
  struct Case {
    const char* name;
    // A std::string, because the NUL case has to keep all three of its bytes; a char pointer would
    // end at the NUL.
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "Smith", true},
      {"two, three and four bytes", "ø王😀", true},
      {"a NUL is a character", std::string("a\0b", 3), true},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lone continuation", "a\x80", false},
      {"cut short", "S\xC3", false},
      {"CP437 byte of ü", "M\x81ller", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validUtf8(c.bytes), c.valid);
    std::string scrubbed = scrubUtf8(c.bytes);
    EXPECT_TRUE(validUtf8(scrubbed));
    if (c.valid) {
      EXPECT_EQ(scrubbed, c.bytes);
    }
  }
}

TEST(Utf8, ScrubReplacesEachMalformedSequenceAndKeepsTheRest) {
  EXPECT_EQ(scrubUtf8("M\x81ller"), "M\uFFFDller");
  // A lead byte at the end with nothing after it gives one replacement character.
  EXPECT_EQ(scrubUtf8("S\xC3"), "S\uFFFD");
}

TEST(Utf8, CodePointsRoundTrip) {
  const std::string text = "Łukasz 王小明 😀 e\u0301";
  std::u32string points = toCodePoints(text);
  EXPECT_EQ(points, U"Łukasz 王小明 😀 e\u0301");
  EXPECT_EQ(fromCodePoints(points), text);
  EXPECT_EQ(decodeAt(text, 0).codePoint, U'Ł');
  // Ł takes two bytes, so the next character starts at 2.
  EXPECT_EQ(decodeAt(text, 0).next, 2u);
}

TEST(Utf8, EncodingRefusesWhatIsNoCharacter) {
  // Surrogates and values above U+10FFFF are replaced, so the encoder's output stays valid UTF-8.
  EXPECT_EQ(utf8Of(0xD800), "\uFFFD");
  EXPECT_EQ(utf8Of(0x110000), "\uFFFD");
  EXPECT_EQ(utf8Of(U'王'), "王");
}

}  // namespace
}  // namespace vx::text
