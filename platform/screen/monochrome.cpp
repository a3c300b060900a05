/*
 * Replaces the colours of an attribute by text styles: ground and foreground are judged
 * separately, so reverse and underline can join either bold or dim.
 */
#include "platform/screen/monochrome.h"

#include "platform/screen/dos_colours.h"

namespace vx::screen {

Styles monochromeStyles(uint8_t attr) {
  Styles styles;
  if (hidesText(attr)) return styles;
  int fg = dos::foregroundOf(attr);
  int bg = dos::backgroundOf(attr);
  bool darkGround = dos::isDark(bg);
  if (darkGround && !dos::isDark(fg)) styles.add(Style::kReverse);
  // Tested before brightness, so that dark grey is dimmed and never bold.
  if (fg == dos::kDarkGrey) {
    styles.add(Style::kDim);
  } else if (dos::isBright(fg)) {
    styles.add(Style::kBold);
  }
  bool redGround = darkGround && (bg == dos::kRed || bg == dos::kMagenta);
  if (dos::hasHue(fg) || redGround) styles.add(Style::kUnderline);
  return styles;
}

// Masking the full result keeps both functions agreed on which grounds are reversed.
Styles monochromeBlankStyles(uint8_t attr) { return monochromeStyles(attr) & Styles{Style::kReverse}; }

bool hidesText(uint8_t attr) { return dos::foregroundOf(attr) == dos::backgroundOf(attr); }

}  // namespace vx::screen
