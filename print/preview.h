// The report preview: the file named by ReportDestination in a full-screen
// scrolling list, from which its lines can be printed to a port; nothing is
// shown when ReportDestination is blank.
#pragma once

#include <optional>

#include "platform/report/sheet_print.h"

void PreviewReport();

namespace vx::print {
// The preview of a label or card report that has a sheet stock: printed to a
// port that takes PDF, its lines go on the stock, from the label chosen in
// the start window.
void previewReport(const std::optional<report::SheetPrint>& sheet);
}  // namespace vx::print
