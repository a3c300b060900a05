// How large the lines of a label are set: as large as they fit in the text
// area, up to kLargestTextSize, and never below kSmallestTextSize, under
// which an address is too small to read. What does not fit at the smallest
// size goes on into the next label instead: a line too long is broken after
// the last word that fits (inside a word only when that alone is too long),
// and the lines past the bottom go on the next label. Nothing is cut, and
// nothing crosses a label's edge.
#pragma once

#include <span>

namespace vx::sheet {

constexpr double kLargestTextSize = 10.0;  // points
constexpr double kSmallestTextSize = 6.0;  // points
constexpr double kTextSizeSteps = 10;      // to a point: sizes are whole tenths, rounded down

struct TextFit {
  double size = kLargestTextSize;
  bool fits = true;  // false: at the smallest size, the text goes on into the next label
};

// widths: each line's width at a size of one point; lineHeight: the line
// pitch at one point; the area's width and height in points.
TextFit fitText(std::span<const double> widths, double lineHeight, double areaWidth, double areaHeight);

// The lines a label's text area holds at a size (at least 1).
int linesThatFit(double size, double lineHeight, double areaHeight);

}  // namespace vx::sheet
