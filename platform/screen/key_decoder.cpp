#include "platform/screen/key_decoder.h"

#include <charconv>

#include "platform/screen/cp437.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/utf8_reader.h"

namespace vx::screen {
namespace {

constexpr char kEscByte = 0x1B;
constexpr std::size_t kMaxSequence = 48;  // longer without a final byte: garbage

// One decoded unit of input: its length in bytes (0 = incomplete) and its
// event (code kNoKey = swallowed).
struct Match {
  std::size_t length = 0;
  KeyEvent event;
  bool runaway = false;  // the sequence goes on: drop the rest up to its final byte
};

Match key(std::size_t length, int code) { return Match{length, KeyEvent{code}}; }
Match swallow(std::size_t length) { return Match{length, KeyEvent{kNoKey}}; }
Match incomplete() { return Match{}; }

// The cast makes bytes from 0x80 up compare as 128..255 even where char is signed.
uint8_t byteAt(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

// Enter, Backspace and Tab claim their bytes first, so Ctrl-H, Ctrl-I, Ctrl-J and Ctrl-M have no
// codes of their own. Other letters go by position: 0x03 gives kCtrlA + 2, Ctrl-C. Zero and
// 0x1B..0x1F give kNoKey.
int controlKey(uint8_t b) {
  switch (b) {
    case 0x0D:
    case 0x0A:
      return kEnter;
    case 0x08:
    case 0x7F:
      return kBackspace;
    case 0x09:
      return kTab;
    default:
      if (b >= 0x01 && b <= 0x1A) return kCtrlA + (b - 1);
      return kNoKey;
  }
}

// The key of CSI n ~ (and rxvt's CSI n $ / ^ / @).
int tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21:
      // The numbering has gaps at 16 and 22, so each run needs its own base: 17 is F6, kF1 + 5,
      // and 23 is F11, kF1 + 10.
      return kF1 + 5 + (n - 17);
    case 23:
    case 24:
      return kF1 + 10 + (n - 23);
    // Shifted F3..F10 of rxvt and the Linux console (their Shift-F1/F2 are F11/F12).
    case 25: case 26:
      return kShiftF1 + 2 + (n - 25);
    case 28: case 29:
      return kShiftF1 + 4 + (n - 28);
    case 31: case 32: case 33: case 34:
      return kShiftF1 + 6 + (n - 31);
    default:
      return kNoKey;
  }
}

// The key of CSI 1;m X and SS3 X for a letter X.
int letterKey(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return kNoKey;
  }
}

// The keypad in application mode sends SS3 and a letter.
int keypadKey(char final) {
  // The digits run in order from 'p': 's' is three further on and gives '3'. Keypad keys come out
  // as the plain characters.
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'M': return kEnter;
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return kNoKey;
  }
}

// Parameters "n;m" of a sequence; false when they are not plain numbers.
bool parseNumbers(std::string_view text, std::vector<int>& numbers) {
  // On success there is at least one number, because empty text counts as a single 0; decodeCsi
  // relies on this when it reads numbers[0]. An empty part is 0 too, so "5;" gives 5 and 0. A
  // value too large for int fails like any other stray text.
  numbers.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    int value = 0;
    if (!part.empty()) {
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (ec != std::errc() || ptr != part.data() + part.size()) return false;
    }
    numbers.push_back(value);
    start = end + 1;
  }
  return true;
}

// The second parameter is the bit set plus one: in CSI 5;6~ the 6 gives 5, Ctrl and Shift. A
// missing or zero parameter means no modifiers, and bits beyond the three known ones are masked
// off.
int modifiersOf(const std::vector<int>& numbers) {
  if (numbers.size() < 2 || numbers[1] < 1) return 0;
  return (numbers[1] - 1) & (kModShift | kModAlt | kModCtrl);
}

// Takes 1-based column and row and returns a 0-based cell. Movement reports are swallowed, so
// dragging yields no events between press and release.
Match mouseEvent(std::size_t length, int buttons, bool released, int x, int y) {
  constexpr int kMotion = 32;
  constexpr int kWheel = 64;
  if (x < 1 || y < 1 || (buttons & kMotion)) return swallow(length);
  // With the modifier bits gone, a Ctrl-click (16) counts as a plain left click (0).
  int button = buttons & ~(4 | 8 | 16);  // shift, meta, ctrl
  int code = kNoKey;
  // The wheel is tested first because its low bits look like buttons: 64 and 65 would otherwise
  // pass for the left and middle ones.
  if (button & kWheel) {
    code = (button & 3) == 0 ? kWheelUp : (button & 3) == 1 ? kWheelDown : kNoKey;
  } else if (released || (button & 3) == 3) {
    // SGR reports mark a release by the final 'm'; X10 reports have only the button value 3 for
    // it.
    code = kMouseRelease;
  } else if ((button & 3) == 0) {
    code = kMouseLeft;
  } else if ((button & 3) == 2) {
    code = kMouseRight;
  }
  // The middle button (1) and the sideways wheel (66, 67) end up here without a code.
  if (code == kNoKey) return swallow(length);
  return Match{length, KeyEvent{code, true, MousePos{y - 1, x - 1}}};
}

Match decodeCsi(std::size_t length, std::string_view params, char final) {
  std::vector<int> numbers;
  if (!params.empty() && params[0] == '<') {
    if ((final != 'M' && final != 'm') || !parseNumbers(params.substr(1), numbers) ||
        numbers.size() != 3) {
      return swallow(length);
    }
    // CSI < 0;5;3 M is a left press at column 5, row 3, and gives the cell at row 2, column 4.
    return mouseEvent(length, numbers[0], final == 'm', numbers[1], numbers[2]);
  }
  if (!parseNumbers(params, numbers)) return swallow(length);  // replies: CSI ? ..., CSI > ...
  int modifiers = modifiersOf(numbers);
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      // rxvt names the modifier by the last byte instead of a parameter: CSI 5 ^ is Ctrl-PgUp.
      if (final == '$') modifiers |= kModShift;
      if (final == '^') modifiers |= kModCtrl;
      if (final == '@') modifiers |= kModCtrl | kModShift;
      int base = tildeKey(numbers[0]);
      return base == kNoKey ? swallow(length) : key(length, withModifiers(base, modifiers));
    }
    case 'Z':
      return key(length, kShiftTab);
    case 'a': case 'b': case 'c': case 'd':  // rxvt's shifted arrows
      // Folded to the capital letter, the arrow comes out plain, as there are no codes for shifted
      // arrows.
      return key(length, letterKey(static_cast<char>(final - 'a' + 'A')));
    default: {
      int base = letterKey(final);
      return base == kNoKey ? swallow(length) : key(length, withModifiers(base, modifiers));
    }
  }
}

// A parameter string and a final byte starting at s[start] (CSI or SS3);
// incomplete while the final byte has not arrived.
Match parseParameterised(std::string_view s, std::size_t start, bool csi) {
  for (std::size_t i = start; i < s.size(); ++i) {
    uint8_t b = byteAt(s, i);
    // Byte i is left unread, so that decode, told to discard by the runaway flag, still sees it if
    // it is the final byte.
    if (i - start > kMaxSequence) return Match{i, KeyEvent{kNoKey}, true};
    if (b >= 0x30 && b <= 0x3F) continue;  // parameter bytes
    // '$' lies in the intermediate range, so it has to be caught before the next test skips it.
    if (csi && b == '$') return decodeCsi(i + 1, s.substr(start, i - start), '$');
    if (b >= 0x20 && b <= 0x2F) continue;  // intermediate bytes
    if (b >= 0x40 && b <= 0x7E) {
      std::string_view params = s.substr(start, i - start);
      char final = static_cast<char>(b);
      if (csi) return decodeCsi(i + 1, params, final);
      std::vector<int> numbers;
      if (!parseNumbers(params, numbers)) return swallow(i + 1);
      // SS3 carries the modifier alone ("ESC O 5 P") or after "1;".
      int modifiers = numbers.size() == 1 && numbers[0] > 1 ? (numbers[0] - 1) & 7 : modifiersOf(numbers);
      if (params.empty()) {
        if (int pad = keypadKey(final); pad != kNoKey) return key(i + 1, pad);
        if (final == 'c') return key(i + 1, kCtrlRight);  // rxvt's Ctrl-arrows
        if (final == 'd') return key(i + 1, kCtrlLeft);
        if (final == 'a') return key(i + 1, kUp);
        if (final == 'b') return key(i + 1, kDown);
      }
      // "ESC O 5 P" arrives here with modifiers 4 and base kF1, and gives kCtrlF1.
      int base = letterKey(final);
      return base == kNoKey ? swallow(i + 1) : key(i + 1, withModifiers(base, modifiers));
    }
    return swallow(i);  // a control byte broke the sequence off: it starts the next one
  }
  return incomplete();
}

Match parseCsi(std::string_view s) {
  if (s.size() < 3) return incomplete();
  uint8_t first = byteAt(s, 2);
  if (first == '[') {  // the Linux console's F1..F5
    if (s.size() < 4) return incomplete();
    char final = s[3];
    if (final >= 'A' && final <= 'E') return key(4, kF1 + (final - 'A'));
    return swallow(4);
  }
  if (first == 'M') {  // X10 mouse: three raw bytes, each offset by 32
    if (s.size() < 6) return incomplete();
    // The three values are raw bytes, not digits, and so cannot go through parseParameterised.
    // Bytes 32, 37 and 35 are a left press at column 5, row 3. A release shows as button value 3,
    // hence the false.
    return mouseEvent(6, byteAt(s, 3) - 32, false, byteAt(s, 4) - 32, byteAt(s, 5) - 32);
  }
  return parseParameterised(s, 2, true);
}

// Gives 0 for a byte that cannot lead a character, such as a stray continuation byte; parseUtf8
// then drops that one byte.
std::size_t utf8Length(uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

Match parseUtf8(std::string_view s) {
  std::size_t length = utf8Length(byteAt(s, 0));
  if (length == 0) return swallow(1);
  Utf8Reader reader;
  for (std::size_t i = 0; i < length; ++i) {
    if (i >= s.size()) return incomplete();
    Utf8Reader::Result result = reader.feed(byteAt(s, i));
    if (result.state == Utf8Reader::kPending) continue;
    // The byte that broke the character off is not counted, so it stays pending and is decoded
    // afresh.
    if (result.state == Utf8Reader::kInvalidRetry) return swallow(i);
    if (result.state == Utf8Reader::kInvalid) return swallow(i + 1);
    std::optional<uint8_t> ch = unicodeToCp437(result.codePoint);
    // CP437 bytes below 32 are not character codes here, so a character that maps to one is
    // reported as unmappable, not mistaken for a control key.
    return ch && isCharacter(*ch) ? key(i + 1, *ch) : key(i + 1, kUnmappableCharacter);
  }
  return swallow(length);
}

Match parseEscape(std::string_view s) {
  if (s.size() < 2) return incomplete();
  uint8_t next = byteAt(s, 1);
  if (next == '[') return parseCsi(s);
  if (next == 'O') {
    // Alt-O followed by a control key cannot be the start of an SS3 sequence.
    if (s.size() >= 3 && (byteAt(s, 2) < 0x20 || byteAt(s, 2) == 0x7F)) return key(2, altLetter('o'));
    return parseParameterised(s, 2, false);
  }
  if (next == kEscByte) {
    // ESC ESC [ ... is how rxvt sends Alt with a key; ESC ESC alone is Esc at once.
    if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
      // Parsing again from the second ESC covers all the sequence forms, and the first ESC is
      // added back to the length. The check on s[2] keeps this to one level. Only plain F1..F12
      // gain Alt; other keys come out as they are.
      Match inner = parseEscape(s.substr(1));
      if (inner.length == 0) return incomplete();
      if (inner.event.code >= kF1 && inner.event.code < kF1 + 12) {
        inner.event.code = withModifiers(inner.event.code, kModAlt);
      }
      return Match{inner.length + 1, inner.event};
    }
    return key(2, kEsc);
  }
  if (next == '\t') return key(2, kShiftTab);
  if (next >= 'a' && next <= 'z') return key(2, kAltA + (next - 'a'));
  // Both cases of a letter share one Alt code. Capital O does not get this far: it is taken for
  // the start of SS3 above, and expire turns it into Alt-O if nothing follows.
  if (next >= 'A' && next <= 'Z') return key(2, kAltA + (next - 'A'));
  if (next >= '0' && next <= '9') return key(2, kAlt0 + (next - '0'));
  // The whole character goes with its ESC, as any bytes left behind would be decoded as new input.
  if (next >= 0x80) {
    Match ch = parseUtf8(s.substr(1));
    return ch.length == 0 ? incomplete() : swallow(ch.length + 1);
  }
  int control = controlKey(next);
  if (control == kEnter || control == kBackspace) return key(2, control);
  return swallow(2);  // Alt with punctuation or a control key: nothing of ours
}

// s must not be empty. Only an escape sequence or a multi-byte character can come back as
// incomplete.
Match parseOne(std::string_view s) {
  uint8_t b = byteAt(s, 0);
  if (b == kEscByte) return parseEscape(s);
  if (b < 0x20 || b == 0x7F) return key(1, controlKey(b));
  if (b < 0x80) return key(1, b);
  return parseUtf8(s);
}

// What an incomplete sequence means once nothing more has come in time.
Match expire(std::string_view s) {
  // An incomplete match means the parser ran out of bytes, so s holds that one unit and nothing
  // after it. It can go whole: a cut-off "ESC [ 1" disappears without leaving a typed 1.
  if (s.size() == 1 && s[0] == kEscByte) return key(1, kEsc);
  if (s.size() == 2 && s[0] == kEscByte && s[1] == 'O') return key(2, altLetter('o'));
  return swallow(s.size());
}

}  // namespace

// A function key has one code per modifier, so with several held Ctrl wins over Alt and Alt over
// Shift: Ctrl-Shift-F3 is kCtrlF1 + 2. Other keys know only Ctrl, and those without a Ctrl code,
// such as Up, come back unchanged.
int withModifiers(int key, int modifiers) {
  if (key >= kF1 && key < kF1 + 12) {
    int n = key - kF1;
    if (modifiers & kModCtrl) return kCtrlF1 + n;
    if (modifiers & kModAlt) return kAltF1 + n;
    if (modifiers & kModShift) return kShiftF1 + n;
    return key;
  }
  if (!(modifiers & kModCtrl)) return key;
  switch (key) {
    case kHome: return kCtrlHome;
    case kEnd: return kCtrlEnd;
    case kPgUp: return kCtrlPgUp;
    case kPgDn: return kCtrlPgDn;
    case kLeft: return kCtrlLeft;
    case kRight: return kCtrlRight;
    default: return key;
  }
}

KeyDecoder::KeyDecoder(int escDelayMs, bool linuxConsole)
    : escDelayMs_(escDelayMs < 0 ? 0 : escDelayMs), linuxConsole_(linuxConsole) {}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  // However late they are read, bytes join what is waiting: a burst the
  // program reads in pieces while it works through the keys before them
  // would otherwise have its sequences cut where a read ended. Only the
  // caller knows that nothing more came in time, and says so with poll().
  std::vector<KeyEvent> out;
  nowMs_ = nowMs;
  if (!bytes.empty()) lastByteMs_ = nowMs;
  pending_.append(bytes);
  decode(out, false);
  return out;
}

std::vector<KeyEvent> KeyDecoder::poll(int64_t nowMs) {
  std::vector<KeyEvent> out;
  // Stored even when nothing is due, because emit times the clicks of a following decode by it.
  nowMs_ = nowMs;
  std::optional<int64_t> due = deadline();
  // The deadline itself counts as passed: with a delay of 30, an Esc read at 100 is settled by a
  // poll at 130.
  if (due && nowMs >= *due) decode(out, true);
  return out;
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteMs_ + escDelayMs_;
}

void KeyDecoder::decode(std::vector<KeyEvent>& out, bool timedOut) {
  // The decoded bytes are dropped once at the end: a large burst is read in
  // one pass, not moved down after every key.
  std::size_t done = 0;
  while (done < pending_.size()) {
    std::string_view rest = std::string_view(pending_).substr(done);
    if (discarding_) {
      uint8_t b = byteAt(rest, 0);
      if (b < 0x20 || b > 0x7E) {
        discarding_ = false;
        continue;
      }
      ++done;
      if (b >= 0x40) discarding_ = false;
      continue;
    }
    Match match = parseOne(rest);
    if (match.length == 0) {
      if (!timedOut) break;
      match = expire(rest);
    }
    done += match.length;
    discarding_ = match.runaway;
    if (match.event.code != kNoKey) emit(out, match.event, nowMs_);
  }
  pending_.erase(0, done);
}

void KeyDecoder::emit(std::vector<KeyEvent>& out, KeyEvent event, int64_t nowMs) {
  // tildeKey numbers CSI 25~ as Shift-F3, the rxvt way. On the console the same bytes are
  // Shift-F1, so codes kShiftF1 + 2 to + 9 move down by two.
  if (linuxConsole_ && event.code >= kShiftF1 + 2 && event.code <= kShiftF1 + 9) event.code -= 2;
  if (event.isMouse) {
    lastMouse_ = event.cell;
    if (event.code == kMouseLeft) {
      // The second press must hit the same cell within 400 ms, the limit included: presses at 1000
      // and 1400 make a double click. The release between them leaves the stored press alone,
      // while a right press cancels it.
      if (havePress_ && event.cell == pressCell_ && nowMs - pressMs_ <= kDoubleClickMs) {
        event.code = kMouseSelect;
        havePress_ = false;  // a third click starts over
      } else {
        havePress_ = true;
        pressCell_ = event.cell;
        pressMs_ = nowMs;
      }
    } else if (event.code == kMouseRight) {
      havePress_ = false;
    }
  }
  out.push_back(event);
}

}  // namespace vx::screen
