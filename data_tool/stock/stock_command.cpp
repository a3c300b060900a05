/*
 * Prints a table of sheet stocks, or streams a test PDF for one of them. Both look stocks up in a
 * catalogue and send messages to err, so out carries only the table or the PDF bytes. The PDF is
 * written piece by piece through a sink, so a failure part way leaves the earlier bytes already on
 * out.
 */
#include "data_tool/stock/stock_command.h"

#include <cstdio>
#include <ostream>

#include "data_tool/records/commands.h"
#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/sheet_renderer.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "platform/report/sheet/stock_settings.h"

namespace vx::data_tool {
namespace {

using sheet::kPointsPerMillimetre;

// Takes points and gives one decimal: 72 points come out as 25.4.
std::string millimetres(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points / kPointsPerMillimetre);
  return text;
}

std::string labelSize(const sheet::StockTemplate& stock) {
  const std::string size = millimetres(stock.labelWidth) + " x " + millimetres(stock.labelHeight) + " mm";
  switch (stock.shape) {
    case sheet::LabelShape::kRectangle: return size;
    case sheet::LabelShape::kRound: return size + " round";
    case sheet::LabelShape::kEllipse: return size + " oval";
    case sheet::LabelShape::kCd: return size + " CD";
  }
  // Reached only by a shape value outside the cases above, which gets the plain size.
  return size;
}

// A text longer than the width is kept whole, and the two blanks still part it from the next
// column.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + "  ";
}

void reportProblems(const sheet::StockCatalogue& catalogue, std::ostream& err) {
  for (const std::string& problem : catalogue.problems()) err << "vexlor-data: " << problem << "\n";
}

}  // namespace

int listStocks(const std::string& pattern, std::ostream& out, std::ostream& err) {
  const sheet::StockCatalogue catalogue = sheet::StockCatalogue::system();
  // Problems are told before the search, so they appear even when nothing matches.
  reportProblems(catalogue, err);
  const std::vector<const sheet::StockTemplate*> found = catalogue.matching(pattern);
  if (found.empty()) {
    err << "vexlor-data: no sheet stock matches " << pattern << "\n";
    return kExitProblem;
  }
  for (const sheet::StockTemplate* stock : found) {
    const int labels = stock->labelsPerSheet();
    out << padded(stock->name(), 24) << padded(std::to_string(labels) + (labels == 1 ? " label " : " labels"), 10)
        << padded(labelSize(*stock), 24)
        << padded(stock->paper + " " + millimetres(stock->pageWidth) + " x " + millimetres(stock->pageHeight) + " mm", 29)
        << stock->description << "\n";
  }
  return kExitOk;
}

int printStockTest(const std::string& name, bool toTerminal, std::ostream& out, std::ostream& err) {
  // Refused before any setting or catalogue is read, as PDF bytes would garble a terminal.
  if (toTerminal) {
    err << "vexlor-data: the test sheet is a PDF on standard output: send it to a file (> test.pdf)\n";
    return kExitUsage;
  }
  sheet::StockSettings settings;
  if (sheet::Status read = sheet::readStockSettings(&settings); !read.isOk()) {
    err << "vexlor-data: " << read.text() << "\n";
    return kExitProblem;
  }
  sheet::StockCatalogue catalogue;  // the built-in stocks, and then the gLabels ones
  const sheet::StockTemplate* stock = nullptr;
  // A name found among the built-in stocks spares reading the system catalogue, and its problems
  // then go unmentioned.
  if (!catalogue.find(name, &stock).isOk()) {
    catalogue = sheet::StockCatalogue::system();
    // The search is repeated because the assignment replaced the catalogue's contents.
    if (sheet::Status found = catalogue.find(name, &stock); !found.isOk()) {
      reportProblems(catalogue, err);
      err << "vexlor-data: " << found.text() << "\n";
      return kExitProblem;
    }
  }
  sheet::SheetOptions options;
  options.offset = settings.offset;
  options.title = "Vexlor: test sheet " + stock->name();
  std::unique_ptr<sheet::SheetRenderer> renderer;
  sheet::PdfSink sink = [&out](std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write tells the renderer whether to go on.
    return out ? sheet::Status::ok() : sheet::Status::failure("the PDF could not be written to standard output");
  };
  sheet::Status done = sheet::SheetRenderer::open(*stock, options, sink, &renderer);
  // Each step runs only if the one before succeeded, so done keeps the first failure.
  if (done.isOk()) done = renderer->addOutlineSheet();
  if (done.isOk()) done = renderer->finish();
  // Buffered bytes may fail only when flushed, for example on a full disk.
  if (done.isOk() && !out.flush()) done = sheet::Status::failure("the PDF could not be written to standard output");
  if (!done.isOk()) {
    err << "vexlor-data: " << done.text() << "\n";
    return kExitProblem;
  }
  return kExitOk;
}

}  // namespace vx::data_tool
