// Type-ahead's positioning by the start of a key's first component, and the
// first-level comparison of the finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/isam/first_level.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

class KeyPrefixTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    people.file.create();
    people.file.open();
    // By last name: Ash, ashby, Ashworth, Ashworth, Baker, Van Dam, Über; numbers as given.
    add("Amy", "Ashworth", 7);
    add("Bob", "ashby", 12);
    add("Cy", "Baker", 120);
    add("Di", "Ash", 1300);
    add("Ed", "Ashworth", 5);
    add("Fay", "Van Dam", 2);
    add("Gus", "Über", 9);
  }
  void TearDown() override {
    people.file.close();
    TempDirTest::TearDown();
  }
  void add(const char* first, const char* last, int32_t number) {
    people.fill(first, last, number);
    people.file.add();
    ASSERT_EQ(errorCode(), 0);
  }
  // The first name of the record found, "-" when none.
  std::string found(Key key, std::string_view typed) {
    if (!readFirstStartingWith(key, typed)) return "-";
    return std::string(people.rec.first.clipped());
  }
  People people;
};

TEST_F(KeyPrefixTest, TheFirstRecordInKeyOrderWhoseFirstComponentStartsWithTheText) {
  const struct {
    const char* typed;
    const char* first;  // of the record found
  } kCases[] = {
      {"a", "Di"},          // "Ash" comes first
      {"ASHW", "Amy"},      // the key's order: Amy before Ed by first name
      {"ashb", "Bob"},      // case does not count in a folding key
      {"b", "Cy"},
      {"Van ", "Fay"},      // a blank inside the text is part of it
      {"ü", "Gus"},        // ü folds to Ü, as the key folds it
      {"u", "-"},           // the key keeps the accent: U is not Ü
      {"c", "-"},           // between two names
      {"z", "-"},           // after the last
      {"Ashworthy", "-"},   // longer than any name it starts
      {"Ashworth     xx", "-"},  // longer than the field
  };
  for (const auto& c : kCases) EXPECT_EQ(found(people.nameKey(), c.typed), c.first) << c.typed;
}

TEST_F(KeyPrefixTest, ANumberStartsWithTheDigitsOfItsDecimalForm) {
  const struct {
    const char* typed;
    const char* first;
  } kCases[] = {
      {"1", "Bob"},    // 12 before 120 and 1300
      {"12", "Bob"},   // 12 itself
      {"13", "Di"},    // 1300: no 13, 130-139 first
      {"2", "Fay"},
      {"3", "-"},
      {"9", "Gus"},
      {"x", "-"},      // no digit
      {"0", "-"},
      {"99999999999", "-"},
  };
  for (const auto& c : kCases) EXPECT_EQ(found(people.numberKey(), c.typed), c.first) << c.typed;
}

TEST_F(KeyPrefixTest, NoMatchLeavesTheBufferAsItWasAndNothingCurrent) {
  people.fill("Keep", "Me", 99);
  EXPECT_FALSE(readFirstStartingWith(people.nameKey(), "Q"));
  EXPECT_EQ(errorCode(), kRecordNotAvailable);
  EXPECT_EQ(people.rec.first.clipped(), "Keep");
  EXPECT_EQ(people.file.pointer(), 0);
  // A match is current and the reading goes on in key order from it.
  ASSERT_TRUE(readFirstStartingWith(people.nameKey(), "ashw"));
  EXPECT_EQ(people.file.pointer(), 1);
  people.file.next();
  EXPECT_EQ(people.rec.first.clipped(), "Ed");
}

TEST_F(KeyPrefixTest, AnOptionalKeyHoldsNoRecordWhoseComponentsAreAllEmpty) {
  people.fill("", "", 0);
  EXPECT_FALSE(inKey(people.nameKey()));
  people.fill("", "Ash", 0);
  EXPECT_TRUE(inKey(people.nameKey()));
}

TEST(FirstLevelText, CaseAndAccentsDoNotCount) {
  const struct {
    const char* needle;
    const char* haystack;
    bool found;
  } kCases[] = {
      {"muller", "Müller GmbH", true},
      {"Über", "uber alles", true},
      {"cafe", "Café", true},
      {"cafe", "Cafe\u0301", true},          // a decomposed é
      {"café", "CAFE", true},
      {"ANGSTROM", "Ångström", true},
      {"nino", "Niño", true},
      {"lodz", "Łódź", false},                // Ł is a letter of its own
      {"ŁODZ", "łódź", true},
      {"ae", "æ", false},                     // æ is a letter of its own
      {"æ", "Æ", true},
      {"nguyen", "Nguyễn Văn", true},
      {"ΝΙΚΟΣ", "Νίκος", true},
      {"дмитрий", "ДМИТРИЙ", true},
      {"王", "王小明", true},
      {"小明", "王小明", true},
      {"xyz", "王小明", false},
      {"김민준", "김민준", true},
      {"김", "각", false},                    // a syllable is not its first letter
      {"555-01", "(614)555-0142", true},
      {"", "anything", true},
      {"longer than it", "long", false},
      {"x", "", false},
      {"kes", "Kessler", true},             // at the start
      {"ler", "Kessler", true},             // at the very end
      {"xler", "Kessler", false},
      {"ssle", "Kesssssler", true},         // after partial matches
      {"a-b", "xa-xa-b", true},             // the hyphen, with one form, is looked for first
      {"a-b", "a-xb", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FirstLevelText(c.needle).foundIn(c.haystack), c.found) << c.needle << " in " << c.haystack;
  }
  EXPECT_TRUE(FirstLevelText("E-mail").sameAs("e-MAIL      "));
  EXPECT_FALSE(FirstLevelText("E-mail").sameAs("E-mails"));
}

}  // namespace
}  // namespace vx::isam::testing
