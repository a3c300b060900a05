// The find's matching: text in ASCII is compared in one folded pass, and that
// gives what the first-level comparison of each field gives (the folding of
// every ASCII character checked against ICU's); the look at the stored
// records finds exactly the records whose buffers hold the text.
#include "data/record_search.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <set>
#include <string>

#include "data/data_files.h"
#include "platform/isam/first_level.h"
#include "tests/data/temp_dir.h"

namespace {

namespace isam = vx::isam;

// ICU's first level of an ASCII character: the upper case of its base letter.
char icuFirstLevel(char c) {
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(error);
  icu::UnicodeString decomposed;
  UChar32 base = static_cast<unsigned char>(c);
  if (U_SUCCESS(error) && nfd->getDecomposition(base, decomposed)) base = decomposed.char32At(0);
  return static_cast<char>(u_toupper(base));
}

TEST(FirstLevelAsciiTest, EveryAsciiCharacterFoldsAsIcuFoldsIt) {
  for (int c = 1; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(isam::firstLevelText(one), std::string(1, icuFirstLevel(static_cast<char>(c)))) << "character " << c;
  }
}

class RecordSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecordBuffers();
    for (isam::KeyedFile* file : {&BUSINESS, &PHONES, static_cast<isam::KeyedFile*>(&OLS)}) {
      file->create();
      file->open();
      ASSERT_EQ(isam::errorCode(), 0) << isam::errorText();
    }
  }
  void TearDown() override {
    for (isam::KeyedFile* file : {&BUSINESS, &PHONES, static_cast<isam::KeyedFile*>(&OLS)}) file->close();
  }
  void add(int32_t number, std::string_view company, std::string_view address, std::string_view city) {
    BUSINESS.clearBuffer();
    BUS.BUSINESSNUMBER = number;
    BUS.LASTNAME = "Name";
    BUS.COMPANY = company;
    BUS.ADDRESS1 = address;
    BUS.CITY = city;
    BUSINESS.add();
    ASSERT_EQ(isam::errorCode(), 0) << isam::errorText();
  }
  // The numbers of the records the search finds.
  static std::set<int32_t> found(std::string_view text) {
    const DataFile& business = *FindDataFile("BUSINESS");
    vx::data::RecordSearch search(business, text);
    std::set<int32_t> numbers;
    EXPECT_TRUE(search.readAttached() && search.scan([&] { numbers.insert(BUS.BUSINESSNUMBER); }));
    return numbers;
  }
  // The numbers of the records whose buffer, read record by record, holds the text.
  static std::set<int32_t> heldInBuffers(std::string_view text) {
    vx::data::RecordSearch search(*FindDataFile("BUSINESS"), text);
    EXPECT_TRUE(search.readAttached());
    std::set<int32_t> numbers;
    BUSINESS.memoOn();
    BUSINESS.set();
    for (BUSINESS.next(); isam::errorCode() == 0; BUSINESS.next()) {
      if (search.holds()) numbers.insert(BUS.BUSINESSNUMBER);
    }
    return numbers;
  }
  vx::testing::TempDir dir_;
};

// Each case is stored twice: in a record all in ASCII, and in one whose city
// is not, which is compared field by field at the first level. Both are
// found, or neither, as the case says.
TEST_F(RecordSearchTest, AsciiTextIsFoundExactlyWhereTheFirstLevelFindsIt) {
  const struct {
    const char* text;
    const char* company;
    const char* address;
    bool found;
  } kCases[] = {
      {"raman ", "Raman", "", true},           // a blank of the padding
      {"ltd  ", "Co Ltd", "", true},           // two of them
      {" raman", "Raman", "", false},          // none before the text
      {"co ltd", "Co  Ltd", "", false},
      {"{key}", "Quill {Key} Works", "", true},
      {"[key]", "Quill {Key} Works", "", false},  // only letters fold: { is not [
      {"@", "Mail@Home", "", true},
      {"`", "Mail@Home", "", false},              // ` is not @ though a case apart
      {"^", "Tilde~Co", "", false},               // nor ^ ~
      {"a.b.", "A.B. Supplies", "", true},
      {"a-b", "A.B. Supplies", "", false},
      {"müller", "Muller Bros", "", true},        // the text folds to ASCII
      {"bluefinch", "Blue", "finch Road", false},  // no match from one field into the next
      {"finch r", "Blue", "finch Road", true},
      {"1/2", "Half 1/2 Price", "", true},
  };
  int32_t number = 70000;  // numbers stored in three bytes, two with the high bit set
  for (const auto& c : kCases) {
    add(++number, c.company, c.address, "Dayton");
    add(++number, c.company, c.address, "Zürich");
  }
  const bool whole = BUSINESS.scanStored([](int32_t, std::string_view) {});
  ASSERT_TRUE(whole) << "the stored records are looked at, not read one by one";
  number = 70000;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in \"" + c.company + "\"");
    const int32_t ascii = ++number, twin = ++number;
    const std::set<int32_t> all = found(c.text);
    EXPECT_EQ(all.count(ascii), c.found ? 1u : 0u) << "all in ASCII";
    EXPECT_EQ(all.count(twin), c.found ? 1u : 0u) << "compared field by field";
    EXPECT_EQ(all, heldInBuffers(c.text)) << "the stored records against the buffers";
  }
  // Found only by the comparison of a text not in ASCII: every twin.
  const std::set<int32_t> twins = found("zurich");
  EXPECT_EQ(twins.size(), std::size(kCases));
  EXPECT_EQ(twins, heldInBuffers("zurich"));
}

// A contact is found by its phone or its user ID, read from the stored
// records of PHONES and OLS, by the digits alone too.
TEST_F(RecordSearchTest, PhonesAndUserIdsFindTheirContact) {
  add(1, "First", "", "Dayton");
  add(2, "Second", "", "Dayton");
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = 2;
  PHO.LOCATION = "I";
  PHO.INTLPHONE = "(614)555-0142";
  PHONES.add();
  OLS.clearBuffer();
  OLS.BUSOLSNUMBER = 1;
  OLS.SERVICENAME = "E-mail";
  OLS.USERID = "ann@bluefinch.example";
  OLS.add();
  ASSERT_EQ(isam::errorCode(), 0) << isam::errorText();
  EXPECT_EQ(found("555-0142"), std::set<int32_t>{2});
  EXPECT_EQ(found("6145550142"), std::set<int32_t>{2});
  EXPECT_EQ(found("BLUEFINCH"), std::set<int32_t>{1});
  EXPECT_EQ(found("example "), std::set<int32_t>{1}) << "a blank of the user ID's padding";
  EXPECT_EQ(found("555-0199"), std::set<int32_t>{});
}

}  // namespace
