#include "platform/screen/ansi_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/screen/cp437.h"
#include "platform/screen/dos_colours.h"

namespace vx::screen {
namespace {

int count(const std::string& text, const char* pattern) {
  std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                        std::sregex_iterator()));
}
int moves(const std::string& bytes) { return count(bytes, "\x1b\\[[0-9]+;[0-9]+H"); }
int sgrs(const std::string& bytes) { return count(bytes, "\x1b\\[[0-9;]*m"); }

// A writer that has already painted the title-like screen once.
struct Painted {
  CellScreen screen;
  AnsiWriter writer;
  explicit Painted(WriterOptions options = {}) : writer(options) {
    screen.fill(' ', 0x30);
    for (int col = 0; col < 80; ++col) screen.put(0, col, U'█', 0x71);
    writer.render(screen);
  }
};

TEST(AnsiWriter, UnchangedFrameWritesNothing) {
  Painted p;
  EXPECT_EQ(p.writer.render(p.screen), "");
  p.screen.cursorVisible = true;
  p.screen.cursorRow = 3;
  p.screen.cursorCol = 4;
  EXPECT_NE(p.writer.render(p.screen), "");
  EXPECT_EQ(p.writer.render(p.screen), "");
}

TEST(AnsiWriter, OneChangedCellIsOneMoveOneColourOneGlyph) {
  Painted p;
  p.screen.put(5, 10, U'█', 0x71);
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[6;11H\x1b[34;47m\xe2\x96\x88");
  // The last cell of the screen is as safe to write as any other (autowrap is off).
  p.screen.put(24, 79, 'x', 0x1F);
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[25;80H\x1b[97;44mx");
}

TEST(AnsiWriter, RunsShareMovesAndColours) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, uint8_t>> cells;  // columns of row 7 and their attribute
    int moves;
    int sgrs;
    std::string glyphs;
  };
  const Case cases[] = {
      {"adjacent, one colour", {{3, 0x30}, {4, 0x30}, {5, 0x30}}, 1, 1, "abc"},
      {"adjacent, two colours", {{3, 0x30}, {4, 0x34}, {5, 0x34}}, 1, 2, "abc"},
      {"colour back and forth", {{3, 0x30}, {4, 0x34}, {5, 0x30}}, 1, 3, "abc"},
      {"apart", {{3, 0x30}, {9, 0x30}}, 2, 2, "ab"},
  };
  for (const Case& c : cases) {
    Painted p;
    char ch = 'a';
    for (auto [col, attr] : c.cells) p.screen.put(7, col, ch++, attr);
    std::string bytes = p.writer.render(p.screen);
    EXPECT_EQ(moves(bytes), c.moves) << c.what;
    EXPECT_EQ(sgrs(bytes), c.sgrs) << c.what;
    std::string text = std::regex_replace(bytes, std::regex("\x1b\\[[0-9;]*[mH]"), "");
    EXPECT_EQ(text, c.glyphs) << c.what;
  }
}

TEST(AnsiWriter, ColourMapping) {
  struct Case {
    uint8_t attr;
    const char* sixteen;
    const char* eight;
  };
  const Case cases[] = {
      {0x07, "\x1b[37;40m", "\x1b[22;37;40m"},    // light grey on black
      {0x71, "\x1b[34;47m", "\x1b[22;34;47m"},    // blue on light grey
      {0x1F, "\x1b[97;44m", "\x1b[1;37;44m"},     // white on blue
      {0x30, "\x1b[30;46m", "\x1b[22;30;46m"},    // black on cyan
      {0x34, "\x1b[31;46m", "\x1b[22;31;46m"},    // red on cyan
      {0x7C, "\x1b[91;47m", "\x1b[1;31;47m"},     // light red on light grey
      {0x1C, "\x1b[91;44m", "\x1b[1;31;44m"},     // light red on blue
      {0x6E, "\x1b[93;43m", "\x1b[22;30;43m"},    // yellow on brown: black, not brown on brown
      {0x7F, "\x1b[97;47m", "\x1b[22;30;47m"},    // white on light grey: black, not grey on grey
      {0x19, "\x1b[94;44m", "\x1b[1;37;44m"},     // light blue on blue: white
      {0x08, "\x1b[90;40m", "\x1b[22;37;40m"},    // dark grey on black: grey
      {0x77, "\x1b[37;47m", "\x1b[22;37;47m"},    // hidden stays hidden
      {0x52, "\x1b[32;45m", "\x1b[22;32;45m"},    // green on magenta
      {0xF0, "\x1b[30;107m", "\x1b[22;30;47m"},   // bright background: white, not blinking grey
      {0x9E, "\x1b[93;104m", "\x1b[1;33;44m"},    // yellow on light blue
      {0xC8, "\x1b[90;101m", "\x1b[1;30;41m"},    // dark grey on light red
      {0x00, "\x1b[30;40m", "\x1b[22;30;40m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgrFor(c.attr, ColourMode::k16, Styles::all()), c.sixteen) << std::hex << int(c.attr);
    EXPECT_EQ(sgrFor(c.attr, ColourMode::k8, Styles::all()), c.eight) << std::hex << int(c.attr);
  }
  for (int dos = 0; dos < 16; ++dos) {
    EXPECT_EQ(dos::ansiIndex(dos::ansiIndex(dos)), dos);
  }
}

TEST(AnsiWriter, FullRepaintWhenForcedOrResized) {
  Painted p;
  p.writer.forceFullRepaint();
  std::string bytes = p.writer.render(p.screen);
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(moves(bytes), 25);  // one per row
  EXPECT_EQ(count(bytes, "\xe2\x96\x88"), 80);
  EXPECT_EQ(p.writer.render(p.screen), "");

  CellScreen tall(50, 80);
  bytes = p.writer.render(tall);
  EXPECT_EQ(moves(bytes), 50);
}

TEST(AnsiWriter, CursorOnlyWhereAsked) {
  Painted p;
  p.screen.cursorVisible = true;
  p.screen.cursorRow = 10;
  p.screen.cursorCol = 20;
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[11;21H\x1b[?25h");
  p.screen.cursorCol = 21;
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[11;22H");
  // Drawing while the cursor shows hides it meanwhile and puts it back.
  p.screen.put(2, 2, 'q', 0x30);
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[?25l\x1b[3;3H\x1b[30;46mq\x1b[11;22H\x1b[?25h");
  p.screen.cursorVisible = false;
  EXPECT_EQ(p.writer.render(p.screen), "\x1b[?25l");
  EXPECT_EQ(p.writer.render(p.screen), "");
}

TEST(AnsiWriter, AsciiFallbackGlyphs) {
  struct Case {
    GlyphMode mode;
    uint8_t ch;
    uint8_t attr;
    std::string bytes;
  };
  const Case cases[] = {
      {GlyphMode::kUnicode, 0xC4, 0x31, "\x1b[34;46m\xe2\x94\x80"},
      {GlyphMode::kAsciiAmbiguous, 0xC4, 0x31, "\x1b[34;46m-"},
      {GlyphMode::kAsciiAmbiguous, 0x87, 0x30, "\x1b[30;46m\xc3\xa7"},  // ç is narrow everywhere
      {GlyphMode::kAsciiOnly, 0x87, 0x30, "\x1b[30;46mc"},
      {GlyphMode::kAsciiOnly, 'V', 0x30, "\x1b[30;46mV"},
      // A full block becomes a blank in the block's colour, so a frame stays solid.
      {GlyphMode::kAsciiAmbiguous, 0xDB, 0x71, "\x1b[34;44m "},
      {GlyphMode::kAsciiOnly, 0xDB, 0x7F, "\x1b[97;107m "},
  };
  for (const Case& c : cases) {
    Painted p(WriterOptions{ColourMode::k16, c.mode});
    p.screen.put(1, 1, cp437ToUnicode(c.ch), c.attr);
    EXPECT_EQ(p.writer.render(p.screen), "\x1b[2;2H" + c.bytes) << int(c.ch);
  }
}

// Without colour the styles carry what the colours said; a blank needs no
// more than reverse, and text hidden in its ground's colour stays hidden.
TEST(AnsiWriter, CellsWithoutColour) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;  // from row 2, column 2
    GlyphMode glyphs;
    Styles styles;
    std::string bytes;
  };
  const Case cases[] = {
      {"highlighted entry", {{' ', 0x1F}, {'V', 0x1F}, {'i', 0x1F}, {' ', 0x1F}}, GlyphMode::kUnicode, Styles::all(),
       "\x1b[0;7m \x1b[0;1;7mVi\x1b[0;7m "},
      {"focused empty entry", {{' ', 0x07}, {' ', 0x07}}, GlyphMode::kUnicode, Styles::all(), "\x1b[0;7m  "},
      {"prompt", {{'A', 0x71}, {' ', 0x71}, {'b', 0x71}}, GlyphMode::kUnicode, Styles::all(),
       "\x1b[0;4mA\x1b[0m \x1b[0;4mb"},
      {"hidden text", {{'4', 0x77}, {'2', 0x77}}, GlyphMode::kUnicode, Styles::all(), "\x1b[0m  "},
      {"disabled", {{'x', 0x78}}, GlyphMode::kUnicode, Styles::all(), "\x1b[0;2mx"},
      {"disabled, no dim", {{'x', 0x78}}, GlyphMode::kUnicode, kVt100Styles, "\x1b[0mx"},
      {"frame block", {{U'█', 0x71}}, GlyphMode::kUnicode, Styles::all(), "\x1b[0;4m\xe2\x96\x88"},
      {"frame block in ASCII", {{U'█', 0x71}, {U'█', 0x70}}, GlyphMode::kAsciiOnly, Styles::all(), "\x1b[0;7m  "},
  };
  for (const Case& c : cases) {
    Painted p(WriterOptions{ColourMode::kNone, c.glyphs, c.styles});
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      p.screen.put(1, 1 + static_cast<int>(i), c.cells[i].ch, c.cells[i].attr);
    }
    EXPECT_EQ(p.writer.render(p.screen), "\x1b[2;2H" + c.bytes) << c.what;
  }
}

// The characters sent, without the moves and colours.
std::string shownText(const std::string& bytes) {
  return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;?]*[mHlh]"), "");
}

TEST(AnsiWriter, WideCharactersTakeTwoCellsAndClustersOne) {
  Painted p;
  EXPECT_EQ(p.screen.putText(2, 5, "王e\u0301q\u0301\u0323😀", 0x30), 6);
  EXPECT_TRUE(p.screen.at(2, 6).isTail());
  std::string bytes = p.writer.render(p.screen);
  EXPECT_EQ(moves(bytes), 1);
  EXPECT_EQ(shownText(bytes), "王e\u0301q\u0301\u0323😀");

  // Half of a wide character drawn over: both halves are sent again, the
  // other half as a blank, as the terminal has erased it.
  p.screen.put(2, 6, 'z', 0x30);
  bytes = p.writer.render(p.screen);
  EXPECT_NE(bytes.find("\x1b[3;6H"), std::string::npos);
  EXPECT_EQ(shownText(bytes), " z");

  // A wide character where the row ends: a blank.
  EXPECT_EQ(p.screen.putText(3, 79, "王", 0x30), 1);
  EXPECT_EQ(p.screen.at(3, 79).ch, U' ');
}

TEST(AnsiWriter, OtherCharsetsGetTheirOwnLettersOrStandIns) {
  struct Case {
    const char* what;
    GlyphMode mode;
    const char* charset;
    const char* text;
    std::string shown;
  };
  const Case cases[] = {
      {"UTF-8", GlyphMode::kUnicode, "ASCII", "Søren ─王", "Søren ─王"},
      {"ASCII", GlyphMode::kAsciiOnly, "ASCII", "Søren Łukasz ─ é", "Soren Lukasz - e"},
      {"ASCII: a wide character keeps its columns", GlyphMode::kAsciiOnly, "ASCII", "王x", "??x"},
      {"ASCII: a decomposed letter", GlyphMode::kAsciiOnly, "ASCII", "Ce\u0301line", "Celine"},
      {"Latin-1", GlyphMode::kAsciiOnly, "ISO-8859-1", "Søren Łukasz ─", "S\xF8ren Lukasz -"},
      {"CJK terminal: ambiguous letters", GlyphMode::kAsciiAmbiguous, "ASCII", "ø ç 王", "o ç 王"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painted p(WriterOptions{ColourMode::k16, c.mode, Styles::all(), c.charset});
    p.screen.putText(4, 0, c.text, 0x17);  // the blanks change colour too: all is sent
    EXPECT_EQ(shownText(p.writer.render(p.screen)), c.shown);
  }
}

TEST(AnsiWriter, ChangingOptionsRepaints) {
  Painted p;
  p.writer.setOptions(WriterOptions{ColourMode::k8, GlyphMode::kUnicode});
  std::string bytes = p.writer.render(p.screen);
  EXPECT_EQ(moves(bytes), 25);
  EXPECT_NE(bytes.find("\x1b[22;34;47m"), std::string::npos);
}

}  // namespace
}  // namespace vx::screen
