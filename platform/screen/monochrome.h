// How an attribute byte looks on a terminal without colour. The windows are
// dark text on light grounds, so they are the terminal's plain text, and what
// the colours set apart is told by the styles:
//
//   reverse    light text on a dark ground (black, blue, red, magenta, dark
//              grey): the highlighted entry or row, the focused entry, title
//              bars, buttons
//   bold       a bright foreground (not dark grey): the highlights' white
//              text, hot letters
//   dim        a dark grey foreground: the disabled controls
//   underline  a colour the others lose: a foreground with a hue (hot letters
//              among black text, prompts, headings, entries), or a dark ground
//              with red in it (the focused button among the blue ones)
//
// A blank shows only reverse: there is no text to embolden or underline.
#pragma once

#include <cstdint>

#include "platform/screen/styles.h"

namespace vx::screen {

// The styles of a cell showing a character other than a blank.
Styles monochromeStyles(uint8_t attr);
// The styles of a blank cell.
Styles monochromeBlankStyles(uint8_t attr);

// Text in its own ground's colour cannot be read in colour either; without
// colour it is shown as blanks, so that hidden text stays hidden.
bool hidesText(uint8_t attr);

}  // namespace vx::screen
