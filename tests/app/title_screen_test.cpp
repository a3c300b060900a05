// The title window as the program shows it at start.
#include <gtest/gtest.h>

#include <string>

#include "app/start_up.h"
#include "platform/screen/headless_terminal.h"

namespace {

namespace sc = vx::screen;

// The screen shown while the program waits for its first key (1-based access).
class TitleScreen : public ::testing::Test {
 protected:
  // With no keys in the script, the program's first wait for a key throws ScriptExhausted, which
  // leaves its idle screen in terminal.shown(). A program that returned by itself would fail here,
  // in each test of the fixture.
  void SetUp() override { EXPECT_THROW(RunProgram(terminal), sc::ScriptExhausted); }
  const sc::Cell& at(int row, int col) const { return terminal.shown().at(row - 1, col - 1); }

  sc::HeadlessTerminal terminal{25, 80};
};

TEST_F(TitleScreen, FrameOfFullBlocksInBlueOnLightGrey) {
  const sc::Cell block{U'█', 0x71};
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(at(2, col), block) << "row 2, column " << col;
    EXPECT_EQ(at(25, col), block) << "row 25, column " << col;
  }
  for (int row = 3; row <= 24; ++row) {
    for (int col : {1, 2, 79, 80}) {
      // One cell of the frame has the colours of the line in row 22, which the next test checks
      // from column 3 on.
      sc::Cell expected = row == 22 && col == 2 ? sc::Cell{U'█', 0x31} : block;
      EXPECT_EQ(at(row, col), expected) << "row " << row << ", column " << col;
    }
  }
}

TEST_F(TitleScreen, LineAndSubtitleBelowTheBanner) {
  for (int col = 3; col <= 78; ++col) EXPECT_EQ(at(22, col), (sc::Cell{U'─', 0x31})) << col;
  const std::string subtitle = "Business/Personal/Government Address Book";
  for (int col = 3; col <= 78; ++col) {
    // The subtitle has 41 characters and starts at column 20, so i runs from 0 to 40 over columns
    // 20 to 60. Outside them the row is blank in 0x30.
    int i = col - 20;
    char ch = i >= 0 && i < static_cast<int>(subtitle.size()) ? subtitle[static_cast<std::size_t>(i)] : ' ';
    uint8_t attr = i >= 0 && i < static_cast<int>(subtitle.size()) ? 0x34 : 0x30;
    EXPECT_EQ(at(23, col), (sc::Cell{static_cast<char32_t>(ch), attr})) << col;
    EXPECT_EQ(at(24, col), (sc::Cell{' ', 0x30})) << col;
  }
}

TEST_F(TitleScreen, BannerRunsDiagonallyOverRows3To21) {
  const std::string banner = "Vexlor!  ";
  EXPECT_EQ(at(3, 3).ch, 'V');
  EXPECT_EQ(at(4, 4).ch, 'V');
  EXPECT_EQ(at(4, 3).ch, ' ');
  for (int row = 3; row <= 21; ++row) {
    for (int col = 3; col <= 78; ++col) {
      // The remainder of a negative number is negative in C++, so 9 is added before the second
      // one. Row 4, column 3 gives -1, then 8, the banner's last blank.
      int pos = ((col - row) % 9 + 9) % 9;
      EXPECT_EQ(at(row, col), (sc::Cell{static_cast<char32_t>(banner[static_cast<std::size_t>(pos)]), 0x30}))
          << "row " << row << ", column " << col;
      // The banner's first row and column have no upper left neighbour inside it.
      if (row > 3 && col > 3) {
        EXPECT_EQ(at(row, col).ch, at(row - 1, col - 1).ch);
      }
    }
  }
}

TEST_F(TitleScreen, MenuBarOverTheTopRow) {
  const std::string bar = sc::rowText(terminal.shown(), 0);
  EXPECT_EQ(bar.substr(0, 41), "  Business   Personal   Government   Exit");
  // Idle, nothing is highlighted; the hot letter of "E&xit" has the text colour.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(at(1, col).attr, 0x71) << col;
  EXPECT_FALSE(terminal.shown().cursorVisible);
}

}  // namespace
