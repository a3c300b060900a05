/*
 * Checks the conversions between CP437 bytes, Unicode and UTF-8, including what happens to input
 * with no counterpart. Fixed examples pin down single glyphs, while loops over the byte range
 * check properties of the whole table, such as distinct glyphs and printable fallbacks. Screen
 * text turns control bytes into glyphs, whereas printed text keeps them as bytes, so the two paths
 * are tested apart.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace vx::screen {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t ch;
    char32_t unicode;
    const char* utf8;
  };
  const Case cases[] = {
      {0x00, U' ', " "},      {0x01, U'☺', "☺"}, {0x03, U'♥', "♥"}, {0x1F, U'▼', "▼"},
      {'A', U'A', "A"},       {0x7F, U'⌂', "⌂"}, {0x80, U'Ç', "Ç"}, {0x9E, U'₧', "₧"},
      {0xB0, U'░', "░"},      {0xC4, U'─', "─"}, {0xC9, U'╔', "╔"}, {0xDB, U'█', "█"},
      {0xDC, U'▄', "▄"},      {0xDF, U'▀', "▀"}, {0xE1, U'ß', "ß"}, {0xE6, U'µ', "µ"},
      {0xFE, U'■', "■"},      {0xFF, 0x00A0, "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.ch));
    EXPECT_EQ(cp437ToUnicode(c.ch), c.unicode);
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.ch))), c.utf8);
  }
}

TEST(Cp437, EveryGlyphIsDistinctAndRoundTrips) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 maps to a space, as 0x20 does, and so could neither be distinct nor
  // come back as itself.
  for (int ch = 1; ch < 256; ++ch) {
    SCOPED_TRACE(ch);
    char32_t unicode = cp437ToUnicode(static_cast<uint8_t>(ch));
    EXPECT_TRUE(seen.insert(unicode).second);
    if (ch < 0x20 || ch == 0x7F) {
      // Typed control characters are keys, never these glyphs' bytes.
      EXPECT_FALSE(unicodeToCp437(static_cast<unsigned char>(ch)).has_value());
    }
    std::optional<uint8_t> back = unicodeToCp437(unicode);
    // ASSERT ends the test here, since the next line must not dereference an empty optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, ch);
  }
}

TEST(Cp437, TypedTextWithoutAGlyphIsNone) {
  EXPECT_FALSE(unicodeToCp437(U'€').has_value());
  EXPECT_FALSE(unicodeToCp437(U'中').has_value());
  EXPECT_FALSE(unicodeToCp437(U'\n').has_value());
  EXPECT_EQ(unicodeToCp437(U'β'), 0xE1);  // commonly typed for ß
}

TEST(Cp437, Utf8TextToBytes) {
  // Both ü and ½ take two bytes in UTF-8 but one in CP437, 0x81 and 0xAB.
  EXPECT_EQ(utf8ToCp437("Müller ½"), "M\x81ller \xAB");
  EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
  // A broken sequence is one unknown character; the byte after it still counts.
  EXPECT_EQ(utf8ToCp437("a\xC3" "b"), "a?b");
  EXPECT_EQ(utf8ToCp437("\xFF" "c"), "?c");
  EXPECT_EQ(utf8ToCp437("\xE2\x94"), "?");
  // The two bytes together give one question mark, and never the slash they would spell if
  // overlong forms were accepted.
  EXPECT_EQ(utf8ToCp437("\xC0\xAF"), "?");  // overlong '/'
}

TEST(Cp437, AsciiFallbackIsPrintableAscii) {
  for (int ch = 0; ch < 256; ++ch) {
    char fallback = cp437AsciiFallback(static_cast<uint8_t>(ch));
    EXPECT_GE(fallback, 0x20) << ch;
    EXPECT_LT(fallback, 0x7F) << ch;
    // Bytes that are printable ASCII already must come back unchanged.
    if (ch >= 0x20 && ch < 0x7F) {
      EXPECT_EQ(fallback, ch);
    }
  }
  EXPECT_EQ(cp437AsciiFallback(0xC4), '-');
  EXPECT_EQ(cp437AsciiFallback(0xB3), '|');
  EXPECT_EQ(cp437AsciiFallback(0xDA), '+');
  EXPECT_EQ(cp437AsciiFallback(0x82), 'e');
}

TEST(Cp437, AmbiguousWidthGlyphs) {
  for (int ch : {0xC4, 0xDB, 0xDC, 0xE0, 0xB1}) EXPECT_TRUE(cp437IsAmbiguousWidth(ch)) << int(ch);
  for (int ch : {0x41, 0x20, 0x80}) EXPECT_FALSE(cp437IsAmbiguousWidth(ch)) << int(ch);
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  for (char32_t cp : {U'A', U'é', U'█', U'😀'}) appendUtf8(out, cp);
  EXPECT_EQ(out, "Aé█😀");
  out.clear();
  // 0xD800 is a surrogate, which UTF-8 cannot encode, so the replacement character is written
  // instead.
  appendUtf8(out, 0xD800);
  EXPECT_EQ(out, "\uFFFD");
}

}  // namespace
}  // namespace vx::screen

namespace vx::screen {
namespace {

// Printed text keeps a printer's control bytes as bytes; the rest goes glyph by glyph.
TEST(Cp437, PrintedTextKeepsControlBytes) {
  // The literals are split because a hex escape takes every hex digit that follows: without the
  // gap, the C after \x1b would become part of the number.
  const std::string stored = "\x1b" "C\x12" "Caf\x82\f";  // é is 0x82
  const std::string printed = "\x1b" "C\x12" "Café\f";
  EXPECT_EQ(cp437ToPrintedUtf8(stored), printed);
  EXPECT_EQ(printedUtf8ToCp437(printed), stored);
  EXPECT_EQ(cp437ToUtf8("\f"), "\u2640") << "on the screen a control byte is its glyph";
  EXPECT_EQ(printedUtf8ToCp437("a\x7f\u20ac"), "a\x7f?");
}

}  // namespace
}  // namespace vx::screen
