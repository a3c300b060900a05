// A seeded random run of adds, puts, erases, reads in every order and
// transactions against an in-memory model of the file, with the file's own
// verification every few hundred steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

struct ModelRecord {
  std::string first, last, memo;
  int32_t number;
  int code;
};

using Model = std::map<int32_t, ModelRecord>;  // by record position

std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// s must not be longer than n, or the unsigned subtraction wraps round. The names used here have
// at most three characters.
std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// The ordering a key should give, as (sort text, position) pairs.
std::vector<std::pair<std::string, int32_t>> expectedOrder(const Model& model, int key) {
  std::vector<std::pair<std::string, int32_t>> rows;
  for (const auto& [ptr, r] : model) {
    std::string text;
    if (key == 1) {
      // A number of 0 has no entry under this key, and neither does an empty name or a code of 0
      // under the others.
      if (r.number == 0) continue;
      char buf[16];
      // Adding three thousand million makes any 32-bit number positive with eleven digits, so text
      // order equals number order: -5 gives 02999999995 and 7 gives 03000000007.
      std::snprintf(buf, sizeof buf, "%011lld", static_cast<long long>(r.number) + 3000000000LL);
      text = buf;
    } else if (key == 2) {
      if (r.last.empty() && r.first.empty()) continue;
      // Upper case makes "Ab" and "AB" equal, and padding keeps the first name in a fixed column.
      text = upper(padded(r.last, 12)) + upper(padded(r.first, 10));
    } else {
      if (r.code == 0) continue;
      // The random codes run from -333 to 333, so the sum always has four digits and sorts rightly
      // as text.
      text = std::to_string(r.code + 5000);
    }
    rows.emplace_back(text, ptr);
  }
  // Rows with equal text fall back to the record position, ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}

class ModelTest : public TempDirTest {
 protected:
  // The seed is fixed, so a failure can be repeated, though uniform_int_distribution may draw
  // other values with another standard library.
  std::mt19937 rng{12345};
  People people;
  Model model;

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  std::string randomName() {
    static const char* const kNames[] = {"", "ab", "AB", "Ab", "b", "B", "zed", "Zed", "m", "mm"};
    return kNames[pick(0, 9)];
  }
  ModelRecord randomRecord() {
    // Numbers come from 1 to 80 and must be unique, so duplicates are soon common and the file
    // stays small. A code of 0 turns up about once in seven.
    ModelRecord r{randomName(), randomName(), pick(0, 3) == 0 ? "" : "memo " + std::to_string(pick(0, 999)),
                  pick(1, 80), pick(-3, 3) * (pick(0, 1) ? 1 : 111)};
    return r;
  }
  void load(const ModelRecord& r) { people.fill(r.first, r.last, r.number, r.code, r.memo); }
  // Tells whether another record has the number. except is the position of the record being
  // changed, or -1 for an add, which leaves none out.
  bool numberTaken(int32_t number, int32_t except) {
    for (const auto& [ptr, r] : model) {
      if (ptr != except && r.number == number) return true;
    }
    return false;
  }
  void expectBuffer(int32_t ptr) {
    const ModelRecord& r = model.at(ptr);
    ASSERT_EQ(people.file.pointer(), ptr);
    ASSERT_EQ(people.rec.number.get(), r.number);
    ASSERT_EQ(std::string(people.rec.last.clipped()), r.last);
    ASSERT_EQ(std::string(people.rec.first.clipped()), r.first);
    ASSERT_EQ(people.rec.code.get(), r.code);
    ASSERT_EQ(people.memo(), r.memo);
  }
  // The model must not be empty, since pick would then get an upper bound below its lower one.
  // Callers check that first.
  int32_t randomLive() {
    auto it = model.begin();
    std::advance(it, pick(0, static_cast<int>(model.size()) - 1));
    return it->first;
  }

  void stepAdd() {
    ModelRecord r = randomRecord();
    load(r);
    people.file.add();
    if (numberTaken(r.number, -1)) {
      ASSERT_EQ(errorCode(), kDuplicateKey);
      return;
    }
    ASSERT_EQ(errorCode(), 0) << errorText();
    // The file chooses the position, and the model takes it over from pointer() after the add.
    model[people.file.pointer()] = r;
  }
  void stepPut() {
    if (model.empty()) return;
    int32_t ptr = randomLive();
    people.file.get(ptr);
    ASSERT_EQ(errorCode(), 0);
    ModelRecord r = randomRecord();
    // Two puts in three keep the record's own number, so that not too many of them end as
    // duplicates.
    if (pick(0, 2) != 0) r.number = model[ptr].number;
    load(r);
    people.file.put();
    if (numberTaken(r.number, ptr)) {
      ASSERT_EQ(errorCode(), kDuplicateKey);
      return;
    }
    ASSERT_EQ(errorCode(), 0) << errorText();
    model[ptr] = r;
  }
  void stepErase() {
    if (model.empty()) return;
    int32_t ptr = randomLive();
    people.file.get(ptr);
    people.file.erase();
    ASSERT_EQ(errorCode(), 0);
    model.erase(ptr);
  }
  void stepScan() {
    int key = pick(1, 3);
    auto rows = expectedOrder(model, key);
    bool forward = pick(0, 1) == 1;
    size_t start = 0;  // index of the first row expected
    std::optional<size_t> at;
    if (rows.empty() || pick(0, 2) == 0) {
      set(Key{&people.file, key});
      // at counts the rows before the starting point. next delivers rows[at] and previous rows[at
      // - 1], so a backward scan starts at rows.size().
      at = forward ? 0 : rows.size();
    } else {
      // setFrom the value of a random record: the first entry with that value, or the last.
      size_t i = static_cast<size_t>(pick(0, static_cast<int>(rows.size()) - 1));
      load(model.at(rows[i].second));
      setFrom(Key{&people.file, key});
      const std::string& v = rows[i].first;
      if (forward) {
        // INT32_MIN sorts before any position with the same text. For rows A, B, B, C and the
        // value B this gives 1, so next finds the first B. The backward case gives 3, and previous
        // finds the last B.
        at = std::lower_bound(rows.begin(), rows.end(), std::make_pair(v, INT32_MIN)) - rows.begin();
      } else {
        at = std::upper_bound(rows.begin(), rows.end(), std::make_pair(v, INT32_MAX)) - rows.begin();
      }
    }
    start = *at;
    int steps = pick(1, 12);
    for (int s = 0; s < steps; ++s) {
      forward ? people.file.next() : people.file.previous();
      bool expectRow = forward ? start < rows.size() : start > 0;
      if (!expectRow) {
        ASSERT_EQ(errorCode(), kRecordNotAvailable);
        break;
      }
      ASSERT_EQ(errorCode(), 0);
      size_t index = forward ? start : start - 1;
      expectBuffer(rows[index].second);
      start = forward ? start + 1 : start - 1;
    }
  }
};

TEST_F(ModelTest, RandomOperationsMatchTheModel) {
  people.file.create();
  people.file.open();
  ASSERT_EQ(errorCode(), 0);
  std::optional<Model> snapshot;
  for (int step = 1; step <= 3000; ++step) {
    // Of 100 draws 35 add, 20 put, 10 erase, 28 scan and 3 begin or end a transaction. One closes
    // and reopens the file, unless a transaction is open, and the rest do nothing.
    int op = pick(0, 99);
    if (op < 35) stepAdd();
    else if (op < 55) stepPut();
    else if (op < 65) stepErase();
    else if (op < 93) stepScan();
    else if (op < 96) {
      if (!snapshot) {
        beginTransaction(2, {&people.file});
        ASSERT_EQ(errorCode(), 0);
        // The copy is what the model returns to on a rollback. While it exists, a transaction is
        // open.
        snapshot = model;
      } else {
        if (pick(0, 1)) {
          commit();
        } else {
          rollback();
          model = *snapshot;
        }
        ASSERT_EQ(errorCode(), 0);
        snapshot.reset();
      }
    } else if (op < 97 && !snapshot) {
      people.file.close();
      people.file.open();
      ASSERT_EQ(errorCode(), 0);
    }
    // An ASSERT in a step leaves only that function, so the loop has to stop the test itself.
    if (::testing::Test::HasFatalFailure()) FAIL() << "at step " << step;
    if (step % 250 == 0) {
      ASSERT_EQ(people.file.records(), static_cast<int32_t>(model.size()));
      VerifyReport report = people.file.verify();
      ASSERT_TRUE(report.ok()) << "step " << step << ": " << report.problems.front();
    }
  }
  // The run can end inside a transaction, which is finished before the file is closed.
  if (snapshot) commit();
  people.file.close();
}

// Enough records for several levels of pages, with deletions in between.
TEST_F(ModelTest, ManyRecordsKeepTheTreesSound) {
  people.file.create();
  people.file.open();
  people.file.setSync(false);
  beginTransaction(2, {&people.file});
  for (int32_t i = 1; i <= 20000; ++i) {
    // The multiplication scatters the last names, so the name key receives its entries out of
    // order. The largest product, 158,380,000, still fits 32 bits.
    people.fill("F" + std::to_string(i % 97), "L" + std::to_string((i * 7919) % 1013), i, i % 1999 - 999);
    people.file.add();
    ASSERT_EQ(errorCode(), 0);
  }
  commit();
  for (int32_t i = 1; i <= 20000; i += 3) {
    // i serves as the position here: the file is new and no add has failed, so record i is taken
    // to be at position i.
    people.file.get(i);
    people.file.erase();
    ASSERT_EQ(errorCode(), 0);
  }
  EXPECT_TRUE(people.file.verify().ok());
  int32_t previous = 0, count = 0;
  set(people.numberKey());
  for (people.file.next(); errorCode() == 0; people.file.next(), ++count) {
    ASSERT_GT(people.rec.number.get(), previous);
    previous = people.rec.number;
  }
  // The loop stops at any error, and the count shows that it stopped after the last record.
  EXPECT_EQ(count, people.file.records());
  people.file.close();
}

}  // namespace
}  // namespace vx::isam::testing
