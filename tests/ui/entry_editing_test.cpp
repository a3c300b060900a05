// Typing in a window: entries through their pictures and attributes, memo
// boxes, option groups, and the fields that cannot be entered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/isam/fields.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/memo_editor.h"
#include "platform/ui/window.h"
#include "tests/screen/key_script.h"

namespace vx::ui {
namespace {

namespace sc = vx::screen;

// The checks below read these as 0x7E for an enabled entry without the focus, 0x07 for the focused
// one and 0x78 for a disabled one.
constexpr Colours kEntryColours = colours(0x7E, 0x07, 0x78);
constexpr Colours kOptionColours = colours(0x71, 0x7E, 0x78, 0x7E, 0x7F);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

using vx::testing::Keys;

// Windows at the top left of the screen, so window cells are screen cells.
ScreenStructure windowOf(std::span<const Control> controls) {
  // Controls count rows and columns from 1 and screen cells count from 0, so a control at (2, 2)
  // starts at cell (1, 1).
  return ScreenStructure{"Edit", 12, 60, Placement::at(1, 1), 0x70, Frame{}, {}, controls};
}

// What one run of typeInto leaves behind: the field as stored, the number of beeps and the unread
// keys.
struct Edited {
  std::string stored;
  int beeps = 0;
  // Zero shows that accept read the script up to the closing Tab and did not return early.
  std::size_t keysLeft = 0;
};

// Types the keys into a lone entry bound to `stored`, then Tab leaves it. The
// entry's field has room for four bytes a column, as a record's text field;
// what it stores is read back in the columns of `stored`.
Edited typeInto(std::string_view picture, uint32_t attributes, std::string stored, const Keys& keys) {
  // Measured before the resize, since the added blanks would count as columns.
  const int columns = text::columnsOf(stored);
  // Ten blanks become 40 bytes. This comes before bind, because the window is given a span into
  // the string and a later resize could move the bytes away from it.
  stored.resize(stored.size() * 4, ' ');
  const Control controls[] = {
      entry(2, 2, picture, attributes, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(controls);
  sc::HeadlessTerminal terminal(25, 80, keys.steps);
  // The closing Tab makes the entry give up the focus, so that accept returns and the text is
  // stored.
  terminal.addKey(sc::kTab);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({std::span<char>(stored)});
  w.open();
  // accept returns the number of the field it ended on; the entry is field 1 and the button field
  // 2.
  int field = w.accept();
  EXPECT_EQ(field, 1);
  // Cuts the four-fold buffer back to the original width, so a case can list its expected text at
  // the width of the picture.
  return Edited{text::padToColumns(stored, columns), terminal.beeps(), terminal.keysLeft()};
}

// Each case types into a fresh entry and compares the stored text and the beeps, so a refused key
// shows up in both.
TEST(EntryEditing, TextPicturesAndAttributes) {
  using namespace attr;
  struct Case {
    const char* what;
    const char* picture;
    uint32_t attributes;
    std::string stored;
    // Does not include the Tab that leaves the entry; typeInto adds it.
    Keys keys;
    std::string expected;
    // One for each refused key: "2a0 2" in the pattern p(###)p beeps for the a and for the blank
    // and stores (202).
    int beeps;
  };
  // The cursor key case runs so: "abcd", two Lefts put the cursor before c, Backspace removes b,
  // End and e give "acde", Home and Del leave "cde". In overwrite mode 王 over the a of "ab  "
  // needs one column more than it replaces, and a blank at the end gives it up; "abcd" has no
  // blank to give, so the key is refused with a beep.
  const Case cases[] = {
      {"typing inserts by default", "s10", 0, "hello     ", Keys() << "J", "Jhello    ", 0},
      {"overwrite replaces", "s10", kOverwrite, "hello     ", Keys() << "J", "Jello     ", 0},
      {"Ins toggles the mode", "s10", kOverwrite, "hello     ", Keys() << sc::kIns << "J", "Jhello    ", 0},
      {"a full field takes no more in insert mode", "s3", kInsert, "abc", Keys() << "d", "abc", 1},
      {"cursor keys, Backspace and Del", "s10", 0, "          ",
       Keys() << "abcd" << sc::kLeft << sc::kLeft << sc::kBackspace << sc::kEnd << "e" << sc::kHome << sc::kDel,
       "cde       ", 0},
      {"Ctrl-Left goes to the start of the word", "s10", 0, "one two   ", Keys() << sc::kEnd << sc::kCtrlLeft << "x",
       "one xtwo  ", 0},
      {"capitalize raises the first letter of each word", "s20", kCapitalize, std::string(20, ' '),
       Keys() << "van der berg", "Van Der Berg        ", 0},
      {"capitalize keeps a letter typed in upper case", "s10", kCapitalize, std::string(10, ' '),
       Keys() << "macDonald", "MacDonald ", 0},
      {"upper case by Unicode's one-to-one mapping: ß stays", "s6", kUpperCase, "      ", Keys() << "nyé ßǆ",
       "NYÉ ßǄ", 0},
      {"capitalize takes the title case", "s15", kCapitalize, std::string(15, ' '), Keys() << "élodie ǆemal",
       "Élodie ǅemal   ", 0},
      {"left-justify drops leading blanks when left", "s8", kLeftJustify, "        ", Keys() << "  ab", "ab      ",
       0},
      {"any character is taken", "s6", 0, "      ", Keys() << "a€bØ♥ł", "a€bØ♥ł", 0},
      {"a wide character takes two columns: one that does not fit is refused", "s5", 0, "     ",
       Keys() << "王小明", "王小 ", 1},
      {"a name of wide characters that fits", "s6", 0, "      ", Keys() << "김민준", "김민준", 0},
      {"a combining mark joins its letter and needs no room", "s3", 0, "   ", Keys() << "abe\u0301", "abé", 0},
      {"a mark NFC cannot join stays with its letter", "s3", 0, "   ", Keys() << "q\u0301x", "q\u0301x ", 0},
      {"Backspace takes a whole character with its marks", "s4", 0, "    ",
       Keys() << "ae\u0301" << sc::kBackspace << "b", "ab  ", 0},
      {"Del takes a whole wide character", "s4", 0, "王ab", Keys() << sc::kDel, "ab  ", 0},
      {"overwrite: a wide character takes a blank from the end", "s4", kOverwrite, "ab  ",
       Keys() << "王", "王b ", 0},
      {"overwrite: no blank to take, refused", "s4", kOverwrite, "abcd", Keys() << "王", "abcd", 1},
      {"display-only shows and keeps its text", "s5", kDisplayOnly, "fixed", Keys() << "x" << sc::kDel, "fixed", 1},
      {"a pattern takes digits only and skips its fixed characters", "p(###)p", 0, "     ",
       Keys() << "2a0 2", "(202)", 2},
      {"a pattern stores its fixed characters", "p###-####p", 0, "        ", Keys() << "5551234", "555-1234", 0},
      {"a partly typed pattern", "p#####-####p", 0, "          ", Keys() << "123456", "12345-6   ", 0},
      {"a pattern with every digit deleted is blank", "p###-####p", 0, "555-1234",
       Keys() << sc::kDel << sc::kDel << sc::kDel << sc::kDel << sc::kDel << sc::kDel << sc::kDel, "        ", 0},
      {"Backspace in a pattern steps back over the fixed character", "p###-####p", 0, "        ",
       Keys() << "5551" << sc::kBackspace << sc::kBackspace << "9", "559-    ", 0},
      {"leaving without typing stores nothing", "s5", kLeftJustify, "  abc", Keys(), "  abc", 0},
      // Once the last place is typed the cursor is past it: Backspace takes
      // back that character, not the one before it, and nothing more is typed.
      {"Backspace after the last place takes that character back", "s2", kUpperCase, "  ",
       Keys() << "cx" << sc::kBackspace << "a", "CA", 0},
      {"overwrite stops at the last place", "s2", kOverwrite, "  ", Keys() << "abc", "ab", 1},
      {"End and Backspace empty a full entry", "s3", 0, "abc",
       Keys() << sc::kEnd << sc::kBackspace << sc::kBackspace << sc::kBackspace, "   ", 0},
      {"End and Backspace empty a full pattern", "p###-####p", 0, "555-1234",
       Keys() << sc::kEnd << sc::kBackspace << sc::kBackspace << sc::kBackspace << sc::kBackspace << sc::kBackspace
              << sc::kBackspace << sc::kBackspace,
       "        ", 0},
      {"Left from past the end stands before the last place", "s3", 0, "   ",
       Keys() << "abc" << sc::kLeft << sc::kBackspace, "ac ", 0},
  };
  for (const Case& c : cases) {
    Edited e = typeInto(c.picture, c.attributes, c.stored, c.keys);
    EXPECT_EQ(e.stored, c.expected) << c.what;
    EXPECT_EQ(e.beeps, c.beeps) << c.what;
    EXPECT_EQ(e.keysLeft, 0u) << c.what;
  }
}

// A form's first field is its display-only action message: what is typed
// there goes on into the first field that takes typing.
TEST(EntryEditing, TypingOnADisplayOnlyEntryGoesOnToTheNextField) {
  const Control controls[] = {
      entry(1, 2, "s10", attr::kDisplayOnly, kEntryColours),
      entry(2, 2, "s10", attr::kCapitalize, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(controls);
  // The fields are plain bytes without a closing NUL, so the checks below build their strings with
  // an explicit length.
  char message[10];
  char name[10];
  std::memcpy(message, "added     ", 10);
  std::memset(name, ' ', 10);
  sc::HeadlessTerminal terminal(25, 80, (Keys() << "jane" << sc::kTab).steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  // One buffer for each field that stores something, in the order of the controls. The button has
  // none.
  w.bind({message, name});
  w.open();
  // The window opens on the display-only entry, so the typing does start there.
  EXPECT_EQ(w.nextField(), 1);
  // A single accept carries the typing over to the second field and ends there with Tab.
  EXPECT_EQ(w.accept(), 2);
  EXPECT_EQ(std::string(name, 10), "Jane      ");
  EXPECT_EQ(std::string(message, 10), "added     ");
  EXPECT_EQ(terminal.beeps(), 0);
}

TEST(EntryEditing, SpaceOnADisplayOnlyEntryChoosesInTheOptionGroupAfterIt) {
  const Control controls[] = {
      entry(1, 2, "s10", attr::kDisplayOnly, kEntryColours),
      optionGroup(2, 2, "Type:", kOptionColours),
      option(2, 10, "Work"),
      option(2, 20, "Home"),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(controls);
  char message[10];
  char type[8];
  std::memcpy(message, "added     ", 10);
  std::memset(type, ' ', 8);
  sc::HeadlessTerminal terminal(25, 80, (Keys() << " ").steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  // The option group takes one buffer; its options take none of their own.
  w.bind({message, type});
  w.open();
  // The script holds no Tab: choosing an option is enough to end accept.
  EXPECT_EQ(w.accept(), 2);
  // The group stores the text of the chosen option, padded with blanks to the field's size.
  EXPECT_EQ(std::string(type, 8), "Work    ");
  EXPECT_EQ(terminal.beeps(), 0);
}

TEST(EntryEditing, NumberPicturesReadAndStoreNumberFields) {
  const Control controls[] = {
      entry(2, 2, "n2.0", attr::kOverwrite, kEntryColours),
      entry(3, 2, "n6.0", 0, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(controls);
  struct Case {
    const char* what;
    int district;
    Keys keys;
    int expected;
    int beeps;
  };
  // The first digit typed replaces the whole number unless a cursor key came before it. With 42,
  // Right puts the cursor on the 2, and the 5 overwrites it to give 45. A refused key leaves the
  // number alone: "-3" beeps for the sign and still stores 3.
  const Case cases[] = {
      {"typing replaces the number", 7, Keys() << "12", 12, 0},
      {"one digit replaces two", 42, Keys() << "5", 5, 0},
      {"after a cursor key the digits are edited", 42, Keys() << sc::kRight << "5", 45, 0},
      {"emptied is 0", 7, Keys() << sc::kDel, 0, 0},
      {"no sign in a picture without one", 7, Keys() << "-3", 3, 1},
      {"letters are refused", 7, Keys() << "x", 7, 1},
      {"untouched stays", 7, Keys(), 7, 0},
  };
  for (const Case& c : cases) {
    // Fresh fields, terminal and window for each case, so no earlier editing state or beep carries
    // over.
    isam::DecimalField district;
    district.set(c.district);
    isam::LongField count;
    count.set(0);
    sc::HeadlessTerminal terminal(25, 80, c.keys.steps);
    terminal.addKey(sc::kTab);
    Runtime runtime(terminal);
    Window w(runtime, structure);
    w.bind({district, count});
    w.open();
    EXPECT_EQ(w.accept(), 1) << c.what;
    EXPECT_EQ(district.get(), c.expected) << c.what;
    EXPECT_EQ(terminal.beeps(), c.beeps) << c.what;
    // The entry at (2, 2) fills cells 1 and 2 of screen row 1, and must show the stored number as
    // its picture formats it.
    EXPECT_EQ(sc::rowText(runtime.screen(), 1).substr(1, 2), formatNumber("n2.0", c.expected)) << c.what;
  }

  // Now the second entry, with the long field. It shows 90 right-aligned in six columns, and the
  // first digit replaces it although this entry has no overwrite attribute.
  isam::DecimalField district;
  district.set(3);
  isam::LongField count;
  count.set(90);
  sc::HeadlessTerminal terminal(25, 80, (Keys() << sc::kTab << "123456" << sc::kTab).steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({district, count});
  w.open();
  EXPECT_EQ(sc::rowText(runtime.screen(), 2).substr(1, 6), "    90");
  // Reads the first Tab, which leaves the district; the next accept types the six digits that just
  // fill the picture.
  w.accept();
  EXPECT_EQ(w.accept(), 2);
  EXPECT_EQ(count.get(), 123456);
}

// The phone form's domestic number: the area code advances by itself.
TEST(EntryEditing, AutoAdvanceMovesOnWhenTheLastPlaceIsTyped) {
  constexpr Control kControls[] = {
      entry(2, 2, "p(###)p", attr::kAutoAdvance, kEntryColours),
      entry(2, 8, "p###-####p", 0, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(kControls);
  isam::StringField<5> area;
  isam::StringField<8> phone;
  area.clear();
  phone.clear();
  // Eleven digits: three fill the area code, seven fill the number, and the last finds no place.
  sc::HeadlessTerminal terminal(25, 80, (Keys() << "20255512349" << sc::kTab).steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({area, phone});
  w.open();
  // No Tab has been read at this point. The third digit ends the first entry by itself, and the
  // rest of the script waits for the next accept.
  EXPECT_EQ(w.accept(), 1);
  EXPECT_EQ(w.nextField(), 2);
  EXPECT_EQ(w.accept(), 2);
  EXPECT_EQ(area.str(), "(202)");
  EXPECT_EQ(phone.str(), "555-1234");
  EXPECT_EQ(terminal.beeps(), 1);  // the eleventh digit found the number full
  // The area code fills cells 1 to 5 and the number starts at cell 7, which leaves the blank
  // between them.
  EXPECT_EQ(sc::rowText(runtime.screen(), 1).substr(1, 14), "(202) 555-1234");
}

TEST(EntryEditing, RequiredEntryBeepsAndKeepsTheCursorUntilTyped) {
  constexpr Control kControls[] = {
      entry(2, 2, "s10", 0, kEntryColours),
      entry(3, 2, "p###-####p", attr::kRequired, kEntryColours),
      button(5, 2, "  &Ok  |", kButtonColours, sc::kEnter),
      button(5, 12, "  &Cancel  ", kButtonColours),
  };
  const ScreenStructure structure = windowOf(kControls);
  char note[10];
  char phone[8];
  std::memset(note, ' ', sizeof note);
  std::memset(phone, ' ', sizeof phone);
  // Four ways to leave come first, then a digit and the Tab that is let through.
  Keys keys = Keys() << sc::kEnter << sc::kTab << sc::kShiftTab << sc::kUp << "5" << sc::kTab;
  sc::HeadlessTerminal terminal(25, 80, keys.steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({note, phone});
  w.open();
  // Starts on the required entry, the second field, instead of the first.
  w.select(2);
  // The refused keys do not end accept; it goes on reading until the entry holds a digit.
  EXPECT_EQ(w.accept(), 2);
  // One beep each for Enter, Tab, Shift-Tab and Up.
  EXPECT_EQ(terminal.beeps(), 4);  // the fixed '-' alone is blank
  // Places not typed stay blank around the fixed character, so one digit is enough to satisfy the
  // attribute.
  EXPECT_EQ(std::string(phone, 8), "5  -    ");
  EXPECT_EQ(w.nextField(), 3);

  // Esc still ends a blank required entry, so that a form can be cancelled.
  std::memset(phone, ' ', sizeof phone);
  // The buffer was cleared behind the window's back, so it has to be shown again from the field.
  w.display();
  w.select(2);
  terminal.addKey(sc::kEsc);
  EXPECT_EQ(w.accept(), 2);
  // The field number is the same as after a Tab; the key code tells the caller that it was Esc.
  EXPECT_EQ(w.keyCode(), sc::kEsc);
}

TEST(EntryEditing, WhatWasTypedIsStoredHoweverTheFocusLeaves) {
  constexpr Control kControls[] = {
      entry(2, 2, "s10", 0, kEntryColours),
      entry(3, 2, "s10", attr::kLeftJustify, kEntryColours),
      button(5, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(kControls);
  char first[10];
  char second[10];
  std::memset(first, ' ', sizeof first);
  std::memset(second, ' ', sizeof second);
  // A click into the second entry (row 3, its fifth column), then Alt+O.
  Keys keys = Keys() << "Ann";
  keys.steps.push_back(sc::KeyStep::mouse(sc::kMouseLeft, 2, 5));
  keys << "  Lee" << sc::altLetter('o');
  sc::HeadlessTerminal terminal(25, 80, keys.steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({first, second});
  w.open();
  // The click moves the focus inside this same accept call. Both entries are stored by the time
  // the call ends on the button, field 3, through its Alt letter.
  EXPECT_EQ(w.accept(), 3);
  EXPECT_EQ(std::string(first, 10), "Ann       ");
  EXPECT_EQ(std::string(second, 10), "Lee       ");  // typed at column 4, then left-justified
}

TEST(EntryEditing, CursorStandsAtTheEditingPositionAndNotOnButtons) {
  constexpr Control kControls[] = {
      entry(2, 2, "p###-####p", 0, kEntryColours),
      memo(4, 2, 3, 10, 0, kEntryColours),
      button(8, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(kControls);
  char phone[8];
  char notes[40];
  std::memset(phone, ' ', sizeof phone);
  std::memset(notes, ' ', sizeof notes);
  sc::HeadlessTerminal terminal(25, 80, (Keys() << "5551").steps);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({phone, notes});
  w.open();
  // When the script runs out, the terminal throws while the entry still waits for a key, which
  // leaves the editing state on the screen to be looked at. A later accept carries on with the
  // same edit.
  EXPECT_THROW(w.accept(), sc::ScriptExhausted);
  const sc::CellScreen& s = terminal.shown();
  EXPECT_TRUE(s.cursorVisible);
  EXPECT_EQ(s.cursorRow, 1);
  // The four digits and the '-' fill places 0 to 4, so the cursor stands at place 5 of an entry
  // that starts at cell 1.
  EXPECT_EQ(s.cursorCol, 1 + 5);  // past the '-'

  terminal.addKeys((Keys() << sc::kTab << "hello world" << sc::kUp).steps);
  // Ends the entry with the Tab just added; the accept after it edits the memo until the keys run
  // out.
  EXPECT_EQ(w.accept(), 1);
  EXPECT_THROW(w.accept(), sc::ScriptExhausted);
  EXPECT_EQ(terminal.shown().cursorRow, 3);  // "hello " / "world": Up from column 5 of the second line
  EXPECT_EQ(terminal.shown().cursorCol, 1 + 5);

  terminal.addKey(sc::kTab);
  EXPECT_EQ(w.accept(), 2);
  EXPECT_FALSE(runtime.screen().cursorVisible);  // on the button
}

// An entry of ten characters shown in four columns at screen row 1, columns 1
// to 4 (from 0), and an entry right after it.
class ScrollingEntryTest : public ::testing::Test {
 protected:
  // The last argument, 4, is the number of columns shown, while the picture still stores ten. The
  // shown part fills cells 1 to 4, and the second entry starts at cell 6.
  static constexpr Control kControls[] = {
      entry(2, 2, "s10", 0, kEntryColours, 4),
      entry(2, 7, "s5", 0, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };

  void open(std::string_view stored) {
    name.assign(stored);
    // Brought to its full size before bind, which takes a span of these bytes. Every open binds
    // again, as the string may have moved.
    name.resize(10, ' ');
    std::memset(other, ' ', sizeof other);
    w.bind({std::span<char>(name), other});
    w.open();
  }
  // Runs the keys while the entry is edited, and leaves it waiting for more.
  void edit(const std::vector<sc::KeyStep>& keys) {
    terminal.addKeys(keys);
    // The exception is the expected end: the keys are used up and the entry keeps the focus.
    EXPECT_THROW(w.accept(), sc::ScriptExhausted);
  }
  std::string shown() const { return sc::rowText(runtime.screen(), 1).substr(1, 4); }
  // From 0 to 3 on a visible place, and 4 just after the last one.
  int cursor() const { return runtime.screen().cursorCol - 1; }  // within the entry's columns

  // Members are built in the order they are declared: the runtime needs the terminal, and the
  // window needs the runtime and the structure. Moving the window up would hand it objects not yet
  // built.
  const ScreenStructure structure = windowOf(kControls);
  sc::HeadlessTerminal terminal{25, 80};
  Runtime runtime{terminal};
  Window w{runtime, structure};
  std::string name;
  char other[5];
};

// Gives a script with the same key a number of times, to be streamed into a longer one.
Keys pressed(int key, int times) {
  Keys keys;
  for (int i = 0; i < times; ++i) keys << key;
  return keys;
}

TEST_F(ScrollingEntryTest, ShowsThePartAroundTheCursorWhileEdited) {
  struct Case {
    const char* what;
    const char* stored;
    Keys keys;
    const char* shown;
    int cursor;
  };
  // After "abcdef" the cursor is at place 6, so the four columns show places 3 to 6: "def" and a
  // blank. Four Lefts take it to place 2, left of the shown part, which then starts at 2 and shows
  // "cdef". A full entry is the exception: past the last place the cursor needs no column of its
  // own, so "ghij" stays and the cursor is at 4.
  const Case cases[] = {
      {"the start before any key", "abcdefghij", Keys(), "abcd", 0},
      {"typing past the right edge scrolls left", "", Keys() << "abcdef", "def ", 3},
      {"Home shows the start", "", Keys() << "abcdef" << sc::kHome, "abcd", 0},
      {"End shows the end", "abcdef", Keys() << sc::kEnd, "def ", 3},
      {"Left past the left edge scrolls right", "", Keys() << "abcdef" << pressed(sc::kLeft, 4), "cdef", 0},
      {"Right past the right edge scrolls left", "abcdefghij", pressed(sc::kRight, 5), "cdef", 3},
      {"Backspace brings back what is hidden on the left", "abcdefgh",
       Keys() << sc::kEnd << pressed(sc::kBackspace, 2), "def ", 3},
      {"Backspace to the start shows the start", "abcdef", Keys() << sc::kEnd << pressed(sc::kBackspace, 4), "ab  ",
       2},
      {"past the last place the cursor stands after the entry", "abcdefghi", Keys() << sc::kEnd << "j", "ghij", 4},
      {"Right stops at the last place", "abcdefghij", pressed(sc::kRight, 12), "ghij", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left the window open in the middle of an edit. In the first round nothing is
    // open yet, and close has to cope with that.
    w.close();
    open(c.stored);
    w.select(1);
    edit(c.keys.steps);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(cursor(), c.cursor);
  }
}

TEST_F(ScrollingEntryTest, LeftItShowsTheStartAndKeepsTheWholeText) {
  open("");
  terminal.addKeys((Keys() << "abcdefgh" << sc::kTab).steps);
  EXPECT_EQ(w.accept(), 1);
  // The store takes all ten places, not just the four shown.
  EXPECT_EQ(name, "abcdefgh  ");
  EXPECT_EQ(shown(), "abcd");
  EXPECT_EQ(sc::rowText(runtime.screen(), 1).substr(5, 2), "  ");  // nothing beyond its four columns
}

TEST_F(ScrollingEntryTest, ClicksMapToTheVisiblePart) {
  open("");
  Keys keys = Keys() << "abcdef";  // shows "def "
  keys.steps.push_back(sc::KeyStep::mouse(sc::kMouseLeft, 1, 2));  // on the 'e'
  keys << "X";
  edit(keys.steps);
  // The shown part starts at place 3, so a click on its second column means place 4. The X goes in
  // before the e, and the view does not scroll.
  EXPECT_EQ(shown(), "dXef");
  // The cell after the four columns belongs to the next entry.
  terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, 1, 6), sc::KeyStep{'z'}, sc::KeyStep{sc::kTab}});
  // The click on the second entry ended the first and stored it, and the one accept went on until
  // the Tab.
  EXPECT_EQ(w.accept(), 2);
  EXPECT_EQ(name, "abcdXef   ");
  EXPECT_EQ(std::string(other, 5), "z    ");
}

TEST(MemoWrap, BreaksAfterTheLastBlankThatFits) {
  struct Case {
    const char* text;
    int cols;
    std::vector<std::string> lines;
  };
  // A blank that fits stays at the end of its line, as in "hello ", while one just past the edge
  // is in no line at all. A closing line break, or a last line that is full, adds an empty line
  // where the cursor can stand.
  const Case cases[] = {
      {"", 10, {""}},
      {"hello world again", 10, {"hello ", "world ", "again"}},
      {"hello worl", 10, {"hello worl", ""}},              // full: the cursor goes on below
      {"abcdefghijklmnop", 10, {"abcdefghij", "klmnop"}},   // a word longer than a line
      {"0123456789 next", 10, {"0123456789", "next"}},      // the blank at the edge ends the line
      {"ab\n\ncd\n", 10, {"ab", "", "cd", ""}},
      {"王小明 李四", 6, {"王小明", "李四"}},                  // columns, not bytes
      {"ab王小明", 5, {"ab王", "小明"}},                       // a wide one that would stick out goes on
      {"Søren Ødegård", 6, {"Søren ", "Ødegår", "d"}},
      {"Ce\u0301line Ce\u0301line", 6, {"Ce\u0301line", "Ce\u0301line", ""}},  // a mark takes no column
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    std::string_view text = c.text;
    // A line is a byte range of the text, not a copy, so line breaks and dropped blanks simply lie
    // between two ranges.
    for (const MemoLine& line : wrapMemo(text, c.cols)) got.emplace_back(text.substr(line.start, line.length));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(MemoEditing, TheCursorMovesAndDeletesByCharacters) {
  // The 100 is the capacity in bytes, and true starts the editor in insert mode.
  MemoEditor memo("a王e\u0301b", 3, 10, 100, true);
  memo.end();
  // One column for a, two for 王, one for the e with its mark and one for b.
  EXPECT_EQ(memo.cursorCol(), 5);
  memo.left();  // before b
  memo.left();  // before the e with its mark
  EXPECT_EQ(memo.cursorCol(), 3);
  memo.left();
  EXPECT_EQ(memo.cursorCol(), 1);
  // The cursor is at column 1, right before 王, and stays there.
  memo.erase();  // the whole wide character
  EXPECT_EQ(memo.text(), "ae\u0301b");
  memo.right();
  memo.backspace();  // the e with its mark
  EXPECT_EQ(memo.text(), "ab");
  EXPECT_TRUE(memo.type(U'e'));
  EXPECT_TRUE(memo.type(0x301));  // joins the e, overwriting nothing
  // Switches from inserting to overwriting for the next character.
  memo.toggleInsert();
  memo.home();
  EXPECT_TRUE(memo.type(U'王'));  // overwrites the a
  EXPECT_EQ(memo.text(), "王e\u0301b");
  memo.down();
  // There is no line below, so the cursor stays after 王, at column 2.
  EXPECT_EQ(memo.cursorCol(), 2);
}

TEST(MemoEditing, TheCapacityCountsBytesAndTakesWholeCharacters) {
  MemoEditor memo("", 3, 10, 4, true);
  // Takes three of the four bytes. A second 王 would make six, but one a still fits and fills the
  // memo.
  EXPECT_TRUE(memo.type(U'王'));
  EXPECT_FALSE(memo.type(U'王'));  // three bytes more than four
  EXPECT_TRUE(memo.type(U'a'));
  EXPECT_EQ(memo.text(), "王a");
  // The stored text has five bytes. Cutting at four would split 王, so it is left out whole.
  EXPECT_EQ(MemoEditor("ab王", 3, 10, 4, true).text(), "ab");  // a stored memo cut between characters
}

TEST(MemoEditing, TheCharactersAreCountedNotTheirBytes) {
  // The last argument limits the characters to three, while 40 bytes leave plenty of room, so a
  // refusal can come from the count alone.
  MemoEditor memo("", 3, 10, 40, true, 3);
  // The line break counts as a character like the other two.
  for (char32_t c : {U'王', U'\n', U'o'}) EXPECT_TRUE(memo.type(c));
  EXPECT_FALSE(memo.type(U'a'));  // a fourth character
  EXPECT_TRUE(memo.type(0x308));  // a mark joins the o: no character more
  EXPECT_EQ(memo.text(), "王\no\u0308");
}

class MemoTest : public ::testing::Test {
 protected:
  // Three rows of 20 columns, with the first at cell (1, 2). The button's key is Enter, which the
  // memo must keep for itself.
  static constexpr Control kControls[] = {
      memo(2, 3, 3, 20, attr::kInsert, kEntryColours),
      button(6, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };

  // Each test starts from an empty memo, before bind and open show it.
  void SetUp() override { notes.clear(); }

  // Types into the memo until Tab leaves it.
  void type(const Keys& keys) {
    terminal.addKeys(keys.steps);
    terminal.addKey(sc::kTab);
    EXPECT_EQ(w.accept(), 1);
    // The button is the one other field, so Tab has to lead there.
    EXPECT_EQ(w.nextField(), 2);
  }
  // Cuts the 20 columns of the box out of a screen row, so its rows are screen rows 1 to 3.
  std::string row(int r) { return sc::rowText(runtime.screen(), r).substr(2, 20); }

  const ScreenStructure structure = windowOf(kControls);
  sc::HeadlessTerminal terminal{25, 80};
  Runtime runtime{terminal};
  isam::MemoField<400> notes;
  Window w{runtime, structure};
};

TEST_F(MemoTest, WrapsLineBreaksAndScrolls) {
  w.bind({notes});
  w.open();
  type(Keys() << "Call after the budget meeting" << sc::kEnter << "two" << sc::kEnter << "three" << sc::kEnter
              << "four");
  // Line breaks are stored just where Enter was typed. The wrap after "the " belongs to the
  // display and leaves nothing in the text.
  EXPECT_EQ(notes.clipped(), "Call after the budget meeting\ntwo\nthree\nfour");
  // The field keeps its full 400 bytes; clipped gives the text without the blanks that fill it.
  EXPECT_EQ(notes.str().size(), 400u);
  // Left, the box shows its text from the top again.
  EXPECT_EQ(row(1), "Call after the      ");
  EXPECT_EQ(row(2), "budget meeting      ");
  EXPECT_EQ(row(3), "two                 ");

  w.select(1);
  // The text wraps into five lines, so with the cursor at its end the three rows show the last
  // three.
  terminal.addKeys((Keys() << sc::kCtrlEnd).steps);
  EXPECT_THROW(w.accept(), sc::ScriptExhausted);
  EXPECT_EQ(row(1), "two                 ");  // scrolled to the cursor
  EXPECT_EQ(row(3), "four                ");
  EXPECT_EQ(runtime.screen().cursorRow, 3);
  EXPECT_EQ(runtime.screen().cursorCol, 2 + 4);

  // Backspace at the start of a line joins it to the one above.
  terminal.addKeys((Keys() << sc::kHome << sc::kBackspace << sc::kTab).steps);
  EXPECT_EQ(w.accept(), 1);
  // The line break between the two words is gone from the stored text, not just from the box.
  EXPECT_EQ(notes.clipped(), "Call after the budget meeting\ntwo\nthreefour");
}

TEST_F(MemoTest, EnterIsANewLineNotTheOkButton) {
  w.bind({notes});
  w.open();
  type(Keys() << "a" << sc::kEnter << sc::kEnter << "b");
  EXPECT_EQ(notes.clipped(), "a\n\nb");
}

TEST_F(MemoTest, RefusesMoreThanItsSizeAndCharactersWithoutACodePageByte) {
  // Leaves room for exactly two more bytes, which a and b use up.
  notes = std::string(398, 'x');
  w.bind({notes});
  w.open();
  type(Keys() << sc::kCtrlEnd << "ab" << "c" << sc::kEnter << sc::kUnmappableCharacter);
  EXPECT_EQ(notes.str(), std::string(398, 'x') + "ab");
  // One each for c, for Enter, whose line break needs a byte too, and for the unmappable
  // character.
  EXPECT_EQ(terminal.beeps(), 3);
}

// Fields are numbered without the options: the first entry is 1, the group 2, the memo 3, the last
// entry 4 and the button 5. The tests below rely on these numbers.
constexpr Control kChoiceControls[] = {
    entry(2, 2, "s5", 0, kEntryColours),
    optionGroup(3, 2, "Location:", kOptionColours),
    option(3, 12, "Domestic"),
    option(4, 12, "International"),
    memo(5, 2, 2, 10, 0, kEntryColours),
    entry(7, 2, "s5", 0, kEntryColours),
    button(9, 2, "  &Ok  |", kButtonColours, sc::kEnter),
};

TEST(OptionGroup, AClickTakesAnOptionAndABlankFieldShowsNoneChosen) {
  const ScreenStructure structure = windowOf(kChoiceControls);
  char name[5], location[1], notes[20], other[5];
  std::memset(name, ' ', 5);
  location[0] = ' ';
  std::memset(notes, ' ', 20);
  std::memset(other, ' ', 5);
  // Clicks on the text of the second option, not on its mark.
  sc::HeadlessTerminal terminal(25, 80, {sc::KeyStep::mouse(sc::kMouseLeft, 3, 20)});
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({name, location, notes, other});
  w.open();
  // The mark of an option placed at column 12 is in cell 12, one to the right of its first cell.
  EXPECT_EQ(runtime.screen().at(2, 12).ch, ' ');  // nothing chosen
  EXPECT_EQ(runtime.screen().at(3, 12).ch, ' ');
  EXPECT_EQ(w.accept(), 2);
  // The field has one byte, so just the first letter of "International" is stored.
  EXPECT_EQ(location[0], 'I');
  // The choice ends accept, but the focus stays on the group.
  EXPECT_EQ(w.nextField(), 2);
  EXPECT_EQ(runtime.screen().at(3, 12).ch, U'•');

  location[0] = ' ';
  // Shows the field again after it was changed from outside; a blank matches neither option, so
  // the mark goes away.
  w.display();
  EXPECT_EQ(runtime.screen().at(3, 12).ch, ' ');
}

TEST(DisabledFields, AreSkippedByTabAndClicksAndDrawnDisabled) {
  const ScreenStructure structure = windowOf(kChoiceControls);
  char name[5], location[1], notes[20], other[5];
  std::memset(name, ' ', 5);
  location[0] = ' ';
  // Filled with a letter, so that any change to the memo would show in the bytes.
  std::memset(notes, 'n', 20);
  std::memset(other, ' ', 5);
  sc::HeadlessTerminal terminal(25, 80);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  w.bind({name, location, notes, other});
  w.open();
  // Takes the group and the memo out at once; the group's options go with it.
  w.disable(2, 3);
  // A reference to the live screen, so it also sees what is drawn later.
  const sc::CellScreen& s = runtime.screen();
  EXPECT_EQ(s.at(2, 1).attr, 0x78);   // the group's label
  EXPECT_EQ(s.at(3, 15).attr, 0x78);  // an option
  EXPECT_EQ(s.at(4, 1), (sc::Cell{'n', 0x78}));  // the memo

  // Clicks on a disabled option and on the disabled memo change nothing; Tab
  // goes from the first entry straight to the last.
  terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, 2, 14), sc::KeyStep::mouse(sc::kMouseLeft, 4, 3),
                    sc::KeyStep{'x'}, sc::KeyStep{sc::kTab}});
  // The focus never left the first entry, which is why the x typed after both clicks ends up
  // there.
  EXPECT_EQ(w.accept(), 1);
  EXPECT_EQ(w.nextField(), 4);
  EXPECT_EQ(location[0], ' ');
  EXPECT_EQ(std::string(name, 5), "x    ");
  EXPECT_EQ(std::string(notes, 20), std::string(20, 'n'));
  w.select(4);
  // Going backwards skips the same two fields, from 4 straight to 1.
  terminal.addKey(sc::kShiftTab);
  EXPECT_EQ(w.accept(), 4);
  EXPECT_EQ(w.nextField(), 1);
}

// The phone form's number: area code and number side by side, or the
// international number over both, sharing the same 19 bytes.
TEST(DisabledFields, EntriesSharingCellsShowAndTakeClicksForTheEnabledOne) {
  constexpr Control kControls[] = {
      entry(2, 2, "p(###)p", 0, kEntryColours),
      entry(2, 2, "s19", 0, kEntryColours),
      entry(2, 7, "p###-####p", 0, kEntryColours),
      button(4, 2, "  &Ok  |", kButtonColours, sc::kEnter),
  };
  const ScreenStructure structure = windowOf(kControls);
  char number[19];
  std::memcpy(number, "(202)555-1234      ", 19);
  sc::HeadlessTerminal terminal(25, 80);
  Runtime runtime(terminal);
  Window w(runtime, structure);
  // The first field is bytes 0 to 4, the third is bytes 5 to 12, and the second covers all 19, so
  // either view changes the other's data.
  w.bind({std::span<char>(number, 5), std::span<char>(number, 19), std::span<char>(number + 5, 8)});
  w.open();
  w.disable(2);
  // Puts the focus on the domestic number, so its cells take the focused colour while the area
  // code keeps the normal one.
  w.select(3);
  w.draw();
  const sc::CellScreen& s = runtime.screen();
  EXPECT_EQ(s.at(1, 1), (sc::Cell{'(', 0x7E}));
  EXPECT_EQ(s.at(1, 6), (sc::Cell{'5', 0x07}));  // the focused number
  // The number ends at cell 13. Cell 14 belongs to the disabled wide entry alone, so that entry's
  // colour shows.
  EXPECT_EQ(s.at(1, 14).attr, 0x78);             // the rest of the international entry

  w.disable(1);
  w.disable(3);
  w.enable(2);
  // Cell 3 lies in both the area code and the wide entry, and just the wide one is enabled now.
  terminal.addKeys({sc::KeyStep::mouse(sc::kMouseLeft, 1, 3), sc::KeyStep{sc::kTab}});
  EXPECT_EQ(w.accept(), 2);  // the click went through the disabled area code
  EXPECT_EQ(s.at(1, 1), (sc::Cell{'(', 0x7E}));
  // Cell 9 is byte 8 of the wide entry and also place 3 of the disabled number. The enabled entry
  // decides the colour, which is the normal one because Tab has taken the focus away.
  EXPECT_EQ(s.at(1, 9), (sc::Cell{'-', 0x7E}));  // not the disabled number's colour
}

}  // namespace
}  // namespace vx::ui
