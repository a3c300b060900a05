// PreviewReport driven whole through the headless runtime: loading (the
// first screen, the progress dots, keys while loading, the large-file warning
// and the refused lines), a file that cannot be opened, printing to a port
// mapped to a file, and the 25/50 line switch.
#include "print/preview.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "shell/globals.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/key_script.h"
#include "tests/screen/station_terminal.h"
#include "tests/screen/screen_script.h"

namespace {

namespace sc = vx::screen;
using vx::testing::Keys;

// A user who types each key of the script only when the program waits for
// one: a program that asks whether a key is waiting hears no, unless type
// ahead has been allowed from the n-th time it asks.
class TypistTerminal : public vx::testing::StationTerminal {
 public:
  using StationTerminal::StationTerminal;
  void typeAheadFromPoll(int n) { polls_ = 1 - n; }
  bool keyWaiting() override { return ++polls_ > 0 && StationTerminal::keyWaiting(); }

 private:
  long polls_ = LONG_MIN / 2;
};

std::string numbered(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// "line 1" .. "line n"
std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

// Lines of ten bytes, "000000001" on.
std::vector<std::string> tenByteLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(numbered("%09d", n));
  return lines;
}

class PreviewTest : public ::testing::Test {
 protected:
  explicit PreviewTest(int terminalRows = 25) : terminal(terminalRows, 80), runtime(terminal) {}

  void SetUp() override {
    ReportDestination.clear();
    MessageLine1.clear();
    MessageLine2.clear();
    MessageLine3.clear();
  }
  void TearDown() override {
    for (const char* port : {"VEXLOR_LPT1", "VEXLOR_LPT2", "VEXLOR_COM1"}) unsetenv(port);
  }

  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static void writeLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    writeFile(name, bytes);
  }
  static std::string readFile(const std::string& name) {
    std::ostringstream bytes;
    bytes << std::ifstream(name, std::ios::binary).rdbuf();
    return bytes.str();
  }

  // Previews the file on the keys; true when the preview returned by itself,
  // false when it was still waiting for a key at the end of the script.
  bool preview(const std::string& name, const Keys& keys) {
    ReportDestination = name;
    terminal.addKeys(keys.steps);
    return vx::testing::returnsBeforeKeysRunOut(PreviewReport);
  }

  // The screen as last shown to the user; rows and columns from 1.
  std::string row(int r) const { return sc::rowText(terminal.shown(), r - 1); }
  uint8_t colour(int r, int c) const { return terminal.shown().at(r - 1, c - 1).attr; }
  std::string shownText() const {
    std::string text;
    for (int r = 1; r <= terminal.shown().rows(); ++r) text += row(r) + "\n";
    return text;
  }
  static std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
  }

  vx::testing::TempDir dir;
  TypistTerminal terminal;
  vx::ui::Runtime runtime;
};

TEST_F(PreviewTest, AnEmptyFileShowsAnEmptyListAndItsName) {
  writeFile("EMPTY.TXT", "");
  EXPECT_FALSE(preview("EMPTY.TXT", Keys()));
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(colour(1, 1), 0x70);
  EXPECT_EQ(row(23), padded("Viewing: EMPTY.TXT"));
  EXPECT_EQ(colour(23, 1), 0x7E);
  EXPECT_EQ(row(24).substr(3, 13), " 25/50 Mode  ");
  EXPECT_EQ(row(24).substr(36, 7), " Print ");
  EXPECT_EQ(row(24).substr(69, 7), " Exit  ");
  EXPECT_EQ(colour(25, 1), 0x71);
}

TEST_F(PreviewTest, ABlankDestinationShowsNothing) {
  EXPECT_TRUE(preview("", Keys()));
  EXPECT_EQ(runtime.windowCount(), 0);
}

TEST_F(PreviewTest, ShowsTheLinesWithTheFirstHighlighted) {
  writeLines("REPORT.TXT", {"Smith, Ann" + std::string(80, ' ') + "cut", "caf\xC3\xA9 \xE2\x82\xAC 5", ""});
  EXPECT_FALSE(preview("REPORT.TXT", Keys()));
  EXPECT_EQ(row(1), padded("Smith, Ann"));  // the first 80 columns
  EXPECT_EQ(row(2), "caf\xC3\xA9 ? 5" + std::string(72, ' '));  // no euro sign in the code page
  EXPECT_EQ(row(3), padded(""));
  EXPECT_EQ(colour(1, 1), 0x71);
  EXPECT_EQ(colour(2, 1), 0x70);
}

// The list is drawn once a screenful (25 lines) is loaded, not before, though
// the progress dots of the tenth and twentieth lines redraw the window; Esc
// ends the loading there.
TEST_F(PreviewTest, TheFirstScreenComesWhenAScreenfulIsLoaded) {
  writeLines("LONG.TXT", tenByteLines(100));
  struct Case {
    int loaded;  // lines loaded when the first key is typed
    bool drawn;
  };
  for (const Case& c : {Case{24, false}, Case{25, true}}) {
    SCOPED_TRACE(c.loaded);
    std::string first;
    std::string status;
    terminal.typeAheadFromPoll(c.loaded);
    terminal.actWhenKeysLeft(3, [&] {
      first = row(1);
      status = row(23);
    });
    EXPECT_FALSE(preview("LONG.TXT", Keys() << sc::kDown << sc::kEsc << sc::kEnd));
    EXPECT_EQ(first, padded(c.drawn ? "000000001" : ""));
    EXPECT_EQ(status.find("Reading File:"), 0u);
    // The loaded lines are there to view, and no more: End shows the last of them.
    EXPECT_EQ(row(22), padded(numbered("%09d", c.loaded)));
    EXPECT_EQ(row(23), padded("Viewing: LONG.TXT"));
  }
}

TEST_F(PreviewTest, KeysTypedWhileLoadingScrollTheList) {
  writeLines("LONG.TXT", numberedLines(100));
  std::string third;
  uint8_t thirdColour = 0;
  terminal.typeAheadFromPoll(30);
  terminal.actWhenKeysLeft(1, [&] {
    third = row(3);
    thirdColour = colour(3, 1);
  });
  EXPECT_FALSE(preview("LONG.TXT", Keys() << sc::kDown << sc::kDown << sc::kEsc));
  EXPECT_EQ(third, padded("line 3"));
  EXPECT_EQ(thirdColour, 0x71);
}

// A dot at every hundredth byte, fifty at most, then the count starts again.
TEST_F(PreviewTest, ShowsProgressDotsWhileLoading) {
  writeLines("DOTS.TXT", tenByteLines(600));
  struct Case {
    int loaded;
    int dots;
  };
  for (const Case& c : {Case{9, 0}, Case{30, 3}, Case{500, 50}, Case{510, 2}}) {
    SCOPED_TRACE(c.loaded);
    std::string status;
    terminal.typeAheadFromPoll(c.loaded);
    terminal.actWhenKeysLeft(1, [&] { status = row(23); });
    EXPECT_FALSE(preview("DOTS.TXT", Keys() << sc::kEsc));
    std::string expected = c.dots == 0 ? "" : "Reading File:  ";
    std::size_t columns = expected.size() + static_cast<std::size_t>(c.dots);
    for (int i = 0; i < c.dots; ++i) expected += "\xE2\x80\xA2";  // code 7 on the screen
    EXPECT_EQ(status, expected + std::string(80 - columns, ' '));
  }
}

TEST_F(PreviewTest, ALineOf250CharactersIsShownAndOneOf251EndsThePreview) {
  struct Case {
    const char* what;
    std::string line;
    bool shown;
  };
  std::string e = "\xC3\xA9";
  std::string twoByte250;
  for (int i = 0; i < 250; ++i) twoByte250 += e;
  const Case cases[] = {
      {"250 letters", std::string(250, 'a'), true},
      {"251 letters", std::string(251, 'a'), false},
      {"250 letters of two bytes each", twoByte250, true},
      {"251 letters of two bytes each", twoByte250 + e, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeLines("WIDE.TXT", {"before", c.line, "after"});
    std::string message;
    terminal.actWhenKeysLeft(1, [&] { message = shownText(); });
    bool returned = preview("WIDE.TXT", Keys() << sc::kEnter);
    if (c.shown) {
      EXPECT_EQ(row(2).substr(0, 2), c.line.substr(0, 2));
      EXPECT_EQ(row(23), padded("Viewing: WIDE.TXT"));
      EXPECT_EQ(message.find("ASCII"), std::string::npos);
    } else {
      EXPECT_TRUE(returned);  // Ok on the message ends the preview
      EXPECT_NE(message.find("The line length is greater than 250."), std::string::npos);
      EXPECT_NE(message.find("The selected file is not an ASCII file."), std::string::npos);
      EXPECT_NE(message.find("No view on this file is available."), std::string::npos);
      EXPECT_EQ(runtime.windowCount(), 0);
    }
  }
}

TEST_F(PreviewTest, AMissingFileCannotBeLocated) {
  std::string box;
  terminal.actWhenKeysLeft(1, [&] { box = shownText(); });
  EXPECT_TRUE(preview("NOSUCH.TXT", Keys() << sc::kEnter));
  EXPECT_NE(box.find("Cause: Cannot Locate Selected File"), std::string::npos) << box;
  EXPECT_NE(box.find("File : NOSUCH.TXT"), std::string::npos) << box;
  EXPECT_NE(box.find("Error: 2 - File Not Found"), std::string::npos) << box;
  EXPECT_EQ(runtime.windowCount(), 0);
}

// 153,600 bytes load without a word; one byte more brings the warning first.
TEST_F(PreviewTest, WarnsBeforeLoadingAFileOfMoreThan153600Bytes) {
  const std::vector<std::string> lines(1536, std::string(99, 'x'));  // 100 bytes a line
  for (bool larger : {false, true}) {
    SCOPED_TRACE(larger);
    writeLines("BIG.TXT", lines);
    if (larger) std::ofstream("BIG.TXT", std::ios::app) << "y";
    std::string first;
    terminal.actWhenKeysLeft(1, [&] { first = shownText(); });
    EXPECT_FALSE(preview("BIG.TXT", larger ? Keys() << sc::kEnter : Keys()));
    bool warned = first.find("This is a large file and may take a while") != std::string::npos;
    EXPECT_EQ(warned, larger);
    if (larger) {
      EXPECT_NE(first.find("to load.  You may press the Esc key"), std::string::npos);
      EXPECT_NE(first.find("while the file is loading to exit."), std::string::npos);
    }
    EXPECT_EQ(row(23), padded("Viewing: BIG.TXT"));  // loaded after the warning
  }
}

// The bytes the port gets for these lines: each as its first 80 characters,
// 59 lines to a page, every page ended by a form feed.
std::string printedPages(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i].substr(0, 80) + "\n";
    if ((i + 1) % 59 == 0) out += "\f";
  }
  if (lines.size() % 59 != 0) out += "\f";
  return out;
}

TEST_F(PreviewTest, PrintAsksForThePortFirstAndPrintsOnceItIsChosen) {
  setenv("VEXLOR_LPT1", "lpt1.prn", 1);
  std::vector<std::string> lines;
  for (int n = 1; n <= 130; ++n) lines.push_back(numbered("line %03d ", n) + std::string(90, 'a' + n % 26));
  writeLines("REPORT.TXT", lines);

  std::string choosing;
  uint8_t optionColour = 0;
  uint8_t exitColour = 0;
  terminal.actWhenKeysLeft(2, [&] {  // Alt+P pressed: the choice is open, nothing printed yet
    choosing = row(23);
    optionColour = colour(23, 17);
    exitColour = colour(24, 70);
  });
  EXPECT_FALSE(preview("REPORT.TXT", Keys() << sc::altLetter('p') << " " << sc::altLetter('p')));
  // Nothing of the status line between the choice's texts, colour or none.
  EXPECT_EQ(choosing.substr(0, 24), "      Print to: ( ) LPT1");
  EXPECT_EQ(optionColour, 0x7E);  // LPT1 has the focus while none is chosen
  EXPECT_EQ(exitColour, 0x18);    // Esc leaves the choice, not the preview
  EXPECT_EQ(readFile("lpt1.prn"), printedPages(lines));
  // Printed, the choice is cleared: the next Print asks again.
  EXPECT_EQ(row(23).substr(0, 24), "      Print to: ( ) LPT1");
  EXPECT_EQ(colour(23, 17), 0x7E);
  EXPECT_EQ(colour(23, 1), 0x77);  // the status line under the choice is hidden
}

TEST_F(PreviewTest, PrintsTheLinesAsTheyAreShownToACommPort) {
  setenv("VEXLOR_COM1", "com1.out", 1);
  writeLines("REPORT.TXT", {"caf\xC3\xA9 \xE2\x82\xAC 5", "   "});
  // COM1 is the fifth choice; Enter takes it.
  Keys keys = Keys() << sc::altLetter('p') << sc::kRight << sc::kRight << sc::kRight << sc::kRight << sc::kEnter;
  EXPECT_FALSE(preview("REPORT.TXT", keys));
  EXPECT_EQ(readFile("com1.out"), "caf\xC3\xA9 ? 5\n\n\f");
  EXPECT_EQ(row(23), padded("Viewing: REPORT.TXT"));
}

TEST_F(PreviewTest, EscOnThePortChoiceMovesToExit) {
  setenv("VEXLOR_LPT1", "lpt1.prn", 1);
  writeLines("REPORT.TXT", {"one"});
  std::string after;
  uint8_t exitColour = 0;
  terminal.actWhenKeysLeft(1, [&] {
    after = row(23);
    exitColour = colour(24, 70);
  });
  // Enter on Exit, which has the focus, ends the preview.
  EXPECT_TRUE(preview("REPORT.TXT", Keys() << sc::altLetter('p') << sc::kEsc << sc::kEnter));
  EXPECT_EQ(after, padded("Viewing: REPORT.TXT"));
  EXPECT_EQ(exitColour, 0x47);
  EXPECT_FALSE(std::ifstream("lpt1.prn").good());
}

TEST_F(PreviewTest, APortThatIsNotReadyIsToBeChosenAgain) {
  setenv("VEXLOR_LPT2", "no-such-directory/lpt2.prn", 1);
  writeLines("REPORT.TXT", {"one"});
  std::string message;
  terminal.actWhenKeysLeft(2, [&] { message = shownText(); });
  EXPECT_FALSE(preview("REPORT.TXT", Keys() << sc::altLetter('p') << sc::kRight << " " << sc::kEnter
                                            << sc::altLetter('p')));
  EXPECT_NE(message.find("LPT2 is not ready."), std::string::npos) << message;
  EXPECT_NE(message.find("Be sure the Printer is online and attached to"), std::string::npos);
  EXPECT_NE(message.find("the specified device and try again."), std::string::npos);
  EXPECT_EQ(row(23).substr(16, 8), "( ) LPT1");  // asked again, nothing chosen
  EXPECT_EQ(colour(23, 27), 0x71);
}

TEST_F(PreviewTest, ModeIsDisabledWhenTheTerminalCannotShow50Lines) {
  writeLines("REPORT.TXT", numberedLines(30));
  EXPECT_FALSE(preview("REPORT.TXT", Keys() << sc::altLetter('m')));
  EXPECT_EQ(colour(24, 4), 0x18);
  EXPECT_EQ(terminal.shown().rows(), 25);
}

class FiftyLinePreviewTest : public PreviewTest {
 protected:
  FiftyLinePreviewTest() : PreviewTest(50) {}
};

// On 50 lines the list has 47 rows, and the rows under it move down.
TEST_F(FiftyLinePreviewTest, ModeSwitchesBetween25And50LinesAndExitRestores25) {
  writeLines("REPORT.TXT", numberedLines(60));
  std::vector<std::string> fifty;
  terminal.actWhenKeysLeft(2, [&] {
    for (int r = 1; r <= terminal.shown().rows(); ++r) fifty.push_back(row(r));
  });
  EXPECT_FALSE(preview("REPORT.TXT", Keys() << sc::altLetter('m') << sc::kEnd << sc::altLetter('m')));
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(fifty[0], padded("line 1"));
  EXPECT_EQ(fifty[46], padded("line 47"));
  EXPECT_EQ(fifty[47], padded("Viewing: REPORT.TXT"));
  EXPECT_EQ(fifty[48].substr(36, 7), " Print ");
  // Back on 25 lines the highlighted last line is on the list's last row.
  EXPECT_EQ(terminal.shown().rows(), 25);
  EXPECT_EQ(row(22), padded("line 60"));
  EXPECT_EQ(colour(22, 1), 0x71);

  EXPECT_TRUE(preview("REPORT.TXT", Keys() << sc::altLetter('m') << sc::altLetter('x')));
  EXPECT_EQ(runtime.screenRows(), 25);
}

}  // namespace
