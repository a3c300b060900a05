// The character set of the cell screen: code page 437, the set of the DOS text
// screen, with its glyphs for the control range (0x01..0x1F smileys, suits,
// arrows) and 0x7F. Cells hold the byte; the terminal gets Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::screen {

// The Unicode code point shown for a CP437 byte (0x00 shows as a blank).
char32_t cp437ToUnicode(uint8_t ch);

// The byte for a typed code point, or none when CP437 has no such glyph.
// Control characters (below 0x20 and 0x7F) are keys, not glyphs: none.
std::optional<uint8_t> unicodeToCp437(char32_t codePoint);

// A single-column ASCII stand-in for terminals that cannot show the glyph.
char cp437AsciiFallback(uint8_t ch);

// True when the glyph's code point has ambiguous East Asian width, i.e. a
// CJK-configured terminal draws it two columns wide.
bool cp437IsAmbiguousWidth(uint8_t ch);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// The UTF-8 text of a CP437 byte string, glyph by glyph.
std::string cp437ToUtf8(std::string_view bytes);

// A CP437 byte string from UTF-8 text; characters without a CP437 glyph (and
// malformed bytes) become '?'.
std::string utf8ToCp437(std::string_view utf8);

// The same two ways for printed text (reports, report files): the control
// bytes, below 0x20 and 0x7F, stay the bytes they are (a printer's form feed
// is no glyph), everything else goes glyph by glyph.
std::string cp437ToPrintedUtf8(std::string_view bytes);
std::string printedUtf8ToCp437(std::string_view utf8);

}  // namespace vx::screen
