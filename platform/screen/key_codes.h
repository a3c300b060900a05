// Key codes of the runtime. A printable ASCII character is its own code
// (32..126), any other character its code point above kCharacterBase; every
// other key has a code from 256 to 4999. The codes the procedures test are fixed.
#pragma once

namespace vx::screen {

constexpr int kNoKey = 0;

constexpr int kEsc = 256;
constexpr int kEnter = 257;
constexpr int kBackspace = 258;
constexpr int kTab = 259;
constexpr int kShiftTab = 260;
constexpr int kHome = 261;
constexpr int kUp = 262;
constexpr int kPgUp = 263;
constexpr int kLeft = 264;
constexpr int kRight = 266;
constexpr int kEnd = 267;
constexpr int kDown = 268;
constexpr int kPgDn = 270;
constexpr int kIns = 271;
constexpr int kDel = 272;

constexpr int kCtrlHome = 283;
constexpr int kCtrlPgUp = 284;
constexpr int kCtrlLeft = 285;
constexpr int kCtrlRight = 286;
constexpr int kCtrlEnd = 287;
constexpr int kCtrlPgDn = 288;

constexpr int kF1 = 301;  // kF1 .. kF1 + 11
constexpr int kShiftF1 = 321;
constexpr int kCtrlF1 = 341;
constexpr int kAltF1 = 361;

constexpr int kCtrlA = 513;  // kCtrlA .. kCtrlA + 25 (Ctrl-A .. Ctrl-Z, where no other key uses the byte)
constexpr int kAltA = 1025;  // kAltA .. kAltA + 25
constexpr int kAlt0 = 1057;  // kAlt0 .. kAlt0 + 9

// Mouse: the terminal keeps the cell of the last mouse event.
constexpr int kMouseLeft = 4001;
constexpr int kMouseSelect = 4002;  // double click (the selection code)
constexpr int kMouseRight = 4003;
constexpr int kMouseRelease = 4004;
constexpr int kWheelUp = 4005;
constexpr int kWheelDown = 4006;

constexpr int kResize = 4100;  // the terminal changed size: redraw
// No key came within the pause the runtime was asked to notice (Runtime::notePause).
constexpr int kPause = 4101;

// A typed code point that is no character to keep (a C1 control, a
// noncharacter): an entry refuses it with a beep instead of losing it unnoticed.
constexpr int kUnmappableCharacter = 4200;

constexpr int kCharacterBase = 0x01000000;

constexpr bool isCharacter(int code) {
  if (code >= 32 && code < 127) return true;
  if (code < kCharacterBase + 0xA0 || code > kCharacterBase + 0x10FFFF) return false;
  const int point = code - kCharacterBase;
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  const bool nonCharacter = (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
  return !surrogate && !nonCharacter;
}
// The key of a typed code point, and the code point of a character key.
constexpr int characterKey(char32_t c) {
  return c >= 32 && c < 127 ? static_cast<int>(c) : kCharacterBase + static_cast<int>(c);
}
constexpr char32_t characterOf(int code) {
  return static_cast<char32_t>(code >= kCharacterBase ? code - kCharacterBase : code);
}
constexpr int altLetter(char c) { return kAltA + ((c | 0x20) - 'a'); }

}  // namespace vx::screen
