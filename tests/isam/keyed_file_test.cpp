// The contract the procedures rely on: opening, reading in record and key
// order, writing, positions, memos, clearing and the error state.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/isam/errors.h"
#include "platform/isam/table.h"
#include "tests/isam/stored_record.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

class KeyedFileTest : public TempDirTest {
 protected:
  // The base goes first because the files are created under relative names in the current
  // directory. create() does not leave the file open, hence the open() after it. A failed ASSERT
  // in SetUp makes GoogleTest skip the test body, though TearDown still runs.
  void SetUp() override {
    TempDirTest::SetUp();
    people.file.create();
    ASSERT_EQ(errorCode(), 0) << errorText();
    people.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  // Closes before the base cleans up. Some tests end with the file already closed or refused, so
  // this close() may find nothing open and its error is not checked.
  void TearDown() override {
    people.file.close();
    TempDirTest::TearDown();
  }
  // Fills the buffer and adds it, leaving the new record current. The ASSERT returns from this
  // helper only: the calling test is marked failed but goes on. Tests that expect an add to be
  // refused therefore call fill() and add() themselves.
  void addPerson(std::string_view first, std::string_view last, int32_t number, int code = 0,
                 std::string_view memo = "") {
    people.fill(first, last, number, code, memo);
    people.file.add();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  // Mid (1), Low (2) and Top (3), then the first of them by name, Low, read.
  void addThreeAndReadTheFirstByName() {
    addPerson("A", "Mid", 1);
    addPerson("B", "Low", 2);
    addPerson("C", "Top", 3);
    set(people.nameKey());
    // Leaves record 2 (Low) current with the name key as the order in force, so later steps go
    // Low, Mid, Top, that is 2, 1, 3.
    people.file.next();
  }
  // Numbers of every record read forward (or backward) from the current set point.
  std::vector<int32_t> readAll(bool forward = true) {
    // Collects the number field, not the record position. The two agree in tests that add numbers
    // 1, 2, 3 and so on in order.
    std::vector<int32_t> numbers;
    // The guard ends a walk that would circle for ever. The loop then leaves with error code 0,
    // and the check after it fails instead of the test hanging.
    for (int guard = 0; guard < 1000; ++guard) {
      forward ? people.file.next() : people.file.previous();
      if (errorCode() != 0) break;
      numbers.push_back(people.rec.number);
    }
    EXPECT_EQ(errorCode(), kRecordNotAvailable);
    return numbers;
  }
  People people;
};

TEST_F(KeyedFileTest, OpenAndCreateErrors) {
  Links links;
  struct Case {
    const char* what;
    std::function<void()> op;
    int code;
    const char* text;
  };
  // The cases run in this order on the same two objects. LINKS is never created, so its open fails
  // and next() finds it unopened; the people file is open but holds no records, so even a
  // plausible record number such as 99 is beyond the end.
  const Case cases[] = {
      {"open missing", [&] { links.file.open(); }, kFileNotFound, "File Not Found"},
      {"open twice", [&] { people.file.open(); }, kFileAlreadyOpen, "File Already Open"},
      {"next unopened", [&] { links.file.next(); }, kFileNotOpen, "File Not Open"},
      {"put without current", [&] { people.file.put(); }, kRecordNotFound, "Record Not Found"},
      {"erase without current", [&] { people.file.erase(); }, kRecordNotFound, "Record Not Found"},
      {"get zero", [&] { people.file.get(0); }, kRecordNotFound, "Record Not Found"},
      {"get beyond", [&] { people.file.get(99); }, kRecordNotFound, "Record Not Found"},
      {"next on empty", [&] { people.file.set(); people.file.next(); }, kRecordNotAvailable,
       "Record Not Available"},
      {"commit without begin", [&] { commit(); }, kTransactionError, "Transaction Error"},
      {"bad key number", [&] { set(Key{&people.file, 4}); }, kInvalidKey, "Invalid Key"},
  };
  for (const Case& c : cases) {
    c.op();
    EXPECT_EQ(errorCode(), c.code) << c.what;
    EXPECT_EQ(errorText(), c.text) << c.what;
  }
  // Fails once more on purpose, so that the error state names LINKS; the successful set() on the
  // other file below must then clear both the code and the file name.
  links.file.open();
  EXPECT_EQ(errorFile(), "LINKS");
  EXPECT_EQ(links.file.name(), "LINKS");
  people.file.set();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(errorFile(), "");
}

TEST_F(KeyedFileTest, RecordOrderReadsLiveRecordsBothWays) {
  for (int i = 1; i <= 5; ++i) addPerson("A", "B", i);
  people.file.get(2);
  people.file.erase();
  // The count is of live records: five added less one erased is 4, though the slot of record 2 is
  // still there.
  EXPECT_EQ(people.file.records(), 4);
  people.file.set();
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 3, 4, 5}));
  // A plain set() has no place yet, so the direction of the first step decides the start: next()
  // begins at the first record, previous() at the last.
  people.file.set();
  EXPECT_EQ(readAll(false), (std::vector<int32_t>{5, 4, 3, 1}));
}

TEST_F(KeyedFileTest, PastTheEndKeepsBufferAndCurrentRecord) {
  addPerson("A", "B", 1);
  addPerson("C", "D", 2);
  people.file.set();
  people.file.next();
  people.file.next();
  // The third step over two records runs off the end. It must leave buffer and pointer on record
  // 2, so the previous() below reads record 1 and not record 2 again.
  people.file.next();
  EXPECT_EQ(errorCode(), kRecordNotAvailable);
  EXPECT_EQ(people.rec.number, 2);
  EXPECT_EQ(people.file.pointer(), 2);
  people.file.previous();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(people.rec.number, 1);
}

TEST_F(KeyedFileTest, NameKeyIgnoresCaseAndKeepsDuplicatesInRecordOrder) {
  addPerson("anna", "smith", 1);
  addPerson("Bob", "Jones", 2);
  addPerson("ANNA", "SMITH", 3);
  addPerson("Anna", "Smith", 4);
  addPerson("carl", "jones", 5);
  set(people.nameKey());
  // Last name comes before first name: Jones gives Bob (2) and carl (5), then the three equal Anna
  // Smiths follow by record number as 1, 3, 4.
  EXPECT_EQ(readAll(), (std::vector<int32_t>{2, 5, 1, 3, 4}));
  set(people.nameKey());
  // The exact reverse, duplicates included: equal entries are also walked from the highest record
  // number down.
  EXPECT_EQ(readAll(false), (std::vector<int32_t>{4, 3, 1, 5, 2}));
  people.fill("ANNA", "smith", 0);
  // With several equal entries setFrom() stops before the first of them, so next() reads record 1
  // and not 3 or 4.
  setFrom(people.nameKey());
  people.file.next();
  EXPECT_EQ(people.rec.number, 1);
  // Letters beyond ASCII order by the collation: ä and Ä are one, å
  // another, both among the A's after the plain letter (then Jones, Smith).
  addPerson("x", "ärger", 6);
  addPerson("x", "ÄRGER", 7);
  addPerson("x", "årger", 8);
  addPerson("x", "arger", 9);
  // The start value differs from the four names in its last letter as well as in case or accent.
  // Since q comes before r, it sorts below all of them, even plain "arger": base letters are
  // compared over the whole name first, and accents only settle ties. A letter by letter order
  // would have skipped records 9 and 8.
  people.fill("x", "Ärgeq", 0);
  setFrom(people.nameKey());
  EXPECT_EQ(readAll(), (std::vector<int32_t>{9, 8, 6, 7, 2, 5, 1, 3, 4}));
}

TEST_F(KeyedFileTest, OptionalKeysLeaveOutEmptyEntries) {
  addPerson("", "", 1, 5);
  addPerson("Zed", "Zulu", 2, 0);
  addPerson("", "", 3, 0);
  set(people.nameKey());
  // Records 1 and 3 have a blank name and get no entry in the name key. In the same way code 0 is
  // left out of the code key, where record 1 with code 5 stands alone, while the number key holds
  // all three.
  EXPECT_EQ(readAll(), (std::vector<int32_t>{2}));
  set(people.codeKey());
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1}));
  set(people.numberKey());
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 2, 3}));
  people.file.get(3);
  // The first name stays blank. One filled part is enough for an entry, so this put() has to
  // insert one where there was none, and Able sorts before Zulu.
  people.rec.last = "Able";
  people.file.put();
  set(people.nameKey());
  EXPECT_EQ(readAll(), (std::vector<int32_t>{3, 2}));
}

TEST_F(KeyedFileTest, SetPointsOfTheLinkedListsAndTheNumbering) {
  Links links;
  links.file.create();
  links.file.open();
  ASSERT_EQ(errorCode(), 0);
  // The records get positions 1 to 7 in this order, so parent 2 owns records 2, 3 and 5, and
  // record 6 is the one with parent 0.
  const int32_t parents[] = {1, 2, 2, 3, 2, 0, 4};
  for (int32_t p : parents) {
    links.rec.parent = p;
    links.rec.other = p == 0 ? 9 : 0;
    links.rec.text = "x";
    links.file.add();
    ASSERT_EQ(errorCode(), 0);
  }
  // A walk over one parent's rows ends either at the end of the key or at the first row of another
  // parent. That last row has been read by then, so the buffer no longer holds a row of parent 2.
  auto rowsOf = [&](bool forward) {
    std::vector<int32_t> ptrs;
    for (;;) {
      forward ? links.file.next() : links.file.previous();
      if (errorCode() != 0 || links.rec.parent != 2) break;
      ptrs.push_back(links.file.pointer());
    }
    return ptrs;
  };
  // First of parent 2: lowest values with the link set.
  links.file.clearBuffer(Clear::Lowest);
  links.rec.parent = 2;
  setFrom(links.parentKey());
  EXPECT_EQ(rowsOf(true), (std::vector<int32_t>{2, 3, 5}));
  // Last of parent 2: the link with the highest record position, then backwards.
  links.file.clearBuffer(Clear::Highest);
  links.rec.parent = 2;
  // The buffer value alone would not say where among equal links to start. The largest 32-bit
  // position puts the set point behind all of parent 2's rows, so previous() meets record 5 first.
  setAt(links.parentKey(), 2147483647);
  EXPECT_EQ(rowsOf(false), (std::vector<int32_t>{5, 3, 2}));
  // A personal link of 0 never shows under the business key.
  links.file.clearBuffer(Clear::Lowest);
  links.rec.parent = 0;
  setFrom(links.parentKey());
  links.file.next();
  // Record 6 with parent 0 has no entry, so the search from 0 lands on parent 1.
  EXPECT_EQ(links.rec.parent, 1);
  links.file.close();

  // Highest number: highest value, setFrom, previous; also when a record holds that value.
  for (int32_t n : {3, 9, 2147483647, 7}) {
    addPerson("x", "y", n);
    people.file.clearBuffer(Clear::Highest);
    setFrom(people.numberKey());
    // After setFrom(), previous() also takes an entry equal to the set value. Adding 3, 9,
    // 2147483647 and 7 thus gives 3, 9, 2147483647 and again 2147483647; were equal entries passed
    // over, the third round would read 9.
    people.file.previous();
    ASSERT_EQ(errorCode(), 0);
    EXPECT_EQ(people.rec.number, n == 7 ? 2147483647 : n);
  }
}

TEST_F(KeyedFileTest, UniqueKeyRefusesDuplicatesAndChangesNothing) {
  addPerson("Ann", "Able", 1, 10, "first memo");
  addPerson("Ben", "Baker", 2, 20, "second memo");
  // Add with a taken number.
  people.fill("Cid", "Cole", 2, 30, "third memo");
  // Number 2 belongs to Ben, so nothing is stored and the count stays at 2.
  people.file.add();
  EXPECT_EQ(errorCode(), kDuplicateKey);
  EXPECT_EQ(errorText(), "Creates Duplicate Key");
  EXPECT_EQ(people.file.records(), 2);
  // Put that would take another record's number, with other fields changed too.
  people.file.get(1);
  people.rec.number = 2;
  people.rec.last = "Zane";
  // The memo buffer is changed along with the name, so that the checks below can tell a put()
  // refused as a whole from one that had already written the memo or moved another key.
  std::memcpy(people.notes, "changed!", 8);
  people.file.put();
  EXPECT_EQ(errorCode(), kDuplicateKey);
  people.file.get(1);
  EXPECT_EQ(people.rec.last.clipped(), "Able");
  EXPECT_EQ(people.memo(), "first memo");
  set(people.nameKey());
  // Had the name entry moved to Zane before the number was refused, this would read 2, 1.
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 2}));
  set(people.numberKey());
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(people.file.verify().ok());
  // duplicate() looks at other records only.
  people.file.get(1);
  // The buffer still holds record 1's own number, which does not count against itself. Number 2 is
  // Ben's; 3 is free.
  EXPECT_FALSE(duplicate(people.numberKey()));
  people.rec.number = 2;
  EXPECT_TRUE(duplicate(people.numberKey()));
  people.rec.number = 3;
  EXPECT_FALSE(duplicate(people.numberKey()));
}

TEST_F(KeyedFileTest, PutMovesTheRecordInKeyOrderAndEraseLeavesNoneCurrent) {
  addThreeAndReadTheFirstByName();
  people.rec.last = "Zulu";
  people.file.put();
  ASSERT_EQ(errorCode(), 0);
  people.file.next();  // continues after the record's new place
  EXPECT_EQ(errorCode(), kRecordNotAvailable);
  set(people.nameKey());
  // Low became Zulu, so record 2 moved from first to last behind Mid (1) and Top (3).
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 3, 2}));
  set(people.nameKey());
  people.file.next();
  people.file.erase();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(people.file.pointer(), 0);
  EXPECT_EQ(people.file.position(), "");
  // No record is current after the erase, yet the place in key order is kept: the step goes on
  // from where Mid stood to Top.
  people.file.next();
  EXPECT_EQ(people.rec.number, 3);
  EXPECT_TRUE(people.file.verify().ok());
}

// A step after a get, a put or an erase goes on from that record's place
// in key order, whatever the buffer holds by then.
TEST_F(KeyedFileTest, AStepGoesOnFromTheRecordReadOrWrittenNotFromTheBufferEditedSince) {
  addThreeAndReadTheFirstByName();
  // get() reads by record number but leaves the name key in force, so the next step goes on from
  // Mid's place in that key.
  people.file.get(1);  // Mid
  people.rec.last = "Aaa";
  // From Mid the next is Top (3). Searching from the edited "Aaa" would have found Low (2).
  people.file.next();
  EXPECT_EQ(people.rec.number, 3);
  people.file.get(2);
  people.rec.last = "Nut";  // Low becomes Nut, between Mid and Top
  people.file.put();
  ASSERT_EQ(errorCode(), 0);
  people.rec.last = "Zzz";
  // From Nut the next is again Top; starting from the edited "Zzz" there would be nothing left.
  people.file.next();
  EXPECT_EQ(people.rec.number, 3);
  people.file.get(1);
  people.file.erase();
  ASSERT_EQ(errorCode(), 0);
  people.rec.last = "Aaa";
  // With Mid erased the key holds Nut (2) and Top (3), and the step from Mid's old place reaches
  // Nut.
  people.file.next();
  EXPECT_EQ(people.rec.number, 2);
}

TEST_F(KeyedFileTest, ReclaimReusesDeletedSlotsOthersAppend) {
  Links links;
  links.file.create();
  links.file.open();
  for (int i = 1; i <= 3; ++i) {
    links.rec.parent = i;
    links.file.add();
  }
  links.file.get(2);
  links.file.erase();
  links.rec.parent = 7;
  // The links file takes the freed slot 2 for the new record, whereas the people file below leaves
  // its freed slot 1 alone and appends as record 3.
  links.file.add();
  EXPECT_EQ(links.file.pointer(), 2);
  EXPECT_TRUE(links.file.verify().ok());
  links.file.close();

  addPerson("a", "b", 1);
  addPerson("a", "b", 2);
  people.file.get(1);
  people.file.erase();
  addPerson("a", "b", 3);
  EXPECT_EQ(people.file.pointer(), 3);
}

TEST_F(KeyedFileTest, PositionsResumeExactly) {
  // All six share one name, so a saved key position must also tell which record it was; the name
  // alone would lead back to record 1.
  for (int i = 1; i <= 6; ++i) addPerson("Same", "Name", i);
  set(people.nameKey());
  people.file.next();
  people.file.next();
  people.file.next();
  std::string keyPlace = position(people.nameKey());
  std::string recordPlace = people.file.position();
  EXPECT_EQ(recordPlace, "3");
  people.file.get(6);
  // A reset puts the place on the saved record, not after it: the first step in either direction
  // reads record 3 itself, and the one after that moves on to 4.
  reset(people.nameKey(), keyPlace);
  people.file.next();
  EXPECT_EQ(people.rec.number, 3);
  people.file.next();
  EXPECT_EQ(people.rec.number, 4);
  reset(people.nameKey(), keyPlace);
  people.file.previous();
  EXPECT_EQ(people.rec.number, 3);
  // A record position kept blank padded in a text of 10.
  people.file.reset(recordPlace + std::string(10 - recordPlace.size(), ' '));
  people.file.next();
  EXPECT_EQ(people.file.pointer(), 3);
  people.file.reset("x1");
  EXPECT_EQ(errorCode(), kInvalidPosition);
  // The failed get leaves no current record, so there is no key position to give and the text is
  // empty.
  people.file.get(0);
  EXPECT_EQ(position(people.nameKey()), "");
}

TEST_F(KeyedFileTest, MemoReadsCanBeSwitchedOffWithoutLosingTheMemo) {
  addPerson("A", "B", 1, 0, "keep this text");
  addPerson("C", "D", 2, 0, "");
  people.file.memoOff();
  // With memos off, get() must leave these bytes alone and put() must not store them. Just 12
  // bytes are overwritten, hence the comparison of 12 below.
  std::memcpy(people.notes, "stale buffer", 12);
  people.file.get(1);
  EXPECT_EQ(people.memo().substr(0, 12), "stale buffer");
  people.rec.last = "E";
  people.file.put();
  people.file.memoOn();
  people.file.get(1);
  EXPECT_EQ(people.memo(), "keep this text");
  people.file.get(2);
  EXPECT_EQ(people.memo(), "");
  std::memcpy(people.notes, "now set", 7);
  people.file.put();
  // Reading record 1 in between replaces the memo buffer, so "now set" can come back only from the
  // file.
  people.file.get(1);
  people.file.get(2);
  EXPECT_EQ(people.memo(), "now set");
}

TEST_F(KeyedFileTest, ClearBufferByFieldType) {
  struct Case {
    Clear how;
    unsigned char text;
    int32_t number;
    int code;
  };
  const Case cases[] = {{Clear::Lowest, 0x00, INT32_MIN, -999},
                        {Clear::Blank, ' ', 0, 0},
                        {Clear::Highest, 0xFF, INT32_MAX, 999}};
  for (const Case& c : cases) {
    // The fill pattern differs from all expected values, so a field that clearBuffer() missed
    // shows up.
    std::memset(&people.rec, 0x55, sizeof people.rec);
    std::memset(people.notes, 'm', sizeof people.notes);
    people.file.clearBuffer(c.how);
    EXPECT_EQ(static_cast<unsigned char>(people.rec.first.bytes[0]), c.text);
    EXPECT_EQ(static_cast<unsigned char>(people.rec.last.bytes[11]), c.text);
    EXPECT_EQ(people.rec.number.get(), c.number);
    EXPECT_EQ(people.rec.code.get(), c.code);
    // The memo buffer is cleared for Blank alone; Lowest and Highest leave it as it was.
    EXPECT_EQ(people.notes[0], c.how == Clear::Blank ? ' ' : 'm');
  }
}

TEST(DecimalFieldTest, PacksSignAndDigits) {
  struct Case {
    int value;
    unsigned char b0, b1;
  };
  // Two bytes hold a sign nibble and three digits: 435 is 0x04 0x35, and -7 is 0xD0 0x07 with D as
  // the minus. Values that need more digits stop at the limit, 1234 becoming 999 and -5000
  // becoming -999.
  const Case cases[] = {{7, 0x00, 0x07}, {435, 0x04, 0x35}, {0, 0x00, 0x00}, {999, 0x09, 0x99},
                        {-7, 0xD0, 0x07}, {-999, 0xD9, 0x99}, {1234, 0x09, 0x99}, {-5000, 0xD9, 0x99}};
  for (const Case& c : cases) {
    DecimalField d;
    d = c.value;
    EXPECT_EQ(d.bytes[0], c.b0) << c.value;
    EXPECT_EQ(d.bytes[1], c.b1) << c.value;
  }
  DecimalField other;
  other.bytes[0] = 0x30;  // any non-zero sign nibble is negative
  other.bytes[1] = 0x12;
  EXPECT_EQ(other.get(), -12);
}

TEST_F(KeyedFileTest, DecimalKeyOrdersByValue) {
  // Compared as stored bytes, the D sign would put -7 and -999 after 999, so the key needs its own
  // encoding. No code here is 0, since that one would have no entry.
  const int codes[] = {435, -7, 7, -999, 999, 12};
  int32_t n = 1;
  for (int c : codes) addPerson("a", "b", n++, c);
  set(people.codeKey());
  std::vector<int> seen;
  for (people.file.next(); errorCode() == 0; people.file.next()) seen.push_back(people.rec.code);
  EXPECT_EQ(seen, (std::vector<int>{-999, -7, 7, 12, 435, 999}));
}

TEST_F(KeyedFileTest, GroupAndOverlayFieldsShareBytes) {
  // The layout trick the phone records use: one text seen whole or in parts.
  struct PhoneLike {
    StringField<1, 1> location;
    union {
      struct {
        StringField<5, 5> area;
        StringField<8, 8> phone;
        StringField<6, 6> padding;
      } parts;
      StringField<19, 19> international;
    };
  };
  // One byte of location and 19 shared bytes, as 5 + 8 + 6 = 19. Padding added by the compiler
  // would shift the parts against the whole.
  static_assert(sizeof(PhoneLike) == 20);
  PhoneLike p;
  // The 16 characters are split at 5 and 13, and the assignment fills the rest with blanks, which
  // is why the last part reads "958" and three blanks.
  p.international = "+44 20 7946 0958";
  EXPECT_EQ(p.parts.area.view(), "+44 2");
  EXPECT_EQ(p.parts.phone.view(), "0 7946 0");
  EXPECT_EQ(p.parts.padding.view(), "958   ");
}

TEST_F(KeyedFileTest, DeclarationChangesGive47) {
  people.file.close();
  // The field list is consistent in itself: two texts of 11 bytes put NUMBER at 22 and CODE at 26.
  // What open() has to notice is that it differs from the layout the file was created with.
  FieldDecl fields[] = {{"PEO:FIRST", FieldType::String, 0, 11},
                        {"PEO:LAST", FieldType::String, 11, 11},
                        {"PEO:NUMBER", FieldType::Long, 22, 4},
                        {"PEO:CODE", FieldType::Decimal, 26, 2}};
  FileDecl changed = kPeopleDecl;
  changed.fields = fields;
  PeopleRecord rec;
  char notes[kPeopleMemoLength];
  KeyedFile other(changed, &rec, notes);
  other.open();
  EXPECT_EQ(errorCode(), kInvalidRecordDeclaration);
  EXPECT_EQ(errorText(), "Invalid Record Declaration");
  EXPECT_FALSE(other.isOpen());
  FileDecl longer = kPeopleDecl;
  longer.recordLength = 30;
  KeyedFile third(longer, &rec, notes);
  third.open();
  EXPECT_EQ(errorCode(), kInvalidRecordDeclaration);
  // The refused opens must leave the file usable under its true declaration.
  people.file.open();
  EXPECT_EQ(errorCode(), 0);
}

TEST_F(KeyedFileTest, MissingKeyFileGives46AndBuildRepairs) {
  // Names repeat after 17 * 13 = 221 records, so the rebuild meets duplicates, and each multiple
  // of 50 gets code 0, which the code key leaves out.
  for (int i = 1; i <= 300; ++i) addPerson("F" + std::to_string(i % 17), "L" + std::to_string(i % 13), i, i % 50);
  people.file.close();
  std::filesystem::remove("PEOPLE.K02");
  people.file.open();
  EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
  EXPECT_EQ(errorText(), "Key File Must Be Rebuilt");
  EXPECT_FALSE(people.file.isOpen());
  // The same error code now comes with an open file, because build() needs the exclusive open.
  // Callers must ask isOpen() and not judge by the code alone.
  people.file.open(kReadWriteDenyAll);
  EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
  EXPECT_TRUE(people.file.isOpen());
  people.file.build();
  EXPECT_EQ(errorCode(), 0) << errorText();
  // Closing and opening in the ordinary mode shows that the rebuilt key files on disk are
  // accepted, not just the state in memory.
  people.file.close();
  people.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_TRUE(people.file.verify().ok());
  EXPECT_EQ(people.file.records(), 300);
  set(people.nameKey());
  people.file.next();
  EXPECT_EQ(errorCode(), 0);
}

// The exclusive open of a data file cut short is there for its rebuild; a
// write before it would write the partly kept last block whole, zeros where
// the file ends, over the records still in it.
TEST_F(KeyedFileTest, DataFileCutShortTakesNoWritesBeforeItsRebuild) {
  const std::string memo(40, 'm');  // about 60 records to a page: two pages
  for (int i = 1; i <= 100; ++i) addPerson("F", "L", i, 0, memo);
  people.file.close();
  const uint32_t lastPage = storedRecord("PEOPLE.DAT", 100).page;
  ASSERT_NE(storedRecord("PEOPLE.DAT", 1).page, lastPage);
  ASSERT_EQ(std::filesystem::file_size("PEOPLE.DAT"), (lastPage + 1) * 4096u) << "the last page is the last block";
  // Keeps 100 bytes of the last page. The checks above make sure that record 100 is on that page
  // and record 1 is not.
  std::filesystem::resize_file("PEOPLE.DAT", lastPage * 4096 + 100);  // its directory cut
  people.file.open(kReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << errorDetail();
  people.fill("New", "L", 101, 0, "");
  people.file.add();
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  people.file.get(50);
  ASSERT_EQ(errorCode(), 0);
  // The changed name stays in the buffer only: after the refused put() the file must still give
  // "L" for record 50.
  people.rec.last = "Changed";
  people.file.put();
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  people.file.erase();
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  people.file.close();
  people.file.open(kReadOnlyDenyNone);
  for (int32_t number : {1, 50}) {
    people.file.get(number);
    ASSERT_EQ(errorCode(), 0) << "record " << number << ": " << errorDetail();
    EXPECT_EQ(people.rec.number.get(), number);
    EXPECT_EQ(people.rec.last.clipped(), "L");
  }
  people.file.get(100);
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  people.file.close();
  people.file.open(kReadWriteDenyAll);
  // A rebuild that cannot keep all records refuses. salvage() is the explicit choice to give up
  // the unreadable ones, and its report lists them.
  people.file.build();
  EXPECT_EQ(errorCode(), kDataFileDamaged) << "records were lost: only a salvage lets them go";
  const SalvageReport report = people.file.salvage();
  ASSERT_EQ(errorCode(), 0) << errorDetail();
  ASSERT_FALSE(report.unreadableRecords.empty());
  EXPECT_EQ(report.unreadableRecords.back(), 100);
  addPerson("New", "L", 101);
  // The message after << is evaluated only when the check fails, so front() is not called while
  // the problem list is empty.
  EXPECT_TRUE(people.file.verify().ok()) << people.file.verify().problems.front();
  // 100 records plus the new one, less those lost: with 40 unreadable, 61 would remain.
  EXPECT_EQ(people.file.records(), static_cast<int32_t>(101 - report.unreadableRecords.size()));
}

TEST_F(KeyedFileTest, BuildNeedsTheExclusiveOpen) {
  // SetUp opened the file in the default mode, which does not allow a rebuild.
  people.file.build();
  EXPECT_EQ(errorCode(), kAccessDenied);
}

TEST_F(KeyedFileTest, StaleKeyFileFromAnEarlierStateGives46) {
  addPerson("a", "b", 1);
  people.file.close();
  // Keeps the key file as it was with one record, copied while the file is closed. Put back after
  // the second add it is whole in itself but behind the data, so checking that it exists would not
  // be enough.
  std::filesystem::copy_file("PEOPLE.K01", "old.K01");
  people.file.open();
  addPerson("c", "d", 2);
  people.file.close();
  std::filesystem::copy_file("old.K01", "PEOPLE.K01", std::filesystem::copy_options::overwrite_existing);
  people.file.open();
  EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
}

TEST_F(KeyedFileTest, ReadOnlyOpenRefusesWrites) {
  addPerson("a", "b", 1);
  people.file.close();
  people.file.open(kReadOnlyDenyNone);
  ASSERT_EQ(errorCode(), 0);
  // Reading works in this mode; the two writes below are refused before anything changes.
  people.file.set();
  people.file.next();
  EXPECT_EQ(errorCode(), 0);
  people.file.add();
  EXPECT_EQ(errorCode(), kAccessDenied);
  people.file.put();
  EXPECT_EQ(errorCode(), kAccessDenied);
}

// A reader of a file whose keys are out of step still gets at the records,
// in record order only, so that they can be exported before the rebuild.
TEST_F(KeyedFileTest, ReadOnlyOpenOfFileWithKeysOutOfStepReadsRecordOrderOnly) {
  for (int i = 1; i <= 3; ++i) addPerson("F", "L", i, 0, "memo " + std::to_string(i));
  people.file.close();
  std::filesystem::remove("PEOPLE.K02");
  people.file.open(kReadOnlyDenyNone);
  EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
  ASSERT_TRUE(people.file.isOpen());
  people.file.set();
  EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 2, 3}));
  people.file.get(2);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(people.memo(), "memo 2");
  // One key file is missing, yet all three keys are refused: the keys are given up as a set.
  for (int k = 1; k <= 3; ++k) {
    set(Key{&people.file, k});
    people.file.next();
    EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt) << "key " << k;
  }
  people.file.close();
  people.file.open();
  EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
  EXPECT_FALSE(people.file.isOpen());
}

TEST_F(KeyedFileTest, RollbackRestoresDataKeysAndMemos) {
  Links links;
  links.file.create();
  links.file.open();
  addPerson("Ann", "Able", 1, 1, "memo one");
  addPerson("Ben", "Baker", 2, 2, "memo two");
  // The rolled back pass runs first, so the commit pass also proves the rollback: number 3 must be
  // free again and record 2 present for the same steps to succeed.
  for (bool keep : {false, true}) {
    beginTransaction(2, {&people.file, &links.file});
    ASSERT_EQ(errorCode(), 0);
    people.file.get(1);
    people.rec.last = "Zed";
    std::memcpy(people.notes, "rewritten", 9);
    people.file.put();
    people.file.get(2);
    people.file.erase();
    addPerson("Cid", "Cole", 3, 3, "memo three");
    links.rec.parent = 1;
    links.file.add();
    keep ? commit() : rollback();
    EXPECT_EQ(errorCode(), 0);
    EXPECT_TRUE(people.file.verify().ok());
    EXPECT_TRUE(links.file.verify().ok());
    set(people.nameKey());
    if (!keep) {
      EXPECT_EQ(readAll(), (std::vector<int32_t>{1, 2}));
      people.file.get(1);
      EXPECT_EQ(people.memo(), "memo one");
      EXPECT_EQ(links.file.records(), 0);
      EXPECT_EQ(people.file.records(), 2);
    } else {
      // Committed, Ben is gone, Cole (3) comes first and record 1, now Zed, last.
      EXPECT_EQ(readAll(), (std::vector<int32_t>{3, 1}));
      people.file.get(1);
      EXPECT_EQ(people.memo(), "rewritten");
      EXPECT_EQ(links.file.records(), 1);
    }
  }
  beginTransaction(2, {&people.file});
  // Transactions do not nest. The second begin is refused and the first stays open until the
  // rollback below.
  beginTransaction(2, {&people.file});
  EXPECT_EQ(errorCode(), kTransactionError);
  rollback();
  // Rolling back with no transaction open is no error, unlike a commit without a begin.
  rollback();
  EXPECT_EQ(errorCode(), 0);
}

// One unit has one log, kept beside the files and naming them without a
// directory: a unit over files of two directories could not be made whole.
TEST_F(KeyedFileTest, TransactionOverFilesOfTwoDirectoriesIsRefused) {
  std::filesystem::create_directory("other");
  // The links file belongs to the directory that was current when it was created and opened. The
  // change holds for the whole process, so it is undone before the transaction starts.
  std::filesystem::current_path("other");
  Links links;
  links.file.create();
  links.file.open();
  std::filesystem::current_path("..");
  ASSERT_EQ(errorCode(), 0) << errorText();
  beginTransaction(2, {&people.file, &links.file});
  EXPECT_EQ(errorCode(), kTransactionError);
  addPerson("Ann", "Able", 1);  // no transaction is left open
  rollback();
  // The add took effect at once, outside any transaction, so the rollback had nothing to undo.
  EXPECT_EQ(people.file.records(), 1);
  beginTransaction(2, {&links.file});  // one directory: fine
  EXPECT_EQ(errorCode(), 0);
  rollback();
  links.file.close();
}

TEST_F(KeyedFileTest, RefusedDeleteRolledBackKeepsTheRecordCurrent) {
  addPerson("Ann", "Able", 1);
  people.file.get(1);
  beginTransaction(2, {&people.file});
  people.file.erase();
  rollback();
  EXPECT_EQ(people.file.pointer(), 1);  // the unit is undone, the current record with it
  // put() needs a current record, so its success shows that the rollback brought back more than
  // the pointer's value.
  people.file.put();
  EXPECT_EQ(errorCode(), 0);
  people.file.get(1);
  beginTransaction(2, {&people.file});
  rollback();
  EXPECT_EQ(people.file.pointer(), 1);
  people.file.put();
  EXPECT_EQ(errorCode(), 0);
}

}  // namespace
}  // namespace vx::isam::testing

namespace vx::isam::testing {
namespace {

// verify() is the other tests' oracle: it must notice keys out of step.
TEST_F(KeyedFileTest, VerifyFindsKeysOutOfStepWithTheRecords) {
  for (int i = 1; i <= 50; ++i) addPerson("F", "L" + std::to_string(i), i);
  // The table below is opened for exclusive use on the same files, so the fixture's file must be
  // closed first.
  people.file.close();
  struct Case {
    const char* what;
    bool insert;
  };
  for (const Case& c : {Case{"entry missing", false}, Case{"entry without a record", true}}) {
    std::unique_ptr<Table> table;
    ASSERT_TRUE(Table::open(posixEnv(), std::filesystem::current_path().string(), kPeopleDecl,
                            kReadWriteDenyAll, &table).isOk());
    PeopleRecord r{};
    r.first = "F";
    r.last = c.insert ? "Ghost" : "L7";
    r.number = 7;
    std::vector<uint8_t> entry(table->codec(1).entryWidth());
    // An entry is built from the key's fields and a record number. Erasing uses record 7 as
    // stored; inserting uses the name Ghost and record 77, which does not exist.
    table->codec(1).encodeEntry(reinterpret_cast<const uint8_t*>(&r), c.insert ? 77 : 7, entry.data());
    // Changes the key tree directly, past the code that keeps records and keys together.
    ASSERT_TRUE((c.insert ? table->tree(1).insert(entry.data()) : table->tree(1).erase(entry.data())).isOk());
    // Completes the write in the regular way, so the later open() reports no error and verify()
    // alone can reveal the mismatch.
    ASSERT_TRUE(table->finishWrite(Status::ok()).isOk());
    table.reset();
    people.file.open();
    ASSERT_EQ(errorCode(), 0);
    VerifyReport report = people.file.verify();
    ASSERT_FALSE(report.ok()) << c.what;
    EXPECT_NE(report.problems.front().find("PEOPLE.K02"), std::string::npos) << report.problems.front();
    people.file.close();
    // The rebuild makes the keys from the records again, dropping the false entry or restoring the
    // lost one, so the second case starts from sound keys.
    people.file.open(kReadWriteDenyAll);
    people.file.build();
    EXPECT_EQ(errorCode(), 0);
    EXPECT_TRUE(people.file.verify().ok()) << c.what;
    people.file.close();
  }
  people.file.open();
}

}  // namespace
}  // namespace vx::isam::testing
