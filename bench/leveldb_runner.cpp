/*
 * Runs the bench operations on a LevelDB store that keeps records and index entries in one key
 * space, told apart by the first byte of the key. A record lies under its position; a number entry
 * has the position key as its value, while name and company entries carry the position at the end
 * of the key and have an empty value. Changes are gathered in a LeveldbUnit and reach the store at
 * its write, and reads fold the record numbers they meet into the result. fileSizes closes the
 * store, so it has to come last.
 */
#include "bench/leveldb_runner.h"

#include <leveldb/cache.h>
#include <leveldb/filter_policy.h>

#include <stdexcept>
#include <string>

#include "bench/index_keys.h"
#include "bench/leveldb_unit.h"
#include "bench/rebuilt_keys.h"
#include "bench/record_codec.h"

namespace vx::bench {
namespace {

// Room for the blocks of the whole store, as our block caches have room for our files.
constexpr std::size_t kBlockCacheBytes = std::size_t{256} << 20;
// Bloom filters spare a point read the look into every level of the tree.
constexpr int kBloomBitsPerKey = 10;
// The untimed load and the rebuild write a batch every so many changes.
constexpr std::size_t kChunkChanges = 10000;

// The letters also set the order of the ranges: names, companies, numbers, records. Changing one
// moves its range, which the write order in rebuildKeys depends on.
enum Kind : char { kRecord = 'r', kNumber = 'n', kName = 'a', kCompany = 'c' };

std::string keyOf(Kind kind, const std::string& key) { return static_cast<char>(kind) + key; }

bool hasKind(const leveldb::Slice& key, Kind kind) { return !key.empty() && key[0] == kind; }

// The key must not be empty, so callers test hasKind first. The view points into the iterator's
// key and holds only until the iterator moves.
std::string_view afterKind(const leveldb::Slice& key) { return {key.data() + 1, key.size() - 1}; }

class LeveldbRunner : public Runner {
 public:
  explicit LeveldbRunner(const std::filesystem::path& directory)
      : directory_(directory),
        cache_(leveldb::NewLRUCache(kBlockCacheBytes)),
        filter_(leveldb::NewBloomFilterPolicy(kBloomBitsPerKey)) {
    std::filesystem::create_directories(directory);
    leveldb::Options options;
    options.create_if_missing = true;
    // A store already in the directory makes the open fail, so old records cannot mix with new
    // ones.
    options.error_if_exists = true;
    options.block_cache = cache_.get();
    options.filter_policy = filter_.get();
    leveldb::DB* db = nullptr;
    checkLeveldb(leveldb::DB::Open(options, directory.string(), &db), "open");
    db_.reset(db);
  }

  // All records go into one unit, written once and unsynced.
  uint64_t bulkAdd(const std::vector<BenchRecord>& records) override {
    LeveldbUnit unit(*db_);
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) fold = foldNumber(fold, add(unit, r));
    unit.write(false);
    return fold;
  }

  // A unit for each record, synced before the next one starts.
  uint64_t durableAdds(const std::vector<BenchRecord>& records) override {
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) {
      LeveldbUnit unit(*db_);
      fold = foldNumber(fold, add(unit, r));
      unit.write(true);
    }
    return fold;
  }

  // Two reads for each number: the value of the number entry is already an encoded position key,
  // so it goes straight into the record key.
  uint64_t lookups(const std::vector<int32_t>& numbers) override {
    uint64_t fold = kFoldStart;
    std::string position;
    for (int32_t number : numbers) {
      get(keyOf(kNumber, numberKey(number)), position);
      get(keyOf(kRecord, position), record_);
      fold = foldNumber(fold, recordNumber(record_));
    }
    return fold;
  }

  uint64_t scanByName() override {
    std::unique_ptr<leveldb::Iterator> names(db_->NewIterator(leveldb::ReadOptions()));
    uint64_t fold = kFoldStart;
    // The bare kind byte sorts before the longer keys that start with it, so the seek lands on the
    // first name; the loop ends at the first key of another kind.
    for (names->Seek(std::string(1, kName)); names->Valid() && hasKind(names->key(), kName); names->Next()) {
      getRecord(entryPosition(afterKind(names->key())));
      fold = foldNumber(fold, recordNumber(record_));
    }
    // An iterator turns invalid at the end and on an error alike; only its status tells them
    // apart.
    checkLeveldb(names->status(), "scan");
    return fold;
  }

  // A value holds its memo, so a read with the memo off still gets it whole.
  uint64_t pages(const std::vector<BenchRecord>& starts, int rows) override {
    std::unique_ptr<leveldb::Iterator> names(db_->NewIterator(leveldb::ReadOptions()));
    uint64_t fold = kFoldStart;
    for (const BenchRecord& start : starts) {
      // The name without a position sorts before its own entries, so a page starts at the first
      // contact of that name, or at the next name when there is none.
      names->Seek(keyOf(kName, nameValue(start.lastName, start.firstName)));
      for (int i = 0; i < rows && names->Valid() && hasKind(names->key(), kName); ++i, names->Next()) {
        getRecord(entryPosition(afterKind(names->key())));
        fold = foldNumber(fold, recordNumber(record_));
      }
    }
    checkLeveldb(names->status(), "page");
    return fold;
  }

  uint64_t renames(const std::vector<Rename>& renames) override {
    LeveldbUnit unit(*db_);
    uint64_t fold = kFoldStart;
    for (const Rename& rename : renames) {
      std::string recordKey = keyOf(kRecord, positionKey(rename.position));
      // Read through the unit, as the changes of earlier renames are not in the store until the
      // write at the end.
      if (!unit.find(recordKey, record_)) throw std::runtime_error("leveldb: put found nothing");
      BenchRecord r = decodeRecord(record_);
      // The old entry's key needs the old last name, so it is erased before r changes. Renaming
      // Lee to May at position 7 drops the LEE entry of 7 and adds a MAY entry of 7; the number
      // and company entries do not depend on the last name.
      unit.erase(keyOf(kName, nameEntry(r.lastName, r.firstName, rename.position)));
      r.lastName = rename.lastName;
      unit.put(recordKey, encodeRecord(r));
      unit.putUnread(keyOf(kName, nameEntry(r.lastName, r.firstName, rename.position)), {});
      fold = foldNumber(fold, r.number);
    }
    unit.write(false);
    return fold;
  }

  FileSizes fileSizes() override {
    // Closed before its files are measured; db_ is null from here on.
    db_.reset();
    return filesIn(directory_);
  }

  void loadWithoutKeys(const std::vector<BenchRecord>& records) override {
    LeveldbUnit unit(*db_);
    for (const BenchRecord& r : records) {
      unit.put(keyOf(kRecord, positionKey(++lastPosition_)), encodeRecord(r));
      if (unit.changes() == kChunkChanges) unit.write(false);
    }
    // Writes what did not fill a batch: 5000 of 25000 records.
    unit.write(false);
  }

  // Every key's entries gathered and sorted, then written in key order in
  // batches; the last one, synced, makes them all durable.
  uint64_t rebuildKeys() override {
    RebuiltKeys keys;
    uint64_t count = gatherKeys(keys);
    keys.sort();
    LeveldbUnit unit(*db_);
    auto write = [&](Kind kind, const std::string& key, std::string_view value) {
      unit.putUnread(keyOf(kind, key), value);
      if (unit.changes() == kChunkChanges) unit.write(false);
    };
    // Names, companies, numbers is the order of their kind bytes, so the keys ascend over the
    // whole rebuild and not just within one kind.
    for (const std::string& name : keys.names()) write(kName, name, {});
    for (const std::string& company : keys.companies()) write(kCompany, company, {});
    for (const auto& [number, position] : keys.numbers()) write(kNumber, number, position);
    unit.write(true);
    return count;
  }

 private:
  void get(const std::string& key, std::string& value) {
    checkLeveldb(db_->Get(leveldb::ReadOptions(), key, &value), "get");
  }

  void getRecord(int32_t position) { get(keyOf(kRecord, positionKey(position)), record_); }

  uint64_t gatherKeys(RebuiltKeys& keys) {
    std::unique_ptr<leveldb::Iterator> records(db_->NewIterator(leveldb::ReadOptions()));
    uint64_t count = 0;
    for (records->Seek(std::string(1, kRecord)); records->Valid() && hasKind(records->key(), kRecord);
         records->Next(), ++count) {
      // The value is a view into the iterator, valid only until the Next of this loop.
      keys.add(std::string_view(records->value().data(), records->value().size()),
               positionOf(afterKind(records->key())));
    }
    checkLeveldb(records->status(), "rebuild scan");
    return count;
  }

  // The record and its three key entries; a number already there fails.
  int32_t add(LeveldbUnit& unit, const BenchRecord& r) {
    int32_t position = ++lastPosition_;
    std::string numberEntry = keyOf(kNumber, numberKey(r.number));
    // Asked of the unit, since during bulkAdd the earlier numbers have not been written yet.
    if (unit.find(numberEntry, scratch_)) throw std::runtime_error("leveldb: duplicate number");
    unit.put(keyOf(kRecord, positionKey(position)), encodeRecord(r));
    unit.put(numberEntry, positionKey(position));
    unit.putUnread(keyOf(kName, nameEntry(r.lastName, r.firstName, position)), {});
    unit.putUnread(keyOf(kCompany, companyEntry(r.company, position)), {});
    return r.number;
  }

  std::filesystem::path directory_;
  std::unique_ptr<leveldb::Cache> cache_;
  std::unique_ptr<const leveldb::FilterPolicy> filter_;
  std::unique_ptr<leveldb::DB> db_;  // closed before the cache and filter it uses
  // The last position given out; the first record gets 1.
  int32_t lastPosition_ = 0;
  std::string record_;  // the record last read, as a read copies it out
  // Takes the value found by the duplicate check in add, where only the finding matters.
  std::string scratch_;
};

}  // namespace

std::unique_ptr<Runner> makeLeveldbRunner(const std::filesystem::path& directory) {
  return std::make_unique<LeveldbRunner>(directory);
}

}  // namespace vx::bench
