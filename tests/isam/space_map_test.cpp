// The space map's search against a plain model of its bytes: whatever it
// learnt of earlier searches and changes, it must name the lowest block at or
// after the start whose byte promises the room asked for.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/data_blocks.h"
#include "platform/isam/record_page.h"
#include "platform/isam/space_map.h"
#include "platform/isam/table.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

class SpaceMapTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::unique_ptr<EnvFile> f;
    ASSERT_TRUE(posixEnv()->open("T.DAT", OpenHow::CreateTruncate, &f).isOk());
    file = std::make_unique<BlockFile>(std::move(f), "T.DAT", Trailers::kNone);
    ASSERT_TRUE(file->init().isOk());
    uint8_t* data = nullptr;
    ASSERT_TRUE(file->write(0, &data).isOk());  // the header block
    header.blocks = 1;
    space = std::make_unique<SpaceMap>(file.get(), &header);
  }

  void takePage(size_t freeBytes) {
    uint8_t* data = nullptr;
    uint32_t block = 0;
    ASSERT_TRUE(takeBlock(file.get(), &header, kRecordPageType, 0, &block, &data).isOk());
    setFree(block, freeBytes);
  }

  void setFree(uint32_t block, size_t freeBytes) {
    ASSERT_TRUE(space->set(block, freeBytes).isOk());
    if (model.size() < header.blocks) model.resize(header.blocks, 0);
    model[block] = SpaceMap::byteFor(freeBytes);
  }

  // The lowest block at or after `from` whose byte is at least need / 16, rounded up.
  std::optional<uint32_t> expected(size_t need, uint32_t from) const {
    for (uint32_t b = from; b < model.size(); ++b) {
      if (model[b] >= (need + 15) / 16) return b;
    }
    return std::nullopt;
  }

  std::optional<uint32_t> found(size_t need, uint32_t from) {
    uint32_t block = 0;
    bool any = false;
    EXPECT_TRUE(space->find(need, from, &block, &any).isOk());
    return any ? std::optional<uint32_t>(block) : std::nullopt;
  }

  std::unique_ptr<BlockFile> file;
  DataHeader header;
  std::unique_ptr<SpaceMap> space;
  std::vector<uint8_t> model;  // the byte of every block; 0 for the space map's own
};

// Pages filled as adds fill them, the page found taking the record, with now
// and then a record that leaves or shrinks low in the file, searches for small and large records
// from the start and from a page that promised too much, and the hints
// forgotten as a rollback forgets them.
TEST_F(SpaceMapTest, FindsTheLowestBlockWithRoomThroughEveryChange) {
  std::mt19937 random(18);
  auto pick = [&](size_t low, size_t high) { return std::uniform_int_distribution<size_t>(low, high)(random); };
  // A full page keeps less than a small record needs; now and then one has room.
  auto room = [&] { return pick(0, 9) == 0 ? pick(0, 4088) : pick(0, 150); };
  for (int step = 0; step < 20000; ++step) {
    const size_t what = pick(0, 99);
    if (what < 3 || header.blocks < 3) {
      takePage(room());
    } else if (what < 40) {
      setFree(static_cast<uint32_t>(pick(1, header.blocks - 1)), room());
    } else if (what < 41) {
      space->forget();
    } else {
      const size_t need = what < 70 ? pick(200, 400) : what < 72 ? pick(16, 200) : pick(400, 4080);
      const uint32_t from = what % 5 == 0 ? static_cast<uint32_t>(pick(1, header.blocks)) : 1;
      const std::optional<uint32_t> block = found(need, from);
      ASSERT_EQ(block, expected(need, from)) << "step " << step << ", need " << need << ", from " << from;
      if (block && pick(0, 3) != 0) setFree(*block, pick(0, 150));  // a record placed there
    }
  }
  EXPECT_GT(header.blocks, 500u) << "the pages span many chunks of the search";
}

}  // namespace
}  // namespace vx::isam::testing
