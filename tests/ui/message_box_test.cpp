// The runtime's modal message box: layout and dismissal.
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

// The characters of n cells from (row, col).
std::string cells(const sc::CellScreen& s, int row, int col, int n) {
  // Joined as UTF-8, so one cell may add several bytes: a '█' adds three. The expected strings
  // below are therefore counted in cells, not bytes.
  std::string text;
  for (int c = col; c < col + n; ++c) text += s.at(row, c).utf8();
  return text;
}

// A break may be "\n\r", "\r\n" or a lone "\n", and each counts once. A break that ends the text
// adds no empty line, but two in a row keep the blank line between them. Empty text still gives
// one empty line.
TEST(MessageLines, LinesEndWithLineFeedAndCarriageReturn) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Cause: x\n\rError: 5 - Access Denied\n\r", {"Cause: x", "Error: 5 - Access Denied"}},
      {"one\n\rtwo", {"one", "two"}},
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"one\n\r\n\rthree\n\r", {"one", "", "three"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(messageLines(c.text), c.lines) << c.text;
}

// No keys are scripted, so the box is drawn, waits for input and leaves by ScriptExhausted. The
// terminal still holds the last picture it was shown, and the checks read that one.
TEST(MessageBox, IsSizedToItsTextCentredWithTheOkButton) {
  sc::HeadlessTerminal terminal(25, 80);
  Runtime runtime(terminal);
  runtime.screen().fill('.', 0x1E);
  // 2 lines, 40 wide: 7 x 46, centred at row 10, column 17 (0-based 9, 16).
  EXPECT_THROW(messageBox(runtime, "Cause: BUSINESS File could not be opened\n\rError: 5 - Access Denied\n\r"),
               sc::ScriptExhausted);
  // The size is 40 + 6 columns and 2 + 5 rows. From row 9 down: frame, blank, two text rows,
  // blank, button, frame at row 15.
  const sc::CellScreen& s = terminal.shown();
  EXPECT_EQ(s.at(8, 16).ch, '.');
  EXPECT_EQ(s.at(9, 16), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(9, 61), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(9, 62).ch, '.');
  EXPECT_EQ(s.at(15, 16), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(15, 17), (sc::Cell{U'▄', 0x74}));
  EXPECT_EQ(s.at(16, 16).ch, '.');
  EXPECT_EQ(cells(s, 11, 16, 46), "█  Cause: BUSINESS File could not be opened  █");
  EXPECT_EQ(cells(s, 12, 16, 46), "█  Error: 5 - Access Denied                  █");
  // "  Ok  " centred on the row above the bottom frame, focused.
  EXPECT_EQ(cells(s, 14, 16, 46), "█                     Ok                     █");
  EXPECT_EQ(s.at(14, 38), (sc::Cell{'O', 0x4F}));
  EXPECT_EQ(s.at(14, 39), (sc::Cell{'k', 0x47}));
  // The exception passed through messageBox(), and its window was still taken off the runtime's
  // stack.
  EXPECT_EQ(runtime.windowCount(), 0);
}

// A case that must not dismiss ends in ScriptExhausted, because the box ignores the key and asks
// for another.
TEST(MessageBox, DismissKeysCloseItAndOthersAreIgnored) {
  struct Case {
    const char* what;
    std::vector<sc::KeyStep> keys;
    bool dismissed;
  };
  // The Ok button of a one-line box "Hello" sits at screen row 13 (0-based).
  const Case cases[] = {
      {"Enter", {{sc::kEnter}}, true},
      {"Esc", {{sc::kEsc}}, true},
      {"Space", {{' '}}, true},
      {"the hot letter", {{'o'}}, true},
      {"Alt+hot letter", {{sc::altLetter('o')}}, true},
      {"other keys first", {{'x'}, {sc::kTab}, {sc::kDown}, {sc::kEnter}}, true},
      {"a click on Ok", {sc::KeyStep::mouse(sc::kMouseLeft, 13, 39)}, true},
      {"a plain letter", {{'x'}}, false},
      {"a click beside the box", {sc::KeyStep::mouse(sc::kMouseLeft, 2, 2)}, false},
  };
  for (const Case& c : cases) {
    sc::HeadlessTerminal terminal(25, 80, c.keys);
    Runtime runtime(terminal);
    runtime.screen().fill('.', 0x1E);
    // No case scripts this code, so a key code left over from the box's own reading would show.
    runtime.setKeyCode(sc::kDel);
    if (c.dismissed) {
      messageBox(runtime, "Hello");
      // The box has six rows, 9 to 14, so this cell lay inside it.
      EXPECT_EQ(runtime.screen().at(12, 38).ch, '.') << c.what;  // restored below
      EXPECT_EQ(runtime.keyCode(), sc::kDel) << c.what;         // the pending code is kept
    } else {
      EXPECT_THROW(messageBox(runtime, "Hello"), sc::ScriptExhausted) << c.what;
    }
    // The whole script must be used up. With "other keys first", a box that closed on 'x', Tab or
    // Down would leave keys behind.
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
  }
}

// 40 lines of 200 characters meet a 25 x 80 screen. The frame and margins take 6 columns and 5
// rows, which leaves 74 x 20 for text: columns 3 to 76, rows 2 to 21.
TEST(MessageBox, TextLargerThanTheScreenIsCutToFit) {
  sc::HeadlessTerminal terminal(25, 80);
  Runtime runtime(terminal);
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(200, static_cast<char>('a' + i % 26)) + "\n\r";
  EXPECT_THROW(messageBox(runtime, text), sc::ScriptExhausted);
  const sc::CellScreen& s = terminal.shown();
  EXPECT_EQ(s.at(0, 0), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(0, 79), (sc::Cell{U'█', 0x74}));
  EXPECT_EQ(s.at(24, 1), (sc::Cell{U'▄', 0x74}));
  EXPECT_EQ(s.at(2, 3).ch, 'a');
  EXPECT_EQ(s.at(2, 76).ch, 'a');
  EXPECT_EQ(s.at(2, 77).ch, ' ');
  EXPECT_EQ(s.at(21, 3).ch, 't');  // 20 lines fit
}

}  // namespace
}  // namespace vx::ui
