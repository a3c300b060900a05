// The row of every list, from the record in its buffer.
#include "browse/rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/data_files.h"

namespace vx::browse {
namespace {

// A row of blanks with each text standing from its column (counted from 1);
// the texts are ASCII but for the one-column line between columns.
std::string row(int width, std::initializer_list<std::pair<int, std::string>> texts) {
  // Keeps one string per column instead of one per row, because "│" takes three bytes in UTF-8 but
  // fills a single column. Indexing a plain string by byte would push everything after the line
  // two places too far right.
  std::vector<std::string> columns(static_cast<std::size_t>(width), " ");
  for (const auto& [col, text] : texts) {
    if (text == "│") {
      columns[static_cast<std::size_t>(col - 1)] = text;
      continue;
    }
    // Columns count from 1 and the vector from 0, so a text at column 3 starts at index 2. A text
    // has to end within width: the 35 characters at column 39 reach column 73 of 74.
    for (std::size_t i = 0; i < text.size(); ++i) columns[static_cast<std::size_t>(col - 1) + i] = text.substr(i, 1);
  }
  std::string out;
  for (const std::string& column : columns) out += column;
  return out;
}

// The three Senate layouts share this record, so their expected rows differ only in where the
// columns stand. Fields not named here keep what ClearRecordBuffers left in them.
void senator() {
  SEN.LASTNAME = "Roe";
  SEN.FIRSTNAME = "Ann";
  SEN.MIDDLENAME = "Lee";
  SEN.PARTY = "R";
  SEN.STATE = "OH";
  SEN.PHONE = "224-2315";
  SEN.FAX = "224-6519";
}

// The district is a parameter because it is the one number in the row, set right-aligned in two
// columns: 7 gives " 7", 0 gives " 0", and 123 does not fit and gives "**".
void member(int district) {
  HOU.LASTNAME = "Pace";
  HOU.FIRSTNAME = "Tom";
  HOU.MIDDLENAME = "J";
  HOU.PARTY = "D";
  HOU.STATE = "CA";
  HOU.DISTRICT = district;
  HOU.PHONE = "225-1234";
  HOU.FAX = "225-4321";
}

// The phone is a parameter so that cases can pass a full number, one with blanks among its digits,
// or none. "4 2-21 2" comes out as "402-2102", while an empty phone leaves its columns blank.
void official(const char* phone) {
  EXE.LASTNAME = "Kerr";
  EXE.FIRSTNAME = "Eva";
  EXE.MIDDLENAME = "M";
  EXE.DEPARTMENT = "Commerce";
  EXE.PHONE = phone;
}

TEST(ListRows, EveryLayout) {
  struct Case {
    // Serves only as the message of a failed comparison. Where one builder serves several lists,
    // it names them together.
    const char* list;
    std::function<void()> record;
    std::string (*build)();
    std::string expected;
  };
  const Case cases[] = {
      {"BusShowByName",
       [] {
         BUS.LASTNAME = "Smith";
         BUS.FIRSTNAME = "John";
         BUS.COMPANY = "Acme Tools";
       },
       BusShowByNameRow, row(74, {{3, "Smith, John"}, {39, "Acme Tools"}})},
      {"BusShowByName, no first name", [] { BUS.LASTNAME = "Smith"; }, BusShowByNameRow, row(74, {{3, "Smith, "}})},
      {"BusShowByName, a name cut at its column",
       [] {
         // The last name and ", " take 22 columns, so 13 of the first name's 15 letters fit into
         // the 35 columns from 3 to 37. Column 38 stays blank before the company.
         BUS.LASTNAME = "Abcdefghijklmnopqrst";
         BUS.FIRSTNAME = "Uvwxyzabcdefghi";
         BUS.COMPANY = "A company name of thirty-five chars";
       },
       BusShowByNameRow,
       row(74, {{3, "Abcdefghijklmnopqrst, Uvwxyzabcdefg"}, {39, "A company name of thirty-five chars"}})},
      {"BusShowByCompany",
       [] {
         BUS.LASTNAME = "Smith";
         BUS.FIRSTNAME = "John";
         BUS.COMPANY = "Acme Tools";
       },
       BusShowByCompanyRow, row(74, {{3, "Acme Tools"}, {40, "Smith, John"}})},
      {"PerShowByName",
       [] {
         // This layout puts two blanks before the middle name, where the House, Senate and
         // executive rows put one.
         PER.LASTNAME = "Doe";
         PER.FIRSTNAME = "Jane";
         PER.MIDDLENAME = "Q";
         PER.ADDRESS = "12 Elm Street";
       },
       PerShowByNameRow, row(74, {{4, "Doe, Jane  Q"}, {37, "12 Elm Street"}})},
      {"PerShowByName, a name cut at its column",
       [] {
         // 20 letters, ", ", "Uvwx" and two blanks make 28 columns, which leaves two of the name's
         // 30 for "Middle": hence "Mi".
         PER.LASTNAME = "Abcdefghijklmnopqrst";
         PER.FIRSTNAME = "Uvwx";
         PER.MIDDLENAME = "Middle";
         PER.ADDRESS = "12 Elm Street";
       },
       PerShowByNameRow, row(74, {{4, "Abcdefghijklmnopqrst, Uvwx  Mi"}, {37, "12 Elm Street"}})},
      {"RepShowByName", [] { member(7); }, RepShowByNameRow,
       row(74, {{3, "Pace, Tom J"}, {41, "D"}, {43, "CA"}, {47, " 7"}, {53, "225-1234"}, {64, "225-4321"}})},
      {"RepShowByParty", [] { member(12); }, RepShowByPartyRow,
       row(74, {{4, "D"}, {6, "CA"}, {11, "Pace, Tom J"}, {48, "12"}, {53, "225-1234"}, {64, "225-4321"}})},
      {"RepShowByState", [] { member(0); }, RepShowByStateRow,
       row(74, {{4, "CA"}, {7, "D"}, {11, "Pace, Tom J"}, {48, " 0"}, {53, "225-1234"}, {64, "225-4321"}})},
      {"RepShowByName, a district too wide for its two columns", [] { member(123); }, RepShowByNameRow,
       row(74, {{3, "Pace, Tom J"}, {41, "D"}, {43, "CA"}, {47, "**"}, {53, "225-1234"}, {64, "225-4321"}})},
      {"ExeShowByDept", [] { official("482-2112"); }, ExeShowByDeptRow,
       row(74, {{3, "Commerce"}, {34, "Kerr, Eva M"}, {65, "482-2112"}})},
      {"ExeShowByName, the phone through its pattern", [] { official("4 2-21 2"); }, ExeShowByNameRow,
       row(74, {{3, "Kerr, Eva M"}, {34, "Commerce"}, {65, "402-2102"}})},
      {"ExeShowByName, no phone", [] { official(""); }, ExeShowByNameRow,
       row(74, {{3, "Kerr, Eva M"}, {34, "Commerce"}})},
      {"ExeShowByDept, a name cut at its column",
       [] {
         // Has to run before the two assignments below, since it sets both names itself. The cut
         // at 30 columns then falls inside the first name, and the middle initial drops out
         // altogether.
         official("482-2112");
         EXE.LASTNAME = "Abcdefghijklmno";
         EXE.FIRSTNAME = "Pqrstuvwxyzabcd";
       },
       ExeShowByDeptRow, row(74, {{3, "Commerce"}, {34, "Abcdefghijklmno, Pqrstuvwxyzab"}, {65, "482-2112"}})},
      {"SenShowByName", senator, SenShowByNameRow,
       row(74, {{5, "Roe, Ann Lee"}, {41, "R"}, {43, "OH"}, {49, "224-2315"}, {62, "224-6519"}})},
      {"SenShowByParty", senator, SenShowByPartyRow,
       row(74, {{5, "R"}, {7, "OH"}, {12, "Roe, Ann Lee"}, {51, "224-2315"}, {62, "224-6519"}})},
      {"SenShowByState", senator, SenShowByStateRow,
       row(74, {{5, "OH"}, {8, "R"}, {12, "Roe, Ann Lee"}, {51, "224-2315"}, {62, "224-6519"}})},
      {"SenShowByParty, a name cut at its column",
       [] {
         // Fills the whole record first, then the long names replace two of its fields. 15 + 2 +
         // 15 + 1 columns leave two of the 35 for "Lee", so the row shows "Le".
         senator();
         SEN.LASTNAME = "Abcdefghijklmno";
         SEN.FIRSTNAME = "Pqrstuvwxyzabcd";
       },
       SenShowByPartyRow,
       row(74, {{5, "R"}, {7, "OH"}, {12, "Abcdefghijklmno, Pqrstuvwxyzabcd Le"}, {51, "224-2315"}, {62, "224-6519"}})},
      {"BusShowOLS and PerShowOLS",
       [] {
         OLS.SERVICENAME = "CompuServe";
         OLS.USERID = "71234,567";
       },
       ServicesRow, row(54, {{3, "CompuServe"}, {16, "│"}, {18, "71234,567"}})},
      {"BusShowPhones and PerShowPhones, a domestic number",
       [] {
         PHO.PHONETYPE = "Work";
         // The brackets are part of the stored area code, and the phone follows it without a
         // blank.
         PHO.PHONENUMBER.AREACODE = "(614)";
         PHO.PHONENUMBER.PHONE = "555-1234";
       },
       PhonesRow, row(32, {{2, "Work"}, {11, "│"}, {13, "(614)555-1234"}})},
      {"BusShowPhones and PerShowPhones, an international number",
       [] {
         // INTLPHONE lies over the same bytes as PHONENUMBER, so the number appears in the same
         // column as a domestic one. Neither phone case sets LOCATION.
         PHO.PHONETYPE = "Cellular";
         PHO.INTLPHONE = "+44 20 7946 0958";
       },
       PhonesRow, row(32, {{2, "Cellular"}, {11, "│"}, {13, "+44 20 7946 0958"}})},
  };
  for (const Case& c : cases) {
    // The buffers are global and a case sets only the fields it needs. Without this, the case with
    // no first name would still show "John" and "Acme Tools" from the case before it.
    ClearRecordBuffers();
    c.record();
    // The builder takes no arguments and reads the buffers, so it must run after the record is
    // filled.
    EXPECT_EQ(c.build(), c.expected) << c.list;
  }
}

}  // namespace
}  // namespace vx::browse
