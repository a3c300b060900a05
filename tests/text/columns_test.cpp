/*
 * Pins measuring, cutting, padding and slicing of UTF-8 text by terminal columns, and cutting by
 * bytes. One table of names in several scripts drives the fixed cuts, a sweep over widths and a
 * comparison with the C library. A cluster is kept whole or left out, so a cut can end a column
 * short, while padding and slices add blanks to reach the exact width.
 */
#include "platform/text/columns.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <string>

#include "platform/text/clusters.h"
#include "platform/text/utf8.h"

namespace vx::text {
namespace {

// The names every layer is tested with: what a field of N columns keeps of
// them, cut at 1, 2, 3 and 5 columns.
struct Name {
  const char* name;
  const char* text;
  // The width of the whole text. A wide character counts two, so 王小明 is 6.
  int columns;
  // Empty when the first character is wide, since half of it cannot be kept.
  const char* cut1;
  const char* cut2;
  const char* cut3;
  // For 王小明 this is 王小, four columns: the third character would need columns 5 and 6.
  const char* cut5;
};
const Name kNames[] = {
    {"ascii", "Smith", 5, "S", "Sm", "Smi", "Smith"},
    {"CP437 accents", "Müller", 6, "M", "Mü", "Mül", "Mülle"},
    {"Danish", "Søren Ødegård", 13, "S", "Sø", "Sør", "Søren"},
    {"Polish", "Łukasz Żółć", 11, "Ł", "Łu", "Łuk", "Łukas"},
    {"Turkish", "Çağrı", 5, "Ç", "Ça", "Çağ", "Çağrı"},
    {"Greek", "Νίκος", 5, "Ν", "Νί", "Νίκ", "Νίκος"},
    {"Cyrillic", "Дмитрий", 7, "Д", "Дм", "Дми", "Дмитр"},
    {"Vietnamese", "Nguyễn", 6, "N", "Ng", "Ngu", "Nguyễ"},
    {"Chinese", "王小明", 6, "", "王", "王", "王小"},
    {"Korean", "김민준", 6, "", "김", "김", "김민"},
    {"decomposed e acute", "Ce\u0301line", 6, "C", "Ce\u0301", "Ce\u0301l", "Ce\u0301lin"},
    {"emoji", "😀ab", 4, "", "😀", "😀a", "😀ab"},
};

TEST(Columns, NamesCountAndCut) {
  for (const Name& n : kNames) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(columnsOf(n.text), n.columns);
    EXPECT_EQ(cutToColumns(n.text, 1), n.cut1);
    EXPECT_EQ(cutToColumns(n.text, 2), n.cut2);
    EXPECT_EQ(cutToColumns(n.text, 3), n.cut3);
    EXPECT_EQ(cutToColumns(n.text, 5), n.cut5);
    EXPECT_EQ(cutToColumns(n.text, n.columns), n.text);
    EXPECT_EQ(cutToColumns(n.text, 0), "");
  }
}

TEST(Columns, EveryCutIsAWholeClusterPrefixThatFitsAndPadsExactly) {
  for (const Name& n : kNames) {
    const std::string text = n.text;
    // Starting at -1 holds a negative width to the result of 0; going two past the text's width
    // makes the padding add blanks.
    for (int cols = -1; cols <= n.columns + 2; ++cols) {
      SCOPED_TRACE(testing::Message() << n.name << " at " << cols);
      std::string_view cut = cutToColumns(text, cols);
      EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
      EXPECT_LE(columnsOf(cut), std::max(cols, 0));
      // 王小明 at 5 keeps 4 columns, and 4 is min(5, 6) - 1.
      EXPECT_GE(columnsOf(cut), std::min(cols, n.columns) - 1);  // at most a wide one left out
      if (!cut.empty()) {
        // A step back from the cut and forward again returns to it only if the cut lies on a
        // cluster boundary. An empty cut has no cluster before it to step over.
        EXPECT_EQ(nextClusterBoundary(text, previousClusterBoundary(text, cut.size())), cut.size());
      }
      std::string padded = padToColumns(text, cols);
      EXPECT_EQ(columnsOf(padded), std::max(cols, 0));
      EXPECT_EQ(padded.compare(0, cut.size(), cut), 0);
    }
  }
}

TEST(Columns, MarksAndInvisibleCharactersTakeNoColumn) {
  struct Case {
    const char* name;
    const char* text;
    int columns;
  };
  const Case cases[] = {
      {"mark NFC cannot join", "q\u0301\u0323", 1},
      {"mark with nothing before shows over a blank", "\u0301", 1},
      {"zero width space", "a\u200Bb", 2},
      {"jamo syllable", "\u1100\u1161\u11A8", 2},
      {"fullwidth letter", "Ａ", 2},
      {"halfwidth katakana", "ｱ", 1},
      {"emoji with skin tone", "👍🏽", 2},
      {"CR LF is one control", "a\r\nb", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(columnsOf(c.text), c.columns);
  }
}

TEST(Columns, SlicesOfColumnsNeverShowHalfACharacter) {
  struct Case {
    const char* text;
    int from;
    int columns;
    const char* slice;
  };
  // A slice from 1 of width 4 covers columns 1 to 4 of 王小明: the right half of 王, all of 小 and the
  // left half of 明. Each half becomes one blank.
  const Case cases[] = {
      {"Søren Ødegård", 6, 4, "Ødeg"},
      {"王小明", 0, 4, "王小"},
      {"王小明", 1, 4, " 小 "},  // both edges cut a wide character
      {"ab", 1, 4, "b   "},  // padded: a slice is exactly its columns
      {"Ce\u0301line", 1, 2, "e\u0301l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.from);
    EXPECT_EQ(columnSlice(c.text, c.from, c.columns), c.slice);
    EXPECT_EQ(columnsOf(columnSlice(c.text, c.from, c.columns)), c.columns);
  }
  EXPECT_EQ(columnSlice("Søren", 0, 4), "Søre");
}

TEST(Columns, ByteCutsKeepWholeCharacters) {
  EXPECT_EQ(cutToBytes("Søren", 2), "S");   // ø is two bytes
  EXPECT_EQ(cutToBytes("Søren", 3), "Sø");
  // A cut at 3 would part the e from its mark, so the e goes too.
  EXPECT_EQ(cutToBytes("ae\u0301b", 3), "a");  // e and its mark are three bytes
  EXPECT_EQ(cutToBytes("ae\u0301b", 4), "ae\u0301");
  EXPECT_EQ(cutToBytes("abc", 10), "abc");
  EXPECT_EQ(cutToBytes("王", 2), "");
}

TEST(Columns, AmbiguousWidthIsWhatCjkTerminalsWiden) {
  // The second character is the Greek capital Nu, not a Latin N.
  for (char32_t c : {U'ø', U'Ν', U'Д', U'─', U'█'}) EXPECT_TRUE(ambiguousWidth(c)) << static_cast<uint32_t>(c);
  for (char32_t c : {U'a', U'ç', U'王', U'Ａ'}) EXPECT_FALSE(ambiguousWidth(c)) << static_cast<uint32_t>(c);
}

// The C library's own width table is the referee for each single character
// of the names.
TEST(Columns, CodePointWidthsAgreeWithTheCLibrary) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  // wcwidth follows the locale of the calling thread, so just this thread is switched.
  locale_t previous = uselocale(utf8);
  for (const Name& n : kNames) {
    // Code points, not clusters, are compared here: the mark of a decomposed é is measured by
    // itself.
    for (char32_t c : toCodePoints(n.text)) {
      SCOPED_TRACE(testing::Message() << n.name << " U+" << std::hex << static_cast<uint32_t>(c));
      // The cast needs a wchar_t wide enough for the emoji, which lies above U+FFFF.
      EXPECT_EQ(codePointColumns(c), wcwidth(static_cast<wchar_t>(c)));
    }
  }
  // The old locale goes back first, because a locale still in use must not be freed.
  uselocale(previous);
  freelocale(utf8);
}

}  // namespace
}  // namespace vx::text
