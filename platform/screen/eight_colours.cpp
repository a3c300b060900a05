/*
 * Reduces both halves of an attribute to eight ANSI colours, then has keepReadable separate pairs
 * that the reduction made equal.
 */
#include "platform/screen/eight_colours.h"

#include "platform/screen/dos_colours.h"

namespace vx::screen {
namespace {

void keepReadable(EightColours& out, int fg, int bg) {
  if (dos::isDark(dos::baseOf(bg))) {
    out.fg = dos::ansiIndex(dos::kGrey);
    if (fg == dos::kDarkGrey) out.bold = false;
  } else {
    out.fg = dos::ansiIndex(dos::kBlack);
    out.bold = false;
  }
}

}  // namespace

EightColours eightColoursFor(uint8_t attr, bool boldOffered) {
  int fg = dos::foregroundOf(attr);
  int bg = dos::backgroundOf(attr);
  EightColours out;
  out.fg = dos::ansiIndex(dos::baseOf(fg));
  out.bg = dos::ansiIndex(dos::baseOf(bg));
  out.bold = dos::isBright(fg) && boldOffered;
  // Attribute 0x19: foreground 9 and background 1 both become ANSI 4, so the text turns to 7 and
  // keeps any bold.
  if (out.fg == out.bg && fg != bg) keepReadable(out, fg, bg);
  return out;
}

}  // namespace vx::screen
