// An output that prints a label or card report on sheet stock: it takes
// the report's text, turns it into labels (sheet_feed.h), draws them as a
// PDF (sheet/sheet_printer.h) and hands the PDF to another output, a print
// queue or a file, as it is made. Private to the report platform, as
// output.h is.
#pragma once

#include <memory>

#include "platform/report/output.h"
#include "platform/report/sheet/sheet_printer.h"
#include "platform/report/sheet_feed.h"

namespace vx::report {

class SheetOutput final : public Output {
 public:
  // Fails for a start position off the sheet or a missing font; the PDF
  // output is then closed unused.
  static Status open(const SheetText& text, std::string_view printerType, const sheet::StockTemplate& stock,
                     const sheet::SheetOptions& options, std::unique_ptr<Output> pdf,
                     std::unique_ptr<Output>* output);
  ~SheetOutput() override;

  Status write(std::string_view bytes) override;
  // Prints what is under way, ends the PDF and closes the PDF's output; a
  // PDF that fails on the way is abandoned instead.
  Status close() override;
  // Abandons the PDF's output: a queue's job is cancelled, a file keeps the
  // PDF as far as it was written.
  void abandon(std::string_view unwritten = {}) override;

  int labels() const { return renderer_->labels(); }
  int sheets() const { return renderer_->sheets(); }

 private:
  explicit SheetOutput(std::unique_ptr<Output> pdf) : pdf_(std::move(pdf)) {}

  std::unique_ptr<Output> pdf_;
  std::unique_ptr<sheet::SheetPrinter> renderer_;
  std::unique_ptr<SheetFeed> feed_;
  bool closed_ = false;
};

}  // namespace vx::report
