/*
 * Feeds the key decoder the byte sequences terminals send and compares the key events that come
 * out. A table case goes through expectCases, which gives it a decoder of its own, sends its
 * chunks in order through run and compares the codes from codesOf. Time is a number passed in with
 * each chunk, so delays are tested without sleeping. Tests that need more than codes, such as
 * deadlines, mouse cells or very many reads, drive the decoder directly.
 */
#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/key_codes.h"

namespace vx::screen {
namespace {

// Bytes arriving at a moment; no bytes means the caller's wait ran out and it polls.
struct Chunk {
  // Counted on a clock the test makes up; the decoder learns the time from the call, so a case can
  // jump 500 ms ahead at no cost.
  int64_t atMs;
  std::string bytes;
};
Chunk at(int64_t ms, std::string bytes) { return Chunk{ms, std::move(bytes)}; }
Chunk pollAt(int64_t ms) { return Chunk{ms, {}}; }

struct Case {
  const char* what;
  std::vector<Chunk> chunks;
  std::vector<int> codes;
};

// Takes the decoder by reference so that its state outlives the call: a test can run some chunks,
// then go on polling the same decoder. An empty chunk goes to poll, so a feed of no bytes cannot
// be expressed here.
std::vector<KeyEvent> run(KeyDecoder& decoder, const std::vector<Chunk>& chunks) {
  std::vector<KeyEvent> events;
  for (const Chunk& chunk : chunks) {
    std::vector<KeyEvent> got =
        chunk.bytes.empty() ? decoder.poll(chunk.atMs) : decoder.feed(chunk.bytes, chunk.atMs);
    events.insert(events.end(), got.begin(), got.end());
  }
  return events;
}

std::vector<int> codesOf(const std::vector<KeyEvent>& events) {
  std::vector<int> codes;
  for (const KeyEvent& event : events) codes.push_back(event.code);
  return codes;
}

// A new decoder per case keeps a half-read sequence or a remembered click from leaking into the
// next one. EXPECT rather than ASSERT lets the remaining cases run after a failure, and the label
// tells which one failed.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(codesOf(run(decoder, c.chunks)), c.codes) << c.what;
  }
}

// Kept apart from the text that follows it because a hex escape takes in as many hex digits as it
// finds: "\x1b" written directly before "0" or "9" would become a different, longer escape. Being
// a std::string, it also lets + join the literals.
const std::string E = "\x1b";

// Control bytes 1 to 26 map onto consecutive codes, so 0x1a gives kCtrlA + 25. The NUL case passes
// a length of 3, since a plain literal would end at its first byte. In the broken UTF-8 case 0xC3
// announces a second byte, but z cannot be one: the lead byte is dropped and z still comes out as
// a key.
TEST(KeyDecoder, TextAndControlBytes) {
  expectCases({
      {"printable ASCII", {at(0, "aZ 9~")}, {'a', 'Z', ' ', '9', '~'}},
      {"CR and LF are Enter", {at(0, "\r\n")}, {kEnter, kEnter}},
      {"DEL and BS are Backspace", {at(0, "\x7f\x08")}, {kBackspace, kBackspace}},
      {"Tab", {at(0, "\t")}, {kTab}},
      {"Ctrl letters", {at(0, "\x01\x03\x1a")}, {kCtrlA, kCtrlA + 2, kCtrlA + 25}},
      {"NUL and the other control bytes", {at(0, std::string("\0\x1c\x1f", 3))}, {}},
      {"UTF-8 as CP437", {at(0, "é½█")}, {0x82, 0xAB, 0xDB}},
      {"UTF-8 split across reads", {at(0, "\xc3"), at(1, "\xa9")}, {0x82}},
      {"UTF-8 without a CP437 glyph", {at(0, "a€中b")}, {'a', kUnmappableCharacter, kUnmappableCharacter, 'b'}},
      {"a typed control-range glyph is no character either", {at(0, "♥")}, {kUnmappableCharacter}},
      {"Alt with a character is nothing of ours", {at(0, E + "€" + "q")}, {'q'}},
      {"broken UTF-8 keeps the next byte", {at(0, "\xc3z\xffy")}, {'z', 'y'}},
  });
}

// In the xterm forms the number after the semicolon is the modifier: 2 is Shift, 3 is Alt and 5 is
// Ctrl. So "[5;5~" is PgUp (the first 5) with Ctrl (the second). Where no code exists for the
// combination, as in "[1;2A", the plain key is expected instead of nothing.
TEST(KeyDecoder, CursorAndEditingKeys) {
  expectCases({
      {"CSI arrows", {at(0, E + "[A" + E + "[B" + E + "[C" + E + "[D")}, {kUp, kDown, kRight, kLeft}},
      {"SS3 arrows (application mode)", {at(0, E + "OA" + E + "OD")}, {kUp, kLeft}},
      {"Home/End, CSI and SS3 letters", {at(0, E + "[H" + E + "[F" + E + "OH" + E + "OF")},
       {kHome, kEnd, kHome, kEnd}},
      {"Home/End, tilde forms", {at(0, E + "[1~" + E + "[4~" + E + "[7~" + E + "[8~")},
       {kHome, kEnd, kHome, kEnd}},
      {"Ins Del PgUp PgDn", {at(0, E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~")},
       {kIns, kDel, kPgUp, kPgDn}},
      {"Ctrl-PgUp/PgDn, xterm", {at(0, E + "[5;5~" + E + "[6;5~")}, {kCtrlPgUp, kCtrlPgDn}},
      {"Ctrl-Home/End/Left/Right", {at(0, E + "[1;5H" + E + "[1;5F" + E + "[1;5D" + E + "[1;5C")},
       {kCtrlHome, kCtrlEnd, kCtrlLeft, kCtrlRight}},
      {"modifiers without a code of their own", {at(0, E + "[1;2A" + E + "[5;3~" + E + "[3;5~")},
       {kUp, kPgUp, kDel}},
      {"rxvt Ctrl suffix", {at(0, E + "[5^" + E + "[6^" + E + "[7^" + E + "[8^")},
       {kCtrlPgUp, kCtrlPgDn, kCtrlHome, kCtrlEnd}},
      {"rxvt shifted and ctrl arrows", {at(0, E + "[a" + E + "[d" + E + "Oc" + E + "Od")},
       {kUp, kLeft, kCtrlRight, kCtrlLeft}},
      {"Shift-Tab", {at(0, E + "[Z" + E + "\t")}, {kShiftTab, kShiftTab}},
      {"keypad in application mode", {at(0, E + "Op" + E + "Oy" + E + "Ok" + E + "OM")},
       {'0', '9', '+', kEnter}},
  });
}

// The tilde numbers have gaps, so the key cannot be found by one subtraction: 15 is F5 but 17 is
// F6, and 21 is F10 but 23 is F11. The cases sit on both sides of each gap. A doubled ESC means
// Alt, which gives kAltF1 for F1 but plain kUp for the arrow.
TEST(KeyDecoder, FunctionKeys) {
  expectCases({
      {"SS3 F1-F4", {at(0, E + "OP" + E + "OQ" + E + "OR" + E + "OS")}, {kF1, kF1 + 1, kF1 + 2, kF1 + 3}},
      {"tilde F1-F12", {at(0, E + "[11~" + E + "[15~" + E + "[17~" + E + "[21~" + E + "[23~" + E + "[24~")},
       {kF1, kF1 + 4, kF1 + 5, kF1 + 9, kF1 + 10, kF1 + 11}},
      {"Linux console F1-F5", {at(0, E + "[[A" + E + "[[E")}, {kF1, kF1 + 4}},
      {"xterm modified F1-F4", {at(0, E + "[1;2P" + E + "[1;5Q" + E + "[1;3S")},
       {kShiftF1, kCtrlF1 + 1, kAltF1 + 3}},
      {"xterm modified F5-F12", {at(0, E + "[15;2~" + E + "[24;5~" + E + "[17;3~")},
       {kShiftF1 + 4, kCtrlF1 + 11, kAltF1 + 5}},
      {"old SS3 modifier", {at(0, E + "O2P" + E + "O5S")}, {kShiftF1, kCtrlF1 + 3}},
      {"rxvt shifted F-keys", {at(0, E + "[25~" + E + "[34~" + E + "[23$" + E + "[11^")},
       {kShiftF1 + 2, kShiftF1 + 9, kShiftF1 + 10, kCtrlF1}},
      {"rxvt Alt as ESC ESC", {at(0, E + E + "OP" + E + E + "[A")}, {kAltF1, kUp}},
  });
}

// The second constructor argument selects the Linux console's numbering, where "[25~" is Shift-F1;
// the default decoder above reads the same bytes as Shift-F3. Unshifted keys keep their meaning,
// so "[23~" is still F11.
TEST(KeyDecoder, LinuxConsoleShiftedFunctionKeys) {
  KeyDecoder console(30, true);
  EXPECT_EQ(codesOf(run(console, {at(0, E + "[25~" + E + "[29~" + E + "[34~" + E + "[[A" + E + "[23~")})),
            (std::vector<int>{kShiftF1, kShiftF1 + 3, kShiftF1 + 7, kF1, kF1 + 10}));
}

// An ESC byte may be the Esc key or the start of something longer, and it is a poll at or past the
// delay that settles it, not the time of the next read. With a poll at 100 the x after it is a key
// of its own; without one, "[6~" arriving 500 ms late still completes PgDn. A poll also discards
// an unfinished sequence, which is why the A after "[1;" comes out as a letter.
TEST(KeyDecoder, EscAltAndTiming) {
  expectCases({
      {"lone Esc waits for the delay", {at(0, E), pollAt(29)}, {}},
      {"lone Esc after the delay", {at(0, E), pollAt(29), pollAt(30)}, {kEsc}},
      {"ESC ESC is Esc at once", {at(0, E + E)}, {kEsc}},
      {"Esc before a late key", {at(0, E), pollAt(100), at(100, "x")}, {kEsc, 'x'}},
      {"the rest of a sequence read late is still its rest", {at(0, E), at(500, "[6~")}, {kPgDn}},
      {"Alt letters and digits", {at(0, E + "x" + E + "X" + E + "0" + E + "9")},
       {altLetter('x'), altLetter('x'), kAlt0, kAlt0 + 9}},
      {"Alt-O is known only by the pause", {at(0, E + "O"), pollAt(30)}, {altLetter('o')}},
      {"Alt-O then a control key", {at(0, E + "O\r")}, {altLetter('o'), kEnter}},
      {"sequence split across reads", {at(0, E), at(5, "["), at(10, "5;5"), at(12, "~")}, {kCtrlPgUp}},
      {"a lone Esc then a new key", {at(0, E), pollAt(31), at(40, E + "[B")}, {kEsc, kDown}},
      {"half a sequence dies with the delay", {at(0, E + "[1;"), pollAt(30), at(40, "A")}, {'A'}},
      {"Alt with punctuation is nothing of ours", {at(0, E + "." + E + "é" + "q")}, {'q'}},
      {"Alt-Enter and Alt-Backspace", {at(0, E + "\r" + E + "\x7f")}, {kEnter, kBackspace}},
  });
}

// A burst typed ahead (keys held down, a paste) reaches the program in reads
// of any size, each long after the one before while the program works
// through the keys: exactly the keys sent come out, whatever the cut.
TEST(KeyDecoder, ABurstComesOutWholeInReadsOfEverySize) {
  std::string pageDowns;
  for (int i = 0; i < 20'000; ++i) pageDowns += E + "[6~";
  std::string paste;  // 100 KB of text with a line end now and then
  // Each byte here is one key, with a carriage return in every ninth place, so the number of codes
  // must equal the number of bytes.
  for (int i = 0; paste.size() < 100 * 1024; ++i) paste += i % 9 == 8 ? '\r' : static_cast<char>('a' + i % 26);
  std::vector<int> sizes;
  for (int size = 1; size <= 8; ++size) sizes.push_back(size);
  for (int power = 16; power <= 64 * 1024; power *= 2) {
    // One byte less and one more than each power of two shift the cuts through the four-byte
    // sequences and probe either side of likely buffer sizes.
    for (int size : {power - 1, power, power + 1}) sizes.push_back(size);
  }
  sizes.push_back(0);  // reads growing by a byte each: 1, 2, 3, ...
  for (const std::string* burst : {&pageDowns, &paste}) {
    std::vector<int> expected;
    for (const KeyEvent& event : KeyDecoder().feed(*burst, 0)) expected.push_back(event.code);
    // The burst read in one piece is the yardstick for the cut ones, so its length is checked
    // first; otherwise a decoder losing the same keys both ways would pass.
    ASSERT_EQ(expected.size(), burst == &pageDowns ? 20'000u : paste.size());
    for (int size : sizes) {
      KeyDecoder decoder;
      std::vector<int> codes;
      int64_t now = 0;
      std::size_t step = size == 0 ? 1 : static_cast<std::size_t>(size);
      // The offset moves by the old step before the step grows, so growing reads start at 0, 1, 3,
      // 6 and so on without gap or overlap.
      for (std::size_t at = 0; at < burst->size(); at += step, step += size == 0 ? 1 : 0) {
        now += 1000;  // far past the Esc delay: the program was busy, not the terminal idle
        for (const KeyEvent& event : decoder.feed(std::string_view(*burst).substr(at, step), now)) {
          codes.push_back(event.code);
        }
      }
      // Brings out a key still held back at the end, so a stray Esc left by a cut would show up in
      // the comparison.
      for (const KeyEvent& event : decoder.poll(now + 1000)) codes.push_back(event.code);
      EXPECT_EQ(codes, expected) << "reads of " << size << " bytes";
    }
  }
}

TEST(KeyDecoder, EscDelayIsConfigurable) {
  KeyDecoder slow(100);
  EXPECT_TRUE(run(slow, {at(0, E), pollAt(60)}).empty());
  // The ESC came at 0 and the delay is 100, so the caller must poll at 100; once the Esc is
  // delivered there is nothing left to wait for.
  EXPECT_EQ(slow.deadline(), 100);
  EXPECT_EQ(codesOf(slow.poll(100)), std::vector<int>{kEsc});
  EXPECT_FALSE(slow.deadline().has_value());

  KeyDecoder immediate(0);
  EXPECT_EQ(codesOf(run(immediate, {at(7, E), pollAt(7)})), std::vector<int>{kEsc});
}

// The letter after each sequence shows where the decoder stopped: ending too early would turn
// leftover bytes into keys, too late would lose the letter. In the runaway case the h is swallowed
// as the sequence's final byte, so the i is the first key out.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  expectCases({
      {"bracketed paste marker", {at(0, E + "[200~a")}, {'a'}},
      {"device attributes reply", {at(0, E + "[?1;2cb")}, {'b'}},
      {"unknown final", {at(0, E + "[99Xc" + E + "[Gd")}, {'c', 'd'}},
      {"unknown tilde number", {at(0, E + "[99~" + E + "[1;5~e")}, {kCtrlHome, 'e'}},
      {"unknown SS3", {at(0, E + "Ozf")}, {'f'}},
      {"focus reports", {at(0, E + "[I" + E + "[Og")}, {'g'}},
      {"a control byte breaks a sequence off", {at(0, E + "[1\r")}, {kEnter}},
      {"a runaway sequence is dropped", {at(0, E + "[" + std::string(60, '1')), at(1, "hi")}, {'i'}},
  });
}

TEST(KeyDecoder, MouseReports) {
  struct MouseCase {
    const char* what;
    std::string bytes;
    int code;  // kNoKey: no event
    int row;
    int col;
  };
  // Takes cells counted from 0 and encodes them as X10 does, with 32 added to the button and 33 to
  // the position: column 9, row 4 become the bytes 42 and 37. Column 150 becomes 183, above ASCII,
  // so the decoder must take it as a raw byte and not as part of UTF-8 text.
  auto x10 = [](int button, int col, int row) {
    return E + "[M" + char(32 + button) + char(33 + col) + char(33 + row);
  };
  // SGR reports give column before row and count from 1, so "10;5" is expected as row 4, column 9.
  // Ctrl adds 16 to the button number and motion adds 32.
  const MouseCase cases[] = {
      {"SGR left press", E + "[<0;10;5M", kMouseLeft, 4, 9},
      {"SGR release", E + "[<0;10;5m", kMouseRelease, 4, 9},
      {"SGR right press", E + "[<2;80;25M", kMouseRight, 24, 79},
      {"SGR left with Ctrl", E + "[<16;1;1M", kMouseLeft, 0, 0},
      {"SGR wheel up", E + "[<64;3;7M", kWheelUp, 6, 2},
      {"SGR wheel down", E + "[<65;3;7M", kWheelDown, 6, 2},
      {"SGR motion", E + "[<32;3;7M", kNoKey, 0, 0},
      {"SGR middle button", E + "[<1;3;7M", kNoKey, 0, 0},
      {"SGR malformed", E + "[<0;3M", kNoKey, 0, 0},
      {"X10 left press", x10(0, 9, 4), kMouseLeft, 4, 9},
      {"X10 release", x10(3, 9, 4), kMouseRelease, 4, 9},
      {"X10 right, far cell", x10(2, 150, 40), kMouseRight, 40, 150},
      {"X10 wheel down", x10(65, 0, 0), kWheelDown, 0, 0},
  };
  for (const MouseCase& c : cases) {
    KeyDecoder decoder;
    // The z proves that the report ended where it should, also for reports that yield no event.
    std::vector<KeyEvent> events = decoder.feed(c.bytes + "z", 0);
    ASSERT_FALSE(events.empty()) << c.what;
    EXPECT_EQ(events.back().code, 'z') << c.what << ": the report must be consumed whole";
    if (c.code == kNoKey) {
      EXPECT_EQ(events.size(), 1u) << c.what;
      continue;
    }
    ASSERT_EQ(events.size(), 2u) << c.what;
    EXPECT_EQ(events[0].code, c.code) << c.what;
    EXPECT_TRUE(events[0].isMouse) << c.what;
    EXPECT_EQ(events[0].cell.row, c.row) << c.what;
    EXPECT_EQ(events[0].cell.col, c.col) << c.what;
    EXPECT_EQ(decoder.lastMouse().row, c.row) << c.what;
    EXPECT_EQ(decoder.lastMouse().col, c.col) << c.what;
  }
}

// The second press counts as a selection up to and including 400 ms after the first, on the same
// cell, with no right press between; the release does not break the pair. A selection uses up both
// presses, so a third at 200 ms is an ordinary left press again. In the X10 case the space is
// button 0 and each "!" is position 0.
TEST(KeyDecoder, DoubleClickIsTheSelectionCode) {
  const std::string press = E + "[<0;10;5M";
  const std::string release = E + "[<0;10;5m";
  const std::string elsewhere = E + "[<0;11;5M";
  const std::string right = E + "[<2;10;5M";
  expectCases({
      {"two quick clicks on one cell", {at(0, press + release), at(300, press + release)},
       {kMouseLeft, kMouseRelease, kMouseSelect, kMouseRelease}},
      {"at the limit", {at(0, press), at(400, press)}, {kMouseLeft, kMouseSelect}},
      {"too slow", {at(0, press), at(401, press)}, {kMouseLeft, kMouseLeft}},
      {"another cell", {at(0, press), at(100, elsewhere)}, {kMouseLeft, kMouseLeft}},
      {"a right click between", {at(0, press), at(50, right), at(100, press)},
       {kMouseLeft, kMouseRight, kMouseLeft}},
      {"a third click starts over", {at(0, press), at(100, press), at(200, press)},
       {kMouseLeft, kMouseSelect, kMouseLeft}},
      {"X10 double click", {at(0, E + "[M !!"), at(100, E + "[M !!")}, {kMouseLeft, kMouseSelect}},
      {"split report", {at(0, E + "[<0;1"), at(1, "0;5M")}, {kMouseLeft}},
  });
}

}  // namespace
}  // namespace vx::screen
