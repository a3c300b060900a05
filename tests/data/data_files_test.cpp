/*
 * Pins down the stored layout of the seven data files and the behaviour of their global record
 * buffers. The first tests compare the declarations with a table of expected values, send
 * patterned records through the codec and look at raw buffer bytes. The later ones use a fixture
 * that creates the files, adds records from the buffers and reads them back by key or position.
 * Reading overwrites the same buffers that adding takes its values from, so tests save positions
 * and clear the buffers between steps.
 */
#include "data/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/isam/record_codec.h"
#include "tests/data/temp_dir.h"

namespace {

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::FileDecl;
using vx::isam::KeyedFile;

// ---- Declarations -----------------------------------------------------------------

struct Expected {
  // The rows of the table stand in the order DataFiles() must give, because the tests pair the two
  // by index.
  std::string_view name;
  std::string_view prefix;
  // Counts bytes without the memo, which has a buffer and a length of its own.
  int recordLength;
  int keys;
  bool memo;
  bool reclaim;
  std::string_view numberField;  // "" when the file has none
};

// A text field of N columns takes 4 N bytes of UTF-8, except the two views of
// a phone number, which overlay byte for byte (a byte a column).
const Expected kExpected[] = {
    {"BUSINESS", "BUS", 752, 3, true, false, "BUS:BUSINESSNUMBER"},
    {"EXECUTIVE", "EXE", 334, 4, true, false, "EXE:EXECNUMBER"},
    {"HOUSE", "HOU", 356, 4, true, false, "HOU:HOUSENUMBER"},
    {"OLS", "OLS", 196, 2, false, true, ""},
    {"PERSONAL", "PER", 532, 2, true, false, "PER:PERSONALNUMBER"},
    {"PHONES", "PHO", 63, 2, false, false, ""},
    {"SENATE", "SEN", 354, 4, true, false, "SEN:SENATENUMBER"},
};

// Picks out the fields whose width in bytes equals their columns, the group itself among them.
// Other text fields are checked at four bytes a column.
bool phoneNumberView(const FieldDecl& field) {
  for (std::string_view name : {"PHO:PHONENUMBER", "PHO:AREACODE", "PHO:PHONE", "PHO:PADDING", "PHO:INTLPHONE"}) {
    if (field.name == name) return true;
  }
  return false;
}

TEST(DataFilesTest, TableListsTheSevenInStartUpOrder) {
  ASSERT_EQ(DataFiles().size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    EXPECT_EQ(DataFiles()[i].name, kExpected[i].name);
    EXPECT_EQ(DataFiles()[i].file->decl().name, kExpected[i].name);
    // The lookup returns the table's own entry, not a copy, so comparing addresses is enough.
    EXPECT_EQ(FindDataFile(kExpected[i].name), &DataFiles()[i]);
  }
  // Case does not matter in a lookup, but the whole name does: "PHONE" finds nothing although
  // PHONES begins with it.
  EXPECT_EQ(FindDataFile("phones"), FindDataFile("PHONES"));
  EXPECT_EQ(FindDataFile("PHONE"), nullptr);
}

// Every byte of a record is named by exactly one field that is not an overlay;
// overlays lie inside a group; widths fit the types; keys are well formed.
TEST(DataFilesTest, DeclarationsDescribeTheStoredLayout) {
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected& want = kExpected[i];
    const DataFile& entry = DataFiles()[i];
    const FileDecl& decl = entry.file->decl();
    SCOPED_TRACE(std::string(want.name));
    EXPECT_EQ(decl.prefix, want.prefix);
    EXPECT_EQ(decl.recordLength, want.recordLength);
    EXPECT_EQ(decl.keys.size(), std::size_t(want.keys));
    EXPECT_EQ(decl.memoLength, want.memo ? 1600 : 0);
    EXPECT_EQ(vx::isam::memoColumnsOf(decl), want.memo ? 400u : 0u);
    EXPECT_EQ(decl.memoName, want.memo ? std::string(want.prefix) + ":NOTES" : "");
    EXPECT_EQ(entry.memo != nullptr, want.memo);
    EXPECT_EQ(decl.reclaim, want.reclaim);

    // The first byte that no field has claimed yet. Each field that is not an overlay must start
    // exactly here, which rules out both gaps and overlaps. In EXECUTIVE the two-byte number at
    // offset 332 brings it to 334, the record length.
    int next = 0;
    for (const FieldDecl& field : decl.fields) {
      SCOPED_TRACE(std::string(field.name));
      EXPECT_TRUE(field.name.starts_with(std::string(want.prefix) + ":"));
      // Numbers have a fixed width whatever their columns: four bytes for a Long, two for a
      // Decimal.
      if (field.type == FieldType::Long || field.type == FieldType::Decimal) {
        EXPECT_EQ(field.width, field.type == FieldType::Long ? 4 : 2);
      } else {
        EXPECT_EQ(field.width, (phoneNumberView(field) ? 1 : 4) * vx::isam::columnsOf(field));
      }
      if (field.overlay) {
        // An overlay has to lie wholly inside one group. It does not move next, because the group
        // has already claimed those bytes.
        bool insideGroup = false;
        for (const FieldDecl& group : decl.fields) {
          insideGroup |= group.type == FieldType::Group && field.offset >= group.offset &&
                         field.offset + field.width <= group.offset + group.width;
        }
        EXPECT_TRUE(insideGroup);
        continue;
      }
      EXPECT_EQ(field.offset, next);
      next = field.offset + field.width;
    }
    // Shows that no bytes are left unnamed at the end of the record.
    EXPECT_EQ(next, want.recordLength);

    int uniqueKeys = 0;
    for (const vx::isam::KeyDecl& key : decl.keys) {
      SCOPED_TRACE(std::string(key.name));
      EXPECT_TRUE(key.name.starts_with(std::string(want.prefix) + ":"));
      EXPECT_TRUE(key.caseInsensitive);
      EXPECT_TRUE(key.optional);
      EXPECT_FALSE(key.components.empty());
      // Components are indexes into the field list, so one past its end would name no field.
      for (uint16_t component : key.components) ASSERT_LT(component, decl.fields.size());
      uniqueKeys += key.unique;
    }
    // OLS and PHONES have no number of their own. They mark that with -1 and have no unique key.
    if (want.numberField.empty()) {
      EXPECT_EQ(entry.numberField, -1);
      EXPECT_EQ(uniqueKeys, 0);
      continue;
    }
    // The number field is the only component of the file's only unique key.
    ASSERT_GE(entry.numberField, 0);
    EXPECT_EQ(decl.fields[entry.numberField].name, want.numberField);
    // Keys are numbered from 1 and the vector from 0, so key 3 is keys[2].
    const vx::isam::KeyDecl& numberKey = decl.keys[entry.numberKey - 1];
    EXPECT_TRUE(numberKey.unique);
    EXPECT_EQ(uniqueKeys, 1);
    ASSERT_EQ(numberKey.components.size(), 1u);
    EXPECT_EQ(numberKey.components[0], entry.numberField);
  }
}

// Stored without padding, any bytes of any file's record and memo come back
// as they were (every byte is some field's), and the longest record, its memo
// full, still fits an empty page with its directory entry, checksum and
// position.
TEST(DataFilesTest, EveryRecordRoundTripsThroughItsStoredForm) {
  // These leave 4096 - 8 - 4 - 8 = 4076 bytes for the longest encoded record with its memo.
  constexpr std::size_t kPage = 4096, kPageHeader = 8, kDirectoryEntry = 4, kChecksumAndPosition = 8;
  // Gives repeatable bytes from 0 to 250 with a blank at every fifth place, starting at the seed.
  // With seed 1, byte 0 is 17, byte 1 is a blank and byte 2 is 28. A length of 0, for files
  // without a memo, gives an empty vector.
  auto scrambled = [](std::size_t length, unsigned seed) {
    std::vector<uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + seed * 17) % 251);
    for (std::size_t i = seed; i < length; i += 5) bytes[i] = ' ';
    return bytes;
  };
  for (const DataFile& entry : DataFiles()) {
    const FileDecl& decl = entry.file->decl();
    SCOPED_TRACE(std::string(decl.name));
    const vx::isam::RecordCodec codec(decl);
    EXPECT_LE(codec.maxEncodedLength() + kPageHeader + kDirectoryEntry + kChecksumAndPosition, kPage);
    if (decl.name == "BUSINESS") {
      // 2375 less the 8 bytes leaves 2367, which is 15 more than the 752 bytes of record and 1600
      // of memo. A change to the encoding or to the layout of BUSINESS shows up here.
      EXPECT_EQ(codec.maxEncodedLength() + kChecksumAndPosition, 2375u);
    }
    for (unsigned seed : {1u, 2u, 3u}) {
      const std::vector<uint8_t> record = scrambled(decl.recordLength, seed);
      // Another seed than the record's, so that mixing up the two buffers would not go unnoticed.
      const std::vector<uint8_t> memo = scrambled(decl.memoLength, seed + 1);
      std::string stored;
      codec.encode(record.data(), memo.data(), &stored);
      EXPECT_LE(stored.size(), codec.maxEncodedLength());
      std::vector<uint8_t> back(decl.recordLength, 0), backMemo(decl.memoLength, 0);
      ASSERT_TRUE(codec.decode(stored, back.data(), backMemo.data()).isOk());
      EXPECT_EQ(back, record);
      EXPECT_EQ(backMemo, memo);
    }
  }
}

TEST(DataFilesTest, BuffersReachFieldsMemosAndKeys) {
  // FIRSTNAME is the first field of the BUSINESS record, so its address is that of the whole
  // buffer.
  EXPECT_EQ(static_cast<void*>(&BUS.FIRSTNAME), DataFiles()[0].record);
  EXPECT_EQ(BUS.COMPANYKEY.file, &BUSINESS);
  EXPECT_EQ(BUS.COMPANYKEY.number, 3);
  EXPECT_EQ(HOU.CONGRESSNUMKEY.number, 4);
  // OLS is both the file and its record buffer, hence the cast to the file part before comparing.
  // The other files have a separate object for each, such as PHONES and PHO.
  EXPECT_EQ(OLS.PEROLSNUMBERKEY.file, static_cast<KeyedFile*>(&OLS));
  EXPECT_EQ(PHO.PERCONTROLNUMBERKEY.file, &PHONES);
  EXPECT_EQ(static_cast<void*>(BUS.NOTES.bytes), DataFiles()[0].memo);
  EXPECT_EQ(static_cast<void*>(&PHO.INTLPHONE), static_cast<void*>(&PHO.PHONENUMBER));
}

TEST(DataFilesTest, DecimalFieldsPackTheirDigits) {
  struct Case {
    int value;
    unsigned char high, low;
  };
  // Each half byte holds one decimal digit, and the first half holds the sign: 0 for zero and
  // above, D for negative. So 435 is stored as 04 35 and -435 as D4 35, which leaves room for
  // three digits.
  const Case cases[] = {{7, 0x00, 0x07}, {435, 0x04, 0x35}, {999, 0x09, 0x99}, {0, 0x00, 0x00},
                        {-7, 0xD0, 0x07}, {-435, 0xD4, 0x35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXE.EXECNUMBER = c.value;
    // EXECUTIVE is second in the table, and its number fills the last two bytes of the 334-byte
    // record.
    const auto* record = static_cast<const unsigned char*>(DataFiles()[1].record);
    EXPECT_EQ(record[332], c.high);
    EXPECT_EQ(record[333], c.low);
    EXPECT_EQ(int(EXE.EXECNUMBER), c.value);
  }
}

TEST(DataFilesTest, ClearRecordBuffersBlanksTextsAndZeroesNumbers) {
  for (const DataFile& entry : DataFiles()) {
    // Filled with a letter first, so that a byte the clearing misses cannot look like a blank or a
    // zero.
    std::memset(entry.record, 'x', entry.file->decl().recordLength);
    if (entry.memo != nullptr) std::memset(entry.memo, 'x', entry.file->decl().memoLength);
  }
  ClearRecordBuffers();
  for (const DataFile& entry : DataFiles()) {
    const FileDecl& decl = entry.file->decl();
    SCOPED_TRACE(std::string(decl.name));
    const char* record = static_cast<const char*>(entry.record);
    for (const FieldDecl& field : decl.fields) {
      // Zero is all zero bytes in both number types, while texts and groups are blank. Overlays
      // are checked too, and agree with the group they lie in.
      char want = field.type == FieldType::Long || field.type == FieldType::Decimal ? '\0' : ' ';
      EXPECT_EQ(std::string(record + field.offset, field.width), std::string(field.width, want)) << field.name;
    }
    if (entry.memo != nullptr) {
      EXPECT_EQ(std::string(entry.memo, decl.memoLength), std::string(1600, ' '));
    }
  }
}

// ---- Through the file manager ------------------------------------------------

class DataFilesOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearRecordBuffers(); }
  // The file objects are global, so one left open would still be open in the next test. This runs
  // before dir_ is destroyed, which means the files are closed by then.
  void TearDown() override {
    for (const DataFile& entry : DataFiles()) {
      if (entry.file->isOpen()) entry.file->close();
    }
  }

  static void openNew(KeyedFile& file) {
    file.create();
    // Opens the file only if create has not left it open. The check below then sees the error code
    // of whichever call came last.
    if (!file.isOpen()) file.open();
    ASSERT_EQ(vx::isam::errorCode(), 0) << vx::isam::errorText();
  }
  static void add(KeyedFile& file) {
    file.add();
    ASSERT_EQ(vx::isam::errorCode(), 0) << vx::isam::errorText();
  }
  // Record positions in the order of a key, starting from the key value in the
  // buffer (from: true) or from the first entry.
  static std::vector<int32_t> positionsInKeyOrder(vx::isam::Key key, bool from = false) {
    // Both calls only choose the starting place. The first record arrives with the first next().
    if (from) {
      vx::isam::setFrom(key);
    } else {
      vx::isam::set(key);
    }
    std::vector<int32_t> positions;
    while (true) {
      key.file->next();
      // The error has to be checked before the position is taken, since a failed next() has no
      // record to report.
      if (vx::isam::errorCode() != 0) break;
      positions.push_back(key.file->pointer());
    }
    // The loop ends on any error, so this tells running out of records from a real failure.
    EXPECT_EQ(vx::isam::errorCode(), vx::isam::kRecordNotAvailable);
    return positions;
  }

  vx::testing::TempDir dir_;
};

TEST_F(DataFilesOnDiskTest, NamesThatDifferOnlyInCaseSortTogether) {
  struct Row {
    const char* last;
    const char* first;
  };
  // The rows differ in case and are added out of order, so neither a case-sensitive order nor the
  // order of adding would give the expected list.
  const Row rows[] = {{"smith", "john"}, {"Smithe", "Al"}, {"SMITH", "JOHN"}, {"Smith", "jane"},
                      {"smit", "zed"},   {"Smith", "John"}};
  openNew(BUSINESS);
  std::vector<int32_t> positions;
  int32_t number = 1;
  for (const Row& row : rows) {
    ClearRecordBuffers();
    BUS.LASTNAME = row.last;
    BUS.FIRSTNAME = row.first;
    // BUSINESSNUMBER is the file's unique key, so each record needs a different one, even those
    // with equal names.
    BUS.BUSINESSNUMBER = number++;
    add(BUSINESS);
    // Saved right after the add, because later reads move the file's position.
    positions.push_back(BUSINESS.pointer());
  }
  // SMIT ZED, SMITH JANE, then the three SMITH JOHNs in the order they were
  // added, then SMITHE AL.
  std::vector<int32_t> expected = {positions[4], positions[3], positions[0], positions[2], positions[5],
                                   positions[1]};
  EXPECT_EQ(positionsInKeyOrder(BUS.BUSINESSNAMEKEY), expected);

  ClearRecordBuffers();
  BUS.LASTNAME = "sMiTh";
  BUS.FIRSTNAME = "JoHn";
  // The search starts at the first entry equal to SMITH JOHN in any case. That skips SMIT ZED and
  // SMITH JANE, the first two expected positions.
  EXPECT_EQ(positionsInKeyOrder(BUS.BUSINESSNAMEKEY, true),
            std::vector<int32_t>(expected.begin() + 2, expected.end()));
}

TEST_F(DataFilesOnDiskTest, LinkKeysListOnlyTheirOwnKindOfParent) {
  struct Row {
    int32_t business, personal;
  };
  // A link of 0 means no parent of that kind, and the record then gets no entry in that link's
  // key. Each row has one link set, so it appears in one of the two lists.
  const Row rows[] = {{5, 0}, {0, 5}, {0, 7}, {5, 0}, {6, 0}, {0, 5}};
  openNew(PHONES);
  openNew(OLS);
  std::vector<int32_t> phones, services;
  for (const Row& row : rows) {
    ClearRecordBuffers();
    PHO.BUSCONTROLNUMBER = row.business;
    PHO.PERCONTROLNUMBER = row.personal;
    add(PHONES);
    phones.push_back(PHONES.pointer());
    OLS.BUSOLSNUMBER = row.business;
    OLS.PEROLSNUMBER = row.personal;
    add(OLS);
    services.push_back(OLS.pointer());
  }
  EXPECT_EQ(positionsInKeyOrder(PHO.BUSCONTROLNUMBERKEY),
            (std::vector<int32_t>{phones[0], phones[3], phones[4]}));
  // Contact 5 has rows 1 and 5, listed in the order they were added, and contact 7 has row 2.
  EXPECT_EQ(positionsInKeyOrder(PHO.PERCONTROLNUMBERKEY),
            (std::vector<int32_t>{phones[1], phones[5], phones[2]}));
  EXPECT_EQ(positionsInKeyOrder(OLS.BUSOLSNUMBERKEY),
            (std::vector<int32_t>{services[0], services[3], services[4]}));

  // Starting a business contact's list at the lowest values with link 0 (as a
  // contact without a number would) finds the first business phone, never a
  // personal one.
  PHONES.clearBuffer(vx::isam::Clear::Lowest);
  PHO.BUSCONTROLNUMBER = 0;
  vx::isam::setFrom(PHO.BUSCONTROLNUMBERKEY);
  PHONES.next();
  ASSERT_EQ(vx::isam::errorCode(), 0);
  EXPECT_EQ(int32_t(PHO.BUSCONTROLNUMBER), 5);
  EXPECT_EQ(int32_t(PHO.PERCONTROLNUMBER), 0);
}

TEST_F(DataFilesOnDiskTest, BlankHouseRecordKeepsOnlyItsNumberAndDistrictEntries) {
  struct Case {
    int district;
    bool inStateKey;
  };
  // The state is blank in both cases. A district of 3 is enough to put the record in the state
  // key, while a district of 0 leaves that key with nothing to enter.
  const Case cases[] = {{0, false}, {3, true}};
  openNew(HOUSE);
  int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.district);
    ClearRecordBuffers();
    // Starts at 1, so the number is never zero and the record does get its entry in the number
    // key.
    HOU.HOUSENUMBER = number++;
    HOU.DISTRICT = c.district;
    add(HOUSE);
    // Taken before listed runs, because walking a key moves the position and overwrites the HOU
    // buffer.
    int32_t position = HOUSE.pointer();
    auto listed = [position](vx::isam::Key key) {
      std::vector<int32_t> all = positionsInKeyOrder(key);
      return std::find(all.begin(), all.end(), position) != all.end();
    };
    EXPECT_FALSE(listed(HOU.NAMEKEY));
    EXPECT_FALSE(listed(HOU.PARTYKEY));
    EXPECT_TRUE(listed(HOU.CONGRESSNUMKEY));
    EXPECT_EQ(listed(HOU.STATEKEY), c.inStateKey);
  }
  // Both records count, including the one missing from three of the four keys.
  EXPECT_EQ(HOUSE.records(), 2);
}

TEST_F(DataFilesOnDiskTest, InternationalNumberReadsBackThroughTheDomesticFields) {
  openNew(PHONES);
  PHO.PHONETYPE = "Work";
  PHO.LOCATION = "I";
  PHO.INTLPHONE = "+44 20 7946 0958 x1";
  PHO.BUSCONTROLNUMBER = 1;
  add(PHONES);
  int32_t position = PHONES.pointer();
  // Empties the buffer so that the values checked below can only have come from the file.
  ClearRecordBuffers();
  PHONES.get(position);
  ASSERT_EQ(vx::isam::errorCode(), 0);
  const char* record = static_cast<const char*>(DataFiles()[5].record);
  // The views of the number start at byte 44 and take one byte a column. The 19 characters
  // therefore split into 5 for the area code, 8 for the phone and 6 for the padding.
  EXPECT_EQ(std::string(record + 44, 19), "+44 20 7946 0958 x1");
  EXPECT_EQ(PHO.PHONENUMBER.AREACODE.view(), "+44 2");
  EXPECT_EQ(PHO.PHONENUMBER.PHONE.view(), "0 7946 0");
  EXPECT_EQ(PHO.PHONENUMBER.PADDING.view(), "958 x1");

  PHO.LOCATION = "D";
  PHO.PHONENUMBER.AREACODE = "(555)";
  PHO.PHONENUMBER.PHONE = "123-4567";
  // Blanks the last six bytes. Without it they would still hold "958 x1", and the international
  // view would read "(555)123-4567958 x1".
  PHO.PHONENUMBER.PADDING = "";
  EXPECT_EQ(PHO.INTLPHONE.clipped(), "(555)123-4567");
}

}  // namespace
