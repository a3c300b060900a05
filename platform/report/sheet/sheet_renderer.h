// Labels and cards printed as PDF on sheet stock: each label of the sheet,
// in the order of its number, holds the lines given to it, set from the top
// left of its text area in the monospaced font, as large as they fit (see
// text_fit.h). A new sheet starts when one is full. The PDF goes to a sink
// as it is made, so that memory stays the same however many labels there
// are.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/sheet/monospace_font.h"
#include "platform/report/sheet/stock_settings.h"
#include "platform/report/sheet/stock_template.h"
#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

// Takes the bytes of the PDF in order; a failure stops the printing.
using PdfSink = std::function<Status(std::string_view bytes)>;

struct SheetOptions {
  int startAt = 1;  // the first label used on the first sheet: labels 1 to startAt - 1 stay blank
  Offset offset;    // moves everything printed
  std::string title;                         // the PDF's title ("Vexlor: business labels")
  std::string fontFamily = kDefaultFontFamily;
  int sheetsPerRun = 100;  // SheetPrinter: the sheets one thread draws together
};

// Takes the labels of a print on sheet stock, one by one: the next label,
// its lines top to bottom (UTF-8, without line ends).
class LabelPrinter {
 public:
  virtual ~LabelPrinter() = default;
  virtual Status addLabel(std::span<const std::string_view> lines) = 0;
};

class SheetRenderer final : public LabelPrinter {
 public:
  // Fails for a start position that is not on the sheet, a stock that has
  // no labels, or no font.
  static Status open(const StockTemplate& stock, const SheetOptions& options, PdfSink sink,
                     std::unique_ptr<SheetRenderer>* renderer);
  ~SheetRenderer();
  SheetRenderer(const SheetRenderer&) = delete;
  SheetRenderer& operator=(const SheetRenderer&) = delete;

  Status addLabel(std::span<const std::string_view> lines) override;
  // The labels' boxes the lines take: 1, or more for text that does not fit
  // at the smallest size. Draws nothing.
  int boxesFor(std::span<const std::string_view> lines);
  // A sheet of outlines: every label's edge where the template puts it, and
  // its number inside, for checking how a printer lines up with the stock.
  Status addOutlineSheet();
  // Ends the last sheet and the PDF; nothing is added after it.
  Status finish();

  int labels() const { return labels_; }  // the labels printed so far
  int sheets() const { return sheets_; }  // the sheets begun so far

 private:
  SheetRenderer(const StockTemplate& stock, const SheetOptions& options, PdfSink sink);
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
  Status nextPosition(Rect* box);
  void measure(std::span<const std::string_view> lines);
  void drawLines(const Rect& area, std::span<const std::string_view> lines, double size);
  Status overflow(std::span<const std::string_view> lines);
  std::vector<std::string> overflowPieces(std::span<const std::string_view> lines);
  size_t linesPerBox() const;
  void drawOutline(const Rect& box);
  void showGlyphs();
  Status state();
  Status flush();

  StockTemplate stock_;
  SheetOptions options_;
  PdfSink sink_;
  std::unique_ptr<MonospaceFont> font_;
  std::vector<Rect> boxes_;
  Rect textArea_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::string pending_;  // PDF bytes not yet given to the sink
  Status sinkStatus_ = Status::ok();
  size_t position_ = 0;  // the box of the next label on the sheet under way
  bool pageUsed_ = false;
  bool finished_ = false;
  int labels_ = 0;
  int sheets_ = 0;
  // Reused for every label.
  struct PlainLine {
    size_t first;  // into glyphs_
    size_t count;
  };
  std::vector<double> widths_;
  std::vector<int> plainLine_;  // per line: index into plainLines_, or -1 when pango sets it
  std::vector<PlainLine> plainLines_;
  std::vector<MonospaceFont::PlainGlyph> glyphs_;
  std::vector<cairo_glyph_t> placed_;  // drawn, not yet shown: all of placedSize_
  double placedSize_ = 0;
};

}  // namespace vx::sheet
