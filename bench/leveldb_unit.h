// One unit of work on LevelDB: a write batch applied at once, and what the
// unit has written so far, since reads of the database do not see a batch
// before it is written.
#pragma once

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx::bench {

// Throws unless the status is ok.
void checkLeveldb(const leveldb::Status& status, const char* what);

class LeveldbUnit {
 public:
  explicit LeveldbUnit(leveldb::DB& db) : db_(db) {}

  // The value under key as the unit sees it; false when there is none.
  bool find(const std::string& key, std::string& value);
  void put(const std::string& key, std::string_view value);
  // For entries no read within the unit asks for (the name and company
  // entries, which only scans and pages read, after the unit).
  void putUnread(const std::string& key, std::string_view value);
  void erase(const std::string& key);
  std::size_t changes() const { return changes_; }
  // Applies the batch (synced or not) and starts an empty one.
  void write(bool sync);

 private:
  leveldb::DB& db_;
  leveldb::WriteBatch batch_;
  std::unordered_map<std::string, std::optional<std::string>> written_;  // nullopt: erased
  std::size_t changes_ = 0;
};

}  // namespace vx::bench
