/*
 * Checks the scripted terminal that stands in for a real one in tests: keys come from the
 * constructor's steps followed by added text, and a presented screen is kept for later inspection.
 */
#include "platform/screen/headless_terminal.h"

#include <gtest/gtest.h>

#include "platform/screen/key_codes.h"

namespace vx::screen {
namespace {

TEST(HeadlessTerminal, DeliversTheScriptThenThrows) {
  HeadlessTerminal term(25, 80, {KeyStep{kDown}, KeyStep::mouse(kMouseLeft, 4, 7)});
  term.addText("aé");
  EXPECT_TRUE(term.keyWaiting());
  EXPECT_EQ(term.readKey(), kDown);
  EXPECT_EQ(term.readKey(0), kMouseLeft);
  EXPECT_EQ(term.lastMouse().row, 4);
  EXPECT_EQ(term.lastMouse().col, 7);
  EXPECT_EQ(term.readKey(), 'a');
  EXPECT_EQ(term.readKey(), characterKey(U'é'));
  EXPECT_FALSE(term.keyWaiting());
  // Whatever the timeout: a test must not wait for a key that never comes.
  EXPECT_THROW(term.readKey(), ScriptExhausted);
  // The zero timeout that fetched the mouse step above throws here, because the script is now
  // empty.
  EXPECT_THROW(term.readKey(0), ScriptExhausted);
  EXPECT_THROW(term.readKey(50), ScriptExhausted);
}

TEST(HeadlessTerminal, TextIsTypedAsATerminalSendsIt) {
  HeadlessTerminal term;
  // U+0085 is a control character beyond ASCII, so it arrives as the unmappable code, while the
  // tab after it keeps its own key code.
  term.addText("é€\u0085\t");
  EXPECT_EQ(term.readKey(), characterKey(U'é'));
  EXPECT_EQ(term.readKey(), characterKey(U'€'));
  EXPECT_EQ(term.readKey(), kUnmappableCharacter);
  EXPECT_EQ(term.readKey(), kTab);
  EXPECT_FALSE(term.keyWaiting());
}

TEST(HeadlessTerminal, ResizeStepChangesTheSize) {
  HeadlessTerminal term(25, 80, {KeyStep::resize(20, 60), KeyStep{kResize}});
  EXPECT_EQ(term.readKey(), kResize);
  EXPECT_EQ(term.size().rows, 20);
  EXPECT_EQ(term.size().cols, 60);
  // A bare kResize step reports a resize without touching the size, so 60 columns remain.
  EXPECT_EQ(term.readKey(), kResize);
  EXPECT_EQ(term.size().cols, 60);
}

TEST(HeadlessTerminal, PresentKeepsACopyOfTheScreen) {
  HeadlessTerminal term;
  CellScreen screen;
  screen.fill(' ', 0x30);
  screen.put(0, 0, U'█', 0x71);
  screen.put(0, 1, 'V', 0x30);
  screen.putText(0, 3, "王e\u0301", 0x30);
  screen.put(0, 79, U'─', 0x31);
  term.present(screen);
  screen.put(0, 1, 'X', 0x30);  // later drawing is not shown until presented
  EXPECT_EQ(term.presents(), 1);
  EXPECT_EQ(term.shown().at(0, 1).ch, 'V');
  EXPECT_EQ(term.shown().at(0, 0).attr, 0x71);
  // The wide character fills columns 3 and 4 and the accented e column 5, so 73 blanks cover 6 to
  // 78 before the line in column 79.
  EXPECT_EQ(rowText(term.shown(), 0), "█V 王e\u0301" + std::string(73, ' ') + "─");
  term.beep();
  EXPECT_EQ(term.beeps(), 1);
}

}  // namespace
}  // namespace vx::screen
