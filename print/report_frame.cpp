#include "print/report_frame.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/report/ports.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "print/destination.h"
#include "print/preview.h"
#include "print/progress_window.h"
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

// The first 45 characters: the message window's line.
std::string messageText(std::string_view text) { return std::string(text.substr(0, kMessageLineWidth)); }

void showTwoLines(std::string_view line1, std::string_view line3) {
  MessageLine1 = messageText(line1);
  MessageLine2.clear();
  MessageLine3 = messageText(line3);
  ShowMessage();
}

// A destination that names a port: LPT or COM and a digit.
bool namesPort(const std::string& destination) {
  return destination.size() >= 4 && (destination.starts_with("LPT") || destination.starts_with("COM")) &&
         std::isdigit(static_cast<unsigned char>(destination[3]));
}

class Run final : public BandPrinter {
 public:
  explicit Run(const ReportDescription& description) : description_(description), report_(description.definition) {
    report_.bind(description.fields);
  }
  ~Run() override { report_.close(); }

  void perform();
  bool print(int band) override;

 private:
  bool chooseOutput();
  bool useTemporaryFile();
  bool portReady(const std::string& port);
  bool escapeTyped();
  void finish();

  const ReportDescription& description_;
  report::Report report_;
  ProgressWindow progress_;
  TempReportFile temporary_;
  std::string printerName_;
  bool stopped_ = false;
  bool failed_ = false;  // the output failed: said once the loop is over
};

void Run::perform() {
  if (description_.choose && !description_.choose()) return;
  PrintDestination();
  if (!chooseOutput()) return;
  for (isam::KeyedFile* file : description_.files) {
    if (!EnsureFileOpen(*file)) return;  // in use by another station: nothing is printed
  }
  if (!report_.open(printerName_)) {
    showTwoLines("The report could not be printed", report_.error());
    return;
  }
  progress_.open();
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
  if (!namesPort(destination)) return true;  // a file name
  printerName_ = destination.substr(0, 4);
  if (destination.starts_with("LPT") && !portReady(printerName_)) {
    showTwoLines("The Printer is OffLine!", "Please Correct the Situation!");
    return false;
  }
  ReportDestination.clear();  // nothing to preview
  return true;
}

bool Run::useTemporaryFile() {
  std::string error;
  std::optional<std::string> path = createTempReportFile(&error);
  if (!path) {
    showTwoLines("No temporary report file could be made", error);
    return false;
  }
  temporary_.set(*path);
  printerName_ = *path;
  ReportDestination = *path;
  return true;
}

bool Run::portReady(const std::string& port) {
  std::optional<report::Port> named = report::portNamed(port);
  return named && report::portReady(*named);
}

bool Run::print(int band) {
  if (stopped_) return false;
  if (!report_.printBand(band)) {
    stopped_ = failed_ = true;
    return false;
  }
  progress_.show(report_.page(), report_.line());
  if (escapeTyped()) stopped_ = true;
  return !stopped_;
}

// Every key typed while printing is read; Esc ends the run.
bool Run::escapeTyped() {
  ui::Runtime& runtime = ui::Runtime::current();
  bool escape = false;
  while (!escape && runtime.keyWaiting()) escape = runtime.readKey() == screen::kEsc;
  return escape;
}

void Run::finish() {
  const bool closed = report_.close();
  progress_.close();
  if (!closed) {
    showTwoLines("The report could not be printed", report_.error());
    return;
  }
  PreviewReport();
  const std::string path = temporary_.path();
  if (!temporary_.remove()) showTwoLines("Could not delete temporary file", path);
}

}  // namespace

void runReport(const ReportDescription& description) {
  // The run's scope is the return point: the report, the progress window and
  // the temporary file are closed and removed on every way out.
  Run(description).perform();
}

}  // namespace vx::print
