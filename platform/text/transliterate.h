// Text for a terminal or file whose charset is not UTF-8 (LANG=C, a Latin-1
// locale): each character the charset has is converted, each other one
// becomes its nearest stand-in (iconv's //TRANSLIT: "Œ" -> "OE"), else its
// letter without accents, else '?'.
#pragma once

#include <iconv.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vx::text {

class Transliterator {
 public:
  // An unknown charset is taken for ASCII.
  explicit Transliterator(const char* charset);
  ~Transliterator();
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  std::string convert(std::string_view utf8);
  // The text in the charset when it has every character of it, unchanged.
  std::optional<std::string> exactly(std::string_view utf8);
  // One cluster in the charset; never empty.
  std::string convertCluster(std::string_view cluster);

 private:
  static bool convertWith(iconv_t cd, std::string_view utf8, std::string& out);

  iconv_t exact_;
  iconv_t nearest_;
};

std::string transliterate(std::string_view utf8, const char* charset);

// What the bytes 0x80 to 0xFF of a charset of one byte a character (Latin-1,
// KOI8-R, windows-1252) are, as a terminal in it sends them: their code
// points, 0 for a byte that is no character. None for UTF-8, ASCII, a
// charset of more bytes a character, or one iconv does not know.
std::optional<std::array<char32_t, 128>> singleByteCharacters(const char* charset);

}  // namespace vx::text
