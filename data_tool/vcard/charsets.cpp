/*
 * Turns text in a declared character set into UTF-8, or says why it cannot. findCharset looks a
 * name up in the table of aliases, and decodeCharset takes one of two paths: UTF-8 is checked as a
 * whole and copied unchanged, while the single-byte sets are converted one byte at a time.
 */
#include "data_tool/vcard/charsets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/screen/cp437.h"
#include "platform/screen/utf8_reader.h"
#include "platform/text/utf8.h"

namespace vx::data_tool {
namespace {

struct CharsetName {
  std::string_view name;
  Charset charset;
};

constexpr CharsetName kNames[] = {
    {"UTF-8", Charset::kUtf8},          {"UTF8", Charset::kUtf8},
    {"US-ASCII", Charset::kUsAscii},    {"ASCII", Charset::kUsAscii},
    {"ISO-8859-1", Charset::kIso8859_1}, {"ISO_8859-1", Charset::kIso8859_1},
    {"ISO8859-1", Charset::kIso8859_1}, {"LATIN1", Charset::kIso8859_1},
    {"WINDOWS-1252", Charset::kWindows1252}, {"CP1252", Charset::kWindows1252},
};

// Windows-1252 differs from ISO-8859-1 only in 0x80 to 0x9F; its five
// undefined bytes stay the C1 controls, as ISO-8859-1 has them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool sameName(std::string_view a, std::string_view b) {
  // The lengths must agree too, so a mere prefix of a known name does not match. The casts matter
  // because toupper is undefined for negative char values.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

std::string byteName(uint8_t byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(byte));
  return name;
}

// Names the byte a bad sequence starts at, not the one it was found bad at.
std::string checkUtf8(std::string_view bytes) {
  if (text::isAscii(bytes)) return "";
  screen::Utf8Reader reader;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // start moves only between characters. In the bytes 41 C3 28, the 28 breaks the sequence begun
    // by C3, so the message names byte 2, counted from 1.
    if (!reader.pending()) start = i;
    const screen::Utf8Reader::State state = reader.feed(static_cast<uint8_t>(bytes[i])).state;
    if (state == screen::Utf8Reader::kInvalid || state == screen::Utf8Reader::kInvalidRetry) {
      return "not valid UTF-8 (byte " + std::to_string(start + 1) + " of the value)";
    }
  }
  return reader.pending() ? "not valid UTF-8 (the value ends inside a character)" : "";
}

char32_t singleByteCharacter(uint8_t byte, Charset charset) {
  // Windows-1252 0x80 becomes U+20AC through the table. Outside that range the byte is its own
  // code point, as ISO-8859-1 matches the first 256 of Unicode: 0xE9 is U+00E9.
  if (charset == Charset::kWindows1252 && byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

}  // namespace

std::optional<Charset> findCharset(std::string_view name) {
  for (const CharsetName& known : kNames) {
    if (sameName(known.name, name)) return known.charset;
  }
  return std::nullopt;
}

std::string_view knownCharsets() { return "UTF-8, US-ASCII, ISO-8859-1 and windows-1252"; }

std::string decodeCharset(std::string_view bytes, Charset charset, std::string* utf8) {
  utf8->clear();
  if (charset == Charset::kUtf8) {
    std::string problem = checkUtf8(bytes);
    if (problem.empty()) *utf8 = bytes;
    return problem;
  }
  // When a US-ASCII value is refused, *utf8 keeps the characters before the bad byte; a refused
  // UTF-8 value leaves it empty.
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (charset == Charset::kUsAscii && byte >= 0x80) return "byte " + byteName(byte) + " is not US-ASCII";
    screen::appendUtf8(*utf8, singleByteCharacter(byte, charset));
  }
  return "";
}

}  // namespace vx::data_tool
