// Pages: the header before the first band of a page, the footer when the page
// ends, and the page and line counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/report_run.h"

namespace vx::report {
namespace {

using testing::fieldSpans;
using testing::printToFile;

// Gives one part more than there are separators, empty ones included: "a\nb\n" becomes "a", "b"
// and "". The number of parts less one is thus the number of line ends, and an empty text gives
// one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A Rolodex card: the form length before it, a form feed after it.
const Item kFormLength[] = {control(1, 1, "FORMLENGTH 3X5 ROLODEX")};
// Used as the footer of both the cards and the preview.
const Item kFormFeed[] = {control(1, 1, "FORMFEED")};
const Item kName[] = {clipped(1, 2, 1)};
const Item kPhone[] = {field(1, 2, 2)};
const Item kAddress[] = {clipped(1, 2, 3), text(2, 2, "END")};
const Band kCardHeader{1, kFormLength};
const Band kCardFooter{1, kFormFeed};
// The flag on the third band ends the page after it: the footer follows at once, and the next band
// starts a page with its header.
const Band kCardBands[] = {{1, kName}, {1, kPhone}, {2, kAddress, true}};
// With page length 0 no line count ends a page; only the flagged band or close() does.
const ReportDefinition kCards{"GENERIC PRINTER", 0, &kCardHeader, &kCardFooter, kCardBands};

// Gives the tests a card to bind. The strings are members, so they outlive the reports whose spans
// point at them.
class PageTest : public ::testing::Test {
 protected:
  void bindCard(Report& report) { report.bind(fieldSpans(card_)); }

  testing::TempDir dir_;
  const std::vector<std::string> card_ = {"ANN     ", "555-0100", "1 MAIN ST"};
};

TEST_F(PageTest, EachCardIsFramedByItsHeaderAndFooter) {
  Report report(kCards);
  bindCard(report);
  // The second band prints twice here and stays on the same page, because only the third one ends
  // it. Every item starts in column 2, hence the blank before each text.
  const std::string card = "\x1b\x43\x12 ANN\n 555-0100\n 555-0100\n 1 MAIN ST\n END\n\f";
  EXPECT_EQ(printToFile(report, {1, 2, 2, 3, 1, 2, 3}), card + "\x1b\x43\x12 ANN\n 555-0100\n 1 MAIN ST\n END\n\f");
}

TEST_F(PageTest, CountersFollowThePagesAndThePaperLines) {
  Report report(kCards);
  bindCard(report);
  ASSERT_TRUE(report.open("cards.txt"));
  // Opening starts no page: the header waits for the first band, and both counters stay at 0 until
  // then.
  EXPECT_EQ(report.page(), 0);
  EXPECT_EQ(report.line(), 0);
  ASSERT_TRUE(report.printBand(1));
  EXPECT_EQ(report.page(), 1);
  EXPECT_EQ(report.line(), 1) << "the form length line moves no paper";
  ASSERT_TRUE(report.printBand(2));
  ASSERT_TRUE(report.printBand(3));
  EXPECT_EQ(report.page(), 1);
  // One line each for bands 1 and 2 and two for band 3 make 4. The count stays there after the
  // page has ended and starts again only with the next band.
  EXPECT_EQ(report.line(), 4) << "the form feed line moves no paper";
  ASSERT_TRUE(report.printBand(1));
  EXPECT_EQ(report.page(), 2);
  EXPECT_EQ(report.line(), 1);
  ASSERT_TRUE(report.close());
  // close() ends the page that is still open without starting another.
  EXPECT_EQ(report.page(), 2);
}

// The preview's print report: 59 lines to a page, FORMFEED ending each.
const Item kPreviewLine[] = {field(1, 1, 1)};
const Band kPreviewBands[] = {{1, kPreviewLine}};
const ReportDefinition kPreview{"GENERIC PRINTER", 59, nullptr, &kCardFooter, kPreviewBands};

TEST_F(PageTest, AFiftyNineLinePageEndsWithAFormFeed) {
  // 130 lines make pages of 59, 59 and 12; 118 make exactly two full pages, where close() must not
  // add an empty third; 1 makes a single short page.
  for (int lines : {130, 118, 1}) {
    const std::vector<std::string> fields = {std::string(80, 'x')};
    Report report(kPreview);
    report.bind(fieldSpans(fields));
    const std::vector<std::string> pages = split(printToFile(report, std::vector<int>(lines, 1)), '\f');
    std::vector<size_t> lengths;
    // The footer's form feed has no line end, so it neither counts here nor takes any of the 59
    // lines.
    for (const std::string& page : pages) lengths.push_back(split(page, '\n').size() - 1);
    const size_t fullPages = static_cast<size_t>(lines / 59);
    const size_t rest = static_cast<size_t>(lines % 59);
    std::vector<size_t> expected(fullPages, 59);
    if (rest > 0) expected.push_back(rest);  // close() ends the last page
    expected.push_back(0);                   // nothing after the last form feed
    EXPECT_EQ(lengths, expected) << lines << " lines";
  }
}

TEST_F(PageTest, ThePageLengthCountsTheHeaderAndLeavesRoomForTheFooter) {
  const Item head[] = {text(1, 1, "HEAD")};
  const Item foot[] = {text(1, 1, "FOOT")};
  const Item body[] = {field(1, 1, 1)};
  const Band header{1, head};
  const Band footer{1, foot};
  const Band bands[] = {{1, body}};
  const ReportDefinition definition{"GENERIC PRINTER", 4, &header, &footer, bands};
  const std::vector<std::string> fields = {"b"};
  Report report(definition);
  report.bind(fieldSpans(fields));
  // Header, two lines and footer fill the 4 lines, so the third print goes to a new page. There
  // close() puts the footer straight after the line, without filling up the page.
  EXPECT_EQ(printToFile(report, {1, 1, 1}), "HEAD\nb\nb\nFOOT\nHEAD\nb\nFOOT\n");
}

TEST_F(PageTest, TheLineCounterShowsEightBitsAndThePageGoesOn) {
  const Item body[] = {text(1, 1, "x")};
  const Band bands[] = {{1, body}};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, bands};
  Report report(definition);
  ASSERT_TRUE(report.open("long.txt"));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(report.printBand(1));
  // The counter wraps at 256, so 300 lines show as 44. With page length 0 the wrap starts no new
  // page.
  EXPECT_EQ(report.line(), 300 - 256);
  EXPECT_EQ(report.page(), 1);
  ASSERT_TRUE(report.close());
}

TEST_F(PageTest, CloseIsHarmlessWhenNothingIsOpen) {
  Report never(kCards);
  EXPECT_TRUE(never.close());
  EXPECT_FALSE(never.isOpen());

  Report report(kCards);
  // The report is closed with the card still unfinished, so the footer in the file can only come
  // from close().
  bindCard(report);
  ASSERT_TRUE(report.open("twice.txt"));
  ASSERT_TRUE(report.printBand(1));
  EXPECT_TRUE(report.close());
  EXPECT_TRUE(report.close());
  EXPECT_EQ(testing::readFile("twice.txt"), "\x1b\x43\x12 ANN\n\f") << "one footer, from the first close";
  // Printing does not reopen the file; it fails until open() is called again.
  EXPECT_FALSE(report.printBand(1));
  EXPECT_EQ(report.error(), "The report is not open");
}

TEST_F(PageTest, AReopenedReportStartsCountingAgain) {
  Report report(kCards);
  bindCard(report);
  printToFile(report, {1, 3, 1, 3});
  ASSERT_EQ(report.page(), 2);
  // Printed without binding again: the fields stay bound across close and open, while the page
  // count starts from 0.
  EXPECT_EQ(printToFile(report, {1, 3}), "\x1b\x43\x12 ANN\n 1 MAIN ST\n END\n\f");
  EXPECT_EQ(report.page(), 1);
}

}  // namespace
}  // namespace vx::report
