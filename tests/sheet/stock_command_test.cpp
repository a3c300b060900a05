// vexlor-data stock, run as a process: the list of stocks and the outline
// test sheet, read back by poppler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/data/tool_run.h"
#include "tests/report/scoped_environment.h"
#include "tests/sheet/pdf_words.h"

namespace vx::testing {
namespace {

// Runs the stock command through run() and checks its exit code, its error text and its standard
// output, which for "stock test" is a PDF that pdfWords splits into pages and words. The
// constructor takes VEXLOR_STOCK_OFFSET out of the environment and points XDG_CONFIG_HOME into the
// test's own directory, so that a developer's own offset or settings file cannot move the sheet. A
// test that wants either one puts it in place before the run that should see it.
class StockCommandTest : public DataToolTest {
 protected:
  StockCommandTest() {
    env_.unset("VEXLOR_STOCK_OFFSET");
    env_.set("XDG_CONFIG_HOME", (dir_.path() / "config").string());
  }
  ScopedEnvironment env_;
};

TEST_F(StockCommandTest, ListsTheStocksThatMatchWithTheirSizes) {
  const ToolResult result = run("stock 'avery 5160'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("Avery 5160  ")) << result.out;
  // The listing rounds to a tenth of a millimetre: a label 2 5/8 inches wide is 66.675 mm and
  // shows as 66.7.
  EXPECT_NE(result.out.find("30 labels   66.7 x 25.4 mm"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("US-Letter 215.9 x 279.4 mm"), std::string::npos) << result.out;
  const ToolResult cards = run("stock 'index card'");
  EXPECT_NE(cards.out.find("3x5 "), std::string::npos) << cards.out;
  EXPECT_NE(cards.out.find("Avery 5388 "), std::string::npos) << cards.out;
  const ToolResult none = run("stock 'no such stock'");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "vexlor-data: no sheet stock matches no such stock\n");
}

TEST_F(StockCommandTest, TheTestSheetHasEveryLabelNumbered) {
  const ToolResult result = run("stock test L7163");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<PdfPage> pages = pdfWords(result.out);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> numbers;
  for (const PdfWord& word : pages[0].words) numbers.push_back(word.text);
  // Comparing the whole list in order catches a missing, a repeated and a misplaced label alike.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                               "14"}));
}

TEST_F(StockCommandTest, TheTestSheetIsMovedByTheOffset) {
  const std::vector<PdfPage> plain = pdfWords(run("stock test 5160").out);
  env_.set("VEXLOR_STOCK_OFFSET", "10,-5");
  const std::vector<PdfPage> moved = pdfWords(run("stock test 5160").out);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(moved.size(), 1u);
  // Word boxes are in points, 72 to the inch of 25.4 mm: 10 mm is about 28.35 points, and -5 mm
  // takes about 14.17 off yMin.
  EXPECT_NEAR(moved[0].words[0].xMin - plain[0].words[0].xMin, 10 * 72 / 25.4, 0.01);
  EXPECT_NEAR(moved[0].words[0].yMin - plain[0].words[0].yMin, -5 * 72 / 25.4, 0.01);
}

TEST_F(StockCommandTest, WhatCannotBePrintedIsSaid) {
  const ToolResult unknown = run("stock test 'Avery 99999'");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err,
            "vexlor-data: The sheet stock Avery 99999 is unknown (vexlor-data stock lists the stocks known)\n");
  EXPECT_TRUE(unknown.out.empty());
  std::filesystem::create_directories(dir_.path() / "config" / "vexlor");
  std::ofstream(dir_.path() / "config" / "vexlor" / "vexlor.conf") << "[printing]\noffset = 1;2\n";
  const ToolResult bad = run("stock test 5160");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("vexlor.conf, line 2: the offset \"1;2\" is not X,Y in millimetres"), std::string::npos)
      << bad.err;
  // The bad settings file is still in place, yet the exit code is 2 and not 1: a missing argument
  // is told apart from a stock or setting that cannot be used.
  EXPECT_EQ(run("stock test").exitCode, 2) << "the stock must be named";
}

}  // namespace
}  // namespace vx::testing
