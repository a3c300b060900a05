// The sixteen colours of an attribute byte, and what the terminal layer must
// know of each to show it with fewer colours or none.
#pragma once

#include <cstdint>

namespace vx::screen::dos {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kWhite = 15;

constexpr int foregroundOf(uint8_t attr) { return attr & 0x0F; }
// Bit 7 makes a bright background (8..15), never blinking text.
constexpr int backgroundOf(uint8_t attr) { return attr >> 4; }

constexpr bool isBright(int colour) { return colour >= 8; }
// The colour without its intensity bit: what is left of it among eight.
constexpr int baseOf(int colour) { return colour & 7; }

// Darker than green (by luma): black, blue, red, magenta and dark grey.
constexpr bool isDark(int colour) {
  return colour == kBlack || colour == kBlue || colour == kRed || colour == kMagenta || colour == kDarkGrey;
}
// Any colour but black, the greys and white.
constexpr bool hasHue(int colour) {
  return colour != kBlack && colour != kGrey && colour != kDarkGrey && colour != kWhite;
}

// The ANSI colour index of a DOS colour: bits 0 (blue) and 2 (red) swap.
constexpr int ansiIndex(int colour) {
  return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace vx::screen::dos
