// Label and card reports on sheet stock through the report frame: the start
// window after the destination dialog, the PDF a .pdf file gets (read back
// by pdftotext -bbox-layout, each label found in its box of the template),
// the text every other file and the preview still get, printing from the
// preview to a port that takes PDF, and a setting that cannot be used.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/report/sheet/stock_catalogue.h"
#include "print/print.h"
#include "tests/print/report_fixture.h"
#include "tests/screen/screen_script.h"
#include "tests/sheet/pdf_words.h"

namespace vx::print::testing {
namespace {

namespace fs = std::filesystem;

const sc::KeyStep kDown{sc::kDown}, kSpace{' '}, kEnter{sc::kEnter}, kEsc{sc::kEsc}, kOkKey{kOk};

// The text of each label used on a page, by its number on the sheet (from
// 1): the words pdftotext finds inside that label's box, in order.
using PageLabels = std::map<int, std::string>;

std::vector<PageLabels> labelsOnPages(const std::string& pdf, const std::string& stockName) {
  const sheet::StockCatalogue catalogue;
  const sheet::StockTemplate* stock = nullptr;
  EXPECT_TRUE(catalogue.find(stockName, &stock).isOk()) << stockName;
  const std::vector<sheet::Rect> boxes = stock->labelBoxes();
  std::vector<PageLabels> pages;
  for (const vx::testing::PdfPage& page : vx::testing::pdfWords(pdf)) {
    PageLabels labels;
    for (const vx::testing::PdfWord& word : page.words) {
      const double x = (word.xMin + word.xMax) / 2, y = (word.yMin + word.yMax) / 2;
      int found = 0;
      for (size_t i = 0; i < boxes.size() && found == 0; ++i) {
        const sheet::Rect& box = boxes[i];
        if (x > box.x && x < box.x + box.width && y > box.y && y < box.y + box.height) found = static_cast<int>(i) + 1;
      }
      std::string& text = labels[found];  // 0: outside every label
      text += (text.empty() ? "" : " ") + word.text;
    }
    pages.push_back(std::move(labels));
  }
  return pages;
}

const std::string kCole = "Honorable Cy Cole United States Senate Washington DC 20510-9012";
const std::string kAmes = "Honorable Bo K Ames United States Senate Washington DC 20510-5678";
const std::string kRoe = "Honorable Ann Roe United States Senate Washington DC 20510-1234";

class SheetFrameTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    env.unset("VEXLOR_LPT2");
    env.set("VEXLOR_LABEL_STOCK", "5160");
  }

  // FILE, the name, Enter, Ok: then the start window, if it comes.
  static std::vector<sc::KeyStep> toFile(std::string_view name) {
    std::vector<sc::KeyStep> keys(8, kDown);
    keys.push_back(kSpace);
    for (const sc::KeyStep& k : sc::textKeys(name)) keys.push_back(k);
    keys.push_back(kEnter);
    keys.push_back(kOkKey);
    return keys;
  }
  static std::vector<sc::KeyStep> startingAt(std::vector<sc::KeyStep> keys, std::string_view label) {
    for (const sc::KeyStep& k : sc::textKeys(label)) keys.push_back(k);
    keys.push_back(kEnter);
    return keys;
  }
};

// Labels count across each row and down; the labels before the start stay
// blank, and a sheet after the first starts at label 1.
TEST_F(SheetFrameTest, LabelsToAPdfFileStartAtTheLabelChosenAndLaterSheetsAtOne) {
  struct Case {
    const char* start;
    std::vector<PageLabels> pages;
  };
  const Case cases[] = {
      {"1", {{{1, kCole}, {2, kAmes}, {3, kRoe}}}},
      {"8", {{{8, kCole}, {9, kAmes}, {10, kRoe}}}},
      {"29", {{{29, kCole}, {30, kAmes}}, {{1, kRoe}}}},
  };
  for (const Case& c : cases) {
    fs::remove("labels.pdf");
    EXPECT_TRUE(runOnKeys(SenPrintAllLabels, startingAt(toFile("labels.pdf"), c.start))) << c.start;
    EXPECT_FALSE(waited) << "a PDF file is not previewed";
    EXPECT_EQ(labelsOnPages(fileText("labels.pdf"), "5160"), c.pages) << "start at " << c.start;
  }
}

TEST_F(SheetFrameTest, TheStartWindowNamesTheStockAndEscThereIsCancel) {
  bool shown = false;
  EXPECT_TRUE(runOnKeys(SenPrintAllLabels, toFile("labels.pdf"), [&] {
    shown = shows("Avery 5160: labels 1 to 30") && shows("Start at label: 1");
  }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(ReportDestination.clipped(), "CANCEL");
  EXPECT_FALSE(fs::exists("labels.pdf"));
}

TEST_F(SheetFrameTest, ALabelOffTheSheetBeepsAndIsTypedAgain) {
  const int beeps = terminal.beeps();
  std::vector<sc::KeyStep> keys = startingAt(startingAt(toFile("labels.pdf"), "31"), "0");
  EXPECT_TRUE(runOnKeys(SenPrintAllLabels, startingAt(keys, "4")));
  EXPECT_EQ(terminal.beeps() - beeps, 2);
  EXPECT_EQ(labelsOnPages(fileText("labels.pdf"), "5160"),
            (std::vector<PageLabels>{{{4, kCole}, {5, kAmes}, {6, kRoe}}}));
}

// A text file, and the preview, get the report's text as without a stock;
// printing from the preview to a port that takes PDF puts it on the stock.
TEST_F(SheetFrameTest, TextFilesAndThePreviewKeepTheTextAndThePreviewPrintsOnTheStock) {
  const std::string text = "\n\nHonorable Cy  Cole\nUnited States Senate\nWashington DC 20510-9012\n\n"
                           "\n\nHonorable Bo K Ames\nUnited States Senate\nWashington DC 20510-5678\n\n"
                           "\n\nHonorable Ann  Roe\nUnited States Senate\nWashington DC 20510-1234\n\n";
  EXPECT_TRUE(runOnKeys(SenPrintAllLabels, toFile("labels.txt")));
  EXPECT_EQ(fileText("labels.txt"), text);

  env.set("VEXLOR_LPT2", "lpt2.out");
  env.set("VEXLOR_PDF_PORTS", "LPT2");
  std::vector<sc::KeyStep> keys(9, kDown);
  keys.insert(keys.end(), {kSpace, kOkKey});
  bool previewed = false;
  // The keys of the preview come once it shows (the keys typed while it
  // loads scroll it), and Esc once it has printed (a key typed while it
  // prints is read, and Esc stops the printing).
  EXPECT_TRUE(runOnKeys(SenPrintAllLabels, keys, [&] {
    previewed = shows("Viewing: RPT");
    terminal.addKeys(startingAt({sc::KeyStep{sc::altLetter('p')}, sc::KeyStep{sc::kRight}, kSpace}, "2"));
    terminal.actWhenKeysLeft(0, [this] { terminal.addKey(sc::kEsc); });
  }));
  EXPECT_TRUE(previewed);
  EXPECT_EQ(labelsOnPages(fileText("lpt2.out"), "5160"),
            (std::vector<PageLabels>{{{2, kCole}, {3, kAmes}, {4, kRoe}}}));
}

// Cards fall on the sheet of three 3 x 5 cards as labels do.
TEST_F(SheetFrameTest, CardsPrintThreeToASheetFromTheCardChosen) {
  env.set("VEXLOR_CARD_STOCK", "5388");
  EXPECT_TRUE(runOnKeys(BusPrintAllCards, startingAt(toFile("cards.pdf"), "3")));
  const std::vector<PageLabels> pages = labelsOnPages(fileText("cards.pdf"), "5388");
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 1u);
  EXPECT_TRUE(pages[0].at(3).starts_with("John Smith Acme Tools Work (303)555-0101")) << pages[0].at(3);
  ASSERT_EQ(pages[1].size(), 2u);
  EXPECT_TRUE(pages[1].at(1).starts_with("Ann Lee Acme Tools Home")) << pages[1].at(1);
  EXPECT_TRUE(pages[1].at(2).starts_with("Bob Roe FAX")) << pages[1].at(2);
}

TEST_F(SheetFrameTest, AStockThatCannotBeUsedIsSaidAndNothingPrints) {
  env.set("VEXLOR_LABEL_STOCK", "Avery 99999");
  bool said = false;
  EXPECT_TRUE(runOnKeys(SenPrintAllLabels, toFile("labels.pdf"), [&] { said = shows("The sheet stock Avery 99999"); }));
  EXPECT_TRUE(said);
  EXPECT_FALSE(fs::exists("labels.pdf"));
}

}  // namespace
}  // namespace vx::print::testing
