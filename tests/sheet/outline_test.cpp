// The outline test sheet, rendered by poppler's pdftoppm at 72 dots an inch
// (a dot a point): every label's edges are drawn where the template puts
// them, moved by the offset, within one pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/sheet_renderer.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "tests/data/temp_dir.h"
#include "tests/sheet/pdf_words.h"

namespace vx::sheet {
namespace {

// A grey image, a byte a pixel, from a binary PGM.
struct Image {
  // An image left at these defaults stands for a failed conversion.
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const {
    // Outside the image counts as white paper, so a search near the page's edge may run past it.
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

Image rendered(const std::string& pdf) {
  testing::writeBytes("outline.pdf", pdf);
  Image image;
  // At 72 dots an inch pixel positions compare with points unscaled. -singlefile keeps a page
  // number out of the output's name, which is opened below.
  if (std::system("pdftoppm -r 72 -gray -singlefile outline.pdf outline") != 0) return image;
  std::ifstream in("outline.pgm", std::ios::binary);
  std::string magic;
  int depth = 0;
  in >> magic >> image.width >> image.height >> depth;
  // Exactly one whitespace byte parts the header from the pixels. Left in, it would shift each
  // pixel by one; skipping all whitespace could eat pixels of the same value.
  in.get();
  image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return image;
}

// A thin line half over two pixels greys both a little.
constexpr int kInk = 224;

// The darkest pixel's centre near a position along a row (or a column).
double darkestAlongRow(const Image& image, double x, int row) {
  // Seven pixels are searched: for x = 100.4, columns 97 to 103. On a tie the first stays, so a
  // line centred on 100.0 that greys columns 99 and 100 alike gives 99.5, still within the
  // tolerance of one.
  int best = static_cast<int>(std::floor(x)) - 3;
  for (int c = best; c <= static_cast<int>(std::floor(x)) + 3; ++c) {
    if (image.at(c, row) < image.at(best, row)) best = c;
  }
  // Adding 0.5 turns a pixel's index into its centre. With no ink in reach, -100 is far enough
  // from the expected edges to fail the comparison.
  return image.at(best, row) < kInk ? best + 0.5 : -100;
}
// The same search down a column; here the fixed pixel index comes before the position.
double darkestAlongColumn(const Image& image, int column, double y) {
  int best = static_cast<int>(std::floor(y)) - 3;
  for (int r = best; r <= static_cast<int>(std::floor(y)) + 3; ++r) {
    if (image.at(column, r) < image.at(column, best)) best = r;
  }
  return image.at(column, best) < kInk ? best + 0.5 : -100;
}

std::string outlineSheet(const StockTemplate& stock, Offset offset) {
  std::string pdf;
  SheetOptions options;
  options.offset = offset;
  std::unique_ptr<SheetRenderer> renderer;
  // The renderer hands over its output through this callback, so the pieces are appended in the
  // order they come.
  Status done = SheetRenderer::open(stock, options, [&](std::string_view bytes) {
    pdf.append(bytes);
    return Status::ok();
  }, &renderer);
  // Each step runs only if the one before succeeded, so the status checked at the end is that of
  // the first failure. finish comes last, after the page's content.
  if (done.isOk()) done = renderer->addOutlineSheet();
  if (done.isOk()) done = renderer->finish();
  EXPECT_TRUE(done.isOk()) << done.text();
  return pdf;
}

// Offsets are in millimetres here and become points in the test, the unit of the template's boxes.
struct OutlineCase {
  const char* stock;
  double offsetXmm, offsetYmm;
};

// The leading :: picks gtest's namespace; plain testing means vx::testing here.
class OutlineSheet : public ::testing::TestWithParam<OutlineCase> {
 protected:
  testing::TempDir dir_;
};

TEST_P(OutlineSheet, EveryLabelIsOutlinedWhereTheTemplateSays) {
  const StockCatalogue catalogue;
  const StockTemplate* stock = nullptr;
  ASSERT_TRUE(catalogue.find(GetParam().stock, &stock).isOk());
  const Offset offset{GetParam().offsetXmm * kPointsPerMillimetre, GetParam().offsetYmm * kPointsPerMillimetre};
  const Image image = rendered(outlineSheet(*stock, offset));
  // A part of a pixel widens the image by a whole one: 595.28 points give 596. Taking off 0.01
  // first keeps a rounding error just above a whole number from asking for one more. A failed
  // conversion has width 0 and stops here.
  ASSERT_EQ(image.width, static_cast<int>(std::ceil(stock->pageWidth - 0.01)));
  int label = 0;
  for (const Rect& box : stock->labelBoxes()) {
    ++label;
    const double left = box.x + offset.x, top = box.y + offset.y;
    const double right = left + box.width, bottom = top + box.height;
    // Side edges are measured halfway down, away from the corners, where the top or bottom line
    // would darken the whole search range.
    const int middleRow = static_cast<int>(top + box.height / 2);
    const int middleColumn = static_cast<int>(left + box.width / 4);  // clear of the number
    EXPECT_NEAR(darkestAlongRow(image, left, middleRow), left, 1.0) << "left edge of label " << label;
    EXPECT_NEAR(darkestAlongRow(image, right, middleRow), right, 1.0) << "right edge of label " << label;
    EXPECT_NEAR(darkestAlongColumn(image, middleColumn, top), top, 1.0) << "top edge of label " << label;
    EXPECT_NEAR(darkestAlongColumn(image, middleColumn, bottom), bottom, 1.0) << "bottom edge of label " << label;
    // A box filled with ink could pass the edge checks, so a point a quarter of the way in must be
    // nearly white.
    EXPECT_GT(image.at(static_cast<int>(left + box.width / 4), static_cast<int>(top + box.height / 4)), 200)
        << "label " << label << " is empty inside";
  }
}

// The shifted cases move the sheet both ways on each axis.
INSTANTIATE_TEST_SUITE_P(Stocks, OutlineSheet,
                         ::testing::Values(OutlineCase{"5160", 0, 0}, OutlineCase{"5160", 1.5, -1},
                                           OutlineCase{"L7160", 0, 0}, OutlineCase{"L7163", -2, 2},
                                           OutlineCase{"5388", 0, 0}));

// The number of each label stands inside it.
TEST(OutlineNumbers, EachLabelCarriesItsNumber) {
  testing::TempDir dir;
  const StockCatalogue catalogue;
  const StockTemplate* stock = nullptr;
  ASSERT_TRUE(catalogue.find("L7160", &stock).isOk());
  const std::vector<testing::PdfPage> pages = testing::pdfWords(outlineSheet(*stock, {}));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<Rect> boxes = stock->labelBoxes();
  // As many words as labels: the sheet prints no text besides the numbers.
  ASSERT_EQ(pages[0].words.size(), boxes.size());
  for (const testing::PdfWord& word : pages[0].words) {
    // Labels count from 1 and boxes from 0. The range is asserted before indexing; a negative
    // number turns into a huge size_t and fails the upper bound.
    const size_t n = static_cast<size_t>(std::stoi(word.text));
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, boxes.size());
    const Rect& box = boxes[n - 1];
    EXPECT_TRUE(word.xMin > box.x && word.xMax < box.x + box.width && word.yMin > box.y &&
                word.yMax < box.y + box.height)
        << "number " << n;
  }
}

}  // namespace
}  // namespace vx::sheet
