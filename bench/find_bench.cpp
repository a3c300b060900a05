// vexlor-find-bench: the find across fields of a list on 100,000 business
// contacts with a phone each and an E-mail address for every tenth, against
// SQLite doing LIKE '%text%' over the same columns with a phone join, in the
// same run on the same records; and `vexlor-data find` over the same files
// against `grep -i` over their CSV dumps, both as processes.
#include <sqlite3.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ours_runner.h"
#include "bench/workload.h"
#include "browse/record_find.h"
#include "data/data_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vx::bench::BenchRecord;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The file calls leave their outcome in a shared error code. This turns a set code into an
// exception naming the step, which main catches to end the run with status 1.
void check(const char* what) {
  if (vx::isam::errorCode() != vx::isam::kNoError) {
    throw std::runtime_error(std::string(what) + ": " + vx::isam::errorText());
  }
}

// Every contact's phone: a local number of its own behind one of 800 area codes.
std::string phoneOf(int32_t number) {
  char text[20];
  // Number 12345 gives (545)101-2345. The last seven digits alone tell the contacts apart, as they
  // hold number / 10000 and number % 10000; the area code repeats after 800 contacts.
  std::snprintf(text, sizeof text, "(%03d)%03d-%04d", 200 + number % 800, 100 + number / 10000, number % 10000);
  return text;
}
bool hasMail(int32_t number) { return number % 10 == 0; }
// The number keeps the addresses apart, while contacts of one city share a domain.
std::string mailOf(const BenchRecord& r) { return "c" + std::to_string(r.number) + "@" + r.city + ".example"; }

void addAttached(const std::vector<BenchRecord>& records) {
  // A braced list in a range-for needs a single element type, hence the cast of &OLS to the base
  // pointer.
  for (vx::isam::KeyedFile* file : {&PHONES, static_cast<vx::isam::KeyedFile*>(&OLS)}) {
    file->create();
    file->open();
    check("open");
    file->setSync(false);
  }
  // One transaction covers both files; the contacts themselves were added before by bulkAdd.
  vx::isam::beginTransaction(2, {&PHONES, &OLS});
  for (const BenchRecord& r : records) {
    PHONES.clearBuffer();
    PHO.BUSCONTROLNUMBER = r.number;
    PHO.PHONETYPE = "Work";
    PHO.LOCATION = "I";
    PHO.INTLPHONE = phoneOf(r.number);
    PHONES.add();
    check("add phone");
    // The phone is already added here, so a contact without mail gets its PHONES record and no OLS
    // record.
    if (!hasMail(r.number)) continue;
    OLS.clearBuffer();
    OLS.BUSOLSNUMBER = r.number;
    OLS.SERVICENAME = "E-mail";
    OLS.USERID = mailOf(r);
    OLS.add();
    check("add service");
  }
  vx::isam::commit();
  check("commit");
}

// ---- SQLite ------------------------------------------------------------------------

class Sqlite {
 public:
  // Makes the tables without their indexes, which load adds once the rows are in.
  explicit Sqlite(const fs::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
    // A negative cache_size counts KiB, so this allows 1 GiB of pages.
    exec("PRAGMA cache_size=-1048576;");
    // NOCASE on the two name columns makes comparison, ordering and the name index ignore ASCII
    // case. The id is the rowid: inserting NULL numbers the rows 1, 2, 3 in load order, and
    // findAfter relies on these ids matching the record positions of BUSINESS.
    exec("CREATE TABLE business (id INTEGER PRIMARY KEY, firstname TEXT COLLATE NOCASE, lastname TEXT COLLATE NOCASE,"
         " company TEXT, address1 TEXT, address2 TEXT, city TEXT, state TEXT, zipcode TEXT, country TEXT,"
         " businessnumber INTEGER, notes TEXT);"
         "CREATE TABLE phones (business INTEGER, number TEXT);"
         "CREATE TABLE ols (business INTEGER, service TEXT, userid TEXT);");
  }
  ~Sqlite() { sqlite3_close(db_); }

  // Loads the rows in one transaction through three reused statements. The records must come in
  // the order in which BUSINESS got them, since the ids follow from it.
  void load(const std::vector<BenchRecord>& records) {
    exec("BEGIN");
    sqlite3_stmt* add = prepare("INSERT INTO business VALUES (NULL,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* phone = prepare("INSERT INTO phones VALUES (?,?)");
    sqlite3_stmt* service = prepare("INSERT INTO ols VALUES (?,'E-mail',?)");
    for (const BenchRecord& r : records) {
      const std::string* texts[] = {&r.firstName, &r.lastName, &r.company, &r.address1, &r.address2,
                                    &r.city,      &r.state,    &r.zipCode, &r.country};
      // Parameters count from 1: the nine texts fill 1 to 9, the number 10 and the notes 11.
      for (int i = 0; i < 9; ++i) sqlite3_bind_text(add, i + 1, texts[i]->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, 10, r.number);
      sqlite3_bind_text(add, 11, r.notes.c_str(), -1, SQLITE_TRANSIENT);
      step(add);
      sqlite3_bind_int(phone, 1, r.number);
      // SQLITE_TRANSIENT makes SQLite copy the text at once; the string phoneOf returns is gone at
      // the end of this statement, before step runs.
      sqlite3_bind_text(phone, 2, phoneOf(r.number).c_str(), -1, SQLITE_TRANSIENT);
      step(phone);
      if (!hasMail(r.number)) continue;
      sqlite3_bind_int(service, 1, r.number);
      sqlite3_bind_text(service, 2, mailOf(r).c_str(), -1, SQLITE_TRANSIENT);
      step(service);
    }
    for (sqlite3_stmt* s : {add, phone, service}) sqlite3_finalize(s);
    exec("COMMIT");
    // Building the indexes after the rows spares updating them at each insert. The ones on phones
    // and ols serve the joins of findAfter, and ANALYZE gives the query planner its statistics.
    exec("CREATE INDEX businessnamekey ON business (lastname, firstname);"
         "CREATE INDEX phonekey ON phones (business); CREATE INDEX olskey ON ols (business);"
         "ANALYZE;");
  }

  // The number of the first record holding the text in name order after the
  // one named (lastname, firstname, id), round to the first; 0 when none.
  int32_t findAfter(const std::string& text, const std::string& last, const std::string& first, int64_t id) {
    // The column "after" is 1 for rows behind the starting one and 0 for the rest. Sorting it
    // downwards makes the search wrap: starting at B with matches A and C, C comes first; with A
    // alone, A is still returned. The starting row has 0, so it is found only when no later row
    // matches and none precedes it.
    static const char* kQuery =
        "SELECT DISTINCT b.businessnumber, b.lastname, b.firstname, b.id,"
        " (b.lastname, b.firstname, b.id) > (?2, ?3, ?4) AS after"
        " FROM business b LEFT JOIN phones p ON p.business = b.businessnumber"
        " LEFT JOIN ols o ON o.business = b.businessnumber"
        " WHERE b.firstname LIKE ?1 OR b.lastname LIKE ?1 OR b.company LIKE ?1 OR b.address1 LIKE ?1"
        " OR b.address2 LIKE ?1 OR b.city LIKE ?1 OR b.state LIKE ?1 OR b.zipcode LIKE ?1 OR b.country LIKE ?1"
        " OR b.notes LIKE ?1 OR p.number LIKE ?1 OR o.userid LIKE ?1"
        " ORDER BY after DESC, b.lastname, b.firstname, b.id LIMIT 1";
    sqlite3_stmt* query = prepare(kQuery);
    // With % at both ends LIKE matches the text anywhere in a column, by default without regard to
    // ASCII case. The leading % also rules out narrowing the search by an index on the column.
    const std::string pattern = "%" + text + "%";
    sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, last.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 3, first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(query, 4, id);
    // Without a row the result is 0, which is also what oursFindFromTop returns when it finds
    // nothing, so main can compare the two directly.
    int32_t found = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : 0;
    sqlite3_finalize(query);
    return found;
  }

 private:
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message belongs to SQLite's allocator, so it is copied and then released before the
      // throw.
      std::string message = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error("sqlite: " + message);
    }
  }
  // The caller owns the statement and has to finalize it.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    return statement;
  }
  // For statements that yield no rows. The reset makes the statement ready for the next bindings
  // and run.
  void step(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    sqlite3_reset(statement);
  }
  sqlite3* db_ = nullptr;
};

// ---- the finds ---------------------------------------------------------------------

// What each side looks for: a last name found a few times, a phone number
// found once (whole, so that our finding it by its digits too finds no
// other), an address's domain, and a text no record holds.
std::vector<std::string> findTexts(const std::vector<BenchRecord>& records) {
  // The samples lie apart: of 100000 records, index 33333 gives the last name, 50000 the phone,
  // and the search for a mail address starts at 40000. That search moves on to the next record
  // with mail but stops at the last record. The list must not be empty.
  const BenchRecord& some = records[records.size() / 3];
  std::size_t withMail = records.size() / 5 * 2;
  while (withMail + 1 < records.size() && !hasMail(records[withMail].number)) ++withMail;
  return {some.lastName, phoneOf(records[records.size() / 2].number), records[withMail].city + ".example", "qqqzzz"};
}

// Ours, from the record first in name order: the number of the record found.
int32_t oursFindFromTop(const std::string& text) {
  // Going back to the first record before each find gives each run the same start, the one that
  // SQLite gets as its Top. The record found is then read from the shared buffer BUS.
  const DataFile& business = *FindDataFile("BUSINESS");
  vx::isam::set(BUS.BUSINESSNAMEKEY);
  BUSINESS.next();
  check("first record");
  if (!vx::browse::findInList(business, BUS.BUSINESSNAMEKEY, text, vx::browse::FindDirection::kForward)) return 0;
  return BUS.BUSINESSNUMBER;
}

// The place in name order from which SQLite searches: the name and, among equal names, the
// position.
struct Top {
  std::string last, first;
  int64_t id;
};

// Seconds of the best of `runs` runs of the shell command.
double bestOf(int runs, const std::string& command) {
  // Starts above any real time, so the first run replaces it. The times come from msSince and so
  // are milliseconds.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    // Only a shell that cannot be started counts as a failure. The exit status is not looked at,
    // since grep ends with 1 when a text such as qqqzzz matches nothing.
    if (std::system(command.c_str()) == -1) throw std::runtime_error("cannot run " + command);
    best = std::min(best, msSince(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Finds records across their fields, against SQLite and grep.", "vexlor-find-bench"};
  std::string base;
  int records = 100000;
  int runs = 3;
  std::string dataTool = (fs::path(argv[0]).parent_path() / "vexlor-data").string();
  app.add_option("--dir", base, "Make the fresh directory under DIR (default: the system temporary directory)");
  app.add_option("--records", records, "Business contacts")->check(CLI::PositiveNumber);
  app.add_option("--runs", runs, "Runs of each find; the best counts")->check(CLI::PositiveNumber);
  app.add_option("--data-tool", dataTool, "The vexlor-data to run (default: beside this program)");
  bool keep = false;
  app.add_flag("--keep", keep, "Leave the directory behind");
  CLI11_PARSE(app, argc, argv);
  // Made absolute before the runner is made, so that a later change of the current directory
  // cannot alter which program is run.
  dataTool = fs::absolute(dataTool).string();

  // The process id gives each run a directory of its own.
  const fs::path root = fs::absolute(base.empty() ? fs::temp_directory_path() : fs::path(base)) /
                        ("vexlor-find-bench-" + std::to_string(getpid()));
  int status = 0;
  try {
    vx::bench::Counts counts{records, 1, 1, 1, 13, 1, 1};
    const vx::bench::Workload work = vx::bench::makeWorkload(counts, 7);
    auto ours = vx::bench::makeOursRunner(root / "ours");  // BUSINESS open in that directory
    // The order matters: contacts first, then their phones and services, then the same vector into
    // SQLite, so that both sides hold the same records in the same sequence.
    ours->bulkAdd(work.bulk);
    addAttached(work.bulk);
    Sqlite sqlite(root / "peer.db");
    sqlite.load(work.bulk);

    vx::isam::set(BUS.BUSINESSNAMEKEY);
    BUSINESS.next();
    // Copied out because the finds overwrite the record buffer.
    const Top top{std::string(BUS.LASTNAME.clipped()), std::string(BUS.FIRSTNAME.clipped()), BUSINESS.pointer()};

    double oursMs = 0, peerMs = 0;
    for (const std::string& text : findTexts(work.bulk)) {
      double bestOurs = 1e300, bestPeer = 1e300;
      int32_t oursFound = 0, peerFound = 0;
      for (int run = 0; run < runs; ++run) {
        // Our time includes going back to the first record; SQLite gets that place as parameters.
        Clock::time_point start = Clock::now();
        oursFound = oursFindFromTop(text);
        bestOurs = std::min(bestOurs, msSince(start));
        start = Clock::now();
        peerFound = sqlite.findAfter(text, top.last, top.first, top.id);
        bestPeer = std::min(bestPeer, msSince(start));
      }
      // The times are comparable only if both sides found the same record, so a difference ends
      // the run.
      if (oursFound != peerFound) {
        throw std::runtime_error("\"" + text + "\": ours found " + std::to_string(oursFound) + ", sqlite " +
                                 std::to_string(peerFound));
      }
      std::printf("  find \"%s\": record %d; ours %.1f ms, sqlite %.1f ms\n", text.c_str(), oursFound, bestOurs,
                  bestPeer);
      oursMs += bestOurs;
      peerMs += bestPeer;
    }
    // The printed times are means over the texts. The ratio comes from the sums, and below 1 ours
    // is the faster.
    const double n = static_cast<double>(findTexts(work.bulk).size());
    std::printf("find across fields %d: ours %.1f ms, sqlite %.1f ms, ratio %.2f\n", records, oursMs / n,
                peerMs / n, oursMs / peerMs);

    // The command beside the CSV dumps of the same files.
    for (vx::isam::KeyedFile* file : {&BUSINESS, &PHONES, static_cast<vx::isam::KeyedFile*>(&OLS)}) file->close();
    const std::string dir = (root / "ours").string();
    for (const char* file : {"BUSINESS", "PHONES", "OLS"}) {
      // The single quotes keep paths with blanks whole in the shell. The CSV files land in root,
      // where the grep below looks for them.
      const std::string dump = "'" + dataTool + "' -C '" + dir + "' dump " + file + " > '" +
                               (root / file).string() + ".csv'";
      // Unlike in bestOf the exit status counts here: a failed dump would leave grep with too
      // little to read.
      if (std::system(dump.c_str()) != 0) throw std::runtime_error("the dump of " + std::string(file) + " failed");
    }
    double toolMs = 0, grepMs = 0;
    for (const std::string& text : findTexts(work.bulk)) {
      toolMs += bestOf(runs, "'" + dataTool + "' -C '" + dir + "' find '" + text + "' > /dev/null");
      // -F takes the brackets and dots of the texts literally, and -- ends the options. Both
      // commands are timed with the start of their shell and process.
      grepMs += bestOf(runs, "cd '" + root.string() + "' && grep -i -F -- '" + text +
                                 "' BUSINESS.csv PHONES.csv OLS.csv > /dev/null");
    }
    std::printf("vexlor-data find %d: ours %.1f ms, grep -i %.1f ms, ratio %.2f\n", records, toolMs / n, grepMs / n,
                toolMs / grepMs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlor-find-bench: %s\n", error.what());
    status = 1;
  }
  // Reached after a failure too. The runner and the database went out of scope with the try block,
  // and stepping out of root keeps the process from standing in a directory about to be removed.
  std::filesystem::current_path(root.parent_path());
  if (keep) {
    std::printf("kept %s\n", root.c_str());
  } else {
    std::filesystem::remove_all(root);
  }
  return status;
}
