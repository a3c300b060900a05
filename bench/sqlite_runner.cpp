/*
 * Runs the benchmark's tasks on SQLite, over one business table. The adds, reads and renames each
 * prepare a Statement, bind and step it, and fold the business numbers in the order met, so that
 * results can be compared between runners. The constructor creates the table without keys: bulkAdd
 * creates them before it inserts, while loadWithoutKeys leaves them to rebuildKeys, so one runner
 * goes one way or the other. fileSizes closes the database and has to come last.
 */
#include "bench/sqlite_runner.h"

#include <sqlite3.h>

#include <stdexcept>

namespace vx::bench {
namespace {

// The columns are those of BUSINESS; text columns compare without regard to
// case, like our keys, and the name index ends in the row id like ours ends
// in the record position (SQLite ends every index entry in the row id).
constexpr const char* kSchema =
    "CREATE TABLE business ("
    " id INTEGER PRIMARY KEY,"
    " firstname TEXT COLLATE NOCASE, lastname TEXT COLLATE NOCASE, company TEXT COLLATE NOCASE,"
    " address1 TEXT, address2 TEXT, city TEXT, state TEXT, zipcode TEXT, country TEXT,"
    " businessnumber INTEGER, notes TEXT);";
// None of these says IF NOT EXISTS, so running them twice on one database throws. The unique key
// makes a repeated business number fail its insert.
constexpr const char* kIndexes =
    "CREATE UNIQUE INDEX businessnokey ON business (businessnumber);"
    "CREATE INDEX businessnamekey ON business (lastname, firstname);"
    "CREATE INDEX companykey ON business (company);";
// The order matters: businessnumber is eleventh, so reads find it at column 10, counted from 0,
// and inserts bind it as ?11, counted from 1.
constexpr const char* kColumns =
    "id, firstname, lastname, company, address1, address2, city, state, zipcode, country, businessnumber";

// Owns one prepared statement and finalizes it on destruction. The runner keeps these as locals,
// because sqlite3_close refuses a connection with statements still open.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db) + " in " + sql);
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the value must live
  // unchanged until reset() drops the binding.
  Statement& text(int index, const std::string& value) {
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& integer(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  // Steps once: true while a row is there.
  bool step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    return false;
  }
  int64_t column(int index) { return sqlite3_column_int64(statement_, index); }
  const unsigned char* textColumn(int index) { return sqlite3_column_text(statement_, index); }
  // Needed before the next round of binding: SQLite refuses to bind to a statement that has been
  // stepped and not reset. Clearing also drops the borrowed text pointers.
  void reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteRunner : public Runner {
 public:
  SqliteRunner(const std::filesystem::path& directory, SqliteJournal journal)
      : directory_(directory), journal_(journal) {
    std::filesystem::create_directories(directory);
    std::filesystem::path path = directory / "business.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
    exec(journal == SqliteJournal::Wal ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;");
    // Room for the whole database, as our block caches have room for our files.
    exec("PRAGMA cache_size=-1048576;");
    // Throws if business.db already holds this table, so the directory must not carry a database
    // from an earlier run.
    exec(kSchema);
  }
  ~SqliteRunner() override { sqlite3_close(db_); }

  // With the keys in place first, the load pays for maintaining all three indexes on every insert.
  uint64_t bulkAdd(const std::vector<BenchRecord>& records) override {
    exec(kIndexes);
    return insertAll(records);
  }

  uint64_t durableAdds(const std::vector<BenchRecord>& records) override {
    // EXTRA also syncs the directory once the rollback journal is gone; in WAL
    // mode FULL syncs the log at every commit, which makes it durable.
    exec(journal_ == SqliteJournal::Wal ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=EXTRA;");
    // No BEGIN here: each insert commits by itself, so 2000 records mean 2000 synced commits.
    return insertEach(records);
  }

  uint64_t lookups(const std::vector<int32_t>& numbers) override {
    Statement find(db_, std::string("SELECT ") + kColumns + ", notes FROM business WHERE businessnumber = ?1");
    uint64_t fold = kFoldStart;
    for (int32_t number : numbers) {
      find.integer(1, number);
      if (!find.step()) throw std::runtime_error("sqlite: lookup found nothing");
      fold = foldNumber(fold, static_cast<int32_t>(find.column(10)));
      find.reset();
    }
    return fold;
  }

  uint64_t scanByName() override {
    Statement scan(db_, std::string("SELECT ") + kColumns + ", notes FROM business ORDER BY lastname, firstname, id");
    uint64_t fold = kFoldStart;
    while (scan.step()) fold = foldNumber(fold, static_cast<int32_t>(scan.column(10)));
    return fold;
  }

  uint64_t pages(const std::vector<BenchRecord>& starts, int rows) override {
    // The pair compares last names first and first names only on a tie: from Smith, John a page
    // can take Smith, Mary and Snow, Adam but not Smith, Ann.
    Statement page(db_, std::string("SELECT ") + kColumns +
                            " FROM business WHERE (lastname, firstname) >= (?1, ?2)"
                            " ORDER BY lastname, firstname, id LIMIT ?3");
    uint64_t fold = kFoldStart;
    for (const BenchRecord& start : starts) {
      page.text(1, start.lastName).text(2, start.firstName).integer(3, rows);
      while (page.step()) fold = foldNumber(fold, static_cast<int32_t>(page.column(10)));
      page.reset();
    }
    return fold;
  }

  uint64_t renames(const std::vector<Rename>& renames) override {
    exec("PRAGMA synchronous=OFF;");
    exec("BEGIN;");
    Statement update(db_, "UPDATE business SET lastname = ?1 WHERE id = ?2 RETURNING businessnumber");
    uint64_t fold = kFoldStart;
    for (const Rename& rename : renames) {
      update.text(1, rename.lastName).integer(2, rename.position);
      if (!update.step()) throw std::runtime_error("sqlite: update found nothing");
      fold = foldNumber(fold, static_cast<int32_t>(update.column(0)));
      // RETURNING gives the changed row first; stepping on until done finishes the statement
      // before its reset.
      while (update.step()) {
      }
      update.reset();
    }
    exec("COMMIT;");
    return fold;
  }

  FileSizes fileSizes() override {
    // Closing lets SQLite fold a write-ahead log back into the database before the sizes are
    // taken; the null pointer keeps the destructor from closing twice.
    sqlite3_close(db_);
    db_ = nullptr;
    return filesIn(directory_);
  }

  void loadWithoutKeys(const std::vector<BenchRecord>& records) override { insertAll(records); }

  uint64_t rebuildKeys() override {
    exec("PRAGMA synchronous=FULL;");
    exec("BEGIN;");
    exec(kIndexes);
    exec("COMMIT;");
    Statement count(db_, "SELECT count(*) FROM business");
    count.step();
    return static_cast<uint64_t>(count.column(0));
  }

 private:
  void exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message != nullptr ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error("sqlite: " + text);
    }
  }

  static std::string insertSql() {
    return std::string("INSERT INTO business (") + kColumns + ", notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
  }

  void insertOne(Statement& insert, const BenchRecord& r) {
    // Ids run on from 1 across calls, which is what Rename positions rely on: after 100000 bulk
    // records the first durable one gets 100001.
    insert.integer(1, ++lastId_)
        .text(2, r.firstName).text(3, r.lastName).text(4, r.company).text(5, r.address1)
        .text(6, r.address2).text(7, r.city).text(8, r.state).text(9, r.zipCode).text(10, r.country)
        .integer(11, r.number).text(12, r.notes);
    insert.step();
    insert.reset();
  }

  // Bulk work: one transaction, synchronous off.
  uint64_t insertAll(const std::vector<BenchRecord>& records) {
    // Set before BEGIN, since SQLite rejects a change of this setting inside a transaction. It
    // stays in force on the connection, so durableAdds and rebuildKeys set their own level.
    exec("PRAGMA synchronous=OFF;");
    exec("BEGIN;");
    uint64_t fold = insertEach(records);
    exec("COMMIT;");
    return fold;
  }

  // Each record by one prepared insert, in order; the fold of their numbers.
  uint64_t insertEach(const std::vector<BenchRecord>& records) {
    Statement insert(db_, insertSql());
    uint64_t fold = kFoldStart;
    for (const BenchRecord& r : records) {
      insertOne(insert, r);
      fold = foldNumber(fold, r.number);
    }
    return fold;
  }

  std::filesystem::path directory_;
  SqliteJournal journal_;
  sqlite3* db_ = nullptr;
  int64_t lastId_ = 0;
};

}  // namespace

std::unique_ptr<Runner> makeSqliteRunner(const std::filesystem::path& directory, SqliteJournal journal) {
  return std::make_unique<SqliteRunner>(directory, journal);
}

}  // namespace vx::bench
