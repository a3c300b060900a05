// How large the lines of a label are set: as large as they fit in the text
// area, up to kLargestTextSize, and never below kSmallestTextSize. Below
// that the text would be too small to read on a letter; what does not fit
// at the smallest size goes on into the next label instead (a long line
// broken where it meets the edge, the lines past the bottom on the next
// label), so that nothing is cut and nothing crosses a label's edge.
#pragma once

#include <span>

namespace vx::sheet {

constexpr double kLargestTextSize = 10.0;  // points
constexpr double kSmallestTextSize = 6.0;  // points
constexpr double kTextSizeStep = 0.1;      // sizes are whole tenths of a point, rounded down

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
