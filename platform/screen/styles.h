// The video attributes a terminal may offer besides colour, and sets of them.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vx::screen {

// Each style is the SGR parameter that turns it on.
enum class Style : uint8_t { kBold = 1, kDim = 2, kUnderline = 4, kReverse = 7 };

// In the order their parameters go into one SGR sequence.
inline constexpr Style kEveryStyle[] = {Style::kBold, Style::kDim, Style::kUnderline, Style::kReverse};

class Styles {
 public:
  constexpr Styles() = default;
  constexpr Styles(std::initializer_list<Style> styles) {
    for (Style style : styles) bits_ |= bit(style);
  }
  static constexpr Styles all() { return {Style::kBold, Style::kDim, Style::kUnderline, Style::kReverse}; }

  constexpr bool has(Style style) const { return (bits_ & bit(style)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void add(Style style) { bits_ |= bit(style); }
  constexpr void remove(Style style) { bits_ &= static_cast<uint8_t>(~bit(style)); }
  constexpr Styles without(Styles other) const { return fromBits(bits_ & static_cast<uint8_t>(~other.bits_)); }
  constexpr Styles operator&(Styles other) const { return fromBits(bits_ & other.bits_); }
  friend constexpr bool operator==(Styles, Styles) = default;

 private:
  static constexpr uint8_t bit(Style style) { return static_cast<uint8_t>(1u << static_cast<int>(style)); }
  static constexpr Styles fromBits(uint8_t bits) {
    Styles out;
    out.bits_ = bits;
    return out;
  }
  uint8_t bits_ = 0;
};

// What a VT100 has, and so every terminal that takes its cursor moves.
inline constexpr Styles kVt100Styles{Style::kBold, Style::kUnderline, Style::kReverse};

}  // namespace vx::screen
