/*
 * Gathers changes in a batch and keeps those that may be read back in written_ too, so that find
 * asks the unit first and the database second. A failed status becomes an exception, except that
 * find answers false for a missing key.
 */
#include "bench/leveldb_unit.h"

#include <stdexcept>

namespace vx::bench {

void checkLeveldb(const leveldb::Status& status, const char* what) {
  if (!status.ok()) throw std::runtime_error(std::string("leveldb: ") + what + ": " + status.ToString());
}

bool LeveldbUnit::find(const std::string& key, std::string& value) {
  if (auto written = written_.find(key); written != written_.end()) {
    // An erased key must stop here; the database still holds the old value until the batch is
    // written.
    if (!written->second) return false;
    value = *written->second;
    return true;
  }
  leveldb::Status status = db_.Get(leveldb::ReadOptions(), key, &value);
  if (status.IsNotFound()) return false;
  checkLeveldb(status, "get");
  return true;
}

void LeveldbUnit::put(const std::string& key, std::string_view value) {
  putUnread(key, value);
  written_[key] = std::string(value);
}

void LeveldbUnit::putUnread(const std::string& key, std::string_view value) {
  batch_.Put(key, leveldb::Slice(value.data(), value.size()));
  ++changes_;
}

void LeveldbUnit::erase(const std::string& key) {
  batch_.Delete(key);
  written_[key] = std::nullopt;
  ++changes_;
}

void LeveldbUnit::write(bool sync) {
  leveldb::WriteOptions options;
  options.sync = sync;
  // A failed write throws before the clearing below, so the unit still holds its changes.
  checkLeveldb(db_.Write(options, &batch_), "write");
  batch_.Clear();
  written_.clear();
  changes_ = 0;
}

}  // namespace vx::bench
