/*
 * Checks incoming text for broken UTF-8 and control characters and brings it to NFC for storing.
 * Loaded text and raw bytes go through the same check(), which walks the code points and reports
 * the first fault by its character number; only utf8ToStored normalizes afterwards. The way out,
 * storedToUtf8, refuses nothing and scrubs instead.
 */
#include "data_tool/text/stored_text.h"

#include <cstdio>

#include "platform/text/normalize.h"
#include "platform/text/utf8.h"

namespace vx::data_tool {
namespace {

bool isLineBreak(char32_t c) { return c == '\r' || c == '\n'; }
// Covers the controls below the blank, DEL, and U+0080 to U+009F, which take two bytes in UTF-8
// and so cannot be found by looking at single bytes.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::string codePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string at(int character, const std::string& what) {
  return "character " + std::to_string(character) + ": " + what;
}

// Printable ASCII, the common case, is a character a byte and has no fault.
bool printableAscii(std::string_view text) {
  // Tabs and line breaks count as outside too, so a memo with several lines takes the slow path in
  // check().
  unsigned char outside = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    outside |= static_cast<unsigned char>(byte < 0x20 || byte >= 0x7F);
  }
  return outside == 0;
}

// "" when the text is UTF-8 without a control character (line breaks
// allowed in a memo), else the first fault.
std::string check(std::string_view text, bool memo) {
  if (printableAscii(text)) return "";
  // Counts code points from 1, not bytes: in "aé" followed by a control character the fault is
  // character 3, though it is the fourth byte.
  int character = 1;
  for (std::size_t offset = 0; offset < text.size(); ++character) {
    const text::Decoded decoded = text::decodeAt(text, offset);
    std::string_view sequence = text.substr(offset, decoded.next - offset);
    // A real U+FFFD in the text decodes to the same value as a broken sequence; only the bytes
    // themselves tell them apart.
    if (decoded.codePoint == text::kReplacementCharacter && !text::validUtf8(sequence)) {
      return at(character, "not valid UTF-8");
    }
    if (isControl(decoded.codePoint) && !(memo && isLineBreak(decoded.codePoint))) {
      return at(character, "control character " + codePointName(decoded.codePoint) + " is not allowed here");
    }
    offset = decoded.next;
  }
  return "";
}

}  // namespace

std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored) {
  stored->clear();
  std::string problem = check(utf8, memo);
  // ASCII is already in NFC and is copied as it is. On a problem *stored stays empty.
  if (problem.empty()) *stored = text::isAscii(utf8) ? std::string(utf8) : text::nfc(utf8);
  return problem;
}

std::string checkStoredBytes(std::string_view stored, bool memo) { return check(stored, memo); }

std::string storedToUtf8(std::string_view stored) { return text::scrubUtf8(stored); }

std::string quotedCharacter(char32_t c) {
  return "\"" + text::utf8Of(c) + "\" (" + codePointName(c) + ")";
}

}  // namespace vx::data_tool
