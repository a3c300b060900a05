// A sheet stock: the page, the shape of its labels (or cards) and where they
// stand on the page. Lengths are PostScript points (1/72 inch) throughout,
// with the origin at the top left corner of the page and y growing down.
//
// A template has one label shape and one or more layouts; each layout is a
// grid of nx by ny labels, the first at (x0, y0), the next ones dx to the
// right and dy down. The labels of a sheet are numbered from 1 in reading
// order of their top left corners: top row first, left to right.
#pragma once

#include <string>
#include <vector>

namespace vx::sheet {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

enum class LabelShape { kRectangle, kRound, kEllipse, kCd };

struct Layout {
  int nx = 1;
  int ny = 1;
  double x0 = 0;
  double y0 = 0;
  double dx = 0;
  double dy = 0;
};

struct StockTemplate {
  std::string brand;        // "Avery"
  std::string part;         // "5160"
  std::string description;  // "Address Labels"
  std::string paper;        // the paper size's name ("US-Letter", "A4", "Other")
  double pageWidth = 0;
  double pageHeight = 0;
  LabelShape shape = LabelShape::kRectangle;
  double labelWidth = 0;   // the bounding box of one label
  double labelHeight = 0;
  double round = 0;        // corner radius of a rectangle
  double hole = 0;         // radius of a CD label's hole
  double margin = 0;       // the markup margin: no text nearer the edge than this
  std::vector<Layout> layouts;

  std::string name() const { return brand.empty() ? part : brand + " " + part; }
  int labelsPerSheet() const;
  // The bounding box of every label of a sheet, label 1 first.
  std::vector<Rect> labelBoxes() const;
  // Where text may go in a label whose bounding box is at (0, 0): inside the
  // markup margin, and for a round label inside the circle (and above the hole).
  Rect textArea() const;
};

}  // namespace vx::sheet
