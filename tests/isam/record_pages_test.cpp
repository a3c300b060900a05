// Records in pages through the file manager: a record that grows moves and
// keeps its number, freed room is used again, and damage to a page, the
// position map or the space map is refused and rebuilt from the pages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "platform/isam/errors.h"
#include "tests/isam/stored_record.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

class RecordPagesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    people.file.create();
    people.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  void TearDown() override {
    people.file.close();
    TempDirTest::TearDown();
  }
  void add(int32_t number, const std::string& last, const std::string& memo) {
    people.fill("F", last, number, 0, memo);
    people.file.add();
    ASSERT_EQ(errorCode(), 0) << errorText();
  }
  // Every record read in key order, as "number last memo".
  std::map<int32_t, std::string> everything() {
    std::map<int32_t, std::string> found;
    set(people.numberKey());
    for (people.file.next(); errorCode() == 0; people.file.next()) {
      found[people.rec.number.get()] = std::string(people.rec.last.clipped()) + "|" + people.memo();
    }
    EXPECT_EQ(errorCode(), kRecordNotAvailable) << errorDetail();
    return found;
  }
  static void flip(const char* path, uint64_t at) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(static_cast<std::streamoff>(at));
    const char was = static_cast<char>(f.get());
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(was ^ 0x21));
  }
  People people;
};

TEST_F(RecordPagesTest, ARecordGrowingInAFullPageMovesAndKeepsItsNumber) {
  // Short records, more than a page holds (the files hold every commit once closed).
  for (int32_t n = 1; n <= 200; ++n) add(n, "L", "m");
  people.file.close();
  const uint32_t firstPage = storedRecord("PEOPLE.DAT", 1).page;
  ASSERT_NE(storedRecord("PEOPLE.DAT", 200).page, firstPage);
  std::vector<int32_t> inFirstPage;
  for (int32_t p = 1; p <= 200; ++p) {
    if (storedRecord("PEOPLE.DAT", p).page == firstPage) inFirstPage.push_back(p);
  }
  // Each grows by about 50 bytes: the page's reserve holds the first few.
  people.file.open();
  for (int32_t p : inFirstPage) {
    people.file.get(p);
    std::memcpy(people.notes, std::string(40, 'h').data(), 40);
    people.rec.last = "Longer name";
    people.file.put();
    ASSERT_EQ(errorCode(), 0) << errorText();
    EXPECT_EQ(people.file.pointer(), p);
  }
  EXPECT_TRUE(people.file.verify().ok()) << people.file.verify().problems.front();
  people.file.close();
  EXPECT_EQ(storedRecord("PEOPLE.DAT", inFirstPage.front()).page, firstPage) << "the first grew in place";
  int32_t moved = 0;
  for (int32_t p : inFirstPage) {
    if (moved == 0 && storedRecord("PEOPLE.DAT", p).page != firstPage) moved = p;
  }
  ASSERT_NE(moved, 0) << "the page ran out of room";
  people.file.open();
  people.file.get(moved);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(people.rec.number.get(), moved);
  EXPECT_EQ(people.memo(), std::string(40, 'h'));
  people.rec.number = moved;
  setFrom(people.numberKey());
  people.file.next();
  EXPECT_EQ(people.file.pointer(), moved) << "its key entry still finds it";
}

// Adds, deletes, growths and shrinks in a random order, checked against a
// model: the file keeps what the model keeps, and its size stays within what
// the most records it ever held need.
TEST_F(RecordPagesTest, ChurnKeepsEveryRecordAndTheFileBounded) {
  people.file.setSync(false);  // a power loss is not what this is about
  std::mt19937 random(18);
  std::map<int32_t, std::string> model;
  int32_t next = 1;
  auto text = [&](size_t most) { return std::string(random() % (most + 1), static_cast<char>('a' + random() % 26)); };
  auto addOne = [&] {
    std::string last = text(12), memo = text(40);
    add(next, last, memo);
    model[next++] = last + "|" + memo;
  };
  // Between 500 and 600 records: an add, a delete or a change of a random record.
  auto step = [&] {
    const int what = model.size() < 500 ? 0 : model.size() >= 600 ? 1 : static_cast<int>(random() % 3);
    if (what == 0) return addOne();
    auto it = model.begin();
    std::advance(it, static_cast<long>(random() % model.size()));
    people.file.get(it->first);  // numbers are given in the order of positions
    ASSERT_EQ(errorCode(), 0) << errorText();
    if (what == 1) {
      people.file.erase();
      ASSERT_EQ(errorCode(), 0) << errorText();
      model.erase(it);
      return;
    }
    const std::string last = text(12), memo = text(40);
    people.rec.last = last;
    std::memset(people.notes, ' ', sizeof people.notes);
    std::memcpy(people.notes, memo.data(), memo.size());
    people.file.put();
    ASSERT_EQ(errorCode(), 0) << errorText();
    it->second = last + "|" + memo;
  };
  while (model.size() < 600) addOne();
  const auto sizeAtMost = std::filesystem::file_size("PEOPLE.DAT");
  for (int i = 0; i < 6000 && !HasFatalFailure(); ++i) step();
  EXPECT_EQ(everything(), model);
  EXPECT_TRUE(people.file.verify().ok()) << people.file.verify().problems.front();
  // Positions are never given again, so the map grows by a block for each
  // 511 added; the pages may not grow by more than two.
  const auto mapBlocksFor = [](int32_t positions) { return static_cast<uintmax_t>((positions + 510) / 511); };
  const uintmax_t mapGrowth = mapBlocksFor(people.file.highestPointer()) - mapBlocksFor(600);
  people.file.close();
  EXPECT_LE(std::filesystem::file_size("PEOPLE.DAT"), sizeAtMost + (mapGrowth + 2) * 4096)
      << "6000 steps over 500 to 600 records";
  people.file.open();
  EXPECT_EQ(everything(), model);
}

// A map block that fails its checksum makes the records it places
// unreadable; a rebuild finds them again in the pages, each naming its
// position, and writes the map anew.
TEST_F(RecordPagesTest, ADamagedMapBlockIsRefusedAndRebuiltFromThePages) {
  for (int32_t i = 1; i <= 40; ++i) add(i, "L" + std::to_string(i), "memo " + std::to_string(i));
  people.file.get(7);
  people.file.erase();
  const std::map<int32_t, std::string> before = everything();
  people.file.close();
  flip("PEOPLE.DAT", storedRecord("PEOPLE.DAT", 3).mapEntry + 4);
  people.file.open(kReadOnlyDenyNone);
  people.file.get(3);
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  EXPECT_FALSE(people.file.verify().ok());
  people.file.close();
  people.file.open(kReadWriteDenyAll);
  const SalvageReport report = people.file.salvage();
  ASSERT_EQ(errorCode(), 0) << errorDetail();
  EXPECT_EQ(report.unreadableRecords, std::vector<int32_t>{7}) << "a deleted position is found in no page";
  EXPECT_TRUE(people.file.verify().ok()) << people.file.verify().problems.front();
  EXPECT_EQ(everything(), before);
}

// The space map and a page's own count of its free bytes are checked before
// a change relies on them; a rebuild counts every page again and keeps every
// record.
TEST_F(RecordPagesTest, ADamagedSpaceMapOrPageCountIsWrittenAnewByARebuild) {
  people.file.close();
  struct Case {
    const char* name;
    uint64_t (*at)(uint32_t page);
  };
  // Block 2 is the space map: the first page was taken before it.
  for (const Case& c : {Case{"space map", [](uint32_t page) { return 2 * 4096 + 4 + uint64_t(page); }},
                        Case{"free bytes of a page", [](uint32_t page) { return uint64_t(page) * 4096 + 2; }}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directory(c.name);
    std::filesystem::current_path(c.name);
    people.file.create();
    people.file.open();
    for (int32_t i = 1; i <= 40; ++i) add(i, "L", "memo " + std::to_string(i));
    const std::map<int32_t, std::string> before = everything();
    people.file.close();
    flip("PEOPLE.DAT", c.at(storedRecord("PEOPLE.DAT", 1).page));
    people.file.open();
    ASSERT_EQ(errorCode(), 0);
    EXPECT_FALSE(people.file.verify().ok());
    people.fill("F", "L", 41, 0, "");
    people.file.add();
    EXPECT_EQ(errorCode(), kDataFileDamaged) << "nothing is placed by a count that is not right";
    people.file.close();
    people.file.open(kReadWriteDenyAll);
    people.file.build();
    ASSERT_EQ(errorCode(), 0) << errorDetail();
    EXPECT_TRUE(people.file.verify().ok()) << people.file.verify().problems.front();
    EXPECT_EQ(everything(), before);
    add(41, "L", "after the rebuild");
    people.file.close();
    std::filesystem::current_path(here);
  }
  people.file.open();
}

}  // namespace
}  // namespace vx::isam::testing
