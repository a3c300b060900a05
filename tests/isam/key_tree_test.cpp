// The key tree over its stored pages: entries stored compactly must come back
// whole and in order through inserts, erases, splits and searches, and a
// damaged page must be refused, never read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/btree.h"
#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/key_entries.h"
#include "platform/isam/key_page.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

using Entry = std::vector<uint8_t>;

// A sort key (0x00 after it), a blank-padded text, a number: the three kinds
// of component a key entry holds.
const EntryShape kShape({{60, true, 0x00}, {20, true, ' '}, {4, false, 0}});
constexpr size_t kKeyWidth = 84;
constexpr size_t kWidth = kKeyWidth + 4;
// A key of numbers, stored as it is.
const EntryShape kWholeShape({{4, false, 0}, {12, false, 0}});
// Two sort keys around a number: stored in memcmp order.
const EntryShape kOrderedShape({{7, true, 0x00}, {4, false, 0}, {5, true, 0x00}});

class KeyTreeTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::unique_ptr<EnvFile> f;
    ASSERT_TRUE(posixEnv()->open("T.K01", OpenHow::CreateTruncate, &f).isOk());
    file = std::make_unique<BlockFile>(std::move(f), "T.K01", Trailers::kNone);
    ASSERT_TRUE(file->init().isOk());
  }

  void startTree(const EntryShape& shape = kShape) {
    width = shape.keyWidth() + 4;
    KeyFileHeader h;
    h.entryWidth = static_cast<uint32_t>(shape.keyWidth() + 4);
    ASSERT_TRUE(BTree::initialize(file.get(), h).isOk());
    tree = std::make_unique<BTree>(file.get(), shape);
    ASSERT_TRUE(tree->load().isOk());
  }

  // Entries of very different lengths sharing long prefixes, and text bytes
  // below the blank, which must still sort as if padded.
  Entry randomEntry() {
    if (width != kWidth) return randomSmallEntry();
    Entry e(kWidth, 0);
    static const std::string kPrefixes[] = {"", "Q", "Vanderbilt-Hohenzollern-Sigmaringen ", "Vanderbilt-Hohen"};
    std::string first = kPrefixes[rng() % 4];
    for (size_t n = rng() % 24; n > 0 && first.size() < 59; --n) first.push_back(char('a' + rng() % 3));
    std::memcpy(e.data(), first.data(), first.size());
    std::memset(e.data() + 60, ' ', 20);
    for (size_t i = 0, n = rng() % 6; i < n; ++i) e[60 + i] = static_cast<uint8_t>(rng() % 3 == 0 ? 0x01 : 'x' + rng() % 2);
    for (size_t i = 80; i < kWidth; ++i) e[i] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 0);
    return e;
  }

  // For the narrow shapes: bytes of a small alphabet holding the lowest and
  // highest values and the escape, so entries share prefixes of every length,
  // sort key components end early or are empty, and hold 0x00 inside.
  Entry randomSmallEntry() {
    static const uint8_t kBytes[] = {0x00, 0x00, 0x01, 'a', 0xFE, 0xFF};
    Entry e(width);
    for (uint8_t& b : e) b = kBytes[rng() % 6];
    return e;
  }

  std::vector<uint8_t> flat(const std::set<Entry>& model) {
    std::vector<uint8_t> all;
    for (const Entry& e : model) all.insert(all.end(), e.begin(), e.end());
    return all;
  }

  void expectHolds(const std::set<Entry>& model) {
    std::vector<uint8_t> entries;
    std::vector<std::string> problems;
    ASSERT_TRUE(tree->collect(&entries, &problems).isOk());
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(entries == flat(model));
  }

  Entry at(const BTree::Cursor& c) {
    const uint8_t* e = nullptr;
    EXPECT_TRUE(tree->entryAt(c, &e).isOk());
    return Entry(e, e + width);
  }

  void randomChangesMatchAnOrderedSet(int steps);

  size_t width = kWidth;
  std::mt19937 rng{7};
  std::unique_ptr<BlockFile> file;
  std::unique_ptr<BTree> tree;
};

TEST(EntryShapeTest, StoredFormComesBackWholeAndIsRefusedWhenMalformed) {
  Entry key(kKeyWidth, 0);
  std::memcpy(key.data(), "Smith", 5);
  std::memset(key.data() + 60, ' ', 20);
  std::memcpy(key.data() + 60, "Al\x01", 3);
  std::memcpy(key.data() + 80, "\x80\0\0\x05", 4);
  std::string stored;
  kShape.compact(key.data(), &stored);
  EXPECT_EQ(stored.size(), 5u + 3u + 4u + 2u);  // both texts cut, with their lengths
  Entry back(kKeyWidth);
  ASSERT_TRUE(kShape.expand(stored, back.data()));
  EXPECT_EQ(back, key);

  Entry blank(kKeyWidth, 0);
  std::memset(blank.data() + 60, ' ', 20);
  stored.clear();
  kShape.compact(blank.data(), &stored);
  EXPECT_EQ(stored.size(), 4u + 2u);

  for (std::string bad : {std::string(), std::string("abc"), std::string(70, 'x') + char(3),
                          std::string("Smith") + std::string(4, 'n') + char(0x80)}) {
    EXPECT_FALSE(kShape.expand(bad, back.data())) << bad.size();
  }
}

void KeyTreeTest::randomChangesMatchAnOrderedSet(int steps) {
  std::set<Entry> model;
  for (int step = 0; step < steps; ++step) {
    const unsigned op = rng() % 10;
    if (op < 5 || model.empty()) {
      Entry e = randomEntry();
      Status s = tree->insert(e.data());
      EXPECT_EQ(s.code(), model.insert(e).second ? 0 : kKeyFileMustBeRebuilt);
    } else if (op < 7) {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      ASSERT_TRUE(tree->erase(it->data()).isOk());
      model.erase(it);
      EXPECT_EQ(tree->erase(randomEntry().data()).code() == 0, false);
    } else {
      Entry target = randomEntry();
      const bool forward = op == 7;
      BTree::Cursor c;
      bool found = false;
      ASSERT_TRUE((forward ? tree->seekAtLeast(target.data(), &c, &found)
                           : tree->seekAtMost(target.data(), &c, &found)).isOk());
      auto it = model.lower_bound(target);
      if (!forward) it = model.upper_bound(target);
      if (!forward && it == model.begin()) {
        EXPECT_FALSE(found);
        continue;
      }
      if (!forward) --it;
      ASSERT_EQ(found, it != model.end());
      // A few steps on, both ways.
      for (int k = 0; found && k < 20; ++k) {
        ASSERT_EQ(at(c), *it);
        if (k % 2 == 0 ? (++it == model.end()) : false) break;
        if (k % 2 == 0) {
          ASSERT_TRUE(tree->next(&c, &found).isOk());
        } else {
          ASSERT_TRUE(tree->previous(&c, &found).isOk());
          ASSERT_TRUE(found);
          --it;
          ASSERT_EQ(at(c), *it);
          ASSERT_TRUE(tree->next(&c, &found).isOk());
          ++it;
          if (it == model.end()) {
            EXPECT_FALSE(found);
            break;
          }
        }
        ASSERT_TRUE(found);
      }
    }
    if (step % 3000 == 1500) expectHolds(model);
  }
  EXPECT_GT(file->blockCount(), 20u);  // many splits
  expectHolds(model);
}

TEST(EntryShapeTest, OrderedStoredFormEscapesAndEndsEachSortKey) {
  struct Case {
    std::string key;     // the key part, 16 bytes
    std::string stored;  // what compact writes
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"Ann\0\0\0\0" "\x80\0\0\x05" "Bo\0\0\0"s, "Ann\0\0" "\x80\0\0\x05" "Bo\0\0"s},
      {std::string(16, '\0'), "\0\0" "\0\0\0\0" "\0\0"s},                        // empty texts
      {"\0a\0b\0\0\0" "\0\0\0\0" "\xFF\xFF\xFF\xFF\xFF"s,                       // 0x00 inside, highest values
       "\0\x01" "a\0\x01" "b\0\0" "\0\0\0\0" "\xFF\xFF\xFF\xFF\xFF\0\0"s},
  };
  for (const Case& c : cases) {
    std::string stored;
    kOrderedShape.compact(reinterpret_cast<const uint8_t*>(c.key.data()), &stored);
    EXPECT_EQ(stored, c.stored);
    Entry back(16);
    ASSERT_TRUE(kOrderedShape.expand(stored, back.data()));
    EXPECT_EQ(std::string(back.begin(), back.end()), c.key);
  }
  Entry back(16);
  for (std::string bad : {"Ann\0"s, "Ann\0\x02\0\0" "\0\0\0\0" "\0\0"s, "a\0\x01\0\0" "\0\0\0\0" "\0\0"s,
                          "Annabell\0\0" "\0\0\0\0" "\0\0"s, "A\0\0" "\0\0\0\0" "\0\0" "x"s}) {
    EXPECT_FALSE(kOrderedShape.expand(bad, back.data())) << bad.size();
  }
}

TEST_F(KeyTreeTest, RandomChangesAndSearchesMatchAnOrderedSet) {
  startTree();
  randomChangesMatchAnOrderedSet(9000);
}

// A key stored whole is searched in the page itself, skipping entries by
// their shared prefix; 0x00 and 0xFF bytes at every place test the skips.
TEST_F(KeyTreeTest, AKeyStoredWholeMatchesAnOrderedSet) {
  startTree(kWholeShape);
  randomChangesMatchAnOrderedSet(12000);
}

// Sort keys stored with their ends compare as the full entries do, whatever
// their bytes: empty, ending early, holding 0x00 and 0xFF.
TEST_F(KeyTreeTest, SortKeysStoredWithTheirEndsMatchAnOrderedSet) {
  startTree(kOrderedShape);
  randomChangesMatchAnOrderedSet(12000);
}

// A rebuild sorts its entries by a lead of 32 bytes (of the stored form for
// the shapes that keep memcmp order), then whole: entries that agree far
// into their lead, or past it, must come out as memcmp orders them.
TEST_F(KeyTreeTest, RebuildSortOrdersEntriesAsMemcmpDoes) {
  for (const EntryShape* shape : {&kShape, &kWholeShape, &kOrderedShape}) {
    width = shape->keyWidth() + 4;
    EntryTable table;
    table.width = width;
    std::vector<Entry> expected;
    for (int i = 0; i < 3000; ++i) {
      Entry e = randomEntry();
      if (i % 3 == 0 && !expected.empty()) {  // the same key part as another, a position of its own
        e = expected[rng() % expected.size()];
        e[width - 1] ^= static_cast<uint8_t>(1 + rng() % 255);
      }
      if (std::find(expected.begin(), expected.end(), e) != expected.end()) continue;
      expected.push_back(e);
      table.bytes.insert(table.bytes.end(), e.begin(), e.end());
    }
    std::sort(expected.begin(), expected.end());
    table.sort(*shape);
    std::vector<uint8_t> flatExpected;
    for (const Entry& e : expected) flatExpected.insert(flatExpected.end(), e.begin(), e.end());
    EXPECT_TRUE(table.bytes == flatExpected) << shape->keyWidth();
  }
}

// Runs of 16 entries: inserts around the 16th and 17th entry of a run, an
// erase of a run's first entry whose follower then stores its whole prefix,
// pages of entries as long as a key allows, and splits on every such page.
TEST_F(KeyTreeTest, RunAndSplitBoundariesKeepEveryEntry) {
  const EntryShape wide({{392, true, 0x00}});
  startTree(wide);
  std::set<Entry> model;
  auto entry = [](size_t length, uint8_t last, uint32_t pos) {
    Entry e(396, 0);
    std::memset(e.data(), 'k', length);
    e[length - 1] = last;
    storeLe32(e.data() + 392, pos);
    return e;
  };
  // 33 entries sharing all but their last byte: three runs, the last of one entry.
  for (uint32_t i = 0; i < 33; ++i) {
    Entry e = entry(40, static_cast<uint8_t>('A' + i), 0);
    ASSERT_TRUE(tree->insert(e.data()).isOk());
    model.insert(e);
  }
  expectHolds(model);
  for (uint8_t at : {'A' + 15, 'A' + 16, 'A' + 0, 'A' + 32}) {  // each run's ends
    Entry e = entry(40, at, 0);
    ASSERT_TRUE(tree->erase(e.data()).isOk());
    model.erase(e);
    expectHolds(model);
    Entry between = entry(40, at, 1);
    ASSERT_TRUE(tree->insert(between.data()).isOk());
    model.insert(between);
    expectHolds(model);
  }
  // Entries of 392 bytes, nothing shared: a handful fill a page.
  std::mt19937 r(3);
  for (uint32_t i = 0; i < 300; ++i) {
    Entry e(396);
    for (auto& b : e) b = static_cast<uint8_t>(1 + r() % 255);
    ASSERT_TRUE(tree->insert(e.data()).isOk());
    model.insert(e);
  }
  expectHolds(model);
  EXPECT_GT(file->blockCount(), 30u);
}

TEST_F(KeyTreeTest, EntriesAddedInOrderFillTheirPages) {
  const EntryShape number({{4, false, 0}});
  std::vector<uint8_t> sorted;
  startTree(number);
  for (uint32_t i = 1; i <= 12000; ++i) {
    Entry e(8);
    for (int b = 0; b < 4; ++b) e[b] = e[4 + b] = static_cast<uint8_t>(i >> (24 - 8 * b));
    ASSERT_TRUE(tree->insert(e.data()).isOk());
    sorted.insert(sorted.end(), e.begin(), e.end());
  }
  const uint32_t appended = file->blockCount();

  std::unique_ptr<EnvFile> f;
  ASSERT_TRUE(posixEnv()->open("B.K01", OpenHow::CreateTruncate, &f).isOk());
  BlockFile loaded(std::move(f), "B.K01", Trailers::kNone);
  ASSERT_TRUE(loaded.init().isOk());
  KeyFileHeader h;
  h.entryWidth = 8;
  ASSERT_TRUE(BTree::bulkLoad(&loaded, h, number, sorted, 12000).isOk());
  BTree bulk(&loaded, number);
  ASSERT_TRUE(bulk.load().isOk());
  std::vector<uint8_t> entries;
  std::vector<std::string> problems;
  ASSERT_TRUE(bulk.collect(&entries, &problems).isOk());
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(entries, sorted);

  // Filled pages beat the nine tenths of a bulk load; halved ones would not.
  EXPECT_LE(appended, loaded.blockCount());
  EXPECT_GT(appended * 10, loaded.blockCount() * 8);
}

// Damage of each kind a page can carry. The check of the tree finds every
// one; a damaged page layout stops every search and change at the page, and a
// damaged entry stops whatever reads it. Nothing reads outside the page.
TEST_F(KeyTreeTest, DamagedPagesAreRefused) {
  enum Reach { kEveryUse, kReadingIt, kTheCheck };
  struct Damage {
    const char* what;
    Reach reach;
    void (*apply)(uint8_t* page);
  };
  const Damage damages[] = {
      {"page type", kEveryUse, [](uint8_t* p) { p[0] = 7; }},
      {"entry bytes end", kEveryUse, [](uint8_t* p) { storeLe16(p + 12, 15); }},
      {"restart count", kEveryUse, [](uint8_t* p) { storeLe16(p + 4090, 0); }},
      {"first run offset", kEveryUse,
       [](uint8_t* p) { storeLe16(p + 4090 - 4 * loadLe16(p + 4090), 17); }},
      {"shared prefix at a restart", kReadingIt, [](uint8_t* p) { p[16] = 9; }},
      {"rest length", kReadingIt, [](uint8_t* p) { p[17] = p[18] = p[19] = 0xFF; }},
      {"entry count", kTheCheck, [](uint8_t* p) { storeLe16(p + 2, static_cast<uint16_t>(loadLe16(p + 2) + 1)); }},
      {"entry bytes end, later", kTheCheck, [](uint8_t* p) { storeLe16(p + 12, static_cast<uint16_t>(loadLe16(p + 12) + 9)); }},
  };
  int n = 0;
  for (const EntryShape* shape : {&kShape, &kWholeShape, &kOrderedShape})
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::unique_ptr<EnvFile> f;
    const std::string name = "D" + std::to_string(++n) + ".K01";
    ASSERT_TRUE(posixEnv()->open(name, OpenHow::CreateTruncate, &f).isOk());
    file = std::make_unique<BlockFile>(std::move(f), name, Trailers::kNone);
    ASSERT_TRUE(file->init().isOk());
    startTree(*shape);
    std::set<Entry> model;
    for (int i = 0; i < 600; ++i) {
      Entry e = randomEntry();
      if (model.insert(e).second) {
        ASSERT_TRUE(tree->insert(e.data()).isOk());
      }
    }
    ASSERT_GT(file->blockCount(), 4u);
    for (uint32_t page = 1; page < file->blockCount(); ++page) {
      uint8_t* p = nullptr;
      ASSERT_TRUE(file->write(page, &p).isOk());
      if (p[0] == 1) d.apply(p);
    }
    std::vector<uint8_t> entries;
    std::vector<std::string> problems;
    EXPECT_EQ(tree->collect(&entries, &problems).code(), kKeyFileMustBeRebuilt);
    if (d.reach == kTheCheck) continue;
    BTree::Cursor c;
    bool found = false;
    const Entry first = *model.begin();  // the first entry of the first leaf
    EXPECT_EQ(tree->seekAtLeast(first.data(), &c, &found).code(), kKeyFileMustBeRebuilt);
    EXPECT_EQ(tree->erase(first.data()).code(), kKeyFileMustBeRebuilt);
    if (d.reach == kReadingIt) continue;
    EXPECT_EQ(tree->seekAtMost(model.rbegin()->data(), &c, &found).code(), kKeyFileMustBeRebuilt);
    EXPECT_EQ(tree->insert(randomEntry().data()).code(), kKeyFileMustBeRebuilt);
  }
}

}  // namespace
}  // namespace vx::isam::testing
