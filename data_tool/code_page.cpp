/*
 * Converts text between UTF-8 and the stored form, one code page 437 byte a character, and checks
 * bytes that are already in stored form. Problems come back as a message that starts with the
 * character's position, and an empty string means success. The memo flag lets CR and LF through
 * unchanged in each direction; elsewhere they count as control characters.
 */
#include "data_tool/code_page.h"

#include <cstdio>
#include <optional>

#include "platform/screen/cp437.h"
#include "platform/screen/utf8_reader.h"

namespace vx::data_tool {
namespace {

bool isLineBreak(char32_t c) { return c == '\r' || c == '\n'; }

// The screen shows a glyph for these bytes, but a printer obeys them (0x0C
// is a form feed): a record holds none, except the line breaks of a memo.
bool isControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

std::string byteName(uint8_t byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(byte));
  return name;
}

// At least four hex digits, so a tab reads U+0009, while a longer code point keeps all its digits.
std::string codePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// "\"♀\" (U+2640)"
std::string quoted(char32_t c) {
  std::string shown = "\"";
  screen::appendUtf8(shown, c);
  return shown + "\" (" + codePointName(c) + ")";
}

// Positions count from 1.
std::string at(int character, const std::string& what) {
  return "character " + std::to_string(character) + ": " + what;
}

// Appends the stored byte of one character; "" when done, else why it has none.
std::string storeCharacter(char32_t c, bool memo, std::string* stored) {
  if (memo && isLineBreak(c)) {
    *stored += static_cast<char>(c);
    return "";
  }
  // Refuses C0, DEL and C1 controls before the table is asked. A tab is refused even in a memo.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "control character " + codePointName(c) + " is not allowed here";
  const std::optional<uint8_t> byte = screen::unicodeToCp437(c);
  if (!byte) return quoted(c) + " has no code page 437 form";
  // A printable character can still map to a control byte: U+2640 has the form 0x0C, so it is
  // refused although code page 437 has it.
  if (isControlByte(*byte)) {
    return quoted(c) + " would be stored as " + byteName(*byte) + ", a control byte to a printer, and is not allowed";
  }
  *stored += static_cast<char>(*byte);
  return "";
}

}  // namespace

std::string storedToUtf8(std::string_view stored, bool memo) {
  std::string out;
  out.reserve(stored.size());
  for (char c : stored) {
    // Line breaks must bypass the table, which would turn them into the glyphs the screen shows
    // for these bytes.
    if (memo && isLineBreak(static_cast<unsigned char>(c))) {
      out += c;
    } else {
      screen::appendUtf8(out, screen::cp437ToUnicode(static_cast<uint8_t>(c)));
    }
  }
  return out;
}

// On failure stored keeps the characters converted before the faulty one, so use it only when the
// result is empty.
std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored) {
  stored->clear();
  screen::Utf8Reader reader;
  int character = 1;
  for (char c : utf8) {
    screen::Utf8Reader::Result result = reader.feed(static_cast<uint8_t>(c));
    // A character of several bytes stays pending until its last byte, so character counts code
    // points, not bytes.
    if (result.state == screen::Utf8Reader::kPending) continue;
    if (result.state != screen::Utf8Reader::kDone) return at(character, "not valid UTF-8");
    const std::string problem = storeCharacter(result.codePoint, memo, stored);
    if (!problem.empty()) return at(character, problem);
    ++character;
  }
  // The text ended in the middle of a character.
  if (reader.pending()) return at(character, "not valid UTF-8");
  return "";
}

std::string checkStoredBytes(std::string_view stored, bool memo) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(stored[i]);
    if (memo && isLineBreak(byte)) continue;
    if (isControlByte(byte)) {
      // A stored character is one byte, so the byte index plus one is the character's position.
      return at(static_cast<int>(i) + 1, "control byte " + byteName(byte) + " is not allowed here");
    }
  }
  return "";
}

}  // namespace vx::data_tool
