/*
 * Times each benchmark operation's work on the global BUSINESS file, passing records through the
 * one shared buffer BUS: a write fills BUS and then adds or puts, a read positions by a key and
 * takes what next() leaves there. Errors arrive through a global code that must be tested after
 * each call. Most operations fold the record numbers they handled into a checksum that can be
 * compared with another runner's. Renames need an earlier bulk add for their positions, and a key
 * rebuild needs the file closed first, as the load before it leaves it.
 */
#include "bench/ours_runner.h"

#include <algorithm>
#include <stdexcept>

#include "data/business.h"

namespace vx::bench {
namespace {

using isam::errorCode;

void check(const char* what) {
  if (errorCode() != isam::kNoError) {
    throw std::runtime_error(std::string("ours: ") + what + ": " + isam::errorText() + " (" +
                             std::to_string(errorCode()) + ")");
  }
}

// Clearing first keeps values of the previous record out of fields not assigned here.
void fillBuffer(const BenchRecord& r) {
  BUSINESS.clearBuffer(isam::Clear::Blank);
  BUS.FIRSTNAME = r.firstName;
  BUS.LASTNAME = r.lastName;
  BUS.COMPANY = r.company;
  BUS.ADDRESS1 = r.address1;
  BUS.ADDRESS2 = r.address2;
  BUS.CITY = r.city;
  BUS.STATE = r.state;
  BUS.ZIPCODE = r.zipCode;
  BUS.COUNTRY = r.country;
  BUS.BUSINESSNUMBER = r.number;
  BUS.NOTES = r.notes;
}

class OursRunner : public Runner {
 public:
  // Moves the whole process into the directory. Pass an absolute path, because directory_ is used
  // again after the move.
  explicit OursRunner(const std::filesystem::path& directory) : directory_(directory) {
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    BUSINESS.create();
    check("create");
    BUSINESS.open(isam::kReadWriteDenyWrite);
    check("open");
  }
  ~OursRunner() override {
    // Some operations leave the file closed, hence the test.
    if (BUSINESS.isOpen()) BUSINESS.close();
  }

  uint64_t bulkAdd(const std::vector<BenchRecord>& records) override {
    BUSINESS.setSync(false);
    isam::beginTransaction(2, {&BUSINESS});
    check("begin transaction");
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) {
      fillBuffer(r);
      BUSINESS.add();
      check("add");
      // Kept in load order so that renames can find a record by its ordinal.
      positions_.push_back(BUSINESS.pointer());
      fold = foldNumber(fold, r.number);
    }
    isam::commit();
    check("commit");
    return fold;
  }

  // No transaction surrounds the loop, so with sync on each add stands by itself. These records
  // get no entry in positions_.
  uint64_t durableAdds(const std::vector<BenchRecord>& records) override {
    BUSINESS.setSync(true);
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) {
      fillBuffer(r);
      BUSINESS.add();
      check("add");
      fold = foldNumber(fold, r.number);
    }
    return fold;
  }

  uint64_t lookups(const std::vector<int32_t>& numbers) override {
    uint64_t fold = kFoldStart;
    for (int32_t number : numbers) {
      BUS.BUSINESSNUMBER = number;
      isam::setFrom(BUS.BUSINESSNOKEY);
      BUSINESS.next();
      check("lookup");
      fold = foldNumber(fold, BUS.BUSINESSNUMBER);
    }
    return fold;
  }

  uint64_t scanByName() override {
    uint64_t fold = kFoldStart;
    isam::set(BUS.BUSINESSNAMEKEY);
    while (true) {
      BUSINESS.next();
      // The end of the file is the normal way out, so it is tested before check(), which would
      // throw on it.
      if (errorCode() == isam::kRecordNotAvailable) break;
      check("scan");
      fold = foldNumber(fold, BUS.BUSINESSNUMBER);
    }
    return fold;
  }

  uint64_t pages(const std::vector<BenchRecord>& starts, int rows) override {
    uint64_t fold = kFoldStart;
    BUSINESS.memoOff();  // as a list fills its page
    for (const BenchRecord& start : starts) {
      BUS.LASTNAME = start.lastName;
      BUS.FIRSTNAME = start.firstName;
      isam::setFrom(BUS.BUSINESSNAMEKEY);
      for (int i = 0; i < rows; ++i) {
        BUSINESS.next();
        // Leaves only this page short; the next start still gets its turn.
        if (errorCode() == isam::kRecordNotAvailable) break;
        check("page");
        fold = foldNumber(fold, BUS.BUSINESSNUMBER);
      }
    }
    BUSINESS.memoOn();
    return fold;
  }

  uint64_t renames(const std::vector<Rename>& renames) override {
    BUSINESS.setSync(false);
    BUSINESS.memoOff();  // the memo stays as stored
    isam::beginTransaction(2, {&BUSINESS});
    check("begin transaction");
    uint64_t fold = kFoldStart;
    for (const Rename& rename : renames) {
      // Positions count from 1: position 1 is positions_[0], and one beyond the bulk-added records
      // throws.
      BUSINESS.get(positions_.at(rename.position - 1));
      check("get");
      BUS.LASTNAME = rename.lastName;
      BUSINESS.put();
      check("put");
      // The number comes from the record just fetched, so a wrong position changes the fold.
      fold = foldNumber(fold, BUS.BUSINESSNUMBER);
    }
    isam::commit();
    check("commit");
    BUSINESS.memoOn();
    return fold;
  }

  // Leaves BUSINESS closed, so the record operations cannot follow it.
  FileSizes fileSizes() override {
    BUSINESS.close();
    check("close");
    return filesIn(directory_);
  }

  void loadWithoutKeys(const std::vector<BenchRecord>& records) override {
    // Our keys are always kept; the timed rebuild builds them again from
    // nothing. The untimed load commits every kLoadChunk records.
    constexpr std::size_t kLoadChunk = 10000;
    for (std::size_t first = 0; first < records.size(); first += kLoadChunk) {
      // 25,000 records go in as 10,000, 10,000 and 5,000.
      std::size_t last = std::min(records.size(), first + kLoadChunk);
      bulkAdd({records.begin() + first, records.begin() + last});
    }
    BUSINESS.close();
    check("close");
  }

  // Opens the file exclusively for the build and returns the record count, not a fold; a runner
  // compared with this one must return the same.
  uint64_t rebuildKeys() override {
    BUSINESS.open(isam::kReadWriteDenyAll);
    check("exclusive open");
    BUSINESS.build();
    check("build");
    uint64_t records = static_cast<uint64_t>(BUSINESS.records());
    BUSINESS.close();
    check("close");
    return records;
  }

 private:
  std::filesystem::path directory_;
  std::vector<int32_t> positions_;
};

}  // namespace

std::unique_ptr<Runner> makeOursRunner(const std::filesystem::path& directory) {
  return std::make_unique<OursRunner>(directory);
}

}  // namespace vx::bench
