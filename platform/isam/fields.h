// Field types of a fixed record layout. Each is a plain byte array (alignment 1),
// so a record struct made of them has exactly the stored layout without packing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vx::isam {

// The longest prefix of whole clusters of text that takes at most `columns`
// columns of the screen and `bytes` bytes (platform/isam/field_text.cpp).
std::size_t fittingPrefix(std::string_view text, std::size_t columns, std::size_t bytes);
// Whether the text fits whole, and its columns.
bool fitsField(std::string_view text, std::size_t columns, std::size_t bytes);
std::size_t columnsOfText(std::string_view text);

// STRING(n): UTF-8 text of at most Columns screen columns, padded with blanks
// on the right to Bytes bytes, no terminator. A character of double width
// counts two columns; the bytes leave room for letters outside ASCII.
template <std::size_t Columns, std::size_t Bytes = 4 * Columns>
struct StringField {
  static_assert(Bytes >= Columns);
  char bytes[Bytes];

  static constexpr std::size_t columns() { return Columns; }
  static constexpr std::size_t capacity() { return Bytes; }
  void clear() { std::memset(bytes, ' ', Bytes); }
  // Keeps the longest prefix of whole characters that fits.
  StringField& operator=(std::string_view text) {
    std::size_t n = fittingPrefix(text, Columns, Bytes);
    std::memcpy(bytes, text.data(), n);
    std::memset(bytes + n, ' ', Bytes - n);
    return *this;
  }
  // The whole field, blanks included.
  std::string_view view() const { return {bytes, Bytes}; }
  // The text without its trailing blanks.
  std::string_view clipped() const {
    std::size_t n = Bytes;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return {bytes, n};
  }
  // The text padded with blanks to its columns, as a screen shows the field.
  std::string str() const {
    std::string text(clipped());
    std::size_t used = columnsOfText(text);
    if (used < Columns) text.append(Columns - used, ' ');
    return text;
  }
  bool blank() const { return clipped().empty(); }
};

// LONG: signed 32-bit integer, least significant byte first.
struct LongField {
  unsigned char bytes[4];

  static constexpr std::size_t size() { return 4; }
  int32_t get() const {
    uint32_t v = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                 uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(v);
  }
  void set(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  }
  operator int32_t() const { return get(); }
  LongField& operator=(int32_t value) { set(value); return *this; }
  void clear() { set(0); }
};

// DECIMAL of three digits in two bytes: sign nibble (0 = positive), hundreds;
// tens, units. Range -999 to 999.
struct DecimalField {
  unsigned char bytes[2];

  static constexpr int kMax = 999;
  static constexpr int kMin = -999;
  static constexpr std::size_t size() { return 2; }
  static int digit(unsigned v) { return v > 9 ? 9 : static_cast<int>(v); }
  int get() const {
    int value = digit(bytes[0] & 0x0F) * 100 + digit(bytes[1] >> 4) * 10 + digit(bytes[1] & 0x0F);
    return (bytes[0] >> 4) != 0 ? -value : value;
  }
  void set(int value) {
    value = std::clamp(value, kMin, kMax);
    unsigned sign = value < 0 ? 0xD : 0x0;
    unsigned m = static_cast<unsigned>(value < 0 ? -value : value);
    bytes[0] = static_cast<unsigned char>(sign << 4 | (m / 100));
    bytes[1] = static_cast<unsigned char>((m / 10 % 10) << 4 | (m % 10));
  }
  operator int() const { return get(); }
  DecimalField& operator=(int value) { set(value); return *this; }
  void clear() { set(0); }
};

// A memo text of up to N columns, kept outside the record. The buffer is
// blank padded like a STRING field; the store keeps it without trailing blanks.
template <std::size_t N>
using MemoField = StringField<N>;

}  // namespace vx::isam
