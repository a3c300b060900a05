/*
 * Converts text between code page 437 bytes and UTF-8. In memo text a carriage return or line feed
 * passes through unchanged in both directions. utf8ToStored returns an empty string on success,
 * otherwise a message naming the first character it cannot convert, counted from 1.
 */
#include "app/data_tool/code_page.h"

#include <cstdio>

#include "platform/screen/cp437.h"
#include "platform/screen/utf8_reader.h"

namespace vx::data_tool {
namespace {

bool isLineBreak(char32_t c) { return c == '\r' || c == '\n'; }

std::string codePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string at(int character, const std::string& what) {
  return "character " + std::to_string(character) + ": " + what;
}

}  // namespace

std::string storedToUtf8(std::string_view stored, bool memo) {
  std::string out;
  out.reserve(stored.size());
  for (char c : stored) {
    if (memo && isLineBreak(static_cast<unsigned char>(c))) {
      out += c;
    } else {
      screen::appendUtf8(out, screen::cp437ToUnicode(static_cast<uint8_t>(c)));
    }
  }
  return out;
}

std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored) {
  // On an error the characters converted so far stay in stored, so its content counts only when
  // the returned message is empty.
  stored->clear();
  screen::Utf8Reader reader;
  int character = 1;
  for (char c : utf8) {
    screen::Utf8Reader::Result result = reader.feed(static_cast<uint8_t>(c));
    if (result.state == screen::Utf8Reader::kPending) continue;
    if (result.state != screen::Utf8Reader::kDone) return at(character, "not valid UTF-8");
    const char32_t cp = result.codePoint;
    // This test must come before the one for control characters: 13 and 10 lie below 0x20 and
    // would be refused.
    if (memo && isLineBreak(cp)) {
      *stored += static_cast<char>(cp);
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      return at(character, "control character " + codePointName(cp) + " is not allowed here");
    } else if (auto byte = screen::unicodeToCp437(cp)) {
      *stored += static_cast<char>(*byte);
    } else {
      std::string shown;
      screen::appendUtf8(shown, cp);
      return at(character, "\"" + shown + "\" (" + codePointName(cp) + ") has no code page 437 form");
    }
    ++character;
  }
  // Input that ends in the middle of a multi-byte character leaves the reader waiting, which the
  // loop cannot notice by itself.
  if (reader.pending()) return at(character, "not valid UTF-8");
  return "";
}

}  // namespace vx::data_tool
