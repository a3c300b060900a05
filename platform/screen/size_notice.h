// What a terminal too small for the screen shows instead of it.
#pragma once

#include <string>

#include "platform/screen/cell_screen.h"
#include "platform/screen/terminal.h"

namespace vx::screen {

constexpr uint8_t kNoticeAttr = 0x07;

std::string sizeNoticeText(TermSize have, TermSize need);

// A screen of the terminal's size with the notice word-wrapped and centred;
// as much of it as fits.
CellScreen sizeNotice(TermSize have, TermSize need);

}  // namespace vx::screen
