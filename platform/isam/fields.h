// Field types of a fixed record layout. Each is a plain byte array (alignment 1),
// so a record struct made of them has exactly the stored layout without packing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vx::isam {

// STRING(n): text padded with blanks on the right, no terminator.
template <std::size_t N>
struct StringField {
  char bytes[N];

  static constexpr std::size_t size() { return N; }
  void clear() { std::memset(bytes, ' ', N); }
  StringField& operator=(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::memcpy(bytes, text.data(), n);
    std::memset(bytes + n, ' ', N - n);
    return *this;
  }
  // The whole field, blanks included.
  std::string_view view() const { return {bytes, N}; }
  // The text without its trailing blanks.
  std::string_view clipped() const {
    std::size_t n = N;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return {bytes, n};
  }
  std::string str() const { return std::string(view()); }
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

// A memo text of up to N characters, kept outside the record. The buffer is
// blank padded like a STRING field; the store keeps it without trailing blanks.
template <std::size_t N>
using MemoField = StringField<N>;

}  // namespace vx::isam
