#include "data_tool/text/code_page.h"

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

std::string codePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string at(int character, const std::string& what) {
  return "character " + std::to_string(character) + ": " + what;
}

// Why a character has no stored byte; a control character is never stored,
// a character without a storable glyph may be replaced.
struct Unstorable {
  std::string why;
  bool replaceable;
};

// Appends the stored byte of one character, or says why it has none.
std::optional<Unstorable> storeCharacter(char32_t c, bool memo, std::string* stored) {
  if (memo && isLineBreak(c)) {
    *stored += static_cast<char>(c);
    return std::nullopt;
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
    return Unstorable{"control character " + codePointName(c) + " is not allowed here", false};
  }
  const std::optional<uint8_t> byte = screen::unicodeToCp437(c);
  if (!byte) return Unstorable{quotedCharacter(c) + " has no code page 437 form", true};
  if (isControlByte(*byte)) {
    return Unstorable{quotedCharacter(c) + " would be stored as " + byteName(*byte) +
                          ", a control byte to a printer, and is not allowed",
                      true};
  }
  *stored += static_cast<char>(*byte);
  return std::nullopt;
}

// replaced: nullptr to refuse what cannot be stored, else where to list it.
std::string convert(std::string_view utf8, bool memo, std::string* stored, std::vector<char32_t>* replaced) {
  stored->clear();
  screen::Utf8Reader reader;
  int character = 1;
  for (char c : utf8) {
    screen::Utf8Reader::Result result = reader.feed(static_cast<uint8_t>(c));
    if (result.state == screen::Utf8Reader::kPending) continue;
    if (result.state != screen::Utf8Reader::kDone) return at(character, "not valid UTF-8");
    const std::optional<Unstorable> unstorable = storeCharacter(result.codePoint, memo, stored);
    if (unstorable && unstorable->replaceable && replaced != nullptr) {
      *stored += '?';
      replaced->push_back(result.codePoint);
    } else if (unstorable) {
      return at(character, unstorable->why);
    }
    ++character;
  }
  if (reader.pending()) return at(character, "not valid UTF-8");
  return "";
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

std::string quotedCharacter(char32_t c) {
  std::string shown = "\"";
  screen::appendUtf8(shown, c);
  return shown + "\" (" + codePointName(c) + ")";
}

std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored) {
  return convert(utf8, memo, stored, nullptr);
}

std::string utf8ToStoredReplacing(std::string_view utf8, bool memo, std::string* stored,
                                  std::vector<char32_t>* replaced) {
  return convert(utf8, memo, stored, replaced);
}

std::string checkStoredBytes(std::string_view stored, bool memo) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(stored[i]);
    if (memo && isLineBreak(byte)) continue;
    if (isControlByte(byte)) {
      return at(static_cast<int>(i) + 1, "control byte " + byteName(byte) + " is not allowed here");
    }
  }
  return "";
}

}  // namespace vx::data_tool
