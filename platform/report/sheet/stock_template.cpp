#include "platform/report/sheet/stock_template.h"

#include <algorithm>
#include <cmath>

namespace vx::sheet {

int StockTemplate::labelsPerSheet() const {
  int count = 0;
  for (const Layout& layout : layouts) count += layout.nx * layout.ny;
  return count;
}

std::vector<Rect> StockTemplate::labelBoxes() const {
  std::vector<Rect> boxes;
  boxes.reserve(static_cast<size_t>(labelsPerSheet()));
  for (const Layout& layout : layouts) {
    for (int row = 0; row < layout.ny; ++row) {
      for (int column = 0; column < layout.nx; ++column) {
        boxes.push_back({layout.x0 + column * layout.dx, layout.y0 + row * layout.dy, labelWidth, labelHeight});
      }
    }
  }
  // Several layouts interleave: number by the corners, row by row. Corners
  // within a hundredth of a point count as one row or column.
  constexpr double kSame = 0.01;
  std::stable_sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) {
    if (std::abs(a.y - b.y) > kSame) return a.y < b.y;
    return a.x < b.x - kSame;
  });
  return boxes;
}

Rect StockTemplate::textArea() const {
  Rect area{0, 0, labelWidth, labelHeight};
  if (shape == LabelShape::kRound || shape == LabelShape::kEllipse) {
    // The largest rectangle of the same proportions inside the ellipse.
    const double w = labelWidth / std::sqrt(2.0);
    const double h = labelHeight / std::sqrt(2.0);
    area = {(labelWidth - w) / 2, (labelHeight - h) / 2, w, h};
  } else if (shape == LabelShape::kCd) {
    // Above the hole: from the chord at half the radius's width down to the hole.
    const double r = std::min(labelWidth, labelHeight) / 2;
    const double cx = labelWidth / 2;
    const double cy = labelHeight / 2;
    const double top = cy - r * std::sqrt(3.0) / 2;
    area = {cx - r / 2, top, r, std::max(0.0, cy - hole - top)};
  }
  area.x += margin;
  area.y += margin;
  area.width = std::max(0.0, area.width - 2 * margin);
  area.height = std::max(0.0, area.height - 2 * margin);
  return area;
}

}  // namespace vx::sheet
