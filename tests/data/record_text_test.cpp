/*
 * Checks how text becomes the fixed-width bytes of a record and comes back from them. A record
 * starts as the string blankRecord gives; parseField writes one field into it at that field's
 * offset and returns an empty string, or the problem as text, and formatField reads the field
 * back. Column lookup by name gives an index into the same field table, with -1 standing for the
 * memo, which has its own buffer and its own parse and format pair. The tests share only the
 * constant declaration, so they can run in any order.
 */
#include "data_tool/text/record_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vx::data_tool {
namespace {

using isam::FieldDecl;
using isam::FieldType;

// A small file with every kind of field, a group with an overlay, a text
// field of 4 columns in 8 bytes of UTF-8, and a memo.
constexpr FieldDecl kFields[] = {
    {"TST:NAME", FieldType::String, 0, 6},
    {"TST:COUNT", FieldType::Long, 6, 4},
    {"TST:SMALL", FieldType::Decimal, 10, 2},
    {"TST:PAIR", FieldType::Group, 12, 4},
    {"TST:LEFT", FieldType::String, 12, 2, true},
    {"TST:RIGHT", FieldType::String, 14, 2, true},
    {"TST:WHOLE", FieldType::String, 12, 4, true},
    {"TST:CITY", FieldType::String, 16, 8, false, 4},
};
// The length of 24 is where TST:CITY ends (16 + 8). The overlays add nothing to it, as they lie
// within TST:PAIR's bytes 12 to 15, and the memo's 8 bytes are not counted.
constexpr isam::FileDecl kDecl{
    .name = "TEST", .prefix = "TST", .recordLength = 24, .fields = kFields, .keys = {},
    .memoLength = 8, .memoName = "TST:NOTES"};

TEST(RecordTextTest, FieldsRoundTripAndBadTextIsRefused) {
  struct Case {
    // An index into kFields, so reordering that table changes what the cases test.
    int field;
    std::string text;
    std::string problem;  // "" when accepted
    std::string readBack;
  };
  // Columns and bytes are separate limits. "王小明" breaks both, with 6 columns and 9 bytes, and the
  // column message is the one expected.
  const Case cases[] = {
      {0, "Ab c", "", "Ab c"},
      {0, " lead", "", " lead"},
      {0, "sixsix", "", "sixsix"},
      {0, "sixsix   ", "", "sixsix"},  // trailing blanks are not text
      {0, "seven!!", "longer than 6 columns", ""},
      {1, "", "", "0"},
      {1, "-2147483648", "", "-2147483648"},
      {1, " +2147483647 ", "", "2147483647"},
      {1, "2147483648", "not a whole number of 32 bits", ""},
      {1, "12a", "not a whole number of 32 bits", ""},
      {1, "1.5", "not a whole number of 32 bits", ""},
      {2, "999", "", "999"},
      {2, "-999", "", "-999"},
      {2, "1000", "not a whole number from -999 to 999", ""},
      {2, "x", "not a whole number from -999 to 999", ""},
      {3, "(1)2", "", "(1)2"},
      {3, "12345", "longer than 4 columns", ""},
      {7, "Åsa", "", "Åsa"},
      {7, "Łódź", "", "Łódź"},                       // 4 columns in 7 bytes
      {7, "王小", "", "王小"},                       // two of double width
      {7, "王小明", "longer than 4 columns", ""},
      {7, "ab😀", "", "ab😀"},
      {7, "e\u0301e\u0301e\u0301", "longer than 8 bytes of UTF-8", ""},  // 3 columns, 9 bytes
      {7, "Ørsted", "longer than 4 columns", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kFields[c.field].name) + " <- \"" + c.text + "\"");
    // A new blank record for each case keeps one case's bytes from showing up in the next.
    std::string record = blankRecord(kDecl);
    EXPECT_EQ(parseField(kFields[c.field], c.text, record.data()), c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(formatField(kFields[c.field], record.data()), c.readBack);
    }
  }
}

TEST(RecordTextTest, StoredBytesAreTheRecordLayout) {
  std::string record = blankRecord(kDecl);
  // Text fields start as blanks, but the number fields, bytes 6 to 11, start as binary zeros.
  EXPECT_EQ(record, std::string("      ") + std::string(6, '\0') + "    " + "        ");
  ASSERT_EQ(parseField(kFields[1], "258", record.data()), "");
  ASSERT_EQ(parseField(kFields[2], "435", record.data()), "");
  ASSERT_EQ(parseField(kFields[0], "ab", record.data()), "");
  // 258 is 0x0102, stored low byte first; 435 is packed two digits to a byte after a zero sign
  // half. The explicit length of 12 is needed because the literal holds zero bytes.
  EXPECT_EQ(record.substr(0, 12), std::string("ab    \x02\x01\0\0\x04\x35", 12));
  ASSERT_EQ(parseField(kFields[2], "-7", record.data()), "");
  EXPECT_EQ(static_cast<unsigned char>(record[10]) >> 4, 0xD);  // the sign half
  EXPECT_EQ(record[11], 0x07);
}

TEST(RecordTextTest, OverlayViewsShareTheGroupBytes) {
  std::string record = blankRecord(kDecl);
  // Written once through TST:WHOLE, then read through the three other views of bytes 12 to 15.
  ASSERT_EQ(parseField(kFields[6], "wxyz", record.data()), "");
  EXPECT_EQ(formatField(kFields[3], record.data()), "wxyz");
  EXPECT_EQ(formatField(kFields[4], record.data()), "wx");
  EXPECT_EQ(formatField(kFields[5], record.data()), "yz");
}

TEST(RecordTextTest, DumpColumnsNameEachByteOnceAndTheMemo) {
  std::vector<std::string> names;
  for (const Column& column : dumpColumns(kDecl)) names.push_back(column.name);
  // TST:PAIR stands for its bytes, so the fields flagged as overlays are left out; the memo comes
  // last.
  EXPECT_EQ(names,
            (std::vector<std::string>{"TST:NAME", "TST:COUNT", "TST:SMALL", "TST:PAIR", "TST:CITY", "TST:NOTES"}));
}

TEST(RecordTextTest, HeaderNamesAndOverlaps) {
  EXPECT_EQ(findColumn(kDecl, "TST:NAME")->field, 0);
  // The prefix may be left out and case does not matter, but a part of a name does not match.
  EXPECT_EQ(findColumn(kDecl, "name")->field, 0);
  EXPECT_EQ(findColumn(kDecl, "tst:right")->field, 5);
  EXPECT_EQ(findColumn(kDecl, "NOTES")->field, -1);
  EXPECT_FALSE(findColumn(kDecl, "OTHER:NAME"));
  EXPECT_FALSE(findColumn(kDecl, "NAM"));

  // Both names must exist in the declaration, since the lookups are dereferenced unchecked.
  auto overlap = [](const char* a, const char* b) {
    return columnsOverlap(kDecl, *findColumn(kDecl, a), *findColumn(kDecl, b));
  };
  EXPECT_TRUE(overlap("PAIR", "LEFT"));
  EXPECT_TRUE(overlap("WHOLE", "RIGHT"));
  EXPECT_TRUE(overlap("NOTES", "NOTES"));
  EXPECT_FALSE(overlap("LEFT", "RIGHT"));
  EXPECT_FALSE(overlap("NAME", "COUNT"));
  EXPECT_FALSE(overlap("NOTES", "NAME"));
}

TEST(RecordTextTest, MemoKeepsLineEndsAndDropsTrailingBlanks) {
  // The filler shows that parsing overwrites the whole buffer, padding with blanks after the text.
  std::string memo(8, '?');
  EXPECT_EQ(parseMemo("a\r\nb  ", memo.data(), memo.size(), 8), "");
  EXPECT_EQ(memo, "a\r\nb    ");
  EXPECT_EQ(formatMemo(memo.data(), memo.size()), "a\r\nb");
  EXPECT_EQ(parseMemo("123456789", memo.data(), memo.size(), 8), "longer than 8 columns");
  // Five columns meet the column limit of 5, but at two bytes each they need 10 of the 8 bytes.
  EXPECT_EQ(parseMemo("ØØØØØ", memo.data(), memo.size(), 5), "longer than 8 bytes of UTF-8");
}

}  // namespace
}  // namespace vx::data_tool
