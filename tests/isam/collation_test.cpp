// Text keys in the directory's collation: the orders of the root collation
// and of a tailored one, unique keys at secondary strength, type-ahead, and
// the keys rebuilt when the collator's version changes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/collation.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

// NAMES: a last and a first name of UTF-8, a key on both allowing
// duplicates and a unique key on the last name alone.
struct NameRecord {
  StringField<12> last;
  StringField<10> first;
};
inline constexpr FieldDecl kNameFields[] = {
    {"NAM:LAST", FieldType::String, 0, 48, false, 12},
    {"NAM:FIRST", FieldType::String, 48, 40, false, 10},
};
inline constexpr uint16_t kFullNameParts[] = {0, 1};
inline constexpr uint16_t kLastNameParts[] = {0};
inline constexpr KeyDecl kNameKeys[] = {
    {"NAM:FULLNAME", false, kFullNameParts},
    {"NAM:LASTNAME", true, kLastNameParts},
};
inline constexpr FileDecl kNameDecl{"NAMES", "NAM", sizeof(NameRecord), kNameFields, kNameKeys, 0, "", false};

constexpr size_t kCollationNameAt = 600;
constexpr size_t kCollationVersionAt = 632;

class CollationTest : public TempDirTest {
 protected:
  void TearDown() override {
    file.close();
    setCollationForNewFiles("");
    TempDirTest::TearDown();
  }
  void make(const char* collation) {
    setCollationForNewFiles(collation);
    file.create();
    ASSERT_EQ(errorCode(), 0) << errorDetail();
    file.open();
    ASSERT_EQ(errorCode(), 0) << errorDetail();
  }
  // Adds the record; its error code (40 for a duplicate in the unique key).
  int add(std::string_view last, std::string_view first = "") {
    file.clearBuffer();
    rec.last = last;
    rec.first = first;
    file.add();
    return errorCode();
  }
  // "Last First" of every record in the order of the key.
  std::vector<std::string> inOrder(int key) {
    std::vector<std::string> names;
    set(Key{&file, key});
    for (file.next(); errorCode() == 0; file.next()) {
      std::string name(rec.last.clipped());
      if (!rec.first.clipped().empty()) name += " " + std::string(rec.first.clipped());
      names.push_back(name);
    }
    return names;
  }
  // The data file's header block, to read or to rewrite as another version would have.
  std::vector<char> header() {
    std::ifstream in("NAMES.DAT", std::ios::binary);
    std::vector<char> block(kBlockSize);
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    return block;
  }
  void rewriteHeader(std::vector<char> block) {
    BlockFile::sealTrailer(reinterpret_cast<uint8_t*>(block.data()));
    std::fstream out("NAMES.DAT", std::ios::binary | std::ios::in | std::ios::out);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  void freshDirectory() {
    file.close();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  std::string recordedName() { return std::string(header().data() + kCollationNameAt); }

  NameRecord rec{};
  KeyedFile file{kNameDecl, &rec, nullptr};
};

// Names added in this order; each collation's expected key order follows.
const char* const kNames[][2] = {
    {"Zorn", "Eva"},  {"Åberg", "Élodie"}, {"Adams", "Bo"},   {"adams", "Al"}, {"Aaron", ""},
    {"Öberg", ""},    {"Côté", ""},        {"Cote", ""},      {"Côte", ""},    {"Coté", ""},
    {"Ash", "Zed"},   {"Ashby", "Al"},     {"Van Dam", "Ed"}, {"Vance", "Jo"}, {"Oberg", ""},
};

TEST_F(CollationTest, KeysOrderByTheDirectorysCollation) {
  const struct {
    const char* collation;
    std::vector<std::string> order;
  } kCases[] = {
      // Root: accents after the plain letter (Cote, Coté, Côte, Côté), case
      // aside (adams Al before Adams Bo by first name), Å among the A's.
      {"und",
       {"Aaron", "Åberg Élodie", "adams Al", "Adams Bo", "Ash Zed", "Ashby Al", "Cote", "Coté", "Côte", "Côté",
        "Oberg", "Öberg", "Van Dam Ed", "Vance Jo", "Zorn Eva"}},
      // Swedish: Å and Ö are letters after Z.
      {"sv",
       {"Aaron", "adams Al", "Adams Bo", "Ash Zed", "Ashby Al", "Cote", "Coté", "Côte", "Côté", "Oberg",
        "Van Dam Ed", "Vance Jo", "Zorn Eva", "Åberg Élodie", "Öberg"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.collation);
    make(c.collation);
    for (const auto& name : kNames) add(name[0], name[1]);  // adams: a duplicate of Adams, left out
    EXPECT_EQ(recordedName(), c.collation);
    EXPECT_EQ(inOrder(1).size(), std::size(kNames) - 1);
    std::vector<std::string> expected = c.order;
    std::erase(expected, "adams Al");
    EXPECT_EQ(inOrder(1), expected);
    freshDirectory();
  }
}

TEST_F(CollationTest, AShorterFirstComponentSortsFirstAndBlanksPad) {
  make("und");
  // The second key has only the last name; the first has both, so a last
  // name that is a prefix of another comes first whatever the first names.
  ASSERT_EQ(add("Ashby", "Al"), 0);
  ASSERT_EQ(add("Ash", "Zed"), 0);
  ASSERT_EQ(add("Ash b", "Al"), 0);  // a blank inside sorts before the letter
  EXPECT_EQ(inOrder(1), (std::vector<std::string>{"Ash Zed", "Ash b Al", "Ashby Al"}));
  // Trailing blanks are padding: "Ash   " is "Ash" again.
  EXPECT_EQ(add("Ash   ", "Other"), kDuplicateKey);
}

TEST_F(CollationTest, AUniqueKeyIsUniqueAtSecondaryStrength) {
  make("und");
  ASSERT_EQ(add("Müller"), 0);
  const struct {
    const char* last;
    int code;
  } kCases[] = {
      {"MÜLLER", kDuplicateKey},           // case does not count
      {"mu\u0308ller", kDuplicateKey},     // nor how the ü is written
      {"Muller", kNoError},                // the accent does
      {"Mueller", kNoError},
      {"Müllers", kNoError},
  };
  for (const auto& c : kCases) EXPECT_EQ(add(c.last), c.code) << c.last;
}

TEST_F(CollationTest, TypeAheadFindsTheTypedLettersWithTheirAccents) {
  make("und");
  for (const char* last : {"Muller", "Müller", "Aaron", "Åberg", "Adams", "Zorn"}) ASSERT_EQ(add(last), 0);
  const struct {
    const char* typed;
    const char* last;
  } kCases[] = {
      {"mu", "Muller"}, {"MÜ", "Müller"}, {"mül", "Müller"}, {"a", "Aaron"},
      {"åb", "Åberg"},  {"ab", "-"},      {"z", "Zorn"},     {"mz", "-"},
  };
  for (const auto& c : kCases) {
    const bool found = readFirstStartingWith(Key{&file, 2}, c.typed);
    EXPECT_EQ(found ? std::string(rec.last.clipped()) : "-", c.last) << c.typed;
  }
}

TEST_F(CollationTest, ADirectoryKeepsTheCollationItsFirstFileWasMadeWith) {
  make("sv");
  People people;
  setCollationForNewFiles("und");
  people.file.create();
  ASSERT_EQ(errorCode(), 0);
  std::ifstream in("PEOPLE.DAT", std::ios::binary);
  std::vector<char> block(kBlockSize);
  in.read(block.data(), static_cast<std::streamsize>(block.size()));
  EXPECT_EQ(std::string(block.data() + kCollationNameAt), "sv");
}

TEST_F(CollationTest, AnUnknownCollationIsRefused) {
  const Collation* collation = nullptr;
  EXPECT_TRUE(Collation::named("sv", &collation).isOk());
  EXPECT_FALSE(Collation::named("xx-nonesuch", &collation).isOk());
  EXPECT_FALSE(Collation::named("", &collation).isOk());
  setCollationForNewFiles("xx-nonesuch");
  file.create();
  EXPECT_EQ(errorCode(), kInvalidRecordDeclaration);
}

// A header as another ICU (or the format before collations) left it: the
// keys are rebuilt before any use, and then order as this collator does.
TEST_F(CollationTest, AnotherCollatorVersionHasTheKeysRebuiltAtOpen) {
  const struct {
    const char* what;
    void (*change)(std::vector<char>&);
  } kCases[] = {
      {"an older version", [](std::vector<char>& b) { b[kCollationVersionAt] = static_cast<char>(b[kCollationVersionAt] - 1); }},
      {"no collation recorded", [](std::vector<char>& b) { std::fill_n(b.begin() + kCollationNameAt, 36, '\0'); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    make("sv");
    for (const char* last : {"Öberg", "Zorn", "Åberg", "Aaron"}) ASSERT_EQ(add(last), 0);
    file.close();
    const std::vector<char> current = header();
    std::vector<char> changed = current;
    c.change(changed);
    rewriteHeader(changed);
    file.open();
    EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
    EXPECT_FALSE(file.isOpen());
    file.open(kReadWriteDenyAll);
    EXPECT_EQ(errorCode(), kKeyFileMustBeRebuilt);
    file.build();
    ASSERT_EQ(errorCode(), 0) << errorDetail();
    file.close();
    const std::vector<char> rebuilt = header();
    EXPECT_TRUE(std::equal(rebuilt.begin() + kCollationNameAt, rebuilt.begin() + kCollationVersionAt + 4,
                           current.begin() + kCollationNameAt));
    file.open();
    ASSERT_EQ(errorCode(), 0) << errorDetail();
    EXPECT_EQ(inOrder(2), (std::vector<std::string>{"Aaron", "Zorn", "Åberg", "Öberg"}));
    freshDirectory();
  }
}

}  // namespace
}  // namespace vx::isam::testing
