/*
 * Prints bands as lines of text, gathers the bytes in unsent_ and hands them to the open output in
 * large pieces. printBand starts a page when none is open, prints the band and ends the page when
 * the band asks for it or the page is full; header, band and footer all go through printLines.
 * open has to succeed before printBand, and close or abandon ends the report. A failure leaves its
 * reason in error_, and failed also records whether a wait was stopped.
 */
#include "platform/report/report.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/report/band_line.h"
#include "platform/report/named_output.h"
#include "platform/report/output.h"
#include "platform/report/sheet_output.h"

namespace vx::report {
namespace {

constexpr const char* kJobTitle = "Vexlor report";

// The line counter is the original 8-bit one: it shows 0 to 255 and goes on
// from 0 past 255; the page length counts on.
constexpr int kLineCounterModulus = 256;
constexpr size_t kSendAt = 64 * 1024;  // bytes gathered before they go to the output

}  // namespace

// A report has a handful of bands: a look along a short list finds a
// band's plan faster than a tree would, and that is done for every band
// printed.
struct Report::Layout {
  explicit Layout(const ReportDefinition& definition) {
    for (const Band& band : definition.bands) plans.emplace_back(&band, BandPlan(band));
    for (const Band* band : {definition.pageHeader, definition.pageFooter}) {
      if (band) plans.emplace_back(band, BandPlan(*band));
    }
    // of finds the footer only once its plan is in the list, so this has to follow the loops.
    footerLines = definition.pageFooter ? of(*definition.pageFooter).paperLines() : 0;
  }
  const BandPlan& of(const Band& band) const {
    // Bands are matched by address, not by content, so the definition's bands must stay where they
    // are for as long as the report prints.
    for (const auto& [planned, plan] : plans) {
      if (planned == &band) return plan;
    }
    throw std::logic_error("a band of another report");
  }

  std::vector<std::pair<const Band*, BandPlan>> plans;
  int footerLines = 0;  // the paper lines of the page footer
  LineWriter writer;
};

Report::Report(const ReportDefinition& definition)
    : definition_(definition), layout_(std::make_unique<Layout>(definition)) {}

Report::~Report() { abandon(); }

void Report::bind(std::vector<FieldText> fields) { fields_ = std::move(fields); }

void Report::whileWaiting(OutputWait::StopAsked stopAsked) { wait_.setStopAsked(std::move(stopAsked)); }

void Report::refuseWritingInto(FileRefusal refusal) { refusal_ = std::move(refusal); }

void Report::printOnSheet(std::optional<SheetPrint> sheet) { sheet_ = std::move(sheet); }

bool Report::isOpen() const { return output_ != nullptr; }

bool Report::open(std::string_view outputName) {
  if (output_) {
    error_ = "The report is already open";
    return false;
  }
  error_.clear();
  stopped_ = false;
  unsent_.clear();
  pageOpen_ = false;
  page_ = 0;
  line_ = 0;
  linesOnPage_ = 0;
  const OutputSetting text{wait_, refusal_, kJobTitle, false, {}};
  Status opened = sheet_ ? openSheetOutput(outputName) : openNamedOutput(outputName, text, &output_);
  if (!opened.isOk()) {
    output_.reset();
    return failed(opened);
  }
  return true;
}

// The PDF's destination is opened first and moved into the SheetOutput, which becomes output_; the
// report then writes its text there as to any other output.
Status Report::openSheetOutput(std::string_view outputName) {
  const OutputSetting setting{wait_, refusal_, sheet_->options.title, true, sheet_->pdfPorts};
  std::unique_ptr<Output> pdf;
  Status opened = openNamedOutput(outputName, setting, &pdf);
  if (!opened.isOk()) return opened;
  return SheetOutput::open(sheet_->text, definition_.printerType, sheet_->stock, sheet_->options, std::move(pdf),
                           &output_);
}

bool Report::printBand(int n) {
  if (!output_) {
    error_ = "The report is not open";
    return false;
  }
  if (n < 1 || static_cast<size_t>(n) > definition_.bands.size()) {
    error_ = "The report has no band " + std::to_string(n);
    return false;
  }
  const Band& band = definition_.bands[static_cast<size_t>(n - 1)];
  if (!pageOpen_ && !startPage()) return false;
  if (!printLines(band)) return false;
  // With a pageLength of 18 and a footer of 2 lines the page ends once 16 lines are on it. The
  // test comes after the whole band, so a band is not split between pages.
  const bool pageFull = definition_.pageLength > 0 && linesOnPage_ + layout_->footerLines >= definition_.pageLength;
  return (band.newPageAfter || pageFull) ? endPage() : true;
}

bool Report::close() {
  if (!output_) return true;
  bool ended = (!pageOpen_ || endPage()) && flush();
  if (!ended && stopped_) {
    unsent_.clear();  // a wait was stopped: nothing more
    abandon();
    return false;
  }
  // Keeps an error of the footer or the flush so that a failure of the close can be joined to it
  // with "; ". After a good end it is empty, which drops a message left by an earlier printBand.
  std::string pageError = ended ? std::string() : error_;
  Status closed = output_->close();
  output_.reset();
  if (ended && closed.isOk()) return true;
  if (closed.isStopped()) return failed(closed);
  error_ = pageError;
  if (!closed.isOk()) error_ += (error_.empty() ? "" : "; ") + closed.text();
  return false;
}

void Report::abandon() {
  pageOpen_ = false;
  if (output_) output_->abandon(unsent_);
  output_.reset();
  unsent_.clear();
}

bool Report::failed(const Status& status) {
  stopped_ = status.isStopped();
  error_ = status.text();
  return false;
}

// The line counters start again here and not in endPage, so line() still shows the finished page
// until the next band is printed.
bool Report::startPage() {
  pageOpen_ = true;
  ++page_;
  linesOnPage_ = 0;
  line_ = 0;
  return definition_.pageHeader == nullptr || printLines(*definition_.pageHeader);
}

bool Report::endPage() {
  pageOpen_ = false;
  return definition_.pageFooter == nullptr || printLines(*definition_.pageFooter);
}

bool Report::printLines(const Band& band) {
  const BandPlan& plan = layout_->of(band);
  if (!plan.problem().empty()) {
    error_ = plan.problem();
    return false;
  }
  for (int line = 1; line <= plan.lines(); ++line) {
    const BandPlan::Line& laidOut = plan.line(line);
    Status status = layout_->writer.write(laidOut, definition_.printerType, fields_, &unsent_);
    if (!status.isOk()) return failed(status);
    if (laidOut.movesPaper) {
      ++linesOnPage_;
      line_ = linesOnPage_ % kLineCounterModulus;
    }
    if (unsent_.size() >= kSendAt && !flush()) return false;
  }
  return true;
}

bool Report::flush() {
  if (unsent_.empty()) return true;
  Status written = output_->write(unsent_);
  // Cleared also when the write failed, so that close does not send the same bytes again and
  // abandon does not pass them on.
  unsent_.clear();
  return written.isOk() || failed(written);
}

}  // namespace vx::report
