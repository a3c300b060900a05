// How the items of a band become printed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/report.h"
#include "tests/data/temp_dir.h"
#include "tests/report/report_run.h"

namespace vx::report {
namespace {

using testing::fieldSpans;

// Checks how the items of a report band become bytes in a file, and which mistakes make a band
// fail. The band tests share one path: a definition with a single band goes to a Report, the field
// values are bound, the band is printed, and the file's text or the report's error is compared.
// Bands and fields are counted from 1. The layout table runs each row as a separate test, while
// late reading of fields, cutting by columns and faulty definitions have tests of their own.
// Printer controls are also looked up directly, without a report.
struct LayoutCase {
  const char* what;
  int lines;
  // Each item gives its line and column, then a text, a field number or a control name. Behind a
  // clipped field the following items move left with its end: with JOHN clipped at column 1, the
  // blank declared at 11 lands in column 5, and SMITH, declared at 12, in column 6.
  std::vector<Item> items;
  // Field number n takes entry n - 1. Padding blanks count: two blanks in an unclipped field keep
  // two columns, in a clipped field none.
  std::vector<std::string> fields;
  // The exact bytes expected, line ends included. A line that holds only controls adds no line end
  // of its own.
  std::string printed;
};

// Field widths as the record buffers have them: padded with blanks.
const std::vector<LayoutCase> kLayouts = {
    {"a clipped field: the next item follows its last character",
     1, {clipped(1, 1, 1), text(1, 11, " "), field(1, 12, 2)},
     {"JOHN      ", "SMITH     "}, "JOHN SMITH\n"},
    {"a blank clipped field takes no room",
     1, {clipped(1, 1, 1), text(1, 11, " "), clipped(1, 12, 2), text(1, 14, " "), field(1, 15, 3)},
     {"BOSTON    ", "  ", "02101     "}, "BOSTON  02101\n"},
    {"a full field keeps its width inside the line",
     1, {clipped(1, 1, 1), text(1, 11, ", "), field(1, 13, 2), text(1, 15, " "), field(1, 16, 3)},
     {"BOSTON    ", "  ", "02101     "}, "BOSTON,    02101\n"},
    {"columns written one after the other behind a clipped field",
     1, {clipped(1, 1, 1), text(1, 2, " "), field(1, 3, 2)},
     {"JOHN      ", "SMITH     "}, "JOHN SMITH\n"},
    {"texts and fields at their columns, in any order of declaration",
     1, {field(1, 21, 1), text(1, 1, "Washington DC 20510-")},
     {"1234"}, "Washington DC 20510-1234\n"},
    {"a gap before a column is filled with blanks",
     1, {text(1, 1, "Honorable"), field(1, 11, 1)},
     {"JOHN Q PUBLIC"}, "Honorable JOHN Q PUBLIC\n"},
    {"every line of a band is printed, blank ones too",
     3, {text(2, 2, "X")}, {}, "\n X\n\n"},
    {"blanks and NUL padding at the end of a line are not sent",
     2, {field(1, 1, 1), text(1, 10, "   "), field(2, 1, 2)},
     {"ABC   ", std::string("AB\0\0", 4)}, "ABC\nAB\n"},
    {"UTF-8 is written as it is",
     1, {field(1, 1, 1)}, {"Café ── ½ 王"}, "Café ── ½ 王\n"},
    {"columns, not bytes, place what follows a field",
     1, {field(1, 1, 1), text(1, 7, "|")}, {"王小明"}, "王小明|\n"},
    {"a line of plain ASCII and of other letters is laid out once, whichever comes first",
     1, {field(1, 1, 1), text(1, 6, "|"), field(1, 7, 2), text(1, 12, "|")},
     {"AB   ", "Café "}, "AB   |Café |\n"},
    {"a NUL inside a field shows as a blank",
     1, {field(1, 1, 1), text(1, 5, "|")}, {std::string("A\0B ", 4)}, "A B |\n"},
    {"DEL inside a field prints as its glyph",
     1, {clipped(1, 1, 1), text(1, 5, "|")}, {"A\x7F" "B "}, "A⌂B|\n"},
    {"a control byte inside a field prints as its glyph, never as a control",
     1, {field(1, 1, 1)}, {"A\x0C" "B"}, "A♀B\n"},
    {"a printed field (a report file's line) keeps its control bytes, and its glyphs stay glyphs",
     1, {printed(1, 1, 1)}, {"\x1b" "C\x12" "Café\x0C"}, "\x1b" "C\x12" "Café\f\n"},
    {"a line of controls only sends their bytes and no line end",
     2, {control(1, 1, "FORMLENGTH 3X5 ROLODEX"), text(2, 2, "JOHN")}, {}, "\x1b" "C" "\x12 JOHN\n"},
    {"a control among texts is sent where it stands",
     1, {text(1, 1, "A"), control(1, 2, "FORMFEED"), text(1, 2, "B")}, {}, "A\fB\n"},
    {"a control after the last text follows it, before the line end",
     1, {text(1, 1, "A   "), control(1, 9, "FORMFEED")}, {}, "A\f\n"},
};

// GoogleTest makes a new fixture object for each row, so no row sees a file left by another.
class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  testing::TempDir dir_;
};

TEST_P(LayoutTest, PrintsTheLine) {
  const LayoutCase& layout = GetParam();
  const Band band{layout.lines, layout.items, false};
  // The definition reaches its band through a pointer and a count, so the band has to be declared
  // first and outlive the report.
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, {&band, 1}};
  Report report(definition);
  report.bind(fieldSpans(layout.fields));
  EXPECT_EQ(testing::printToFile(report, {1}), layout.printed) << layout.what;
}

// Rows are numbered from 0 in the test names, so a row inserted in the table renumbers those after
// it; the text in what identifies a row in a failure message.
INSTANTIATE_TEST_SUITE_P(Bands, LayoutTest, ::testing::ValuesIn(kLayouts));

// A field variable is read when its band prints, not when it is bound.
TEST(BandTest, FieldsAreReadWhenTheBandPrints) {
  testing::TempDir dir;
  const Item items[] = {field(1, 1, 1)};
  const Band band{1, items, false};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, {&band, 1}};
  char name[6] = "ALPHA";
  Report report(definition);
  // The span covers the five letters without the closing NUL and points at name itself, so a later
  // change to name needs no second bind.
  report.bind({std::span<const char>(name, 5)});
  ASSERT_TRUE(report.open("out.txt"));
  ASSERT_TRUE(report.printBand(1));
  // The blank overwrites the last letter of ALPHA; copying four bytes would leave BETAA in the
  // field.
  std::copy_n("BETA ", 5, name);
  ASSERT_TRUE(report.printBand(1));
  ASSERT_TRUE(report.close());
  EXPECT_EQ(testing::readFile("out.txt"), "ALPHA\nBETA\n");
}

// A label's first line: the first name clipped (15 columns), a blank, the
// last name at its full 20 columns, then a mark that shows where the line's
// columns end. Fields hold more bytes than columns, as the record buffers do.
TEST(BandTest, FieldsTakeTheirDeclaredColumnsCutBetweenCharacters) {
  struct Case {
    const char* first;
    const char* last;
    const char* printed;
  };
  // The mark follows the clipped first name, one blank and 20 columns of last name. For John Smith
  // that is 4 + 1 + 20, so the mark stands in column 26, not in its declared 37. Wide characters
  // count as two columns and a combining accent as none, which changes the number of blanks before
  // the mark.
  const Case cases[] = {
      {"John", "Smith", "John Smith               |"},
      {"Søren", "Ødegård", "Søren Ødegård             |"},
      {"Łukasz", "Żółć", "Łukasz Żółć                |"},
      {"Çağrı", "Nguyễn", "Çağrı Nguyễn              |"},
      {"Νίκος", "Дмитрий", "Νίκος Дмитрий             |"},
      {"小明", "王", "小明 王                  |"},
      {"Ce\u0301line", "김민준", "Ce\u0301line 김민준              |"},
      {"😀", "Smith", "😀 Smith               |"},
      // Too long for their columns: cut, a wide character never halved.
      {"Maximilianusxyzw", "王小明王小明王小明王小明王小", "Maximilianusxyz 王小明王小明王小明王|"},
      {"Annemarie-Louisa", "Ødegård-Żółć-Nguyễn-Smith", "Annemarie-Louis Ødegård-Żółć-Nguyễn-|"},
  };
  testing::TempDir dir;
  const Item items[] = {clipped(1, 1, 1), text(1, 16, " "), field(1, 17, 2), text(1, 37, "|")};
  const Band band{1, items, false};
  const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, {&band, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The blanks make both strings longer than their 15 and 20 columns, so the declared width ends
    // the field, not the end of the string.
    std::string first = c.first + std::string(60, ' ');
    std::string last = c.last + std::string(80, ' ');
    Report report(definition);
    report.bind({FieldText(first, 15), FieldText(last, 20)});
    EXPECT_EQ(testing::printToFile(report, {1}), std::string(c.printed) + "\n");
  }
}

struct MistakeCase {
  const char* what;
  std::vector<Item> items;
  std::string error;
};

// Mistakes in a definition are reported, not printed around.
const std::vector<MistakeCase> kMistakes = {
    {"an unknown control", {control(1, 1, "BOLD")}, "The printer type GENERIC PRINTER has no control \"BOLD\""},
    {"a field that is not bound", {field(1, 1, 2)}, "Field 2 of the report is not bound"},
    {"an item below the band", {text(2, 1, "X")}, "A report item stands on line 2 of a band of 1 lines"},
};

// The mistake does not stop open(); it comes out when the band that holds it is printed, which is
// why open() is asserted first.
TEST(BandTest, AMistakeInTheDefinitionFailsTheBand) {
  testing::TempDir dir;
  // Only field 1 is bound, which makes field 2 the unbound one in the table.
  const std::string oneField = "X";
  for (const MistakeCase& mistake : kMistakes) {
    const Band band{1, mistake.items, false};
    const ReportDefinition definition{"GENERIC PRINTER", 0, nullptr, nullptr, {&band, 1}};
    Report report(definition);
    report.bind({std::span<const char>(oneField.data(), 1)});
    ASSERT_TRUE(report.open("out.txt"));
    EXPECT_FALSE(report.printBand(1)) << mistake.what;
    EXPECT_EQ(report.error(), mistake.error) << mistake.what;
    // The report still answers after a failed band, and error() then gives the newer failure in
    // place of the first.
    EXPECT_FALSE(report.printBand(2));
    EXPECT_EQ(report.error(), "The report has no band 2");
  }
}

TEST(PrinterControlTest, GenericPrinterKnowsTheFormFeedAndTheCardLength) {
  EXPECT_EQ(printerControl("GENERIC PRINTER", "FORMFEED"), "\x0c");
  EXPECT_EQ(printerControl("GENERIC PRINTER", "FORMLENGTH 3X5 ROLODEX"), "\x1b\x43\x12");
  // Names are compared whole: one letter more than FORMFEED does not find the form feed, nor does
  // the right name under another printer type.
  EXPECT_EQ(printerControl("GENERIC PRINTER", "FORMFEEDS"), "");
  EXPECT_EQ(printerControl("OTHER PRINTER", "FORMFEED"), "");
}

}  // namespace
}  // namespace vx::report
