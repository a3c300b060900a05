// Window instances: drawing, numbering, binding and the accept model.
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/halt.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

// As the drawing tests read them, the arguments are the normal, focused and disabled colours, then
// the hot letter's normal and focused colours. For a button that is 0x17, 0x47, 0x18, 0x1F and
// 0x4F.
constexpr Colours kEntryColours = colours(0x7E, 0x07, 0x78);
constexpr Colours kPromptColours = colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
constexpr Colours kOptionColours = colours(0x71, 0x7E, 0x78, 0x7E, 0x7F);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

constexpr Title kDialogTitles[] = {{1, 10, "Dialog", 0x1F}};
// The order here fixes the field numbers used throughout the tests, so a new entry, group or
// button shifts those after it. Prompts, fixed texts and single options get no number. Fields 1 to
// 3 take the bound variables, in this order.
constexpr Control kDialogControls[] = {
    entry(2, 3, "s10", attr::kDisplayOnly, kEntryColours),  // 1
    prompt(4, 3, "&Name:", kPromptColours),
    entry(4, 10, "s8", attr::kRequired, kEntryColours),  // 2
    optionGroup(5, 3, "Party:", kOptionColours),         // 3
    option(5, 10, "D"),
    option(5, 16, "R"),
    fixedText(6, 3, "fixed", 0x71),
    button(8, 4, "  &Ok  |", kButtonColours, sc::kEnter),     // 4
    button(8, 14, "  &Cancel  ", kButtonColours, sc::kEsc),   // 5
};
constexpr ScreenStructure kDialog{
    "Dialog", 10, 30, Placement::centre(), 0x70, Frame{FrameKind::kBlocks, 0x71}, kDialogTitles, kDialogControls,
};
// kDialog on 80 x 25 starts at row 8, column 25.
constexpr int kTop = 7;
// Both are 0-based. Centring leaves 24 free columns at the left and 26 at the right, 7 rows above
// and 8 below.
constexpr int kLeft = 24;

constexpr Control kNoteControls[] = {fixedText(2, 2, "note", 0x1F)};
// Lies wholly inside kDialog on the 25 x 80 screen, which the tests of stacked windows depend on.
constexpr ScreenStructure kNote{"Note", 3, 10, Placement::at(9, 30), 0x4F, Frame{}, {}, kNoteControls};

// Gives each test a fresh terminal, runtime and set of variables for kDialog. The variables are
// fixed-length and blank-padded, without a terminating zero.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies exactly the ten characters of the field; the literal's terminating zero would not
    // fit.
    std::memcpy(message, "hello     ", 10);
    std::memcpy(name, "        ", 8);
    party[0] = ' ';
  }

  // Takes the 1-based window coordinates used in kDialogControls. It reads the runtime's screen,
  // so it sees what was drawn even if the terminal has not been shown it yet. For example, cell(1,
  // 1) is screen cell (7, 24).
  const sc::Cell& cell(int row, int col) { return runtime.screen().at(kTop + row - 1, kLeft + col - 1); }

  // Must stay before runtime, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  sc::HeadlessTerminal terminal{25, 80};
  Runtime runtime{terminal};
  char message[10];
  char name[8];
  char party[1];
};

::testing::AssertionResult sameCells(const sc::CellScreen& a, const sc::CellScreen& b) {
  // Checked first because the loops below use a's size to index both screens.
  if (a.rows() != b.rows() || a.cols() != b.cols()) return ::testing::AssertionFailure() << "sizes differ";
  for (int r = 0; r < a.rows(); ++r) {
    for (int c = 0; c < a.cols(); ++c) {
      if (!(a.at(r, c) == b.at(r, c))) {
        // Stops at the first difference. Character and attribute are printed as numbers, so blanks
        // and block characters can be told apart.
        return ::testing::AssertionFailure() << "cell " << r << "," << c << ": " << int(a.at(r, c).ch) << "/"
                                             << int(a.at(r, c).attr) << " vs " << int(b.at(r, c).ch) << "/"
                                             << int(b.at(r, c).attr);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The numbers exist as soon as the window is constructed: nothing is bound or opened here, and
// field 1 is already next.
TEST_F(WindowTest, FieldsAreNumberedInScreenOrderWithoutDecoration) {
  Window w(runtime, kDialog);
  EXPECT_EQ(w.lastField(), 5);  // two entries, one option group (its options with it), two buttons
  EXPECT_EQ(w.nextField(), 1);
}

// Window coordinates are 1-based. The bottom frame differs from the sides: half blocks run between
// full-block corners.
TEST_F(WindowTest, DrawsFrameTitleTextsAndButtonColours) {
  Window w(runtime, kDialog);
  w.bind({message, name, party});
  w.open();
  EXPECT_EQ(cell(1, 1), (sc::Cell{U'█', 0x71}));
  EXPECT_EQ(cell(1, 30), (sc::Cell{U'█', 0x71}));
  EXPECT_EQ(cell(5, 1), (sc::Cell{U'█', 0x71}));
  EXPECT_EQ(cell(10, 1), (sc::Cell{U'█', 0x71}));
  EXPECT_EQ(cell(10, 2), (sc::Cell{U'▄', 0x71}));
  EXPECT_EQ(cell(10, 30), (sc::Cell{U'█', 0x71}));
  EXPECT_EQ(cell(1, 10), (sc::Cell{'D', 0x1F}));
  EXPECT_EQ(cell(3, 5), (sc::Cell{' ', 0x70}));
  EXPECT_EQ(cell(2, 3), (sc::Cell{'h', 0x7E}));     // the focus, but display-only: not lit
  EXPECT_EQ(cell(4, 3), (sc::Cell{'N', 0x7F}));     // prompt hot letter
  EXPECT_EQ(cell(4, 4), (sc::Cell{'a', 0x71}));
  EXPECT_EQ(cell(6, 3), (sc::Cell{'f', 0x71}));

  // "  &Ok  |": the '&' and the end marker are not shown; the hot letter in its colour.
  EXPECT_EQ(cell(8, 4), (sc::Cell{' ', 0x17}));
  EXPECT_EQ(cell(8, 6), (sc::Cell{'O', 0x1F}));
  EXPECT_EQ(cell(8, 7), (sc::Cell{'k', 0x17}));
  EXPECT_EQ(cell(8, 9), (sc::Cell{' ', 0x17}));
  // The button shows six cells, columns 4 to 9, so column 10 is window background again.
  EXPECT_EQ(cell(8, 10), (sc::Cell{' ', 0x70}));

  // select() only moves the focus; the draw() after it brings the focused colours to the screen.
  w.select(4);
  w.draw();
  EXPECT_EQ(cell(8, 6), (sc::Cell{'O', 0x4F}));
  EXPECT_EQ(cell(8, 7), (sc::Cell{'k', 0x47}));
  // Repaints at once, without draw(). The disabled colour wins over the focus, and the hot letter
  // loses its own colour.
  w.disable(4);
  EXPECT_EQ(cell(8, 6), (sc::Cell{'O', 0x18}));
  EXPECT_EQ(cell(8, 7), (sc::Cell{'k', 0x18}));
}

// Esc and Alt+letter reach a button from an entry, while a plain hot letter is tried here with the
// focus on a button. Enter goes to the focused field first: on field 5 it presses Cancel, although
// Ok is the button declared with Enter.
TEST_F(WindowTest, ButtonsArePressedByKeyCodeHotLetterFocusAndClick) {
  struct Case {
    const char* what;
    int focus;
    std::vector<sc::KeyStep> keys;
    int field;
    int keyCode;
  };
  const Case cases[] = {
      {"Esc presses the button declared with it", 2, {{sc::kEsc}}, 5, sc::kEsc},
      {"Alt+hot letter from an entry", 2, {{sc::altLetter('c')}}, 5, sc::altLetter('c')},
      {"Alt+hot letter of the other button", 1, {{sc::altLetter('o')}}, 4, sc::altLetter('o')},
      {"Enter on a focused button", 5, {{sc::kEnter}}, 5, sc::kEnter},
      {"Space on a focused button", 4, {{' '}}, 4, ' '},
      {"a plain hot letter while a button has the focus", 4, {{'c'}}, 5, 'c'},
      {"Enter in an entry completes the entry, not Ok", 2, {{sc::kEnter}}, 2, sc::kEnter},
      {"Enter on the option group takes the choice", 3, {{sc::kEnter}}, 3, sc::kEnter},
      {"a click on a button", 2, {sc::KeyStep::mouse(sc::kMouseLeft, kTop + 7, kLeft + 15)}, 5, sc::kMouseLeft},
      {"keys nobody takes are ignored", 2, {{'q'}, {sc::kF1 + 4}, {sc::kEsc}}, 5, sc::kEsc},
  };
  std::memcpy(name, "Smith   ", 8);  // the required entry can be left
  for (const Case& c : cases) {
    // Each case needs its own terminal for its own script, but the bound variables are the
    // fixture's and carry over from case to case.
    sc::HeadlessTerminal term(25, 80, c.keys);
    Runtime rt(term);
    Window w(rt, kDialog);
    w.bind({message, name, party});
    w.open();
    w.select(c.focus);
    EXPECT_EQ(w.accept(), c.field) << c.what;
    EXPECT_EQ(w.keyCode(), c.keyCode) << c.what;
    EXPECT_EQ(term.keysLeft(), 0u) << c.what;
  }
}

// With Cancel disabled, Esc finds no button to press and goes to the focused entry, which ends
// with it.
TEST_F(WindowTest, DisabledButtonIsNotPressedAndEscThenEndsTheField) {
  terminal.addKey(sc::kEsc);
  terminal.addKey(sc::altLetter('c'));
  terminal.addKey(sc::kEsc);
  Window w(runtime, kDialog);
  w.open();
  w.disable(5);
  w.select(2);
  EXPECT_EQ(w.accept(), 2);  // Esc ends the entry; the focus stays
  EXPECT_EQ(w.keyCode(), sc::kEsc);
  EXPECT_EQ(w.nextField(), 2);
  // The next key is Alt+c, which presses Cancel now that it is enabled again.
  w.enable(5);
  EXPECT_EQ(w.accept(), 5);
  EXPECT_TRUE(w.enabled(5));
}

TEST_F(WindowTest, TabAndShiftTabStepOverDisabledFieldsAndWrap) {
  std::memcpy(name, "Smith   ", 8);
  Window w(runtime, kDialog);
  w.bind({message, name, party});
  w.open();
  // Takes the option group out of the round, so Tab from 2 must land on 4.
  w.disable(3);
  w.select(2);
  terminal.addKey(sc::kTab);
  EXPECT_EQ(w.accept(), 2);  // leaving an entry completes it
  EXPECT_EQ(w.nextField(), 4);
  terminal.addKeys({{sc::kTab}, {sc::kTab}, {sc::kEnter}});  // on buttons Tab only moves
  EXPECT_EQ(w.accept(), 1);  // 4 -> 5 -> wraps to the display-only entry 1, Enter completes it
  EXPECT_EQ(w.nextField(), 2);
  // The focus had moved on to 2. Going back from field 1 has to wrap round to the last field, 5.
  w.select(1);
  terminal.addKey(sc::kShiftTab);
  EXPECT_EQ(w.accept(), 1);
  EXPECT_EQ(w.nextField(), 5);
}

// The first half scripts no keys at all: after selectAll(), accept() completes each field from its
// bound variable. The round ends with nextField() at 0 after the last data field, so the buttons
// are not part of it.
TEST_F(WindowTest, SelectAllAcceptsEveryDataFieldAndStopsOnABlankRequiredEntry) {
  Window w(runtime, kDialog);
  std::memcpy(name, "Smith   ", 8);
  w.bind({message, name, party});
  w.open();
  w.select(1);
  w.selectAll();
  std::vector<int> accepted;
  while (w.nextField() != 0) accepted.push_back(w.accept());
  EXPECT_EQ(accepted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(terminal.beeps(), 0);

  std::memcpy(name, "        ", 8);
  // The window works on its own copy of the values, so the blanked name has to be fetched before
  // it can be found missing.
  w.display();
  // Starts the same round as selectAll(): the next accept() returns field 1 before any key has
  // been scripted.
  w.select(0);
  EXPECT_EQ(w.accept(), 1);
  terminal.addKey(sc::kTab);
  terminal.addText("Jones");
  terminal.addKey(sc::kTab);
  EXPECT_EQ(w.accept(), 2);  // beeped, stayed on Tab, then the user typed a name
  // One beep when the round stops on the blank name, and one when the first Tab tries to leave it.
  EXPECT_EQ(terminal.beeps(), 2);
  EXPECT_EQ(w.nextField(), 3);
  // The stored name is padded with blanks to the full eight characters and has no terminator,
  // hence the explicit length.
  EXPECT_EQ(std::string(name, 8), "Jones   ");
}

// open() shows the variables' values as they are then. Later changes stay unseen through draw(),
// until display() fetches the field again and repaints it.
TEST_F(WindowTest, BindsInPlaceholderOrderAndDisplayShowsNewValues) {
  Window w(runtime, kDialog);
  w.bind({message, name, party});
  w.open();
  w.select(2);
  w.draw();
  EXPECT_EQ(cell(2, 3).ch, 'h');
  std::memcpy(message, "bye       ", 10);
  w.draw();
  EXPECT_EQ(cell(2, 3).ch, 'h');  // not shown before display()
  w.display(1);
  EXPECT_EQ(cell(2, 3), (sc::Cell{'b', 0x7E}));
  // Column 6 held the second-last 'l' of "hello" before. The new value is written over the full
  // width, so nothing of the longer text remains.
  EXPECT_EQ(cell(2, 6), (sc::Cell{' ', 0x7E}));
}

// Down moves from "D" to "R" and Space chooses it. The variable receives the option's own text,
// not its position, and the mark appears one column right of where the option is declared.
TEST_F(WindowTest, OptionGroupStoresTheChosenOptionText) {
  Window w(runtime, kDialog);
  w.bind({message, name, party});
  w.open();
  w.select(3);
  terminal.addKeys({{sc::kDown}, {' '}});
  EXPECT_EQ(w.accept(), 3);
  EXPECT_EQ(party[0], 'R');
  EXPECT_EQ(cell(5, 17), (sc::Cell{U'•', 0x71}));  // the chosen mark
  EXPECT_EQ(cell(5, 11), (sc::Cell{' ', 0x71}));
}

TEST_F(WindowTest, CloseRestoresWhatWasBelowOnEveryWayOut) {
  runtime.screen().fill('.', 0x1E);
  // A copy, not a reference, because the runtime's screen changes with every window opened.
  const sc::CellScreen before = runtime.screen();
  {
    Window w(runtime, kDialog);
    w.open();
    // Proves that the window did draw something; otherwise the comparison after the scope would
    // mean nothing.
    EXPECT_FALSE(sameCells(runtime.screen(), before));
  }  // the scope closes it
  EXPECT_TRUE(sameCells(runtime.screen(), before));
  EXPECT_EQ(runtime.windowCount(), 0);

  try {
    Window outer(runtime, kDialog);
    outer.open();
    Window inner(runtime, kNote);
    inner.open();
    // Unwinding destroys inner, then outer, and each destructor closes its window without a call
    // to close().
    throw Halt{3};
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.code, 3);
  }
  EXPECT_TRUE(sameCells(runtime.screen(), before));
  EXPECT_EQ(runtime.windowCount(), 0);

  // Closing a window that is not the innermost keeps the one above it whole.
  Window outer(runtime, kDialog);
  outer.open();
  Window inner(runtime, kNote);
  inner.open();
  const sc::CellScreen withBoth = runtime.screen();
  outer.close();
  // Screen cell (9, 30) is the 'n' of the note, at row 2, column 2 of its window.
  EXPECT_EQ(runtime.screen().at(9, 30), withBoth.at(9, 30));  // the note
  EXPECT_EQ(runtime.screen().at(kTop, kLeft), before.at(kTop, kLeft));
  inner.close();
  // When the note opened, dialog cells lay below it. The dialog has gone since, so closing the
  // note must bring back the ground and not those stale cells.
  EXPECT_TRUE(sameCells(runtime.screen(), before));
}

// Only the innermost window is asked for input, yet both must be drawn again.
TEST_F(WindowTest, ResizeRedrawsTheWholeStackFromTheWindowsState) {
  runtime.screen().fill('.', 0x1E);
  Window outer(runtime, kDialog);
  outer.bind({message, name, party});
  outer.open();
  Window inner(runtime, kNote);
  inner.open();
  // The script is empty, so this call only gets the stack shown on the terminal before it throws.
  EXPECT_THROW(inner.accept(), sc::ScriptExhausted);
  const sc::CellScreen shown = terminal.shown();

  runtime.screen().fill('#', 0x47);  // whatever the terminal lost
  terminal.addKeys({sc::KeyStep::resize(30, 100)});
  EXPECT_THROW(inner.accept(), sc::ScriptExhausted);
  // sameCells() compares sizes too, so the picture must still be 25 x 80 although the terminal has
  // grown to 30 x 100.
  EXPECT_TRUE(sameCells(terminal.shown(), shown));
}

// A window opened in one screen mode and closed in the other (the report
// preview switches to 50 lines and back) leaves no trace behind.
TEST_F(WindowTest, CloseAfterASwitchOfLinesLeavesNothingBehind) {
  constexpr ScreenStructure kGround{"Ground", 25, 80, Placement::at(1, 1), 0x30, Frame{}, {}, {}};
  // Opened with 25 lines, the preview sees 50 and then 25 again. Opened with 50, it sees 25.
  // Either way it closes with 25 lines, the size at which bare was copied.
  for (int openedIn : {25, 50}) {
    sc::HeadlessTerminal term(50, 80);
    Runtime rt(term);
    Window ground(rt, kGround);
    ground.open();
    const sc::CellScreen bare = rt.screen();
    {
      rt.setScreenRows(openedIn);
      Window preview(rt, kDialog);
      preview.open();
      rt.setScreenRows(openedIn == 25 ? 50 : 25);
      rt.setScreenRows(25);
    }
    EXPECT_TRUE(sameCells(rt.screen(), bare)) << "opened with " << openedIn << " lines";
  }
}

// A list window of the kind the list views declare: headings, an underline,
// a list field and four buttons, Exit declared with Esc.
constexpr Colours kListColours = colours(0x30, 0x0F, 0x78);
constexpr Title kListTitles[] = {{1, 22, "House of Representatives by Last Name", 0x1F}};
constexpr Control kListControls[] = {
    fixedText(4, 15, "Name", 0x71),
    fill(5, 4, 5, 77, glyph::kDoubleHorizontal, 0x71),
    list(6, 4, 14, 74, kListColours),                          // 1
    button(22, 11, "  &Insert  |", kButtonColours),            // 2
    button(22, 25, "  &Change  |", kButtonColours),            // 3
    button(22, 39, "  &Delete  |", kButtonColours),            // 4
    button(22, 63, "  E&xit  |", kButtonColours, sc::kEsc),    // 5
};
// Covers the whole 25 x 80 screen, so a declared position (r, c) is screen cell (r - 1, c - 1).
constexpr ScreenStructure kListWindow{
    "RepShowByName", 25, 80, Placement::centre(), 0x70, Frame{FrameKind::kBlocks, 0x71}, kListTitles, kListControls,
};

// A fixed source of two rows. Indexes count from 0, so highlighted() names "Brown, Ann". The views
// returned point to string literals and stay valid.
class Rows : public ListRows {
 public:
  int count() const override { return 2; }
  std::string_view row(int index) const override { return index == 0 ? "  Adams, John" : "  Brown, Ann"; }
  int highlighted() const override { return 1; }
};

// The list hands keys such as Ins, PgDn or a click back to the caller instead of acting on them.
// Esc and Alt+d still go to their buttons, 5 and 4.
TEST_F(WindowTest, ListFieldEndsOnTheKeysTheProcedureActsOn) {
  struct Case {
    std::vector<sc::KeyStep> keys;
    int field;
    int keyCode;
  };
  const Case cases[] = {
      {{{sc::kIns}}, 1, sc::kIns},
      {{{sc::kDel}}, 1, sc::kDel},
      {{{sc::kEnter}}, 1, sc::kEnter},
      {{{sc::kPgDn}}, 1, sc::kPgDn},  // the list driver moves the rows itself
      {{{sc::kWheelDown}}, 1, sc::kWheelDown},
      {{sc::KeyStep::mouse(sc::kMouseLeft, 6, 10)}, 1, sc::kMouseLeft},  // it highlights the row clicked
      {{sc::KeyStep::mouse(sc::kMouseRelease, 6, 10), sc::KeyStep::mouse(sc::kMouseSelect, 6, 10)}, 1,
       sc::kMouseSelect},
      {{{sc::kEsc}}, 5, sc::kEsc},
      {{{sc::altLetter('d')}}, 4, sc::altLetter('d')},
      {{{sc::kTab}}, 1, sc::kTab},
  };
  for (const Case& c : cases) {
    sc::HeadlessTerminal term(25, 80, c.keys);
    Runtime rt(term);
    // Declared before the window that is bound to it, so it is destroyed after it.
    Rows rows;
    Window w(rt, kListWindow);
    w.bind({rows});
    w.open();
    // The list counts as a single field, however many rows it shows.
    EXPECT_EQ(w.lastField(), 5);
    EXPECT_EQ(w.accept(), c.field) << c.keyCode;
    EXPECT_EQ(w.keyCode(), c.keyCode);
    // In the double-click case this shows that the release was read and passed over, not returned.
    EXPECT_EQ(term.keysLeft(), 0u) << c.keyCode;
    const sc::CellScreen& s = rt.screen();
    // The same picture is expected after every key: PgDn, for one, has not moved the highlight,
    // because rows still says 1.
    EXPECT_EQ(s.at(5, 5), (sc::Cell{'A', 0x30}));
    EXPECT_EQ(s.at(6, 5), (sc::Cell{'B', 0x0F}));  // the highlighted row
    // Beyond the last row the list is blank in its normal colour.
    EXPECT_EQ(s.at(7, 5), (sc::Cell{' ', 0x30}));
    EXPECT_EQ(s.at(4, 3), (sc::Cell{U'═', 0x71}));
    EXPECT_EQ(s.at(0, 21), (sc::Cell{'H', 0x1F}));
  }
}

}  // namespace
}  // namespace vx::ui
