// Placement of windows and the small text rules the controls share.
#include <gtest/gtest.h>

#include "platform/ui/hot_text.h"
#include "platform/ui/picture.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {
namespace {

TEST(PlaceWindow, CentredAndPositionedWindows) {
  struct Case {
    int rows, cols;
    Placement placement;
    int screenRows, screenCols;
    Origin expected;
  };
  const Case cases[] = {
      {16, 75, Placement::centre(), 25, 80, {5, 3}},   // the rule's own example
      {25, 80, Placement::centre(), 25, 80, {1, 1}},   // full screen: column 0 becomes 1
      {9, 53, Placement::centre(), 25, 80, {9, 14}},   // the message window
      {15, 59, Placement::centre(), 25, 80, {6, 11}},  // odd sizes round the half down
      {12, 48, Placement::centre(), 25, 80, {7, 16}},
      {16, 75, Placement::centre(), 50, 80, {18, 3}},  // the 50-line screen
      {30, 90, Placement::centre(), 25, 80, {1, 1}},   // larger than the screen: at least 1
      {15, 59, Placement::at(3, 4), 25, 80, {3, 4}},   // a declared position is kept
  };
  for (const Case& c : cases) {
    ScreenStructure s;
    s.rows = c.rows;
    s.cols = c.cols;
    s.placement = c.placement;
    Origin got = placeWindow(s, c.screenRows, c.screenCols);
    EXPECT_EQ(got, c.expected) << c.rows << "x" << c.cols << " on " << c.screenRows << " rows: got " << got.row
                               << "," << got.col;
  }
}

TEST(HotText, AmpersandMarksTheHotLetterAndBarEndsAButton) {
  struct Case {
    const char* text;
    const char* shown;
    int hotIndex;
    char letter;
  };
  const Case cases[] = {
      {"  &Ok  |", "  Ok  ", 2, 'o'},
      {"  E&xit  |", "  Exit  ", 3, 'x'},
      {" &On Line Services |", " On Line Services ", 1, 'o'},
      {"  &Cancel  ", "  Cancel  ", 2, 'c'},  // no end marker: all shown
      {"Business", "Business", -1, 0},
      {"Fish && &Chips", "Fish & Chips", 7, 'c'},  // "&&" shows one '&'
      {"A|B", "A|B", -1, 0},                        // only a trailing bar is the marker
      {"&", "&", -1, 0},
  };
  for (const Case& c : cases) {
    HotText hot = parseHotText(c.text);
    EXPECT_EQ(hot.shown, c.shown) << c.text;
    EXPECT_EQ(hot.hotIndex, c.hotIndex) << c.text;
    EXPECT_EQ(hot.hotLetter(), c.letter) << c.text;
  }
}

TEST(Picture, WidthOfEachKind) {
  struct Case {
    const char* picture;
    int width;
  };
  const Case cases[] = {
      {"s30", 30}, {"s2", 2}, {"p#####-####p", 10}, {"p(###)p", 5}, {"p###-####p", 8},
      {"n2.0", 2}, {"n-3.0", 3}, {"", 0}, {"x12", 0},    {"p###", 0},    {"s", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureWidth(c.picture), c.width) << c.picture;
}

TEST(Picture, NumbersAndPatternsReadAndWritten) {
  EXPECT_EQ(formatNumber("n2.0", 7), " 7");
  EXPECT_EQ(formatNumber("n2.0", 42), "42");
  // A value the picture cannot show is marked, never shown cut.
  EXPECT_EQ(formatNumber("n2.0", 435), "**");
  EXPECT_EQ(formatNumber("n2.0", 100), "**");
  EXPECT_EQ(formatNumber("n2.0", -5), "**");
  EXPECT_EQ(formatNumber("n-3.0", -5), " -5");
  EXPECT_EQ(formatNumber("n-3.0", -100), "***");
  EXPECT_EQ(patternValue("p###-####p", "555-1234"), 5551234);
  EXPECT_EQ(patternValue("p###-####p", "55 -12x4"), 5501204);
  EXPECT_EQ(formatPattern("p###-####p", 5551234), "555-1234");
  EXPECT_EQ(formatPattern("p###-####p", 1234), "000-1234");
  EXPECT_EQ(formatPattern("p(###)p", 202), "(202)");
  EXPECT_EQ(patternBody("p#####-####p"), "#####-####");
}

}  // namespace
}  // namespace vx::ui
