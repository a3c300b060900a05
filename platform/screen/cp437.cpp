#include "platform/screen/cp437.h"

#include <array>

#include "platform/screen/utf8_reader.h"

namespace vx::screen {
namespace {

struct Glyph {
  char16_t unicode;
  char ascii;
  bool ambiguousWidth;
};

// clang-format off
constexpr std::array<Glyph, 256> kGlyphs = {{
    {0x0020, ' ', false},  // 00 blank
    {0x263A, 'o', false},  // 01 ☺
    {0x263B, 'o', false},  // 02 ☻
    {0x2665, '*', true},  // 03 ♥
    {0x2666, '*', false},  // 04 ♦
    {0x2663, '*', true},  // 05 ♣
    {0x2660, '*', true},  // 06 ♠
    {0x2022, '*', true},  // 07 •
    {0x25D8, '#', false},  // 08 ◘
    {0x25CB, 'o', true},  // 09 ○
    {0x25D9, '#', false},  // 0A ◙
    {0x2642, 'm', true},  // 0B ♂
    {0x2640, 'f', true},  // 0C ♀
    {0x266A, 'd', true},  // 0D ♪
    {0x266B, 'd', false},  // 0E ♫
    {0x263C, '*', false},  // 0F ☼
    {0x25BA, '>', false},  // 10 ►
    {0x25C4, '<', false},  // 11 ◄
    {0x2195, '|', true},  // 12 ↕
    {0x203C, '!', false},  // 13 ‼
    {0x00B6, 'P', true},  // 14 ¶
    {0x00A7, 'S', true},  // 15 §
    {0x25AC, '-', false},  // 16 ▬
    {0x21A8, '|', false},  // 17 ↨
    {0x2191, '^', true},  // 18 ↑
    {0x2193, 'v', true},  // 19 ↓
    {0x2192, '>', true},  // 1A →
    {0x2190, '<', true},  // 1B ←
    {0x221F, 'L', true},  // 1C ∟
    {0x2194, '-', true},  // 1D ↔
    {0x25B2, '^', true},  // 1E ▲
    {0x25BC, 'v', true},  // 1F ▼
    {0x0020, ' ', false},  // 20 space
    {0x0021, '!', false},  // 21 !
    {0x0022, '"', false},  // 22 "
    {0x0023, '#', false},  // 23 #
    {0x0024, '$', false},  // 24 $
    {0x0025, '%', false},  // 25 %
    {0x0026, '&', false},  // 26 &
    {0x0027, '\'', false},  // 27 '
    {0x0028, '(', false},  // 28 (
    {0x0029, ')', false},  // 29 )
    {0x002A, '*', false},  // 2A *
    {0x002B, '+', false},  // 2B +
    {0x002C, ',', false},  // 2C ,
    {0x002D, '-', false},  // 2D -
    {0x002E, '.', false},  // 2E .
    {0x002F, '/', false},  // 2F /
    {0x0030, '0', false},  // 30 0
    {0x0031, '1', false},  // 31 1
    {0x0032, '2', false},  // 32 2
    {0x0033, '3', false},  // 33 3
    {0x0034, '4', false},  // 34 4
    {0x0035, '5', false},  // 35 5
    {0x0036, '6', false},  // 36 6
    {0x0037, '7', false},  // 37 7
    {0x0038, '8', false},  // 38 8
    {0x0039, '9', false},  // 39 9
    {0x003A, ':', false},  // 3A :
    {0x003B, ';', false},  // 3B ;
    {0x003C, '<', false},  // 3C <
    {0x003D, '=', false},  // 3D =
    {0x003E, '>', false},  // 3E >
    {0x003F, '?', false},  // 3F ?
    {0x0040, '@', false},  // 40 @
    {0x0041, 'A', false},  // 41 A
    {0x0042, 'B', false},  // 42 B
    {0x0043, 'C', false},  // 43 C
    {0x0044, 'D', false},  // 44 D
    {0x0045, 'E', false},  // 45 E
    {0x0046, 'F', false},  // 46 F
    {0x0047, 'G', false},  // 47 G
    {0x0048, 'H', false},  // 48 H
    {0x0049, 'I', false},  // 49 I
    {0x004A, 'J', false},  // 4A J
    {0x004B, 'K', false},  // 4B K
    {0x004C, 'L', false},  // 4C L
    {0x004D, 'M', false},  // 4D M
    {0x004E, 'N', false},  // 4E N
    {0x004F, 'O', false},  // 4F O
    {0x0050, 'P', false},  // 50 P
    {0x0051, 'Q', false},  // 51 Q
    {0x0052, 'R', false},  // 52 R
    {0x0053, 'S', false},  // 53 S
    {0x0054, 'T', false},  // 54 T
    {0x0055, 'U', false},  // 55 U
    {0x0056, 'V', false},  // 56 V
    {0x0057, 'W', false},  // 57 W
    {0x0058, 'X', false},  // 58 X
    {0x0059, 'Y', false},  // 59 Y
    {0x005A, 'Z', false},  // 5A Z
    {0x005B, '[', false},  // 5B [
    {0x005C, '\\', false},  // 5C backslash
    {0x005D, ']', false},  // 5D ]
    {0x005E, '^', false},  // 5E ^
    {0x005F, '_', false},  // 5F _
    {0x0060, '`', false},  // 60 `
    {0x0061, 'a', false},  // 61 a
    {0x0062, 'b', false},  // 62 b
    {0x0063, 'c', false},  // 63 c
    {0x0064, 'd', false},  // 64 d
    {0x0065, 'e', false},  // 65 e
    {0x0066, 'f', false},  // 66 f
    {0x0067, 'g', false},  // 67 g
    {0x0068, 'h', false},  // 68 h
    {0x0069, 'i', false},  // 69 i
    {0x006A, 'j', false},  // 6A j
    {0x006B, 'k', false},  // 6B k
    {0x006C, 'l', false},  // 6C l
    {0x006D, 'm', false},  // 6D m
    {0x006E, 'n', false},  // 6E n
    {0x006F, 'o', false},  // 6F o
    {0x0070, 'p', false},  // 70 p
    {0x0071, 'q', false},  // 71 q
    {0x0072, 'r', false},  // 72 r
    {0x0073, 's', false},  // 73 s
    {0x0074, 't', false},  // 74 t
    {0x0075, 'u', false},  // 75 u
    {0x0076, 'v', false},  // 76 v
    {0x0077, 'w', false},  // 77 w
    {0x0078, 'x', false},  // 78 x
    {0x0079, 'y', false},  // 79 y
    {0x007A, 'z', false},  // 7A z
    {0x007B, '{', false},  // 7B {
    {0x007C, '|', false},  // 7C |
    {0x007D, '}', false},  // 7D }
    {0x007E, '~', false},  // 7E ~
    {0x2302, '^', false},  // 7F ⌂
    {0x00C7, 'C', false},  // 80 Ç
    {0x00FC, 'u', true},  // 81 ü
    {0x00E9, 'e', true},  // 82 é
    {0x00E2, 'a', false},  // 83 â
    {0x00E4, 'a', false},  // 84 ä
    {0x00E0, 'a', true},  // 85 à
    {0x00E5, 'a', false},  // 86 å
    {0x00E7, 'c', false},  // 87 ç
    {0x00EA, 'e', true},  // 88 ê
    {0x00EB, 'e', false},  // 89 ë
    {0x00E8, 'e', true},  // 8A è
    {0x00EF, 'i', false},  // 8B ï
    {0x00EE, 'i', false},  // 8C î
    {0x00EC, 'i', true},  // 8D ì
    {0x00C4, 'A', false},  // 8E Ä
    {0x00C5, 'A', false},  // 8F Å
    {0x00C9, 'E', false},  // 90 É
    {0x00E6, 'a', true},  // 91 æ
    {0x00C6, 'A', true},  // 92 Æ
    {0x00F4, 'o', false},  // 93 ô
    {0x00F6, 'o', false},  // 94 ö
    {0x00F2, 'o', true},  // 95 ò
    {0x00FB, 'u', false},  // 96 û
    {0x00F9, 'u', true},  // 97 ù
    {0x00FF, 'y', false},  // 98 ÿ
    {0x00D6, 'O', false},  // 99 Ö
    {0x00DC, 'U', false},  // 9A Ü
    {0x00A2, 'c', false},  // 9B ¢
    {0x00A3, 'L', false},  // 9C £
    {0x00A5, 'Y', false},  // 9D ¥
    {0x20A7, 'P', false},  // 9E ₧
    {0x0192, 'f', false},  // 9F ƒ
    {0x00E1, 'a', true},  // A0 á
    {0x00ED, 'i', true},  // A1 í
    {0x00F3, 'o', true},  // A2 ó
    {0x00FA, 'u', true},  // A3 ú
    {0x00F1, 'n', false},  // A4 ñ
    {0x00D1, 'N', false},  // A5 Ñ
    {0x00AA, 'a', true},  // A6 ª
    {0x00BA, 'o', true},  // A7 º
    {0x00BF, '?', true},  // A8 ¿
    {0x2310, '-', false},  // A9 ⌐
    {0x00AC, '-', false},  // AA ¬
    {0x00BD, '/', true},  // AB ½
    {0x00BC, '/', true},  // AC ¼
    {0x00A1, '!', true},  // AD ¡
    {0x00AB, '<', false},  // AE «
    {0x00BB, '>', false},  // AF »
    {0x2591, ':', false},  // B0 ░
    {0x2592, '%', true},  // B1 ▒
    {0x2593, '#', true},  // B2 ▓
    {0x2502, '|', true},  // B3 │
    {0x2524, '+', true},  // B4 ┤
    {0x2561, '+', true},  // B5 ╡
    {0x2562, '+', true},  // B6 ╢
    {0x2556, '+', true},  // B7 ╖
    {0x2555, '+', true},  // B8 ╕
    {0x2563, '+', true},  // B9 ╣
    {0x2551, '|', true},  // BA ║
    {0x2557, '+', true},  // BB ╗
    {0x255D, '+', true},  // BC ╝
    {0x255C, '+', true},  // BD ╜
    {0x255B, '+', true},  // BE ╛
    {0x2510, '+', true},  // BF ┐
    {0x2514, '+', true},  // C0 └
    {0x2534, '+', true},  // C1 ┴
    {0x252C, '+', true},  // C2 ┬
    {0x251C, '+', true},  // C3 ├
    {0x2500, '-', true},  // C4 ─
    {0x253C, '+', true},  // C5 ┼
    {0x255E, '+', true},  // C6 ╞
    {0x255F, '+', true},  // C7 ╟
    {0x255A, '+', true},  // C8 ╚
    {0x2554, '+', true},  // C9 ╔
    {0x2569, '+', true},  // CA ╩
    {0x2566, '+', true},  // CB ╦
    {0x2560, '+', true},  // CC ╠
    {0x2550, '=', true},  // CD ═
    {0x256C, '+', true},  // CE ╬
    {0x2567, '+', true},  // CF ╧
    {0x2568, '+', true},  // D0 ╨
    {0x2564, '+', true},  // D1 ╤
    {0x2565, '+', true},  // D2 ╥
    {0x2559, '+', true},  // D3 ╙
    {0x2558, '+', true},  // D4 ╘
    {0x2552, '+', true},  // D5 ╒
    {0x2553, '+', true},  // D6 ╓
    {0x256B, '+', true},  // D7 ╫
    {0x256A, '+', true},  // D8 ╪
    {0x2518, '+', true},  // D9 ┘
    {0x250C, '+', true},  // DA ┌
    {0x2588, '#', true},  // DB █
    {0x2584, '_', true},  // DC ▄
    {0x258C, '|', true},  // DD ▌
    {0x2590, '|', false},  // DE ▐
    {0x2580, '"', true},  // DF ▀
    {0x03B1, 'a', true},  // E0 α
    {0x00DF, 'B', true},  // E1 ß
    {0x0393, 'G', true},  // E2 Γ
    {0x03C0, 'p', true},  // E3 π
    {0x03A3, 'S', true},  // E4 Σ
    {0x03C3, 's', true},  // E5 σ
    {0x00B5, 'u', false},  // E6 µ
    {0x03C4, 't', true},  // E7 τ
    {0x03A6, 'F', true},  // E8 Φ
    {0x0398, 'O', true},  // E9 Θ
    {0x03A9, 'O', true},  // EA Ω
    {0x03B4, 'd', true},  // EB δ
    {0x221E, '8', true},  // EC ∞
    {0x03C6, 'f', true},  // ED φ
    {0x03B5, 'e', true},  // EE ε
    {0x2229, 'n', true},  // EF ∩
    {0x2261, '=', true},  // F0 ≡
    {0x00B1, '+', true},  // F1 ±
    {0x2265, '>', true},  // F2 ≥
    {0x2264, '<', true},  // F3 ≤
    {0x2320, '(', false},  // F4 ⌠
    {0x2321, ')', false},  // F5 ⌡
    {0x00F7, '/', true},  // F6 ÷
    {0x2248, '~', true},  // F7 ≈
    {0x00B0, 'o', true},  // F8 °
    {0x2219, '.', false},  // F9 ∙
    {0x00B7, '.', true},  // FA ·
    {0x221A, 'v', true},  // FB √
    {0x207F, 'n', true},  // FC ⁿ
    {0x00B2, '2', true},  // FD ²
    {0x25A0, '#', true},  // FE ■
    {0x00A0, ' ', false},  // FF no-break space
}};
// clang-format on

// Other code points that name a CP437 glyph when typed.
struct Alias {
  char32_t unicode;
  uint8_t ch;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for the Greek capital omega
    {0x2205, 0xED},  // empty set for the Greek phi
    {0x2208, 0xEE},  // element-of for the Greek epsilon
};

}  // namespace

char32_t cp437ToUnicode(uint8_t ch) { return kGlyphs[ch].unicode; }

std::optional<uint8_t> unicodeToCp437(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return std::nullopt;
  if (codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  for (int ch = 1; ch < 256; ++ch) {
    if (ch >= 0x20 && ch < 0x7F) continue;
    if (kGlyphs[ch].unicode == codePoint) return static_cast<uint8_t>(ch);
  }
  for (const Alias& alias : kAliases) {
    if (alias.unicode == codePoint) return alias.ch;
  }
  return std::nullopt;
}

char cp437AsciiFallback(uint8_t ch) { return kGlyphs[ch].ascii; }

bool cp437IsAmbiguousWidth(uint8_t ch) { return kGlyphs[ch].ambiguousWidth; }

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

namespace {

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string cp437ToPrintedUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (isControl(byte)) out += c; else appendUtf8(out, cp437ToUnicode(byte));
  }
  return out;
}

std::string printedUtf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t done = 0;
  for (size_t i = 0; i <= utf8.size(); ++i) {
    if (i < utf8.size() && !isControl(static_cast<uint8_t>(utf8[i]))) continue;
    out += utf8ToCp437(utf8.substr(done, i - done));
    if (i < utf8.size()) out += utf8[i];
    done = i + 1;
  }
  return out;
}

std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  Utf8Reader reader;
  auto take = [&](uint8_t byte) {
    Utf8Reader::Result result = reader.feed(byte);
    if (result.state == Utf8Reader::kPending) return true;
    if (result.state == Utf8Reader::kInvalidRetry) {
      out += '?';
      return false;
    }
    std::optional<uint8_t> ch;
    if (result.state == Utf8Reader::kDone) ch = unicodeToCp437(result.codePoint);
    out += ch ? static_cast<char>(*ch) : '?';
    return true;
  };
  for (char c : utf8) {
    if (!take(static_cast<uint8_t>(c))) take(static_cast<uint8_t>(c));
  }
  if (reader.pending()) out += '?';
  return out;
}

}  // namespace vx::screen
