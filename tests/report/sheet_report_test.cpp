// A report printed on sheet stock through its real outputs: which outputs
// take a PDF, a file ending in .pdf, a port mapped to a file that is named
// as taking PDF (and one that is not, refused), and a print queue of a
// private scheduler, whose job arrives as application/pdf under its title.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/pdf_destination.h"
#include "platform/report/report.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "platform/report/sheet_feed.h"
#include "tests/data/temp_dir.h"
#include "tests/report/print_server.h"
#include "tests/report/report_run.h"
#include "tests/report/scoped_environment.h"
#include "tests/sheet/pdf_words.h"

namespace vx::report {
namespace {

using testing::PrintServer;
using testing::readFile;

// A three-line label of a name and a city.
const Item kLabelItems[] = {clipped(1, 1, 1), text(2, 1, "Main Street"), field(3, 1, 2)};
const Band kLabelBands[] = {{3, kLabelItems}};
const ReportDefinition kLabels{"GENERIC PRINTER", 0, nullptr, nullptr, kLabelBands};

SheetPrint onAvery5160(const std::vector<std::string>& pdfPorts = {}) {
  const sheet::StockCatalogue catalogue;
  const sheet::StockTemplate* stock = nullptr;
  EXPECT_TRUE(catalogue.find("5160", &stock).isOk());
  SheetPrint sheet{sheetTextOf(kLabels), *stock, {}, pdfPorts};
  sheet.options.title = "Vexlor: test labels";
  return sheet;
}

// The words pdftotext reads in the PDF, all pages, in order.
std::string wordsOf(const std::string& pdf) {
  std::string words;
  for (const testing::PdfPage& page : testing::pdfWords(pdf)) {
    for (const testing::PdfWord& word : page.words) words += word.text + " ";
  }
  return words;
}

class SheetReportTest : public ::testing::Test {
 protected:
  SheetReportTest() {
    for (const char* port : {"VEXLOR_LPT1", "VEXLOR_LPT2", "VEXLOR_LPT3"}) env_.unset(port);
    env_.set("CUPS_SERVER", (dir_.path() / "no-server.sock").string());  // LPT1 is /dev/lp0 here
  }

  // Two labels to the output name; true when the report printed.
  bool printTwo(const std::string& name, const std::optional<SheetPrint>& sheet) {
    const std::vector<std::string> first = {"Ann Roe", "Denver"}, second = {"Bob Ames", "Aspen"};
    Report report(kLabels);
    report.bind(testing::fieldSpans(first));
    report.printOnSheet(sheet);
    if (!report.open(name)) {
      error_ = report.error();
      return false;
    }
    bool printed = report.printBand(1);
    report.bind(testing::fieldSpans(second));
    printed = printed && report.printBand(1);
    printed = report.close() && printed;
    error_ = report.error();
    return printed;
  }

  testing::TempDir dir_;
  testing::ScopedEnvironment env_;
  std::string error_;
};

TEST_F(SheetReportTest, WhichOutputsTakeAPdf) {
  env_.set("VEXLOR_LPT2", "lpt2.out");
  env_.set("VEXLOR_LPT3", "|cat > lpt3.out");
  env_.set("VEXLOR_LPT4", "cups:office");
  struct Case {
    const char* name;
    std::vector<std::string> pdfPorts;
    bool pdf;
  };
  const Case cases[] = {
      {"labels.pdf", {}, true},   {" Labels.PDF ", {}, true}, {"labels.txt", {}, false}, {"pdf", {}, false},
      {"LPT2", {}, false},        {"lpt2", {"LPT2"}, true},   {"LPT3", {"LPT2"}, false}, {"LPT3", {"LPT3"}, true},
      {"LPT4", {}, true},         {"", {}, false},            {"", {"LPT1"}, true},      {"COM9", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(takesPdf(c.name, c.pdfPorts), c.pdf) << "\"" << c.name << "\"";
}

TEST_F(SheetReportTest, AFileEndingInPdfGetsTheLabelsAsAPdf) {
  ASSERT_TRUE(printTwo("labels.pdf", onAvery5160())) << error_;
  const std::string pdf = readFile("labels.pdf");
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_EQ(wordsOf(pdf), "Ann Roe Main Street Denver Bob Ames Main Street Aspen ");
}

TEST_F(SheetReportTest, APortTakesAPdfOnlyWhenItIsNamedAsTakingOne) {
  env_.set("VEXLOR_LPT2", "lpt2.out");
  ASSERT_TRUE(printTwo("LPT2", onAvery5160({"LPT2"}))) << error_;
  EXPECT_EQ(wordsOf(readFile("lpt2.out")), "Ann Roe Main Street Denver Bob Ames Main Street Aspen ");

  std::remove("lpt2.out");
  EXPECT_FALSE(printTwo("LPT2", onAvery5160({"LPT3"})));
  EXPECT_EQ(error_, "Cannot print a PDF on LPT2 (lpt2.out): it is not among the ports that take PDF");
  EXPECT_FALSE(std::filesystem::exists("lpt2.out")) << "the port is not opened";

  // Without the sheet the same port prints the text, as before.
  ASSERT_TRUE(printTwo("LPT2", std::nullopt)) << error_;
  EXPECT_EQ(readFile("lpt2.out"), "Ann Roe\nMain Street\nDenver\nBob Ames\nMain Street\nAspen\n");
}

// A PDF file that cannot be made does not fall back to a default printer
// that would print the PDF's bytes as text.
TEST_F(SheetReportTest, APdfFileThatCannotBeMadeFallsBackOnlyToAPrinterThatTakesPdf) {
  env_.set("VEXLOR_LPT1", "lpt1.out");
  EXPECT_FALSE(printTwo("no-such-folder/labels.pdf", onAvery5160()));
  EXPECT_NE(error_.find("the default printer failed too: Cannot print a PDF on LPT1"), std::string::npos) << error_;
  EXPECT_FALSE(std::filesystem::exists("lpt1.out"));
  ASSERT_TRUE(printTwo("no-such-folder/labels.pdf", onAvery5160({"LPT1"}))) << error_;
  EXPECT_TRUE(readFile("lpt1.out").starts_with("%PDF-"));
}

TEST_F(SheetReportTest, APrintQueueGetsAnApplicationPdfJobUnderItsTitle) {
  if (!PrintServer::installed()) GTEST_SKIP() << PrintServer::kNotInstalled;
  PrintServer server;
  ASSERT_TRUE(server.started()) << server.problem();
  const std::string output = server.addQueue("labels");
  ASSERT_FALSE(output.empty()) << server.problem();
  env_.set("VEXLOR_LPT1", "cups:labels");
  ASSERT_TRUE(printTwo("LPT1", onAvery5160())) << error_;
  ASSERT_TRUE(server.waitUntilIdle("labels")) << server.problem();
  EXPECT_EQ(readFile(output + ".jobs"), "Vexlor: test labels|application/pdf\n");
  EXPECT_EQ(wordsOf(readFile(output)), "Ann Roe Main Street Denver Bob Ames Main Street Aspen ");

  ASSERT_TRUE(printTwo("LPT1", std::nullopt)) << error_;
  ASSERT_TRUE(server.waitUntilIdle("labels")) << server.problem();
  EXPECT_EQ(readFile(output + ".jobs"), "Vexlor: test labels|application/pdf\nVexlor report|text/plain\n");
  EXPECT_EQ(readFile(output), "Ann Roe\nMain Street\nDenver\nBob Ames\nMain Street\nAspen\n");
}

}  // namespace
}  // namespace vx::report
