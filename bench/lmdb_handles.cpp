/*
 * Turns LMDB's return codes into exceptions and ties its handles to object lifetimes. A
 * transaction begins on an open environment, and databases and cursors are reached through that
 * transaction. Keys and values pass as views, with no copy made here.
 */
#include "bench/lmdb_handles.h"

#include <stdexcept>
#include <string>

namespace vx::bench {
namespace {

void check(int rc, const char* what) {
  if (rc != MDB_SUCCESS) throw std::runtime_error(std::string("lmdb: ") + what + ": " + mdb_strerror(rc));
}

// MDB_val has no const form, hence the cast; LMDB does not write through the keys and values
// handed in.
MDB_val view(std::string_view bytes) { return {bytes.size(), const_cast<char*>(bytes.data())}; }

}  // namespace

LmdbEnvironment::LmdbEnvironment(const std::filesystem::path& directory, std::size_t mapSize, unsigned databases) {
  check(mdb_env_create(&env_), "create environment");
  check(mdb_env_set_mapsize(env_, mapSize), "set map size");
  // The limit on named databases can only be set before the environment is opened.
  check(mdb_env_set_maxdbs(env_, databases), "set databases");
  check(mdb_env_open(env_, directory.c_str(), 0, 0644), "open environment");
}

LmdbEnvironment::~LmdbEnvironment() { mdb_env_close(env_); }

void LmdbEnvironment::setNoSync(bool on) { check(mdb_env_set_flags(env_, MDB_NOSYNC, on ? 1 : 0), "set flags"); }

LmdbTransaction::LmdbTransaction(LmdbEnvironment& env, unsigned flags) {
  check(mdb_txn_begin(env.get(), nullptr, flags, &txn_), "begin");
}

LmdbTransaction::~LmdbTransaction() {
  if (txn_ != nullptr) mdb_txn_abort(txn_);
}

MDB_dbi LmdbTransaction::openDatabase(const char* name) {
  MDB_dbi db;
  check(mdb_dbi_open(txn_, name, MDB_CREATE, &db), "open database");
  return db;
}

void LmdbTransaction::put(MDB_dbi db, std::string_view key, std::string_view value, unsigned flags) {
  MDB_val k = view(key), v = view(value);
  check(mdb_put(txn_, db, &k, &v, flags), "put");
}

// The view points into LMDB's own memory and holds until the next write in this transaction or its
// end; copy what must live longer.
std::string_view LmdbTransaction::find(MDB_dbi db, std::string_view key) {
  MDB_val k = view(key), v;
  check(mdb_get(txn_, db, &k, &v), "get");
  return {static_cast<const char*>(v.mv_data), v.mv_size};
}

void LmdbTransaction::erase(MDB_dbi db, std::string_view key) {
  MDB_val k = view(key);
  check(mdb_del(txn_, db, &k, nullptr), "delete");
}

std::size_t LmdbTransaction::entries(MDB_dbi db) {
  MDB_stat stat;
  check(mdb_stat(txn_, db, &stat), "stat");
  return stat.ms_entries;
}

void LmdbTransaction::commit() {
  int rc = mdb_txn_commit(txn_);
  // Cleared before the check, or its throw would leave the destructor aborting a freed
  // transaction.
  txn_ = nullptr;  // gone whether or not the commit worked
  check(rc, "commit");
}

LmdbCursor::LmdbCursor(LmdbTransaction& txn, MDB_dbi db) { check(mdb_cursor_open(txn.get(), db, &cursor_), "cursor"); }

LmdbCursor::~LmdbCursor() { mdb_cursor_close(cursor_); }

bool LmdbCursor::seek(std::string_view key) {
  // On success LMDB overwrites key_ with the key it found, which may be greater than the one
  // sought.
  key_ = view(key);
  return move(MDB_SET_RANGE);
}

bool LmdbCursor::first() { return move(MDB_FIRST); }

bool LmdbCursor::next() { return move(MDB_NEXT); }

bool LmdbCursor::move(MDB_cursor_op op) {
  int rc = mdb_cursor_get(cursor_, &key_, &value_, op);
  // Running out of entries is an answer, not a failure; key() and value() are not to be read after
  // it.
  if (rc == MDB_NOTFOUND) return false;
  check(rc, "cursor move");
  return true;
}

}  // namespace vx::bench
