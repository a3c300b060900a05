// What a report prints on sheet stock with (Report::printOnSheet): how its
// text falls into labels or cards, the stock, and how the sheets are set.
#pragma once

#include <string>
#include <vector>

#include "platform/report/sheet/sheet_renderer.h"
#include "platform/report/sheet/stock_settings.h"
#include "platform/report/sheet/stock_template.h"

namespace vx::report {

// How a report's text falls into labels.
struct SheetText {
  sheet::SheetKind kind = sheet::SheetKind::kLabels;
  int linesPerLabel = 6;  // labels only
};

struct SheetPrint {
  SheetText text;
  sheet::StockTemplate stock;
  sheet::SheetOptions options;        // the start position, the offset, the PDF's and the job's title
  std::vector<std::string> pdfPorts;  // the device or command ports that take PDF
};

}  // namespace vx::report
