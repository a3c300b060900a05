// What a terminal can show, chosen from its terminfo entry and the
// environment: its colours, and the styles the writer may use.
#pragma once

#include <string_view>

#include "platform/screen/sgr.h"
#include "platform/screen/styles.h"
#include "platform/screen/terminfo.h"

namespace vx::screen {

struct TerminalEnvironment {
  std::string_view term;       // TERM
  std::string_view colorTerm;  // COLORTERM
  std::string_view noColor;    // NO_COLOR
};

// No colour when NO_COLOR has any value, or when the terminal has none: its
// entry gives fewer than eight colours (dumb, vt100), or without an entry its
// name is dumb or one of the monochrome VTs. Otherwise COLORTERM (truecolor,
// 24bit, ...) gives sixteen, then the entry's count decides; without an
// entry the name does (256color, 16color, direct: sixteen; else eight).
ColourMode chooseColourMode(const TerminfoEntry& entry, const TerminalEnvironment& environment);

// The styles whose capability is the plain SGR, which is how the writer sends
// them (several in one sequence); with colour, less those the entry says do
// not mix with colour. An entry that cannot address the cursor (dumb), or
// none at all, tells nothing of the terminal drawn on, which must take the
// ANSI cursor moves that the writer sends regardless: it gets the styles that
// come with those moves since the VT100, bold, underline and reverse.
Styles chooseStyles(const TerminfoEntry& entry, ColourMode mode);

}  // namespace vx::screen
