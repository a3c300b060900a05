#include "print/report_frame.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/report/pdf_destination.h"
#include "platform/report/ports.h"
#include "platform/report/sheet_feed.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "print/destination.h"
#include "print/output_guard.h"
#include "print/preview.h"
#include "print/progress_window.h"
#include "print/start_label.h"
#include "print/temp_report.h"
#include "shell/file_open.h"
#include "shell/globals.h"
#include "shell/messages.h"

namespace vx::print {

namespace {

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The message of a print procedure: its first line, a blank one, and the
// text that says what and why, on as many lines as it takes.
void showTwoLines(std::string_view line1, std::string_view line3) { shell::showMessageText({line1, "", line3}); }

// A destination that names a port: LPT or COM and a digit.
bool namesPort(const std::string& destination) {
  return destination.size() >= 4 && (destination.starts_with("LPT") || destination.starts_with("COM")) &&
         std::isdigit(static_cast<unsigned char>(destination[3]));
}

class Run final : public BandPrinter {
 public:
  explicit Run(const ReportDescription& description) : description_(description), report_(description.definition) {
    report_.bind(description.fields);
    report_.whileWaiting([this] { return escapeTyped(); });
    report_.refuseWritingInto(dataSetRefusal());
  }

  void perform();
  bool print(int band) override;

 private:
  bool chooseOutput();
  bool chooseSheet();
  bool useTemporaryFile();
  bool openOutput();
  bool escapeTyped();
  void finish();

  const ReportDescription& description_;
  report::Report report_;
  ProgressWindow progress_;
  TempReportFile temporary_;
  std::string printerName_;
  bool toScreen_ = false;
  std::optional<report::SheetPrint> sheet_;  // the report's stock, when one is set
  bool stopped_ = false;
  bool failed_ = false;  // the output failed: said once the loop is over
};

void Run::perform() {
  if (description_.choose && !description_.choose()) return;
  PrintDestination();
  if (!chooseOutput() || !chooseSheet()) return;
  for (isam::KeyedFile* file : description_.files) {
    if (!EnsureFileOpen(*file)) return;  // in use by another station: nothing is printed
  }
  if (!openOutput()) return;
  {
    isam::ReadBurst burst;  // nothing in the loop waits for the user
    // No report prints a memo: the loop reads the records without theirs.
    for (isam::KeyedFile* file : description_.files) file->memoOff();
    description_.printRecords(*this);
    for (isam::KeyedFile* file : description_.files) file->memoOn();
  }
  if (failed_) showTwoLines("The report could not be printed", report_.error());
  if (stopped_) return;  // no preview; the temporary file goes with the run
  finish();
}

// Where the output goes, from the dialog's decision; false ends the run.
bool Run::chooseOutput() {
  const std::string destination = upperCase(trimmed(ReportDestination.view()));
  if (destination == "CANCEL") return false;
  if (destination == "SCREEN") return useTemporaryFile();
  printerName_ = std::string(trimmed(ReportDestination.view()));
  if (!namesPort(destination)) {
    // A file name; checked before anything is opened or created.
    if (std::optional<std::string> dataFile = dataSetFileNamed(printerName_)) {
      showTwoLines(*dataFile, "Choose another file name");
      return false;
    }
    return true;
  }
  printerName_ = destination.substr(0, 4);
  if (destination.starts_with("LPT")) {
    report::Status ready = report::portReady(printerName_);
    if (!ready.isOk()) {
      shell::showMessageText({"The Printer is OffLine!", ready.text(), "Please Correct the Situation!"});
      return false;
    }
  }
  ReportDestination.clear();  // nothing to preview
  return true;
}

// The stock of the report's kind, when one is set. A destination that takes
// PDF prints on it from the label chosen in the start window (Esc there is
// Cancel), and a PDF file is not previewed; SCREEN keeps it for printing
// from the preview. False ends the run.
bool Run::chooseSheet() {
  const report::SheetText text = report::sheetTextOf(description_.definition);
  std::optional<sheet::SheetSetup> setup;
  const report::Status read = sheet::sheetSetupFor(text.kind, &setup);
  if (!read.isOk()) {
    showTwoLines("The sheet stock setting cannot be used", read.text());
    return false;
  }
  if (!setup) return true;
  sheet_ = report::SheetPrint{text, setup->stock, {}, setup->pdfPorts};
  sheet_->options.offset = setup->offset;
  sheet_->options.title = "Vexlor: " + std::string(description_.subject);
  if (toScreen_ || !report::takesPdf(printerName_, sheet_->pdfPorts)) return true;
  std::optional<int> start = askStartLabel(sheet_->stock.name(), sheet_->stock.labelsPerSheet());
  if (!start) {
    ReportDestination = "CANCEL";
    return false;
  }
  report::SheetPrint onSheet = *sheet_;
  onSheet.options.startAt = *start;
  report_.printOnSheet(std::move(onSheet));
  ReportDestination.clear();  // a PDF is no text to preview
  return true;
}

// The progress window comes first: an output may take a moment to open (a
// FIFO waiting for its reader, which Esc gives up).
bool Run::openOutput() {
  progress_.open();
  if (report_.open(printerName_)) return true;
  progress_.close();
  if (!report_.stopped()) showTwoLines("The report could not be printed", report_.error());
  return false;
}

bool Run::useTemporaryFile() {
  std::string error;
  std::optional<std::string> path = createTempReportFile(&error);
  if (!path) {
    showTwoLines("No temporary report file could be made", error);
    return false;
  }
  temporary_.set(*path);
  toScreen_ = true;
  printerName_ = *path;
  ReportDestination = *path;
  return true;
}

bool Run::print(int band) {
  if (stopped_) return false;
  if (!report_.printBand(band)) {
    failed_ = !report_.stopped();  // a stopped wait is Esc
    stopped_ = true;
    return false;
  }
  progress_.show(report_.page(), report_.line());
  if (escapeTyped()) stopped_ = true;
  return !stopped_;
}

// Every key typed while printing, or while an output waits, is read; Esc
// ends the run.
bool Run::escapeTyped() {
  ui::Runtime& runtime = ui::Runtime::current();
  while (!stopped_ && runtime.keyWaiting()) stopped_ = runtime.readKey() == screen::kEsc;
  return stopped_;
}

void Run::finish() {
  const bool closed = report_.close();
  progress_.close();
  if (!closed) {
    if (!report_.stopped()) showTwoLines("The report could not be printed", report_.error());
    return;
  }
  previewReport(sheet_);
  const std::string path = temporary_.path();
  if (!temporary_.remove()) showTwoLines("Could not delete temporary file", path);
}

}  // namespace

void runReport(const ReportDescription& description) {
  // The run's scope is the return point: the report, the progress window and
  // the temporary file are closed and removed on every way out. A report
  // still open there was stopped (Esc, a failure, a signal): it is
  // abandoned, and nothing more is printed.
  Run(description).perform();
}

}  // namespace vx::print
