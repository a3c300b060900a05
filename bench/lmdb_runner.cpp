/*
 * Runs the benchmark's operations on LMDB, keeping records under a rising position and three
 * further databases as hand-made keys that lead back to it. Adds and renames keep records and keys
 * in step within one transaction, while loadWithoutKeys fills the records alone and leaves the
 * keys to rebuildKeys. Reads go through a key entry to a position and then to the record, and
 * return a fold of the record numbers met.
 */
#include "bench/lmdb_runner.h"

#include <string>

#include "bench/index_keys.h"
#include "bench/lmdb_handles.h"
#include "bench/rebuilt_keys.h"
#include "bench/record_codec.h"

namespace vx::bench {
namespace {

// Room for the million records of the rebuild and their keys many times
// over; only what is used takes disk.
constexpr std::size_t kMapSize = std::size_t{16} << 30;

// Bulk work commits without syncing, as ours does with sync off.
class NoSyncScope {
 public:
  // Declare it before the transaction: the commit then runs with syncing off, and syncing returns
  // only after the transaction is gone.
  explicit NoSyncScope(LmdbEnvironment& env) : env_(env) { env_.setNoSync(true); }
  ~NoSyncScope() { env_.setNoSync(false); }
  NoSyncScope(const NoSyncScope&) = delete;
  NoSyncScope& operator=(const NoSyncScope&) = delete;

 private:
  LmdbEnvironment& env_;
};

// openDatabases fills this by position, so the order of the fields must match the order of its
// calls.
struct Databases {
  MDB_dbi records;  // position -> the record
  MDB_dbi numbers;  // number -> position (unique)
  MDB_dbi names;    // last and first name, position
  MDB_dbi companies;  // company, position
};

class LmdbRunner : public Runner {
 public:
  // Initialisation follows the order of the members: the directory must exist before the
  // environment opens in it, and the environment must be open before the databases are. The 4 is
  // the number of databases openDatabases makes.
  explicit LmdbRunner(const std::filesystem::path& directory)
      : directory_(makeDirectory(directory)), env_(directory, kMapSize, 4), db_(openDatabases()) {}

  uint64_t bulkAdd(const std::vector<BenchRecord>& records) override {
    NoSyncScope noSync(env_);
    LmdbTransaction txn(env_, 0);
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) fold = foldNumber(fold, add(txn, r));
    txn.commit();
    return fold;
  }

  uint64_t durableAdds(const std::vector<BenchRecord>& records) override {
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) {
      // A transaction per record, with syncing left on, makes each commit wait for the disk.
      LmdbTransaction txn(env_, 0);
      fold = foldNumber(fold, add(txn, r));
      txn.commit();
    }
    return fold;
  }

  uint64_t lookups(const std::vector<int32_t>& numbers) override {
    LmdbTransaction txn(env_, MDB_RDONLY);
    uint64_t fold = kFoldStart;
    for (int32_t number : numbers) {
      std::string_view position = txn.find(db_.numbers, numberKey(number));
      record_.assign(txn.find(db_.records, position));
      fold = foldNumber(fold, recordNumber(record_));
    }
    return fold;
  }

  uint64_t scanByName() override {
    LmdbTransaction txn(env_, MDB_RDONLY);
    // Declared after the transaction, so it is closed before the transaction ends.
    LmdbCursor names(txn, db_.names);
    uint64_t fold = kFoldStart;
    for (bool more = names.first(); more; more = names.next()) {
      record_.assign(recordAt(txn, entryPosition(names.key())));
      fold = foldNumber(fold, recordNumber(record_));
    }
    return fold;
  }

  uint64_t pages(const std::vector<BenchRecord>& starts, int rows) override {
    LmdbTransaction txn(env_, MDB_RDONLY);
    LmdbCursor names(txn, db_.names);
    uint64_t fold = kFoldStart;
    for (const BenchRecord& start : starts) {
      // Lands on the first entry not less than the name, so a name that is absent starts the page
      // at the next one.
      bool more = names.seek(nameValue(start.lastName, start.firstName));
      // Stops early when the names run out: with 3 entries left and rows at 20, the page has 3.
      for (int i = 0; i < rows && more; ++i, more = names.next()) {
        std::string_view value = recordAt(txn, entryPosition(names.key()));
        record_.assign(value.substr(0, memoOffset(value)));  // memo off, as a list fills its page
        fold = foldNumber(fold, recordNumber(record_));
      }
    }
    return fold;
  }

  uint64_t renames(const std::vector<Rename>& renames) override {
    NoSyncScope noSync(env_);
    LmdbTransaction txn(env_, 0);
    uint64_t fold = kFoldStart;
    for (const Rename& rename : renames) {
      // Decoded into a record of its own, since the writes below may invalidate the view into the
      // map.
      BenchRecord r = decodeRecord(recordAt(txn, rename.position));
      // Must come before lastName changes: the old entry can be found only by the old name, and
      // erase throws when it is missing.
      txn.erase(db_.names, nameEntry(r.lastName, r.firstName, rename.position));
      r.lastName = rename.lastName;
      txn.put(db_.records, positionKey(rename.position), encodeRecord(r));
      txn.put(db_.names, nameEntry(r.lastName, r.firstName, rename.position), {});
      fold = foldNumber(fold, r.number);
    }
    txn.commit();
    return fold;
  }

  FileSizes fileSizes() override { return filesIn(directory_); }

  void loadWithoutKeys(const std::vector<BenchRecord>& records) override {
    NoSyncScope noSync(env_);
    LmdbTransaction txn(env_, 0);
    for (const BenchRecord& r : records) {
      // MDB_APPEND skips the search but demands rising keys, which the counter supplies as long as
      // positionKey keeps number order.
      txn.put(db_.records, positionKey(++lastPosition_), encodeRecord(r), MDB_APPEND);
    }
    txn.commit();
  }

  // One transaction, synced: every key's entries gathered, sorted, appended.
  uint64_t rebuildKeys() override {
    LmdbTransaction txn(env_, 0);
    RebuiltKeys keys;
    {
      LmdbCursor records(txn, db_.records);
      for (bool more = records.first(); more; more = records.next()) {
        keys.add(records.value(), positionOf(records.key()));
      }
    }
    // MDB_APPEND rejects a key not greater than the last one in the database, so the entries must
    // be sorted and the key databases must start empty. A number held by two records therefore
    // throws.
    keys.sort();
    for (const auto& [number, position] : keys.numbers()) txn.put(db_.numbers, number, position, MDB_APPEND);
    for (const std::string& name : keys.names()) txn.put(db_.names, name, {}, MDB_APPEND);
    for (const std::string& company : keys.companies()) txn.put(db_.companies, company, {}, MDB_APPEND);
    uint64_t count = txn.entries(db_.records);
    txn.commit();
    return count;
  }

 private:
  static std::filesystem::path makeDirectory(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    return directory;
  }

  Databases openDatabases() {
    LmdbTransaction txn(env_, 0);
    Databases db{txn.openDatabase("records"), txn.openDatabase("numbers"), txn.openDatabase("names"),
                 txn.openDatabase("companies")};
    // Database handles become usable by later transactions once the one that opened them commits.
    txn.commit();
    return db;
  }

  std::string_view recordAt(LmdbTransaction& txn, int32_t position) {
    return txn.find(db_.records, positionKey(position));
  }

  // The record and its three key entries; a number already there fails.
  int32_t add(LmdbTransaction& txn, const BenchRecord& r) {
    // The first record gets position 1, the second 2. The same key bytes are then stored as the
    // value in numbers, so lookups can pass them straight to records.
    int32_t position = ++lastPosition_;
    std::string key = positionKey(position);
    txn.put(db_.records, key, encodeRecord(r), MDB_APPEND);
    // A duplicate number makes put throw, and the caller's transaction aborts: that loses one
    // record in durableAdds but the whole batch in bulkAdd.
    txn.put(db_.numbers, numberKey(r.number), key, MDB_NOOVERWRITE);
    txn.put(db_.names, nameEntry(r.lastName, r.firstName, position), {});
    txn.put(db_.companies, companyEntry(r.company, position), {});
    return r.number;
  }

  std::filesystem::path directory_;
  LmdbEnvironment env_;
  Databases db_;
  // Never read back from the database, so the directory must be fresh: position 1 could not be
  // appended after existing records.
  int32_t lastPosition_ = 0;
  std::string record_;  // the record last read, as a read copies it out
};

}  // namespace

std::unique_ptr<Runner> makeLmdbRunner(const std::filesystem::path& directory) {
  return std::make_unique<LmdbRunner>(directory);
}

}  // namespace vx::bench
