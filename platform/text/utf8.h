// UTF-8 text, code point by code point. Every text of the program is UTF-8;
// these are the few places that look inside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx::text {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool validUtf8(std::string_view text);

// True when every byte is ASCII: the common case, where a byte is a column.
bool isAscii(std::string_view text);

// The code point at `offset` and the offset after it. A malformed sequence
// is one replacement character and advances at least one byte.
struct Decoded {
  char32_t codePoint;
  std::size_t next;
};
Decoded decodeAt(std::string_view text, std::size_t offset);

void appendUtf8(std::string& out, char32_t codePoint);
std::string utf8Of(char32_t codePoint);

std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);

// The text with each malformed sequence replaced by U+FFFD.
std::string scrubUtf8(std::string_view text);

}  // namespace vx::text
