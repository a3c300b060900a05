// PreviewReport: the file named by ReportDestination in a full-screen list,
// loaded line by line while the first screenful can already be scrolled,
// with Print to a port, the 25/50 line switch and Exit.
#include "print/preview.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"
#include "platform/os/text_file.h"
#include "platform/report/pdf_destination.h"
#include "platform/report/ports.h"
#include "platform/report/report.h"
#include "platform/text/clusters.h"
#include "platform/text/utf8.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/line_list.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "shell/globals.h"
#include "print/output_guard.h"
#include "print/start_label.h"
#include "shell/messages.h"

namespace vx::print {

namespace {

namespace sc = vx::screen;
using ui::Control;

constexpr ui::Colours kListColours = ui::colours(0x70, 0x71, 0x78);
constexpr ui::Colours kRadioColours = ui::colours(0x71, 0x7E, 0x77, 0x7E, 0x7F);
constexpr ui::Colours kStatusColours = ui::colours(0x7E, 0x07, 0x77);
constexpr ui::Colours kButtonColours = ui::colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

enum Field : int { kList = 1, kPrintTo = 2, kStatus = 3, kMode = 4, kPrint = 5, kExit = 6 };

// The window fills the screen: the list, then the row that the print-to
// choice and the status line share (the one not in use is disabled), then
// the buttons. On 50 lines the list takes the 25 extra rows and the two rows
// under it move down. The option group's own text is the "Print to:" prompt:
// a prompt is drawn under the fields, where the status line would hide it.
constexpr std::array<Control, 12> previewControls(int screenRows) {
  const int shared = screenRows - 2;
  const int buttons = screenRows - 1;
  return {
      ui::list(1, 1, screenRows - 3, 80, kListColours),                     // 1
      ui::optionGroup(shared, 7, "Print to:", kRadioColours),               // 2
      ui::option(shared, 17, "LPT1"),
      ui::option(shared, 27, "LPT2"),
      ui::option(shared, 37, "LPT3"),
      ui::option(shared, 47, "LPT4"),
      ui::option(shared, 57, "COM1"),
      ui::option(shared, 67, "COM2"),
      ui::entry(shared, 1, "s80", ui::attr::kDisplayOnly, kStatusColours),  // 3
      ui::button(buttons, 4, " 25/50 &Mode |", kButtonColours),            // 4
      ui::button(buttons, 37, " &Print ", kButtonColours),                 // 5
      ui::button(buttons, 70, " E&xit |", kButtonColours, sc::kEsc),       // 6
  };
}

constexpr auto kControls25 = previewControls(25);
constexpr auto kControls50 = previewControls(50);
constexpr ui::ScreenStructure kWindow25{"PreviewReport", 25, 80, ui::Placement::at(1, 1), 0x71, ui::Frame{}, {},
                                        kControls25};
constexpr ui::ScreenStructure kWindow50{"PreviewReport", 50, 80, ui::Placement::at(1, 1), 0x71, ui::Frame{}, {},
                                        kControls50};

// The preview's own print report: each line as its first 80 characters, 59
// lines to a page, every page ended by a form feed.
constexpr std::size_t kPrintedColumns = 80;
constexpr report::Item kLineItems[] = {report::printed(1, 1, 1)};  // a report file's controls stay controls
constexpr report::Item kFormFeedItems[] = {report::control(1, 1, "FORMFEED")};
constexpr report::Band kLineBands[] = {report::Band{1, kLineItems}};
constexpr report::Band kFormFeed{1, kFormFeedItems};
constexpr report::ReportDefinition kPrintReport{"GENERIC PRINTER", 59, nullptr, &kFormFeed, kLineBands};
// On sheet stock the lines alone: the labels and cards make the pages.
constexpr report::ReportDefinition kSheetReport{"GENERIC PRINTER", 0, nullptr, nullptr, kLineBands};

constexpr int64_t kLargeFile = 153'600;
constexpr std::size_t kLongestLine = 250;
constexpr int kProgressEvery = 100;  // a dot when a line ends at a multiple of these bytes
constexpr int kMostDots = 50;
constexpr char kDot = 7;

// Shows nothing: the list's rows until the first screenful is loaded.
class NoRows : public ui::ListRows {
 public:
  int count() const override { return 0; }
  std::string_view row(int) const override { return {}; }
};

void showMessage(std::string_view line1, std::string_view line2, std::string_view line3) {
  MessageLine1 = line1;
  MessageLine2 = line2;
  MessageLine3 = line3;
  ShowMessage();
}

// The file manager's code for why a text file could not be opened.
int openErrorCode(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
      return isam::kFileNotFound;
    case EACCES:
    case EPERM:
      return isam::kAccessDenied;
    default:
      return isam::kIoError;
  }
}

class Preview {
 public:
  explicit Preview(const std::optional<report::SheetPrint>& sheet)
      : runtime_(ui::Runtime::current()), savedRows_(runtime_.screenRows()), sheet_(sheet) {
    printTo_.clear();
    status_.clear();
  }
  // The return point: the window closes, then the screen gets its size back.
  ~Preview() {
    window_.reset();
    if (runtime_.screenRows() != savedRows_) runtime_.setScreenRows(savedRows_);
  }
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  void run() {
    if (ReportDestination.blank()) return;
    name_ = std::string(ReportDestination.clipped());
    if (!file_.open(name_)) {
      isam::reportError(openErrorCode(file_.errorNumber()), name_);
      FileErrorDialog("Cannot Locate Selected File");
      return;
    }
    if (file_.size() > kLargeFile) {
      showMessage("This is a large file and may take a while", "to load.  You may press the Esc key",
                  "while the file is loading to exit.");
    }
    openWindow();
    if (!load()) return;
    showAllLoaded();
    while (takeField(window_->accept())) {
    }
  }

 private:
  // --- The window -------------------------------------------------------------

  void openWindow() {
    window_.emplace(runtime_, runtime_.screenRows() == 50 ? kWindow50 : kWindow25);
    bindVariables();
    window_->open();
    lines_.showIn(*window_, kList);
    window_->disable(kPrintTo);
    if (!runtime_.fiftyLinesAvailable()) window_->disable(kMode);
    window_->display();
    runtime_.present();  // loading a large file takes a while before the first key is read
  }

  void bindVariables() {
    ui::ListRows& rows = firstScreen_ ? static_cast<ui::ListRows&>(noRows_) : lines_;
    window_->bind({rows, printTo_, status_});
  }

  // Blank, the group shows no port chosen, and the first has the focus.
  void clearChoice() {
    printTo_.clear();
    window_->display(kPrintTo);
  }

  // Row 23 shows the status line, or the print-to choice while a port is
  // chosen. The one in use is drawn over the other, and the status line is
  // blank under the choice, whose texts leave cells between them.
  void showStatus(std::string_view head) {
    statusText_ = std::string(head) + name_;
    status_ = choosing_ ? std::string() : statusText_;
    window_->display(kStatus);
  }

  // --- Loading ----------------------------------------------------------------

  // False when the file cannot be shown (a line too long): the preview ends.
  bool load() {
    while (file_.next()) {
      std::string line = text::scrubUtf8(file_.line());
      if (static_cast<std::size_t>(text::clusterCount(line)) > kLongestLine) {
        showMessage("The line length is greater than 250.", "The selected file is not an ASCII file.",
                    "No view on this file is available.");
        return false;
      }
      if (file_.position() % kProgressEvery == 0) showProgress();
      if (!lines_.append(std::move(line))) {
        showMessage("Error: " + std::string(ui::LineList::kFullText),
                    "This file is too large to be read into memory.", "The entire file will not be displayed.");
        break;
      }
      if (firstScreen_ && lines_.lineCount() >= runtime_.screenRows()) showFirstScreen();
      if (escapeWhileLoading()) break;
    }
    return true;
  }

  void showProgress() {
    ++dots_;
    status_ = "Reading File:  " + std::string(static_cast<std::size_t>(dots_), kDot);
    window_->display(kStatus);
    runtime_.present();
    if (dots_ == kMostDots) {
      status_ = "Reading File:";
      dots_ = 1;
    }
  }

  void showFirstScreen() {
    firstScreen_ = false;
    bindVariables();
    window_->display(kList);
    runtime_.present();
  }

  // The keys typed while the file loads scroll what is loaded. True at Esc,
  // which stops the loading; the keys after it are left for the window.
  bool escapeWhileLoading() {
    while (runtime_.keyWaiting()) {
      int key = runtime_.readKey();
      if (key == sc::kEsc) return true;
      if (lines_.takeKey(key) && !firstScreen_) {
        window_->display(kList);
        runtime_.present();
      }
    }
    return false;
  }

  void showAllLoaded() {
    if (firstScreen_) showFirstScreen();
    showStatus("Viewing: ");
    clearChoice();
  }

  // --- Viewing ------------------------------------------------------------------

  // False at Exit.
  bool takeField(int field) {
    if (choosing_ && window_->keyCode() == sc::kEsc) {
      leaveChoice();
      return true;
    }
    switch (field) {
      case kList:
        lines_.takeKey(window_->keyCode());
        return true;
      case kPrintTo:
        choiceAccepted();
        return true;
      case kMode:
        switchMode();
        return true;
      case kPrint:
        print();
        return true;
      case kExit:
        return false;
      default:
        return true;
    }
  }

  // While the port is chosen, Exit is disabled so that Esc leaves the choice
  // instead of the preview.
  void openChoice() {
    choosing_ = true;
    status_.clear();
    window_->display(kStatus);
    window_->disable(kStatus);
    window_->disable(kExit);
    window_->enable(kPrintTo);
    window_->select(kPrintTo);
  }

  void closeChoice() {
    choosing_ = false;
    window_->disable(kPrintTo);
    window_->enable(kStatus);
    window_->enable(kExit);
    status_ = statusText_;
    window_->display(kStatus);
  }

  void leaveChoice() {
    closeChoice();
    clearChoice();
    window_->select(kExit);
  }

  void choiceAccepted() {
    closeChoice();
    window_->select(kPrint);
    window_->pressKey(sc::kEnter);
  }

  void switchMode() {
    window_.reset();
    runtime_.setScreenRows(runtime_.screenRows() == 25 ? 50 : 25);
    openWindow();
    choosing_ = false;
    clearChoice();
  }

  // --- Printing -------------------------------------------------------------------

  void print() {
    if (printTo_.blank()) return openChoice();
    std::string port(printTo_.clipped());
    report::Status ready = report::portReady(port);
    if (!ready.isOk()) {
      shell::showMessageText({port + " is not ready.", ready.text(), "Be sure the Printer is online and attached to",
                              "the specified device and try again."});
      return clearChoice();
    }
    std::optional<report::SheetPrint> onSheet;
    if (sheet_ && report::takesPdf(port, sheet_->pdfPorts)) {
      std::optional<int> start = askStartLabel(sheet_->stock.name(), sheet_->stock.labelsPerSheet());
      if (!start) return clearChoice();
      onSheet = *sheet_;
      onSheet->options.startAt = *start;
    }
    showStatus("Printing: ");
    runtime_.present();
    printLines(port, onSheet);
    showStatus("Viewing: ");
    clearChoice();
  }

  // Esc after a line, or while the port waits to take one, stops the
  // printing: what was not handed to the port yet is dropped.
  void printLines(const std::string& port, const std::optional<report::SheetPrint>& onSheet) {
    report::Report report(onSheet ? kSheetReport : kPrintReport);
    report.printOnSheet(onSheet);
    bool escape = false;
    report.whileWaiting([&] { return escape = escape || escapeTyped(); });
    report.refuseWritingInto(dataSetRefusal());
    bool ok = report.open(port);
    for (int i = 0; ok && !escape && i < lines_.lineCount(); ++i) {
      const std::string& line = lines_.line(i);
      report.bind({report::FieldText(line, static_cast<int>(kPrintedColumns))});
      ok = report.printBand(1);
      escape = escape || escapeTyped();
    }
    if (escape || report.stopped()) return report.abandon();
    if (!report.close()) ok = false;
    if (!ok && !report.stopped()) shell::showMessageText({port + " could not be printed to:", report.error()});
  }

  bool escapeTyped() { return runtime_.keyWaiting() && runtime_.readKey() == sc::kEsc; }

  ui::Runtime& runtime_;
  const int savedRows_;
  const std::optional<report::SheetPrint> sheet_;
  std::string name_;
  os::TextFile file_;
  ui::LineList lines_;
  NoRows noRows_;
  isam::StringField<4> printTo_;  // blank: no port chosen yet
  isam::StringField<80> status_;
  std::string statusText_;  // what the status line says when it is shown
  int dots_ = 0;
  bool firstScreen_ = true;  // the list has not been shown yet
  bool choosing_ = false;    // the print-to choice is open
  std::optional<ui::Window> window_;
};

}  // namespace

void previewReport(const std::optional<report::SheetPrint>& sheet) {
  Preview preview(sheet);
  preview.run();
}

}  // namespace vx::print

void PreviewReport() { vx::print::previewReport(std::nullopt); }
