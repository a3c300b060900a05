/*
 * Loads the contacts into an indexed SQLite database once, then writes labels or cards from a
 * single ordered query per report. Rows are stepped one at a time and formatted straight into a
 * buffered file, so no result set is held in memory. The output has to equal the application's
 * report byte for byte, which makes every blank, line break and control byte in the formats
 * significant. SQLite failures surface as exceptions carrying its message.
 */
#include "bench/report_sqlite.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vx::bench {
namespace {

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free below, as SQLite owns the text; it may also be null.
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

// Owns one prepared statement and finalizes it on leaving scope. Parameters are numbered from 1 in
// bind, result columns from 0 in text and integer.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int column, const std::string& text) {
    // SQLITE_STATIC makes no copy, so the string must stay alive and unchanged until run has
    // stepped the statement.
    sqlite3_bind_text(statement_, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  void bind(int column, int value) { sqlite3_bind_int(statement_, column, value); }
  void run() {
    if (sqlite3_step(statement_) != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    // Readies the statement for the next run; the bindings survive a reset, so a parameter not
    // bound again keeps its old value.
    sqlite3_reset(statement_);
  }
  bool row() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    return false;
  }
  // The pointer holds only until the next row call. NULL becomes an empty string, as the %s
  // formats need a real one.
  const char* text(int column) {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    return value ? reinterpret_cast<const char*>(value) : "";
  }
  int integer(int column) { return sqlite3_column_int(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// A buffered file the lines go into.
class LineFile {
 public:
  explicit LineFile(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) throw std::runtime_error("cannot write " + path.string());
    // Has to come before the first write to the stream.
    std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
  }
  ~LineFile() { std::fclose(file_); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  template <typename... Args>
  void line(const char* format, Args... args) {
    const int n = std::snprintf(buffer_, sizeof buffer_, format, args...);
    std::fwrite(buffer_, 1, static_cast<size_t>(n), file_);
  }

 private:
  std::FILE* file_;
  char buffer_[512];
};

}  // namespace

SqliteReports::SqliteReports(const std::filesystem::path& path, const std::vector<BenchContact>& contacts) {
  std::filesystem::remove(path);
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
  // The negative cache size counts KiB, so this is 1 GiB. BEGIN comes last, so the inserts share
  // one transaction, ended by the COMMIT below.
  exec(db_, "PRAGMA cache_size=-1048576; PRAGMA synchronous=OFF;"
            "CREATE TABLE business (id INTEGER PRIMARY KEY, businessnumber INTEGER, firstname TEXT, lastname TEXT,"
            " company TEXT, address1 TEXT, address2 TEXT, city TEXT, state TEXT, zipcode TEXT, country TEXT);"
            "CREATE TABLE phones (id INTEGER PRIMARY KEY, business INTEGER, type TEXT, number TEXT);"
            "CREATE UNIQUE INDEX businessnokey ON business (businessnumber);"
            "CREATE INDEX companykey ON business (company);"
            "CREATE INDEX phonekey ON phones (business);"
            "BEGIN");
  {
    Statement add(db_, "INSERT INTO business VALUES (NULL,?,?,?,?,?,?,?,?,?,?)");
    Statement phone(db_, "INSERT INTO phones VALUES (NULL,?,?,?)");
    for (const BenchContact& c : contacts) {
      add.bind(1, c.number);
      const std::string* texts[] = {&c.firstName, &c.lastName, &c.company, &c.address1, &c.address2,
                                    &c.city,      &c.state,    &c.zipCode, &c.country};
      // Parameter 1 is the number, so the first name (i = 0) goes to 2 and the country (i = 8) to
      // 10.
      for (int i = 0; i < 9; ++i) add.bind(i + 2, *texts[i]);
      add.run();
      for (const BenchPhone& p : c.phones) {
        phone.bind(1, c.number);
        phone.bind(2, p.type);
        phone.bind(3, p.number);
        phone.run();
      }
    }
  }
  // ANALYZE runs once the rows are in, so the query planner's statistics describe the full tables.
  exec(db_, "COMMIT; ANALYZE;");
}

// sqlite3_close refuses while a statement is open; each Statement lives in an inner block, so none
// is left by now.
SqliteReports::~SqliteReports() { sqlite3_close(db_); }

double SqliteReports::labelsMs(const std::filesystem::path& output) {
  const auto start = Clock::now();
  {
    // The id breaks ties between contacts of one company, keeping them in the order they were
    // added. The block closes the file before the time is taken, so the last flush counts.
    Statement query(db_,
                    "SELECT firstname, lastname, company, address1, address2, city, state, zipcode, country"
                    " FROM business ORDER BY company, id");
    LineFile out(output);
    while (query.row()) {
      out.line("%s %s\n%s\n%s\n%s\n", query.text(0), query.text(1), query.text(2), query.text(3), query.text(4));
      // An empty second address still gets its line, so a label has six lines whatever its fields
      // hold.
      out.line("%s %s %s\n%s\n", query.text(5), query.text(6), query.text(7), query.text(8));
    }
  }
  return msSince(start);
}

double SqliteReports::cardsMs(const std::filesystem::path& output) {
  const auto start = Clock::now();
  {
    // The join yields a row per phone with the contact's columns repeated; the order keeps a
    // contact's rows together, which the card change below relies on.
    Statement query(db_,
                    "SELECT b.businessnumber, b.firstname, b.lastname, b.company, b.address1, b.address2, b.city,"
                    " b.state, b.zipcode, b.country, p.type, p.number"
                    " FROM business b JOIN phones p ON p.business = b.businessnumber"
                    " ORDER BY b.businessnumber, p.id");
    LineFile out(output);
    // 0 means no card is under way, which works because contacts are numbered from 1.
    int contact = 0;
    std::string address;  // the address lines of the card under way, written after its last phone
    while (query.row()) {
      if (query.integer(0) != contact) {
        if (contact != 0) out.line("%s\f", address.c_str());
        contact = query.integer(0);
        // The literal is split because C is a hex digit and would otherwise be read as part of the
        // \x1b escape.
        out.line("\x1b" "C\x12 %s %s\n %s\n", query.text(1), query.text(2), query.text(3));
        char lines[256];
        const char* address2 = query.text(5);  // a blank line has no blank in it
        // For contact 1 this gives " 2 Main Street", an empty line, " Springfield, IL 62701-1001"
        // and " USA". It is built now because the column pointers do not outlast the row.
        std::snprintf(lines, sizeof lines, " %s\n%s%s\n %s, %s %s\n %s\n", query.text(4), *address2 ? " " : "",
                      address2, query.text(6), query.text(7), query.text(8), query.text(9));
        address = lines;
      }
      out.line(" %-8s %s\n", query.text(10), query.text(11));
    }
    // No later row closes the last card, so it is finished here; with no rows nothing is written.
    if (contact != 0) out.line("%s\f", address.c_str());
  }
  return msSince(start);
}

}  // namespace vx::bench
