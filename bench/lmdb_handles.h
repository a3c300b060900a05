// Owners of LMDB's handles: the environment, a transaction, a cursor. Every
// failure throws.
#pragma once

#include <lmdb.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vx::bench {

class LmdbEnvironment {
 public:
  LmdbEnvironment(const std::filesystem::path& directory, std::size_t mapSize, unsigned databases);
  ~LmdbEnvironment();
  LmdbEnvironment(const LmdbEnvironment&) = delete;
  LmdbEnvironment& operator=(const LmdbEnvironment&) = delete;

  MDB_env* get() const { return env_; }
  // MDB_NOSYNC on: commits survive a killed process, not a power loss.
  void setNoSync(bool on);

 private:
  MDB_env* env_ = nullptr;
};

class LmdbTransaction {
 public:
  // flags: 0 to write, MDB_RDONLY to read.
  LmdbTransaction(LmdbEnvironment& env, unsigned flags);
  ~LmdbTransaction();  // aborts unless committed
  LmdbTransaction(const LmdbTransaction&) = delete;
  LmdbTransaction& operator=(const LmdbTransaction&) = delete;

  MDB_txn* get() const { return txn_; }
  MDB_dbi openDatabase(const char* name);  // made when missing
  void put(MDB_dbi db, std::string_view key, std::string_view value, unsigned flags = 0);
  std::string_view find(MDB_dbi db, std::string_view key);  // throws when missing
  void erase(MDB_dbi db, std::string_view key);
  std::size_t entries(MDB_dbi db);
  void commit();

 private:
  MDB_txn* txn_ = nullptr;
};

// Closed by its destructor, so in a write transaction it must go first.
class LmdbCursor {
 public:
  LmdbCursor(LmdbTransaction& txn, MDB_dbi db);
  ~LmdbCursor();
  LmdbCursor(const LmdbCursor&) = delete;
  LmdbCursor& operator=(const LmdbCursor&) = delete;

  bool seek(std::string_view key);  // to the first entry not less than key
  bool first();
  bool next();
  std::string_view key() const { return {static_cast<const char*>(key_.mv_data), key_.mv_size}; }
  std::string_view value() const { return {static_cast<const char*>(value_.mv_data), value_.mv_size}; }

 private:
  bool move(MDB_cursor_op op);

  MDB_cursor* cursor_ = nullptr;
  MDB_val key_{}, value_{};
};

}  // namespace vx::bench
