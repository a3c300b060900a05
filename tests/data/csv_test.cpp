/*
 * Checks how CSV text is split into rows and how rows are written out as CSV. The reading tests
 * mostly go through readAll, which drives a CsvReader until it stops giving rows and returns them
 * along with the error text. The error cases also count the rows read before the failure. The
 * writing tests look at the quoted text itself, then feed it back to the reader.
 */
#include "data_tool/csv/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::data_tool {
namespace {

using Cells = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<CsvRow> rows;
};

// Rows read before an error are still returned, so a caller can check both the rows and the
// message.
std::vector<CsvRow> readAll(std::string_view text, std::string* error = nullptr) {
  CsvReader reader(text);
  std::vector<CsvRow> rows;
  CsvRow row;
  while (true) {
    CsvReader::Result result = reader.next(row);
    if (result == CsvReader::Result::Row) {
      rows.push_back(row);
      continue;
    }
    // A clean end stores an empty string, so the caller can compare the text without knowing how
    // the reading ended.
    if (error != nullptr) *error = result == CsvReader::Result::Error ? reader.error() : "";
    return rows;
  }
}

TEST(CsvReaderTest, ReadsRowsWithTheirStartingLines) {
  const ReadCase cases[] = {
      {"crlf rows", "A,B\r\n1,2\r\n", {{1, {"A", "B"}}, {2, {"1", "2"}}}},
      {"lf rows, no final line end", "A,B\n1,2", {{1, {"A", "B"}}, {2, {"1", "2"}}}},
      {"empty fields", ",x,\n", {{1, {"", "x", ""}}}},
      {"trailing comma at end of input", "a,", {{1, {"a", ""}}}},
      {"quoted comma and quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{1, {"a,b", "say \"hi\""}}}},
      {"quoted line ends kept as they are", "\"one\r\ntwo\nthree\",x\r\nnext\r\n",
       {{1, {"one\r\ntwo\nthree", "x"}}, {4, {"next"}}}},
      {"quoted empty field", "\"\",\"\"\n", {{1, {"", ""}}}},
      {"empty lines skipped but counted", "A\n\n\r\nB\n", {{1, {"A"}}, {4, {"B"}}}},
      {"blanks are part of the field", "  a , b  \n", {{1, {"  a ", " b  "}}}},
      {"bytes above 127 pass through", "\x81\xe9,\xdb\n", {{1, {"\x81\xe9", "\xdb"}}}},
      {"empty input", "", {}},
      {"byte order mark dropped", "\xEF\xBB\xBF" "A,B\n", {{1, {"A", "B"}}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::vector<CsvRow> rows = readAll(c.text, &error);
    EXPECT_EQ(error, "");
    // Stops here on a mismatch, since the loop indexes both vectors.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line) << "row " << i;
      EXPECT_EQ(rows[i].cells, c.rows[i].cells) << "row " << i;
    }
  }
}

TEST(CsvReaderTest, BadQuotingNamesTheLine) {
  struct ErrorCase {
    std::string text;
    std::size_t goodRows;
    std::string error;
  };
  const ErrorCase cases[] = {
      {"A\nab\"c\n", 1, "line 2: quote inside an unquoted field"},
      {"A\n\"ab\"c\n", 1, "line 2: text after the closing quote of a field"},
      {"A\nB\n\"never\nclosed,\n", 2, "line 3: quoted field not closed"},
      {"A\n\"x\ny\"z\n", 1, "line 3: text after the closing quote of a field"},
      {"A\rB\n", 0, "line 1: carriage return without line feed"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    std::vector<CsvRow> rows = readAll(c.text, &error);
    EXPECT_EQ(rows.size(), c.goodRows);
    EXPECT_EQ(error, c.error);
  }
}

TEST(CsvReaderTest, StaysFailedAfterAnError) {
  CsvReader reader("a\"b\nc\n");
  CsvRow row;
  EXPECT_EQ(reader.next(row), CsvReader::Result::Error);
  // The second call must not carry on with "c", which would be a good row by itself.
  EXPECT_EQ(reader.next(row), CsvReader::Result::Error);
}

TEST(CsvWriterTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(csvField("plain text"), "plain text");
  EXPECT_EQ(csvField(""), "");
  EXPECT_EQ(csvField("a,b"), "\"a,b\"");
  EXPECT_EQ(csvField("5\" disk"), "\"5\"\" disk\"");
  EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(csvRow({"A", "", "c,d"}), "A,,\"c,d\"\r\n");
  EXPECT_EQ(csvRow({""}), "\"\"\r\n");  // not an empty line, which the reader skips
}

TEST(CsvWriterTest, WhatIsWrittenReadsBackTheSame) {
  const Cells values = {"",  " lead", "trail ", "a,b", "\"", "\"\"x\"", "l1\nl2", "l1\r\nl2\r\n",
                        ",", "\r\n", "\x01\x7f\xff"};
  std::string text = csvRow(values) + csvRow({"last"});
  std::string error;
  std::vector<CsvRow> rows = readAll(text, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells, values);
  EXPECT_EQ(rows[1].cells, Cells{"last"});
  EXPECT_EQ(rows[1].line, 6);  // four line ends inside the first row
}

}  // namespace
}  // namespace vx::data_tool
