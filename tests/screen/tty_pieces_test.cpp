// The pure parts of the tty layer: size notice, width probe, ESCDELAY.
#include <gtest/gtest.h>

#include "platform/screen/glyph_width.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/size_notice.h"
#include "platform/screen/tty_terminal.h"

namespace vx::screen {
namespace {

// Feeds literal sizes, locales and byte strings to the pure functions of the tty layer and
// compares what comes back, with no terminal opened. Notices are read back row by row and trimmed
// of their centring blanks; glyph modes follow from a locale and a probed column, and cursor
// reports are cut out of raw input. Trimming a blank row gives an empty string: the first erase
// takes everything, then npos + 1 wraps to 0.
std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(SizeNotice, WrapsAndCentresWhatFits) {
  CellScreen notice = sizeNotice(TermSize{10, 60}, TermSize{25, 80});
  ASSERT_EQ(notice.rows(), 10);
  ASSERT_EQ(notice.cols(), 60);
  std::string all;
  for (int row = 0; row < notice.rows(); ++row) {
    std::string line = trimmed(rowText(notice, row));
    if (!line.empty()) all += (all.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(all,
            "Vexlor needs a terminal of at least 80 columns by 25 rows. This one has 60 columns by "
            "10 rows.");
  // Two lines of text centred in ten rows start at row (10 - 2) / 2 = 4, counted from 0.
  EXPECT_EQ(trimmed(rowText(notice, 4)), "Vexlor needs a terminal of at least 80 columns by 25 rows.");
  EXPECT_EQ(rowText(notice, 4).find('V'), 1u);  // (60 - 58) / 2
  EXPECT_EQ(notice.at(4, 1).attr, kNoticeAttr);
}

TEST(SizeNotice, TinyTerminalsGetWhatFitsAndNothingBreaks) {
  const TermSize sizes[] = {{1, 1}, {1, 80}, {3, 6}, {24, 80}, {25, 79}, {0, 0}};
  for (TermSize size : sizes) {
    CellScreen notice = sizeNotice(size, TermSize{25, 80});
    EXPECT_EQ(notice.rows(), size.rows);
    EXPECT_EQ(notice.cols(), size.cols);
  }
  // "Vexlor" fills the six columns exactly, and "needs a" would take seven, so the words break
  // there. Text too long for the three rows starts at row 0.
  CellScreen narrow = sizeNotice(TermSize{3, 6}, TermSize{25, 80});
  EXPECT_EQ(trimmed(rowText(narrow, 0)), "Vexlor");
  EXPECT_EQ(trimmed(rowText(narrow, 1)), "needs");
  EXPECT_EQ(sizeNoticeText(TermSize{20, 80}, TermSize{50, 80}),
            "Vexlor needs a terminal of at least 80 columns by 50 rows. This one has 80 columns by 20 "
            "rows.");
}

TEST(GlyphWidth, ModeFromLocaleAndProbe) {
  struct Case {
    const char* locale;
    std::optional<int> probeColumn;
    GlyphMode mode;
  };
  // The glyph is one cell wide if the cursor then stands at column 2, two if at 3. Without an
  // answer the language decides, and a charset other than UTF-8 overrides even an answer.
  const Case cases[] = {
      {"en_GB.UTF-8", 2, GlyphMode::kUnicode},
      {"en_GB.UTF-8", 3, GlyphMode::kAsciiAmbiguous},
      {"en_GB.UTF-8", std::nullopt, GlyphMode::kUnicode},
      {"C.utf8", 2, GlyphMode::kUnicode},
      {"ja_JP.UTF-8", std::nullopt, GlyphMode::kAsciiAmbiguous},
      {"zh_CN.utf8", 2, GlyphMode::kUnicode},  // the answer beats the guess
      {"ko_KR.UTF-8@euro", 3, GlyphMode::kAsciiAmbiguous},
      {"C", std::nullopt, GlyphMode::kAsciiOnly},
      {"POSIX", 2, GlyphMode::kAsciiOnly},
      {"de_DE.ISO-8859-1", std::nullopt, GlyphMode::kAsciiOnly},
      {"de_DE@euro", std::nullopt, GlyphMode::kAsciiOnly},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseGlyphMode(c.locale, c.probeColumn), c.mode) << c.locale;
  }
  // The first argument that is neither null nor empty wins.
  EXPECT_EQ(ctypeLocale(nullptr, "", "en_US.UTF-8"), "en_US.UTF-8");
  EXPECT_EQ(ctypeLocale("C", "ja_JP.UTF-8", "en_US.UTF-8"), "C");
  EXPECT_EQ(ctypeLocale(nullptr, nullptr, nullptr), "C");
  for (auto [locale, charset] : {std::pair{"de_DE.ISO-8859-1", "ISO-8859-1"}, {"da_DK.iso885915@euro", "iso885915"},
                                 {"C", "ASCII"}, {"POSIX", "ASCII"}, {"de_DE@euro", "ASCII"}, {"C.UTF-8", "UTF-8"}}) {
    EXPECT_EQ(localeCharset(locale), charset) << locale;
  }
  // The request must follow the glyph directly, or the reported column would not measure its
  // width.
  EXPECT_NE(widthProbeBytes().find("\xe2\x96\x84\x1b[6n"), std::string::npos);
}

TEST(GlyphWidth, CursorReportIsTakenOutOfTheInput) {
  struct Case {
    std::string input;
    std::optional<int> column;
    std::string rest;
  };
  const Case cases[] = {
      {"\x1b[12;3R", 3, ""},
      {"ab\x1b[1;2Rc", 2, "abc"},
      {"\x1b[A\x1b[5;40R", 40, "\x1b[A"},
      {"\x1b[1;2", std::nullopt, "\x1b[1;2"},  // not complete yet
      {"\x1b[;2R", std::nullopt, "\x1b[;2R"},
      {"\x1b[1;5P", std::nullopt, "\x1b[1;5P"},  // Ctrl-F1, not a report
  };
  for (const Case& c : cases) {
    // A copy, because takeCursorReport removes the report from the string it is given.
    std::string bytes = c.input;
    EXPECT_EQ(takeCursorReport(bytes), c.column);
    EXPECT_EQ(bytes, c.rest);
  }
}

// Only a whole non-negative number counts: "25ms" gives the default 30, not 25. Zero is kept, and
// large values are capped at 10000.
TEST(TtyConfig, EscDelayFromTheEnvironment) {
  EXPECT_EQ(escDelayFrom(nullptr), 30);
  EXPECT_EQ(escDelayFrom(""), 30);
  EXPECT_EQ(escDelayFrom("10"), 10);
  EXPECT_EQ(escDelayFrom("0"), 0);
  EXPECT_EQ(escDelayFrom("abc"), 30);
  EXPECT_EQ(escDelayFrom("25ms"), 30);
  EXPECT_EQ(escDelayFrom("-5"), 30);
  EXPECT_EQ(escDelayFrom("99999999"), 10000);
}

}  // namespace
}  // namespace vx::screen
