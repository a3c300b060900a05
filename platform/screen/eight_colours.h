// How an attribute byte looks on a terminal of eight colours. The ground is
// its base colour (a bright ground loses its intensity); the foreground is
// its base colour, made bold when bright, as most such terminals brighten
// bold text (bold black is their dark grey).
//
// A pair that can be read in sixteen colours stays readable: when both fall
// to one colour (white on grey, yellow on brown, light blue on blue), the
// text becomes black on a light ground and grey on a dark one. Black loses
// its bold, which would brighten it to the dark grey of disabled text; so
// does dark grey on black. Text in its own ground's colour stays hidden.
#pragma once

#include <cstdint>

namespace vx::screen {

struct EightColours {
  int fg = 7;  // ANSI colour indices 0..7
  int bg = 0;
  bool bold = false;
  friend bool operator==(const EightColours&, const EightColours&) = default;
};

// boldOffered: the terminal can show bold text in colour.
EightColours eightColoursFor(uint8_t attr, bool boldOffered);

}  // namespace vx::screen
