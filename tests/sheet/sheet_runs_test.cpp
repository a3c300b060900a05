// Sheets drawn in runs on several threads and joined into one PDF: poppler
// (pdfinfo, pdftotext -bbox-layout) reads the joined PDF without a
// complaint, and finds every word where one renderer alone puts it, also
// across the runs' joins with a start position and labels that go on into
// the next; a PDF that is not cairo's whole cannot be joined.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/sheet/pdf_joiner.h"
#include "platform/report/sheet/sheet_printer.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "tests/data/temp_dir.h"
#include "tests/sheet/pdf_words.h"

namespace vx::sheet {
namespace {

using testing::PdfPage;

StockTemplate stockNamed(const std::string& name) {
  static const StockCatalogue catalogue;
  const StockTemplate* stock = nullptr;
  EXPECT_TRUE(catalogue.find(name, &stock).isOk()) << name;
  return stock ? *stock : StockTemplate{};
}

Status collect(std::string* pdf, std::string_view bytes) {
  pdf->append(bytes);
  return Status::ok();
}

// What pdfinfo says of the PDF on its standard error (nothing when it reads
// it whole), and its pages.
struct PdfInfo {
  std::string complaints;
  int pages = 0;
};

PdfInfo pdfInfo(const std::string& pdf) {
  testing::writeBytes("info.pdf", pdf);
  PdfInfo info;
  FILE* out = ::popen("pdfinfo info.pdf 2>info.err", "r");
  char line[512];
  while (out && std::fgets(line, sizeof line, out)) std::sscanf(line, "Pages: %d", &info.pages);
  if (out) ::pclose(out);
  FILE* err = std::fopen("info.err", "r");
  while (err && std::fgets(line, sizeof line, err)) info.complaints += line;
  if (err) std::fclose(err);
  return info;
}

// Labels of two to four lines; every `longEvery`-th one too long for a label
// at the smallest size, so that it goes on into the next.
std::vector<std::vector<std::string>> labels(int count, int longEvery) {
  std::vector<std::vector<std::string>> out;
  for (int n = 1; n <= count; ++n) {
    const std::string id = std::to_string(n);
    std::vector<std::string> label = {"Name" + id, id + " Main Street"};
    for (int extra = 0; extra < n % 3; ++extra) label.push_back("Line" + std::to_string(extra) + " of " + id);
    if (longEvery > 0 && n % longEvery == 0) {
      for (int more = 0; more < 12; ++more) label.push_back("More" + std::to_string(more) + " of " + id);
    }
    out.push_back(std::move(label));
  }
  return out;
}

template <typename Printer>
Status addAll(Printer& printer, const std::vector<std::vector<std::string>>& all) {
  for (const auto& label : all) {
    std::vector<std::string_view> lines(label.begin(), label.end());
    Status added = printer.addLabel(lines);
    if (!added.isOk()) return added;
  }
  return printer.finish();
}

std::string byOneRenderer(const StockTemplate& stock, const SheetOptions& options,
                          const std::vector<std::vector<std::string>>& all) {
  std::string pdf;
  std::unique_ptr<SheetRenderer> renderer;
  EXPECT_TRUE(SheetRenderer::open(stock, options, [&](std::string_view b) { return collect(&pdf, b); }, &renderer)
                  .isOk());
  EXPECT_TRUE(addAll(*renderer, all).isOk());
  return pdf;
}

class SheetRunsTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(SheetRunsTest, RunsOfSheetsJoinedPrintWhatOneRendererPrints) {
  struct Case {
    const char* stock;
    int start, count, longEvery, sheetsPerRun;
  };
  const Case cases[] = {
      {"5160", 1, 95, 0, 1},    // runs of one sheet, the last one partly used
      {"5160", 29, 95, 7, 1},   // a start near the end, labels that go on into the next, across joins
      {"5160", 1, 90, 0, 1},    // the labels end on a sheet's last: no empty run at the end
      {"5388", 3, 10, 4, 2},    // cards, three a sheet
      {"L7160", 5, 40, 0, 100}, // one run
      {"5160", 8, 0, 0, 1},     // no labels: one blank sheet, as one renderer gives
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.stock) + " from " + std::to_string(c.start) + ", " +
                             std::to_string(c.count) + " labels, runs of " + std::to_string(c.sheetsPerRun);
    const StockTemplate stock = stockNamed(c.stock);
    SheetOptions options;
    options.startAt = c.start;
    options.title = "Vexlor: test labels";
    options.sheetsPerRun = c.sheetsPerRun;
    const auto all = labels(c.count, c.longEvery);

    std::string joined;
    std::unique_ptr<SheetPrinter> printer;
    ASSERT_TRUE(
        SheetPrinter::open(stock, options, [&](std::string_view b) { return collect(&joined, b); }, &printer).isOk());
    ASSERT_TRUE(addAll(*printer, all).isOk()) << what;
    const std::string alone = byOneRenderer(stock, options, all);

    const PdfInfo info = pdfInfo(joined);
    EXPECT_EQ(info.complaints, "") << what;
    EXPECT_EQ(info.pages, pdfInfo(alone).pages) << what;
    EXPECT_EQ(printer->sheets(), info.pages) << what;
    const std::vector<PdfPage> ours = testing::pdfWords(joined), theirs = testing::pdfWords(alone);
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t page = 0; page < ours.size(); ++page) {
      ASSERT_EQ(ours[page].words.size(), theirs[page].words.size()) << what << ", page " << page + 1;
      for (size_t w = 0; w < ours[page].words.size(); ++w) {
        const testing::PdfWord &a = ours[page].words[w], &b = theirs[page].words[w];
        EXPECT_EQ(a.text, b.text) << what << ", page " << page + 1;
        EXPECT_NEAR(a.xMin, b.xMin, 0.01) << a.text;
        EXPECT_NEAR(a.yMin, b.yMin, 0.01) << a.text;
      }
    }
  }
}

TEST_F(SheetRunsTest, APdfThatIsNotWholeIsRefusedAndNothingOfItWritten) {
  const std::string pdf = byOneRenderer(stockNamed("5160"), {}, labels(3, 0));
  for (const std::string& broken : {std::string("not a PDF"), pdf.substr(0, pdf.size() / 2),
                                    pdf.substr(0, pdf.rfind("trailer"))}) {
    std::string out;
    PdfJoiner joiner([&](std::string_view b) { return collect(&out, b); });
    Status appended = joiner.append(broken);
    ASSERT_FALSE(appended.isOk());
    EXPECT_TRUE(appended.text().starts_with("The PDF of a run of sheets cannot be joined: ")) << appended.text();
    EXPECT_EQ(joiner.pages(), 0);
  }
}

}  // namespace
}  // namespace vx::sheet
