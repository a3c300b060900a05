/*
 * Settles which glyphs the terminal is sent, from the locale's name and a measured character
 * width. The caller sends widthProbeBytes, passes what the terminal answers to takeCursorReport,
 * and gives the column found to chooseGlyphMode. With no column, the locale's language decides
 * instead.
 */
#include "platform/screen/glyph_width.h"

#include <algorithm>
#include <cctype>

#include "platform/screen/cp437.h"

namespace vx::screen {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string ctypeLocale(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang}) {
    // An empty value counts as unset, so the next variable gets its turn.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool localeIsUtf8(std::string_view locale) {
  std::string name = lower(locale);
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  // For "de_DE.UTF-8@euro" the dot is at 5 and the @ at 11, giving five characters, "utf-8".
  // Without an @ the length is huge and substr stops at the end.
  std::string codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  return codeset == "utf-8" || codeset == "utf8";
}

std::string localeCharset(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return "ASCII";
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return codeset.empty() ? "ASCII" : std::string(codeset);
}

bool localeIsCjk(std::string_view locale) {
  std::string name = lower(locale.substr(0, 3));
  return name.rfind("ja", 0) == 0 || name.rfind("ko", 0) == 0 || name.rfind("zh", 0) == 0;
}

std::string widthProbeBytes() {
  // Starting from the home position makes the answer depend on the glyph alone: column 2 after a
  // narrow one, 3 after a wide one.
  std::string bytes = "\x1b[H";
  appendUtf8(bytes, cp437ToUnicode(kProbeGlyph));
  bytes += "\x1b[6n";
  return bytes;
}

// The report may sit among other input: from "ab\x1b[1;3Rc" it returns 3 and leaves "abc". An
// incomplete report stays in bytes, so a later call can find it once the rest is appended.
std::optional<int> takeCursorReport(std::string& bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    std::size_t i = start + 2;
    int row = 0;
    int col = 0;
    bool rowDigits = false;
    bool colDigits = false;
    while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      // The cap keeps a long run of digits from overflowing int.
      row = std::min(row * 10 + (bytes[i++] - '0'), 100000);
      rowDigits = true;
    }
    if (!rowDigits || i >= bytes.size() || bytes[i] != ';') continue;
    ++i;
    while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      col = std::min(col * 10 + (bytes[i++] - '0'), 100000);
      colDigits = true;
    }
    if (!colDigits || i >= bytes.size() || bytes[i] != 'R') continue;
    bytes.erase(start, i + 1 - start);
    return col;
  }
  return std::nullopt;
}

GlyphMode chooseGlyphMode(std::string_view locale, std::optional<int> probeColumn) {
  if (!localeIsUtf8(locale)) return GlyphMode::kAsciiOnly;
  // A measured column outranks the language, but neither matters unless the locale is UTF-8.
  if (probeColumn) return *probeColumn >= 3 ? GlyphMode::kAsciiAmbiguous : GlyphMode::kUnicode;
  return localeIsCjk(locale) ? GlyphMode::kAsciiAmbiguous : GlyphMode::kUnicode;
}

}  // namespace vx::screen
