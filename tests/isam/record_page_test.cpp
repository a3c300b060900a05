#include "platform/isam/record_page.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace vx::isam {
namespace {

constexpr size_t kReserve = 256;

std::string recordOf(char c, size_t length) { return std::string(length, c); }

// A record that grows while its page has the room stays under its entry,
// the page sliding the others together, which keep their bytes and entries.
TEST(RecordPageTest, AGrownRecordStaysInItsPageAndTheOthersKeepTheirEntries) {
  std::vector<uint8_t> bytes(kRecordPageSize);
  RecordPage page(bytes.data());
  page.format();
  std::vector<size_t> entries;
  for (char c = 'a'; c <= 'e'; ++c) entries.push_back(*page.place(recordOf(c, 760), kReserve));
  EXPECT_FALSE(page.place(recordOf('f', 100), kReserve).has_value());  // only the reserve is left
  page.erase(entries[1]);
  ASSERT_TRUE(page.replace(entries[3], recordOf('D', 1100)));  // needs the erased record's room
  EXPECT_EQ(page.read(entries[3]), recordOf('D', 1100));
  for (size_t i : {0, 2, 4}) EXPECT_EQ(page.read(entries[i]), recordOf(static_cast<char>('a' + i), 760));
  EXPECT_TRUE(page.read(entries[1]).empty());
  EXPECT_EQ(page.problem(), "");
  // The erased entry is given to the next record; one that does not fit leaves the page as it was.
  EXPECT_EQ(page.place(recordOf('g', 40), 0), entries[1]);
  const std::vector<uint8_t> before = bytes;
  EXPECT_FALSE(page.replace(entries[0], recordOf('A', 760 + page.freeBytes() + 1)));
  EXPECT_EQ(bytes, before);
  ASSERT_TRUE(page.replace(entries[0], recordOf('A', 760 + page.freeBytes())));
  EXPECT_EQ(page.freeBytes(), 0u);
  EXPECT_EQ(page.problem(), "");
}

// Against a model, through random places, grows, shrinks and erases: every
// record reads back, the free bytes are what the records leave, and a place
// fails only when they do not hold it.
TEST(RecordPageTest, EveryByteIsInARecordOrCountedFree) {
  std::mt19937 random(18);
  std::vector<uint8_t> bytes(kRecordPageSize);
  RecordPage page(bytes.data());
  page.format();
  std::map<size_t, std::string> model;
  auto pick = [&]() {
    auto it = model.begin();
    std::advance(it, random() % model.size());
    return it->first;
  };
  for (int step = 0; step < 20000; ++step) {
    const int op = static_cast<int>(random() % 4);
    const std::string record = recordOf(static_cast<char>('a' + step % 26), 1 + random() % 300);
    if (op == 0 || model.empty()) {
      const size_t freeBefore = page.freeBytes();
      const std::optional<size_t> entry = page.place(record, kReserve);
      if (entry) {
        ASSERT_FALSE(model.count(*entry));
        model[*entry] = record;
      } else {
        ASSERT_TRUE(freeBefore < record.size() + 4 + kReserve || model.size() == kMaxPageEntries) << step;
      }
    } else if (op == 3) {
      const size_t entry = pick();
      page.erase(entry);
      model.erase(entry);
    } else {
      const size_t entry = pick();
      const size_t room = page.freeBytes() + model[entry].size();
      const bool fits = record.size() <= room;
      ASSERT_EQ(page.replace(entry, record), fits) << step;
      if (fits) model[entry] = record;
    }
    ASSERT_EQ(page.problem(), "") << step;
    size_t used = 0, last = 0;
    for (const auto& [entry, text] : model) {
      ASSERT_EQ(page.read(entry), text) << step;
      used += text.size();
      last = entry + 1;
    }
    ASSERT_EQ(page.entries(), last);
    ASSERT_EQ(page.freeBytes(), kRecordPageSize - 8 - 4 * page.entries() - used) << step;
  }
}

}  // namespace
}  // namespace vx::isam
