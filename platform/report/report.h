// Reports: a definition is static data (bands of items, a page header and
// footer, a page length), a Report prints it band by band to an output: a
// printer port (LPT1 to LPT4, COM1 to COM4, see ports.h) or a file.
//
// A band is a grid of lines. Every line of a band is printed, also when it
// comes out blank, so a band always takes its number of lines. An item stands
// on one line from a column: a constant text, a field at its full width, a
// field clipped (without its trailing blanks, so that the next item follows
// right after its last character; a blank clipped field takes no room), or a
// printer control named by the printer type ("FORMFEED"). Behind a clipped
// field every item of the line moves left by the blanks the field dropped,
// and no item starts before the end of the item before it.
//
// Output: the text of the records is UTF-8 and is written as it is, laid out
// by the columns of a fixed-width font (a wide East Asian character takes
// two, a field is cut between characters, never inside one), each line
// without its trailing blanks and ended by "\n". A printer control
// is sent as its bytes; a line that holds nothing but printer controls sends
// only those bytes, with no line end (it does not move the paper down a line).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/file_refusal.h"
#include "platform/report/output_wait.h"
#include "platform/report/sheet_print.h"

namespace vx::report {

// A field's control bytes (below 0x20, 0x7F) print as their glyphs, so that
// no record can send a printer a form feed; a printed field is text that was
// printed once already (a line of a report file) and keeps them.
enum class ItemKind : uint8_t { kText, kField, kClippedField, kPrintedField, kControl };

struct Item {
  int line = 1;    // of the band, from 1
  int column = 1;  // from 1
  ItemKind kind = ItemKind::kText;
  std::string_view text;  // kText: the text; kControl: the control's name
  int field = 0;          // kField, kClippedField: the bound field, from 1 (see Report::bind)
};

constexpr Item text(int line, int column, std::string_view text) { return {line, column, ItemKind::kText, text, 0}; }
constexpr Item field(int line, int column, int field) { return {line, column, ItemKind::kField, {}, field}; }
constexpr Item clipped(int line, int column, int field) { return {line, column, ItemKind::kClippedField, {}, field}; }
constexpr Item printed(int line, int column, int field) { return {line, column, ItemKind::kPrintedField, {}, field}; }
constexpr Item control(int line, int column, std::string_view name) {
  return {line, column, ItemKind::kControl, name, 0};
}

// A field variable: its text (UTF-8, padded with blanks) and the columns it
// takes at its full width; without them, as many as its text takes.
struct FieldText {
  FieldText(std::span<const char> text) : text(text), columns(-1) {}  // NOLINT(google-explicit-constructor)
  FieldText(std::span<const char> text, int columns) : text(text), columns(columns) {}
  std::span<const char> text;
  int columns;
};

struct Band {
  int lines = 1;
  std::span<const Item> items;
  bool newPageAfter = false;  // the page ends after this band
};

struct ReportDefinition {
  std::string_view printerType;  // "GENERIC PRINTER": where the controls are looked up
  int pageLength = 0;            // lines to a page; 0: no page length
  const Band* pageHeader = nullptr;  // printed before the first band of every page
  const Band* pageFooter = nullptr;  // printed when a page ends
  std::span<const Band> bands;       // the detail bands: printBand(1) prints the first
};

// The bytes of a printer control of a printer type; empty when unknown.
//   GENERIC PRINTER / FORMFEED               "\f" (0x0C), ejects to the next form
//   GENERIC PRINTER / FORMLENGTH 3X5 ROLODEX ESC C 18 (0x1B 0x43 0x12), a form of 18 lines at 6 lines an inch
std::string_view printerControl(std::string_view printerType, std::string_view name);

class Output;

class Report {
 public:
  explicit Report(const ReportDefinition& definition);
  ~Report();  // abandons what is still open
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The field variables, in the order the items' field numbers count them
  // (field 1 first). Each is the text the field shows; the report reads
  // them when a band is printed.
  void bind(std::vector<FieldText> fields);
  // Asked every few milliseconds while an output waits (a device, FIFO or
  // command slow to take the bytes or to end); true stops the wait, and the
  // operation fails with stopped(). A signal that tells the program to end
  // stops every wait too.
  void whileWaiting(OutputWait::StopAsked stopAsked);
  // The files no output may write into: an output name (or a port's path)
  // that leads to one is refused, and the file is not touched.
  void refuseWritingInto(FileRefusal refusal);
  // From the next open on, the report prints on sheet stock: its text is
  // turned into labels or cards drawn as a PDF, and the output gets the PDF
  // (a print queue's job is application/pdf, named by the options' title).
  // The output must take PDF (pdf_destination.h); a port that does not is
  // refused. Nothing: text again.
  void printOnSheet(std::optional<SheetPrint> sheet);

  // Opens the output named (blanks around the name are padding): a port name
  // (any case, "LPT1" to "LPT4", "COM1" to "COM4") goes where that port is
  // mapped (ports.h); a name of a port's form that is no port ("COM9") is
  // refused; any other name is a file, created or emptied. A blank name, or
  // a file that cannot be created, falls back to the default printer (LPT1);
  // a refused one does not. False when no output could be opened at all, or
  // the report is open already (error() says why). The counters start again.
  bool open(std::string_view outputName);
  bool isOpen() const;
  // Prints detail band n (from 1): the page header first when a page starts,
  // the page footer when the band ends the page (new page after, or the page
  // length reached, counting the footer's lines). False when the output
  // failed, or the definition is wrong (error() says why).
  bool printBand(int n);
  // Ends the page under way (its footer) and closes the output: for a print
  // queue this submits the job. Harmless when nothing is open.
  bool close();
  // Ends the report at once (Esc): what was not handed to the output yet is
  // dropped, a print queue's job is cancelled, a command is ended.
  void abandon();
  // The last failure was a wait that was stopped (see whileWaiting).
  bool stopped() const { return stopped_; }

  int page() const { return page_; }  // the page under way, from 1; 0 before any
  // Lines printed on the page under way, header included, lines of controls
  // only not: 0 to 255, as the 8-bit counter of the progress window shows
  // it (it counts on from 0 past 255; the page length does not wrap).
  int line() const { return line_; }
  const std::string& error() const { return error_; }

 private:
  struct Layout;  // the bands sorted into lines once, and the buffers that lay them out
  Status openSheetOutput(std::string_view outputName);
  bool printLines(const Band& band);
  bool flush();
  bool failed(const Status& status);  // keeps its text; false
  bool startPage();
  bool endPage();

  const ReportDefinition& definition_;
  std::unique_ptr<Layout> layout_;
  OutputWait wait_;
  FileRefusal refusal_;
  std::optional<SheetPrint> sheet_;
  std::vector<FieldText> fields_;
  std::unique_ptr<Output> output_;
  std::string unsent_;  // written, not yet handed to the output: it gets the bytes in large pieces
  bool pageOpen_ = false;
  int page_ = 0;
  int line_ = 0;
  int linesOnPage_ = 0;
  bool stopped_ = false;
  std::string error_;
};

}  // namespace vx::report
