// Labels and cards printed on sheet stock, read back by poppler: every line
// of every label lies inside that label's text area, in order, on the
// stocks of three kinds (Avery 5160, L7160, the 5388 index cards), with and
// without a calibration offset; a start position leaves the labels before
// it blank; a full sheet goes on to the next; text too large for a label is
// shrunk, and past the smallest size goes on into the next label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/output.h"
#include "platform/report/sheet/lengths.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "platform/report/sheet/text_fit.h"
#include "platform/report/sheet_output.h"
#include "tests/data/temp_dir.h"
#include "tests/sheet/pdf_words.h"

namespace vx::report {
namespace {

using sheet::Rect;
using sheet::SheetKind;
using sheet::StockTemplate;
using testing::PdfPage;
using testing::PdfWord;

constexpr double kSlack = 0.1;  // points: pdftotext's boxes are the font's, rounded

// The string belongs to the caller and must outlive this object, because SheetOutput takes
// ownership of the output while the test reads the bytes afterwards.
class StringOutput final : public Output {
 public:
  explicit StringOutput(std::string* bytes) : bytes_(bytes) {}
  Status write(std::string_view bytes) override {
    bytes_->append(bytes);
    return Status::ok();
  }
  Status close() override { return Status::ok(); }
  void abandon(std::string_view) override {}

 private:
  std::string* bytes_;
};

// The default catalogue is built once and shared by the tests. A copy is returned, so a test may
// change its stock without touching the others. An unknown name fails the test and gives an empty
// template instead of following a null pointer.
StockTemplate stockNamed(const std::string& name) {
  static const sheet::StockCatalogue catalogue;
  const StockTemplate* stock = nullptr;
  EXPECT_TRUE(catalogue.find(name, &stock).isOk()) << name;
  return stock ? *stock : StockTemplate{};
}

// The printer name has to match the one print() passes to SheetOutput::open, because the controls
// looked for in the text are those of that printer.
std::string controlBytes(std::string_view name) { return std::string(printerControl("GENERIC PRINTER", name)); }

// The text of label reports as the report writes it: six lines a label.
std::vector<std::vector<std::string>> businessLabels(int count) {
  std::vector<std::vector<std::string>> labels;
  for (int n = 1; n <= count; ++n) {
    const std::string id = std::to_string(n);
    // The number in the words makes a label in the wrong place show up as a mismatch. The empty
    // fourth line adds no words to compare, but it has to be there to keep the count at six lines.
    labels.push_back({"First" + id + " Last" + id, "Company" + id + " Ltd", id + " Main Street", "",
                      "Springfield IL 62701-" + id, "USA"});
  }
  return labels;
}

// Card reports: the form length, the lines, the form feed.
std::vector<std::vector<std::string>> cards(int count, int phones) {
  std::vector<std::vector<std::string>> out;
  for (int n = 1; n <= count; ++n) {
    const std::string id = std::to_string(n);
    std::vector<std::string> card = {" Jane" + id + " Roe" + id, " Acme" + id};
    // Card 2 with three phones gets 2001, 2002 and 2003, so each number tells both its card and
    // its place in it. With the lines around them, a card has its phones plus six lines, one of
    // them empty.
    for (int p = 1; p <= phones; ++p) card.push_back(" Work     (217)555-" + std::to_string(1000 * n + p));
    card.insert(card.end(), {" " + id + " Elm Street", "", " Springfield, IL 62701", " USA"});
    out.push_back(card);
  }
  return out;
}

// Labels have nothing between them, so the split rests on each one having exactly as many lines as
// the SheetText given to print(). Cards are marked off by their controls and may differ in length.
std::string reportText(const std::vector<std::vector<std::string>>& labels, SheetKind kind) {
  std::string text;
  for (const auto& label : labels) {
    if (kind == SheetKind::kCards) text += controlBytes("FORMLENGTH 3X5 ROLODEX");
    for (const std::string& line : label) text += line + "\n";
    if (kind == SheetKind::kCards) text += controlBytes("FORMFEED");
  }
  return text;
}

struct Printed {
  std::string pdf;
  int sheets = 0;
};

// The text through the sheet output, in pieces of an odd size.
Printed print(const StockTemplate& stock, const SheetText& text, const std::string& report,
              sheet::SheetOptions options = {}) {
  // Declared before the output that writes into its pdf, so it is destroyed after that output.
  Printed printed;
  std::unique_ptr<Output> output;
  Status opened = SheetOutput::open(text, "GENERIC PRINTER", stock, options,
                                    std::make_unique<StringOutput>(&printed.pdf), &output);
  EXPECT_TRUE(opened.isOk()) << opened.text();
  if (!opened.isOk()) return printed;
  // Pieces of 37 bytes pay no heed to line ends, so a line, a printer control or a multi-byte
  // letter can be cut between two writes and has to be put together again. substr shortens the
  // last piece to what is left.
  for (size_t at = 0; at < report.size(); at += 37) {
    Status written = output->write(std::string_view(report).substr(at, 37));
    EXPECT_TRUE(written.isOk()) << written.text();
  }
  // The cast holds because SheetOutput::open made the object. The count is read before close(), so
  // a sheet that is only partly filled must already be counted: SheetLines expects 2 with a single
  // label on the second sheet.
  printed.sheets = static_cast<SheetOutput&>(*output).sheets();
  Status closed = output->close();
  EXPECT_TRUE(closed.isOk()) << closed.text();
  return printed;
}

std::vector<std::string> words(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      // At the last word find() gives npos, which min() turns into the line's length; the next
      // search then finds nothing and the loop ends. For " Jane1 Roe1" the words are cut at 1 to 6
      // and at 7 to 11. Runs of spaces and empty lines give no words.
      const size_t end = std::min(line.find(' ', at), line.size());
      out.push_back(line.substr(at, end - at));
      at = end;
    }
  }
  return out;
}

// Both corners of the word's box are tested, so a word that only begins inside the area does not
// count. y grows down the page, so yMin is the word's top edge.
bool inside(const PdfWord& word, const Rect& area) {
  return word.xMin >= area.x - kSlack && word.yMin >= area.y - kSlack &&
         word.xMax <= area.x + area.width + kSlack && word.yMax <= area.y + area.height + kSlack;
}

// The words of each label position of a page, in reading order; a word
// outside every text area fails the test.
std::vector<std::vector<std::string>> wordsByLabel(const PdfPage& page, const StockTemplate& stock,
                                                   sheet::Offset offset) {
  const std::vector<Rect> boxes = stock.labelBoxes();
  // This area is relative to a label's own corner, so the label's position and the calibration
  // offset are both added to it below.
  const Rect text = stock.textArea();
  std::vector<std::vector<std::string>> found(boxes.size());
  for (const PdfWord& word : page.words) {
    bool placed = false;
    // The first area that holds the word takes it and the loop stops, so a word is counted once.
    // Words keep the page's order within their label even where poppler reads across neighbouring
    // labels.
    for (size_t i = 0; i < boxes.size() && !placed; ++i) {
      const Rect area{boxes[i].x + offset.x + text.x, boxes[i].y + offset.y + text.y, text.width, text.height};
      if (!inside(word, area)) continue;
      found[i].push_back(word.text);
      placed = true;
    }
    // The failure does not end the test; the word is left out of the result, so the comparison of
    // its label will usually fail too.
    EXPECT_TRUE(placed) << "\"" << word.text << "\" at " << word.xMin << "," << word.yMin << " - " << word.xMax
                        << "," << word.yMax << " lies in no label's text area";
  }
  return found;
}

struct StockCase {
  const char* stock;
  SheetKind kind;
  // The offsets are in millimetres, right and down when positive; the test turns them into points.
  double offsetXmm, offsetYmm;
};

class SheetLines : public ::testing::TestWithParam<StockCase> {
 protected:
  testing::TempDir dir_;
};

TEST_P(SheetLines, EveryLineOfEveryLabelLiesInsideItsLabelInOrder) {
  const StockCase& c = GetParam();
  const StockTemplate stock = stockNamed(c.stock);
  const int perSheet = stock.labelsPerSheet();
  // One label more than a sheet holds fills every position of the first page and only the first of
  // the second.
  const auto labels = c.kind == SheetKind::kCards ? cards(perSheet + 1, 3) : businessLabels(perSheet + 1);
  sheet::SheetOptions options;
  options.offset = {c.offsetXmm * sheet::kPointsPerMillimetre, c.offsetYmm * sheet::kPointsPerMillimetre};
  const SheetText text{c.kind, 6};
  const Printed printed = print(stock, text, reportText(labels, c.kind), options);
  const std::vector<PdfPage> pages = testing::pdfWords(printed.pdf);
  ASSERT_EQ(pages.size(), 2u) << "a full sheet and one label more";
  EXPECT_EQ(printed.sheets, 2);
  EXPECT_NEAR(pages[0].width, stock.pageWidth, 1e-3);
  for (size_t page = 0; page < pages.size(); ++page) {
    // The same offset goes into the printing and into the areas expected, so an offset that was
    // ignored or applied the wrong way round would put words outside their areas.
    const auto found = wordsByLabel(pages[page], stock, options.offset);
    for (size_t box = 0; box < found.size(); ++box) {
      // With 30 labels a sheet, box 0 of page 1 is label 30, the last of 31. Box 1 would be label
      // 31, which does not exist, so it is expected to be empty.
      const size_t label = page * static_cast<size_t>(perSheet) + box;
      const std::vector<std::string> expected = label < labels.size() ? words(labels[label]) : std::vector<std::string>{};
      EXPECT_EQ(found[box], expected) << c.stock << " page " << page + 1 << " label " << box + 1;
    }
  }
}

// Offsets of both signs are tried on each axis, and the names come with and without the brand and
// in different case, so the lookup is exercised as well.
INSTANTIATE_TEST_SUITE_P(Stocks, SheetLines,
                         ::testing::Values(StockCase{"5160", SheetKind::kLabels, 0, 0},
                                           StockCase{"Avery 5160", SheetKind::kLabels, 1.5, -0.8},
                                           StockCase{"L7160", SheetKind::kLabels, 0, 0},
                                           StockCase{"avery l7160", SheetKind::kLabels, -2, 1.2},
                                           StockCase{"5388", SheetKind::kCards, 0, 0},
                                           StockCase{"5388", SheetKind::kCards, 0.7, 2.5}));

class SheetTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(SheetTest, StartingAtEightLeavesTheFirstSevenLabelsBlankAndLaterSheetsStartAtOne) {
  const StockTemplate stock = stockNamed("5160");
  sheet::SheetOptions options;
  // The position counts from 1, while the boxes below count from 0: label 8 is box 7.
  options.startAt = 8;
  const auto labels = businessLabels(24);  // 23 fill page 1 from label 8, the last goes to page 2
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kLabels, 6}, reportText(labels, SheetKind::kLabels), options).pdf);
  ASSERT_EQ(pages.size(), 2u);
  const auto first = wordsByLabel(pages[0], stock, {});
  for (size_t box = 0; box < 7; ++box) EXPECT_TRUE(first[box].empty()) << "label " << box + 1;
  // Box 7 holds labels[0] and box 29 holds labels[22], which leaves labels[23] for the next sheet.
  for (size_t box = 7; box < 30; ++box) EXPECT_EQ(first[box], words(labels[box - 7])) << "label " << box + 1;
  const auto second = wordsByLabel(pages[1], stock, {});
  EXPECT_EQ(second[0], words(labels[23]));
}

TEST_F(SheetTest, ThirtyOneLabelsTakeTwoSheetsOfThirty) {
  const StockTemplate stock = stockNamed("5160");
  const auto labels = businessLabels(31);
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kLabels, 6}, reportText(labels, SheetKind::kLabels)).pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(wordsByLabel(pages[1], stock, {})[0], words(labels[30]));
  // With the first box checked above, the empty second one shows that the extra label is not
  // printed twice.
  EXPECT_TRUE(wordsByLabel(pages[1], stock, {})[1].empty());
}

TEST_F(SheetTest, AStartPositionOffTheSheetIsRefused) {
  std::string pdf;
  std::unique_ptr<Output> output;
  sheet::SheetOptions options;
  // One past the last label of a sheet of 30. The refusal has to come from open(), before any text
  // is written, and names the stock in full although it was asked for as 5160.
  options.startAt = 31;
  Status opened = SheetOutput::open({SheetKind::kLabels, 6}, "GENERIC PRINTER", stockNamed("5160"), options,
                                    std::make_unique<StringOutput>(&pdf), &output);
  ASSERT_FALSE(opened.isOk());
  EXPECT_EQ(opened.text(), "Start at label 31: a sheet of Avery 5160 has labels 1 to 30");
}

// The widest line of the government labels, 45 columns, on the narrowest
// built-in label, a 5160: shrunk, but whole and inside.
TEST_F(SheetTest, ALongLineIsShrunkToFitNotCut) {
  const StockTemplate stock = stockNamed("5160");
  const std::vector<std::vector<std::string>> labels = {
      {"", "", "Honorable Bartholomew Maximilian Featherstones", "United States House of Representatives",
       "Washington DC 20515-1234", ""}};
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kLabels, 6}, reportText(labels, SheetKind::kLabels)).pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(wordsByLabel(pages[0], stock, {})[0], words(labels[0]));
  // The right-most word edge on the page tells how much of the width was used. It must pass nine
  // tenths of the text area, so text shrunk far more than needed fails here, although it would lie
  // inside the label.
  const auto widest = std::max_element(pages[0].words.begin(), pages[0].words.end(),
                                       [](const PdfWord& a, const PdfWord& b) { return a.xMax < b.xMax; });
  EXPECT_GT(widest->xMax, stock.labelBoxes()[0].x + stock.textArea().x + stock.textArea().width * 0.9)
      << "shrunk no more than it takes";
}

// A card with more phones than one card holds at the smallest size, and a
// line wider than the card: the text goes on into the next card, in order.
TEST_F(SheetTest, WhatDoesNotFitAtTheSmallestSizeGoesOnIntoTheNextLabel) {
  const StockTemplate stock = stockNamed("5388");
  auto card = cards(1, 40);
  // Put in after the name and the company. The 160 letters form a single word with no space to
  // break at, so the line has to be cut inside the word; " end" shows where the text resumes.
  card[0].insert(card[0].begin() + 2, std::string(" Note ") + std::string(160, 'x') + " end");
  card.push_back({" Next Card"});
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kCards, 0}, reportText(card, SheetKind::kCards)).pdf);
  // The long card takes two of the sheet's three positions and the short one the third, so
  // everything stays on one page.
  ASSERT_EQ(pages.size(), 1u);
  const auto found = wordsByLabel(pages[0], stock, {});
  std::vector<std::string> all;
  for (size_t box = 0; box < 2; ++box) all.insert(all.end(), found[box].begin(), found[box].end());
  // The broken line reads as pieces; put them together again.
  std::vector<std::string> expected = words(card[0]);
  std::string joined;
  std::vector<std::string> rejoined;
  for (const std::string& w : all) {
    // Only the pieces of the long word consist of nothing but x, so they are gathered until
    // another word comes. "end" always follows them, which is why nothing has to be added after
    // the loop.
    if (w.find_first_not_of('x') == std::string::npos) {
      joined += w;
      continue;
    }
    if (!joined.empty()) rejoined.push_back(joined);
    joined.clear();
    rejoined.push_back(w);
  }
  EXPECT_EQ(rejoined, expected);
  // The joined words would compare equal even if they all stood in the first box, so the overflow
  // itself is checked here.
  EXPECT_FALSE(found[1].empty()) << "the card went on into the second";
  EXPECT_EQ(found[2], words(card[1])) << "the next card starts after it";
}

TEST_F(SheetTest, TextPrintsWithItsOwnLetters) {
  const StockTemplate stock = stockNamed("5163");
  // Latin letters with marks, Chinese, Greek, Cyrillic and symbols must come back from the PDF as
  // the same characters, which needs glyphs for them and a right mapping from glyph to text.
  const std::vector<std::vector<std::string>> labels = {
      {"Søren Kierkegaard", "Łukasz Żółkiewski", "王小明 Café", "Ærøskøbing ☺ ½ ±", "Ελλάδα Москва", "Ünïcödé"}};
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kLabels, 6}, reportText(labels, SheetKind::kLabels)).pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(wordsByLabel(pages[0], stock, {})[0], words(labels[0]));
}

TEST_F(SheetTest, CardsLeaveOutThePrinterControlsAndEmptyForms) {
  const StockTemplate stock = stockNamed("3x5");
  // The second form has no lines between its controls. The third has no form feed, so only close()
  // can finish it.
  const std::string text = controlBytes("FORMLENGTH 3X5 ROLODEX") + " Jane Roe\n Work     555-1234\n" +
                           controlBytes("FORMFEED") + controlBytes("FORMLENGTH 3X5 ROLODEX") + controlBytes("FORMFEED") +
                           controlBytes("FORMLENGTH 3X5 ROLODEX") + " John Doe\n";
  const Printed printed = print(stock, {SheetKind::kCards, 0}, text);
  const std::vector<PdfPage> pages = testing::pdfWords(printed.pdf);
  ASSERT_EQ(pages.size(), 2u) << "one card a page; a form with nothing on it is no card";
  EXPECT_EQ(wordsByLabel(pages[0], stock, {})[0], (std::vector<std::string>{"Jane", "Roe", "Work", "555-1234"}));
  EXPECT_EQ(wordsByLabel(pages[1], stock, {})[0], (std::vector<std::string>{"John", "Doe"}))
      << "a card cut short by Esc still prints what it has";
}

// A printer queue or a file that stops taking bytes (a full disk): the
// failure comes back, named, and nothing goes on as if printed.
class FullOutput final : public Output {
 public:
  explicit FullOutput(std::string* ending) : ending_(ending) {}
  Status write(std::string_view bytes) override {
    // Refused bytes are counted too, so once the total has passed 20,000 every later write fails
    // as well.
    taken_ += bytes.size();
    return taken_ > 20000 ? Status::failure("No space left on device") : Status::ok();
  }
  // How the output ended is kept in the test's own string, because SheetOutput owns this object
  // and the test cannot ask it.
  Status close() override {
    *ending_ = "closed";
    return Status::ok();
  }
  void abandon(std::string_view) override { *ending_ = "abandoned"; }

 private:
  std::string* ending_;
  size_t taken_ = 0;
};

// The sheets are drawn in runs: the failure comes once the runs before it
// are joined, here after a few sheets of runs of one sheet.
TEST_F(SheetTest, AnOutputThatFailsStopsThePrintingWithItsReason) {
  std::unique_ptr<Output> output;
  sheet::SheetOptions options;
  options.sheetsPerRun = 1;
  std::string ending;
  ASSERT_TRUE(SheetOutput::open({SheetKind::kLabels, 6}, "GENERIC PRINTER", stockNamed("5160"), options,
                                std::make_unique<FullOutput>(&ending), &output)
                  .isOk());
  const std::string text = reportText(businessLabels(3000), SheetKind::kLabels);
  Status written = Status::ok();
  // The loop ends at the first failure. The check after it therefore wants the error to come back
  // from write() while text is still being sent, and not only from close().
  for (size_t at = 0; at < text.size() && written.isOk(); at += 4096) {
    written = output->write(std::string_view(text).substr(at, 4096));
  }
  ASSERT_FALSE(written.isOk()) << "3,000 labels make far more than 20,000 bytes of PDF";
  EXPECT_EQ(written.text(), "No space left on device");
  // Closing after a failure must give the first reason again, not success.
  EXPECT_EQ(output->close().text(), "No space left on device");
  EXPECT_EQ(ending, "abandoned") << "a PDF in part is not delivered";
}

TEST_F(SheetTest, AStockWithNoRoomForTextIsRefused) {
  // A changed copy, so the shared catalogue keeps its real 5160. Only the height differs, which is
  // why the message still names Avery 5160.
  StockTemplate tiny = stockNamed("5160");
  tiny.labelHeight = 10;  // less than a line at the smallest size, inside its margin
  std::string pdf;
  std::unique_ptr<Output> output;
  Status opened = SheetOutput::open({SheetKind::kLabels, 6}, "GENERIC PRINTER", tiny, {},
                                    std::make_unique<StringOutput>(&pdf), &output);
  ASSERT_FALSE(opened.isOk());
  EXPECT_EQ(opened.text(), "The labels of Avery 5160 have no room for a line of text inside their margin");
}

TEST_F(SheetTest, MalformedTextPrintsAsReplacementCharacters) {
  const StockTemplate stock = stockNamed("5160");
  // C3 opens a two-byte sequence, but a space follows, so that one byte is replaced and the space
  // still parts the words. FF and FE never occur in UTF-8 and give one replacement each. Two lines
  // a label keep both lines in the first box.
  const std::vector<PdfPage> pages =
      testing::pdfWords(print(stock, {SheetKind::kLabels, 2}, "Caf\xC3 bad\nnext \xFF\xFE line\n").pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(wordsByLabel(pages[0], stock, {})[0],
            (std::vector<std::string>{"Caf\uFFFD", "bad", "next", "\uFFFD\uFFFD", "line"}));
}

TEST_F(SheetTest, TheLabelsAndCardsOfAReportDefinition) {
  const Item line[] = {text(1, 1, "x")};
  const Item feed[] = {control(1, 1, "FORMFEED")};
  const Band fiveLines[] = {{5, line}};
  const Band footer{1, feed};
  EXPECT_EQ(sheetTextOf({"GENERIC PRINTER", 0, nullptr, nullptr, fiveLines}).linesPerLabel, 5);
  EXPECT_EQ(sheetTextOf({"GENERIC PRINTER", 0, nullptr, nullptr, fiveLines}).kind, SheetKind::kLabels);
  // The detail lines are the same as above, so the form feed in the footer alone turns the report
  // from labels into cards.
  EXPECT_EQ(sheetTextOf({"GENERIC PRINTER", 0, nullptr, &footer, fiveLines}).kind, SheetKind::kCards);
}

TEST(TextFit, AsLargeAsFitsBetweenTheSmallestAndTheLargestSize) {
  struct Case {
    std::vector<double> widths;
    double width, height;
    double size;
    bool fits;
  };
  // Widths are those of the lines at size 1. In the second case 85 / 10 = 8.5 while the height
  // would allow about 41. In the fourth 100 / 30 is about 3.3, below the smallest size, so that
  // size comes back with fits false. No lines at all must not lead to a division by zero.
  const Case cases[] = {
      {{3.0}, 100, 100, sheet::kLargestTextSize, true},  // room to spare: the largest size
      {{10.0, 5.0}, 85, 100, 8.5, true},                // the width decides
      {{1.0, 1.0, 1.0, 1.0}, 100, 30, 6.2, true},       // the height decides: 30 / (4 x 1.2) = 6.25
      {{30.0}, 100, 100, sheet::kSmallestTextSize, false},
      {{}, 100, 100, sheet::kLargestTextSize, true},
  };
  for (const Case& c : cases) {
    // 1.2 is the height of a line at size 1, so n lines at size s need n x 1.2 x s. The 6.2
    // expected above lies under the exact 6.25; rounding up to 6.3 would overrun the height.
    const sheet::TextFit fit = sheet::fitText(c.widths, 1.2, c.width, c.height);
    EXPECT_NEAR(fit.size, c.size, 1e-9) << c.widths.size() << " lines";
    EXPECT_EQ(fit.fits, c.fits) << c.widths.size() << " lines";
  }
}

}  // namespace
}  // namespace vx::report
