// Key codes of the runtime. Characters are their CP437 byte (32..255); every
// other key has a code of 256 or more. The codes the procedures test are fixed.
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

// A typed character that code page 437 cannot hold (or holds only as a control
// byte): an entry refuses it with a beep instead of losing it unnoticed.
constexpr int kUnmappableCharacter = 4200;

constexpr bool isCharacter(int code) { return code >= 32 && code <= 255; }
constexpr int altLetter(char c) { return kAltA + ((c | 0x20) - 'a'); }

}  // namespace vx::screen
