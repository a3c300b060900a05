// The look at every stored record in page order: each live record once, as
// a read by position finds it, commits still in the log included; and no
// answer taken for the file when something cannot be accounted for.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/isam/errors.h"
#include "platform/isam/page_scan.h"
#include "tests/isam/stored_record.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

using Records = std::map<int32_t, std::string>;  // by position: "first|last|number|memo"

std::string line(std::string_view first, std::string_view last, int32_t number, std::string_view memo) {
  return std::string(first) + "|" + std::string(last) + "|" + std::to_string(number) + "|" + std::string(memo);
}

// What the scan gives, read by StoredFields; `whole` what it answered.
Records scanned(People& p, bool* whole) {
  Records found;
  StoredFields fields(kPeopleDecl);
  *whole = p.file.scanStored([&](int32_t pointer, std::string_view stored) {
    EXPECT_TRUE(fields.read(stored)) << pointer;
    EXPECT_EQ(found.count(pointer), 0u) << "record " << pointer << " twice";
    found[pointer] = line(fields.text(0), fields.text(1), fields.number(2), fields.memo());
  });
  return found;
}

// Every record read in record order, memo included.
Records readByPosition(People& p) {
  Records found;
  p.file.memoOn();
  p.file.set();
  for (p.file.next(); errorCode() == 0; p.file.next()) {
    found[p.file.pointer()] = line(p.rec.first.clipped(), p.rec.last.clipped(), p.rec.number.get(), p.memo());
  }
  EXPECT_EQ(errorCode(), kRecordNotAvailable) << errorDetail();
  return found;
}

class PageScanTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    people.file.create();
    people.file.open(kReadWriteDenyNone);
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  void TearDown() override {
    people.file.close();
    TempDirTest::TearDown();
  }
  void add(int32_t number, const std::string& last, const std::string& memo) {
    people.fill("F" + std::to_string(number % 7), last, number, 0, memo);
    people.file.add();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  People people;
};

// Records erased, and grown until they move to another page, are each seen
// once where the map says they are; the current record stays.
TEST_F(PageScanTest, EveryLiveRecordOnceAsAReadByPositionFindsIt) {
  for (int32_t n = 1; n <= 400; ++n) add(n, "L" + std::to_string(n), n % 3 == 0 ? "" : "memo " + std::to_string(n));
  for (int32_t n = 5; n <= 400; n += 9) {
    people.file.get(n);
    people.file.erase();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  for (int32_t n = 2; n <= 400; n += 13) {
    if ((n - 5) % 9 == 0) continue;  // erased
    people.file.get(n);
    people.rec.last = "Grown name";
    std::memcpy(people.notes, std::string(kPeopleMemoLength, 'x').data(), kPeopleMemoLength);
    people.file.put();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  people.file.get(7);
  bool whole = false;
  const Records scan = scanned(people, &whole);
  EXPECT_TRUE(whole);
  EXPECT_EQ(people.file.pointer(), 7);
  EXPECT_EQ(scan, readByPosition(people));
  EXPECT_EQ(scan.size(), 400u - 44u);
}

// A reader without a write open finds the records whose commits the log
// still holds, as its reads by position do.
TEST_F(PageScanTest, AReaderSeesTheCommitsTheLogStillHolds) {
  for (int32_t n = 1; n <= 50; ++n) add(n, "Before", "");
  People reader;
  reader.file.open(kReadOnlyDenyNone);
  ASSERT_EQ(errorCode(), 0) << errorText();
  for (int32_t n = 51; n <= 120; ++n) add(n, "While open", "in the log");
  bool whole = false;
  const Records scan = scanned(reader, &whole);
  EXPECT_TRUE(whole);
  EXPECT_EQ(scan.size(), 120u);
  EXPECT_EQ(scan, readByPosition(reader));
  reader.file.close();
}

// Changes of a transaction not yet committed, or a record that fails its
// checksum: the scan does not answer for the file, and a read by position
// tells what is wrong.
TEST_F(PageScanTest, NoAnswerForAFileWithChangesUnderWayOrDamage) {
  for (int32_t n = 1; n <= 30; ++n) add(n, "L", "m");
  beginTransaction(2, {&people.file});
  add(31, "Uncommitted", "");
  bool whole = true;
  scanned(people, &whole);
  EXPECT_FALSE(whole) << "inside a transaction with changes";
  rollback();
  scanned(people, &whole);
  EXPECT_TRUE(whole) << "once they are gone";

  people.file.close();
  damageStoredRecord("PEOPLE.DAT", 12);
  people.file.open(kReadWriteDenyNone);
  ASSERT_EQ(errorCode(), 0) << errorText();
  const Records scan = scanned(people, &whole);
  EXPECT_FALSE(whole) << "a record that fails its checksum";
  EXPECT_EQ(scan.count(12), 0u);
}

TEST(StoredFieldsTest, ReadsOnlyTheWholeStoredFormOfARecord) {
  // FIRST "Zoë", LAST "Ash", NUMBER 100 (zigzag 200, two bytes), CODE two bytes, memo "hi".
  const std::string stored = std::string("\x04" "Zo\xc3\xab" "\x03" "Ash" "\xc8\x01", 11) +
                             std::string("\x00\x12", 2) + "\x02hi";
  StoredFields fields(kPeopleDecl);
  ASSERT_TRUE(fields.read(stored));
  EXPECT_EQ(fields.text(0), "Zo\xc3\xab");
  EXPECT_EQ(fields.text(1), "Ash");
  EXPECT_EQ(fields.number(2), 100);
  EXPECT_EQ(fields.memo(), "hi");
  EXPECT_EQ(fields.highBytesBesideTexts(), 1u) << "the number's first byte, not the text's two";
  const struct {
    const char* what;
    std::string bytes;
  } kBroken[] = {
      {"cut short in the memo", stored.substr(0, stored.size() - 1)},
      {"a byte after its end", stored + "!"},
      {"a text longer than its field", std::string("\x0b") + "Ann-Rosalin" + stored.substr(5)},
      {"a number that never ends", stored.substr(0, 9) + std::string(6, '\xff')},
      {"nothing", ""},
  };
  for (const auto& broken : kBroken) EXPECT_FALSE(fields.read(broken.bytes)) << broken.what;
  EXPECT_EQ(storedFieldAt(kPeopleDecl, 10, 12), 1);
  EXPECT_EQ(storedFieldAt(kPeopleDecl, 10, 4), -1);
}

}  // namespace
}  // namespace vx::isam::testing
