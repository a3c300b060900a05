// Labels printed on sheet stock as one PDF by several renderers at once:
// cairo makes a PDF page by page on one thread, and drawing the glyphs of
// the sheets is nearly all of the time a print takes. The labels are
// gathered into runs of whole sheets here (where each label falls is known
// from its text alone), each run is drawn by a SheetRenderer of its own on
// a worker thread, and the runs' PDFs are joined in order (pdf_joiner.h).
// Only the sink is called from the thread that adds the labels, and only a
// few runs are held at a time, so memory stays the same however many labels
// there are.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/report/sheet/pdf_joiner.h"
#include "platform/report/sheet/sheet_renderer.h"

namespace vx::sheet {

class SheetPrinter final : public LabelPrinter {
 public:
  // Fails as SheetRenderer::open does. A failure of the sink, or of a run,
  // is said by the addLabel after the run is joined, or by finish.
  static Status open(const StockTemplate& stock, const SheetOptions& options, PdfSink sink,
                     std::unique_ptr<SheetPrinter>* printer);
  // Stops the workers; what is not finished goes nowhere.
  ~SheetPrinter() override;
  SheetPrinter(const SheetPrinter&) = delete;
  SheetPrinter& operator=(const SheetPrinter&) = delete;

  Status addLabel(std::span<const std::string_view> lines) override;
  // Waits for the runs, and ends the PDF.
  Status finish();

  int labels() const { return labels_; }
  int sheets() const;

 private:
  struct Run {
    int startAt = 1;
    std::vector<std::string> lines;
    std::vector<size_t> ends;  // label i's lines end before ends[i]
    std::string pdf;
    Status status = Status::ok();
    bool taken = false;
    bool done = false;
  };

  SheetPrinter(const StockTemplate& stock, const SheetOptions& options, PdfSink sink);
  void work();
  static void draw(const StockTemplate& stock, const SheetOptions& options, Run* run);
  Status dispatch();
  Status joinDone(size_t keepAtMost);

  StockTemplate stock_;
  SheetOptions options_;
  PdfJoiner joiner_;
  std::unique_ptr<SheetRenderer> measurer_;  // where the labels fall; draws nothing
  const int sheetsPerRun_;
  const int perSheet_;
  long long boxes_ = 0;  // from the first sheet's first label, the blank ones too
  long long runFirstBox_ = 0;  // where the open run starts
  int labels_ = 0;
  std::unique_ptr<Run> open_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Run>> runs_;  // dispatched, in order; the front is joined next
  bool stopping_ = false;
  bool finished_ = false;
  Status status_ = Status::ok();
  std::vector<std::thread> workers_;
};

}  // namespace vx::sheet
