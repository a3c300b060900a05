/*
 * Decodes, checks and encodes UTF-8 with ICU's macros. decodeAt and appendUtf8 handle one code
 * point each and put U+FFFD in place of what is malformed or cannot be encoded; the conversions to
 * and from code points loop over them. scrubUtf8 runs text through both conversions, but only if
 * validUtf8 rejects it.
 */
#include "platform/text/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace vx::text {

bool isAscii(std::string_view text) {
  // Eight bytes at a time: no byte of them has its high bit set.
  std::size_t i = 0;
  uint64_t high = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    high |= word;
  }
  // The last bytes land in the lowest byte of high, which the mask covers too: "é" gives 0xC3 |
  // 0xA9 = 0xEB, whose top bit is set.
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ULL) == 0;
}

Decoded decodeAt(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(offset);
  UChar32 c = 0;
  // Reads the byte at i without a bounds check, so offset must be less than text.size().
  U8_NEXT(bytes, i, length, c);
  if (c < 0) c = kReplacementCharacter;
  return {static_cast<char32_t>(c), static_cast<std::size_t>(i)};
}

bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  // U8_APPEND_UNSAFE checks nothing, so surrogates and values past the range are replaced first.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacementCharacter;
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, codePoint);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::string utf8Of(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

std::u32string toCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    Decoded d = decodeAt(text, i);
    out += d.codePoint;
    i = d.next;
  }
  return out;
}

std::string fromCodePoints(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) appendUtf8(out, c);
  return out;
}

std::string scrubUtf8(std::string_view text) {
  if (validUtf8(text)) return std::string(text);
  return fromCodePoints(toCodePoints(text));
}

}  // namespace vx::text
