// The frame every report runs in: the selection (one-record reports), the
// destination dialog, the printer check or the temporary file of the SCREEN
// destination, the sheet stock and its start label when the report's kind
// has a stock set and the destination takes PDF, the report opened with its
// progress window, the record loop (Esc between bands ends it), the preview,
// and the temporary file removed on every way out.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/report/report.h"

namespace vx::print {

// What the record loop prints through.
class BandPrinter {
 public:
  virtual ~BandPrinter() = default;
  // Prints detail band n (from 1), then shows the progress and reads the keys
  // typed meanwhile. False when the run is to end: Esc was pressed, or the
  // output failed (the user has been told).
  virtual bool print(int band) = 0;
};

struct ReportDescription {
  const report::ReportDefinition& definition;
  // What the report prints ("business labels"): it names a print job on sheet stock.
  std::string_view subject;
  std::vector<report::FieldText> fields;  // the report's field variables, field 1 first
  std::vector<isam::KeyedFile*> files;        // opened in this order before printing
  // One-record reports: runs the selection list; false when nothing was chosen.
  std::function<bool()> choose = nullptr;
  // Reads the records and prints their bands; returns when done or when a print returned false.
  std::function<void(BandPrinter&)> printRecords;
};

void runReport(const ReportDescription& description);

}  // namespace vx::print
