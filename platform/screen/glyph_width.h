// Which glyphs a terminal can show one column wide. CP437's box drawing,
// blocks and Greek letters have "ambiguous" East Asian width: CJK-configured
// terminals draw them two columns wide, which would tear every frame apart.
// We find out at start-up by drawing one such glyph and asking where the
// cursor went; the locale decides when the terminal does not answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/ansi_writer.h"

namespace vx::screen {

// The locale's name for the character type, as the C library would pick it:
// LC_ALL, else LC_CTYPE, else LANG ("C" when none is set).
std::string ctypeLocale(const char* lcAll, const char* lcCtype, const char* lang);
bool localeIsUtf8(std::string_view locale);
bool localeIsCjk(std::string_view locale);  // Japanese, Korean, Chinese
// The character set a locale's name gives ("de_DE.ISO-8859-1": ISO-8859-1);
// ASCII for C, POSIX and a name without one.
std::string localeCharset(std::string_view locale);

// The glyph for the width probe and the bytes that draw it in the top left
// corner and ask for the cursor position.
constexpr uint8_t kProbeGlyph = 0xDC;  // lower half block
std::string widthProbeBytes();

// Takes a cursor position report (ESC [ row ; col R) out of bytes read from
// the terminal, leaving everything else (typed keys) in place; the column, or
// none when no complete report is there.
std::optional<int> takeCursorReport(std::string& bytes);

// The glyph mode: probeColumn is the 1-based cursor column after the probe
// glyph was drawn at column 1, or none when the terminal did not answer.
GlyphMode chooseGlyphMode(std::string_view locale, std::optional<int> probeColumn);

}  // namespace vx::screen
