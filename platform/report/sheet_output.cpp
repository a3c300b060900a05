/*
 * Chains the report text through a SheetFeed and a SheetPrinter into another output that receives
 * the PDF bytes. closed_ marks the end of that output: it is closed or abandoned once, whichever
 * comes first.
 */
#include "platform/report/sheet_output.h"

namespace vx::report {

Status SheetOutput::open(const SheetText& text, std::string_view printerType, const sheet::StockTemplate& stock,
                         const sheet::SheetOptions& options, std::unique_ptr<Output> pdf,
                         std::unique_ptr<Output>* output) {
  std::unique_ptr<SheetOutput> sheets(new SheetOutput(std::move(pdf)));
  // The callback keeps this plain pointer; it stays valid because pdf_ is owned by the same object
  // and is destroyed after renderer_.
  Output* destination = sheets->pdf_.get();
  Status opened = sheet::SheetPrinter::open(
      stock, options, [destination](std::string_view bytes) { return destination->write(bytes); },
      &sheets->renderer_);
  if (!opened.isOk()) {
    (void)sheets->pdf_->close();
    // Keeps the destructor from abandoning an output that was just closed.
    sheets->closed_ = true;
    return opened;
  }
  sheets->feed_ = std::make_unique<SheetFeed>(text, printerType, *sheets->renderer_);
  *output = std::move(sheets);
  return Status::ok();
}

SheetOutput::~SheetOutput() { abandon(); }

Status SheetOutput::write(std::string_view bytes) {
  if (closed_) return Status::failure("The sheet output is closed");
  return feed_->write(bytes);
}

// A PDF that could not be made whole is not delivered: a queue's job is
// cancelled rather than printed in part.
Status SheetOutput::close() {
  if (closed_) return Status::ok();
  Status fed = feed_->finish();
  Status finished = fed.isOk() ? renderer_->finish() : fed;
  if (!finished.isOk()) {
    abandon();
    return finished;
  }
  // Set before the close, so that a failing close is not followed by an abandon from the
  // destructor.
  closed_ = true;
  return pdf_->close();
}

void SheetOutput::abandon(std::string_view) {
  if (closed_) return;
  closed_ = true;
  pdf_->abandon();
}

}  // namespace vx::report
