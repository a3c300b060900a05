/*
 * Picks the text size for a label from its line count and widest line, and counts the lines an
 * area holds at a size.
 */
#include "platform/report/sheet/text_fit.h"

#include <algorithm>
#include <cmath>

namespace vx::sheet {

TextFit fitText(std::span<const double> widths, double lineHeight, double areaWidth, double areaHeight) {
  double size = kLargestTextSize;
  if (!widths.empty()) size = std::min(size, areaHeight / (static_cast<double>(widths.size()) * lineHeight));
  const double widest = widths.empty() ? 0.0 : *std::max_element(widths.begin(), widths.end());
  if (widest > 0) size = std::min(size, areaWidth / widest);
  // Four lines at a pitch of 1.2 in an area 40 high give 40 / 4.8 = 8.33, so 8.3; rounding up
  // could overflow the area.
  size = std::floor(size * kTextSizeSteps) / kTextSizeSteps;
  if (size >= kSmallestTextSize) return {size, true};
  return {kSmallestTextSize, false};
}

int linesThatFit(double size, double lineHeight, double areaHeight) {
  return std::max(1, static_cast<int>(std::floor(areaHeight / (size * lineHeight))));
}

}  // namespace vx::sheet
