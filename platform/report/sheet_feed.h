// The text of a label or card report, as the report writes it, turned into
// the labels of a sheet as it comes: a label is every so many lines (the 6
// or 5 of a label band), a card everything between two form feeds, without
// the printer controls. The text may come in pieces of any size; only the
// label or card under way is held.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "platform/report/sheet/sheet_renderer.h"
#include "platform/report/sheet_print.h"
#include "platform/report/status.h"

namespace vx::report {

// A report whose page ends with a form feed is a card report; any other is
// a label report of its first band's lines.
SheetText sheetTextOf(const ReportDefinition& definition);

class SheetFeed {
 public:
  // The printer type names the controls the text may hold ("GENERIC PRINTER").
  SheetFeed(const SheetText& text, std::string_view printerType, sheet::LabelPrinter& printer);

  Status write(std::string_view bytes);
  // Prints the label or card still under way, if any.
  Status finish();

 private:
  Status takeLines(bool all);
  Status takeCards(bool all);
  Status print();
  void addLine(std::string_view line);

  SheetText text_;
  std::string formFeed_;
  std::vector<std::string> controls_;  // left out of every line
  sheet::LabelPrinter& printer_;
  std::string unread_;  // bytes not yet part of a whole line (labels) or card (cards)
  std::vector<std::string> lines_;      // the label or card under way
  std::vector<std::string_view> views_;
};

}  // namespace vx::report
