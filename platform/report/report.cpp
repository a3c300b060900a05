#include "platform/report/report.h"

#include "platform/report/band_line.h"
#include "platform/report/named_output.h"
#include "platform/report/output.h"

namespace vx::report {
namespace {

constexpr const char* kJobTitle = "Vexlor report";

// The line counter is the original 8-bit one: it shows 0 to 255 and goes on
// from 0 past 255; the page length counts on.
constexpr int kLineCounterModulus = 256;

std::string outOfBandItem(const Band& band) {
  for (const Item& item : band.items) {
    if (item.line < 1 || item.line > band.lines) {
      return "A report item stands on line " + std::to_string(item.line) + " of a band of " +
             std::to_string(band.lines) + " lines";
    }
  }
  return {};
}

}  // namespace

Report::Report(const ReportDefinition& definition) : definition_(definition) {}

Report::~Report() { (void)close(); }

void Report::bind(std::vector<std::span<const char>> fields) { fields_ = std::move(fields); }

bool Report::isOpen() const { return output_ != nullptr; }

bool Report::open(std::string_view outputName) {
  if (output_) {
    error_ = "The report is already open";
    return false;
  }
  error_.clear();
  pageOpen_ = false;
  page_ = 0;
  line_ = 0;
  linesOnPage_ = 0;
  Status opened = openNamedOutput(outputName, kJobTitle, &output_);
  if (!opened.isOk()) {
    output_.reset();
    error_ = opened.text();
  }
  return opened.isOk();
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
  const int footerLines = definition_.pageFooter ? paperLines(*definition_.pageFooter) : 0;
  const bool pageFull = definition_.pageLength > 0 && linesOnPage_ + footerLines >= definition_.pageLength;
  return (band.newPageAfter || pageFull) ? endPage() : true;
}

bool Report::close() {
  if (!output_) return true;
  bool ended = !pageOpen_ || endPage();
  std::string pageError = ended ? std::string() : error_;
  Status closed = output_->close();
  output_.reset();
  if (ended && closed.isOk()) return true;
  error_ = pageError;
  if (!closed.isOk()) error_ += (error_.empty() ? "" : "; ") + closed.text();
  return false;
}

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
  if (std::string problem = outOfBandItem(band); !problem.empty()) {
    error_ = problem;
    return false;
  }
  for (int line = 1; line <= band.lines; ++line) {
    BandLine laidOut;
    Status status = layOutLine(band, line, definition_.printerType, fields_, &laidOut);
    if (!status.isOk()) {
      error_ = status.text();
      return false;
    }
    if (!write(laidOut.bytes)) return false;
    if (laidOut.movesPaper) {
      ++linesOnPage_;
      line_ = linesOnPage_ % kLineCounterModulus;
    }
  }
  return true;
}

bool Report::write(std::string_view bytes) {
  Status written = output_->write(bytes);
  if (!written.isOk()) error_ = written.text();
  return written.isOk();
}

}  // namespace vx::report
