// The keyed record file manager as the procedures see it: one KeyedFile per
// declared file, bound to that file's global record buffer (and memo text).
// Every operation leaves an error code, its text and the file's name behind,
// readable through errorCode(), errorText() and errorFile().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::isam {

// ---- Declarations (static data, one per file) -------------------------------

enum class FieldType : uint8_t { String, Long, Decimal, Group };

struct FieldDecl {
  std::string_view name;  // "BUS:LASTNAME"
  FieldType type;
  uint16_t offset;
  uint16_t width;
  // True for a field that names the same bytes as another one (PHO:INTLPHONE over
  // PHO:PHONENUMBER), and for members of a GROUP: clearing and signatures treat
  // the bytes once.
  bool overlay = false;
  // A text field's limit in screen columns, its width being in bytes of
  // UTF-8; 0 for a field of one column a byte.
  uint16_t columns = 0;
};

// The columns a text field may take.
constexpr std::size_t columnsOf(const FieldDecl& field) { return field.columns != 0 ? field.columns : field.width; }

struct KeyDecl {
  std::string_view name;                // "BUS:COMPANYKEY"
  bool unique;
  std::span<const uint16_t> components;  // indexes into FileDecl::fields, most significant first
  bool caseInsensitive = true;
  bool optional = true;                 // all-empty entries are left out
};

struct FileDecl {
  std::string_view name;    // "BUSINESS": names NAME.DAT, NAME.MEM, NAME.K01 ...
  std::string_view prefix;  // "BUS"
  uint16_t recordLength;
  std::span<const FieldDecl> fields;
  std::span<const KeyDecl> keys;
  uint16_t memoLength = 0;  // 0: no memo store
  std::string_view memoName;  // "BUS:NOTES"
  bool reclaim = false;       // reuse the slots of deleted records
  uint16_t memoColumns = 0;   // the memo's limit in columns, its length being in bytes; 0: as many as bytes
  // A set of format 3, whose text is code page 437 a byte a character: read
  // (and its log recovered) by `vexlor-data upgrade`, written by its tests.
  bool formatThree = false;
};

constexpr std::size_t memoColumnsOf(const FileDecl& file) {
  return file.memoColumns != 0 ? file.memoColumns : file.memoLength;
}

// ---- Error codes ---------------------------------------------------------------

enum ErrorCode : int {
  kNoError = 0,
  kFileNotFound = 2,          // "File Not Found"
  kAccessDenied = 5,          // "Access Denied"
  kFileLocked = 32,           // "File Is Already Locked"
  kRecordNotAvailable = 33,   // "Record Not Available"
  kRecordNotFound = 35,       // "Record Not Found"
  kFileNotOpen = 37,          // "File Not Open"
  kDuplicateKey = 40,         // "Creates Duplicate Key"
  kKeyFileMustBeRebuilt = 46, // "Key File Must Be Rebuilt"
  kInvalidRecordDeclaration = 47,  // "Invalid Record Declaration"
  kFileAlreadyOpen = 52,      // "File Already Open"
  // A put or delete found the record changed since this file read it (another
  // station wrote it, or deleted it and the slot now holds another record).
  kRecordChanged = 89,        // "Record Changed By Another Station"
  // Further codes (I/O error, disk full, damaged data file, transaction misuse)
  // are in platform/isam/errors.h; errorTextFor() knows all their texts.
};

std::string_view errorTextFor(int code);

// Access modes: low nibble the access (0 read, 1 write, 2 read/write), high
// nibble the share mode (1 deny all, 2 deny write, 3 deny read, 4 deny none).
// The format version this file manager writes into every data file.
inline constexpr uint32_t kDataFormatVersion = 4;
// Format 3 had the slots, memo store and keys of format 4; its text was code page 437.
inline constexpr uint32_t kCodePageFormatVersion = 3;

constexpr int kReadOnlyDenyNone = 0x40;
constexpr int kReadWriteDenyNone = 0x42;   // writers sharing the files (the program's stations)
constexpr int kReadWriteDenyWrite = 0x22;  // normal use
constexpr int kReadWriteDenyAll = 0x12;    // key rebuild

class Env;
class KeyedFile;

// What verify() found: empty when data, memos and keys agree.
struct VerifyReport {
  std::vector<std::string> problems;
  bool ok() const { return problems.empty(); }
};

// What a salvage rebuild could not read and moved aside into NAME.BAD.
struct SalvageReport {
  std::vector<int32_t> unreadableRecords;  // gone from the file, their slots deleted
  std::vector<int32_t> lostMemos;          // records kept with an empty memo
  std::string setAsideFile;                // "PEOPLE.BAD" when anything was moved there
  bool clean() const { return unreadableRecords.empty() && lostMemos.empty(); }
};

// Which record a file holds, told apart from any record that comes later:
// the data file's id and the record's position. In a file without the
// reclaim attribute a position is never given to another record, so a
// record deleted and another added in its stead (with the same number, say)
// have other identities. (In a file with it a deleted record's position is
// taken again; there the identity names the place, not the record.)
struct RecordIdentity {
  uint64_t file = 0;
  uint32_t position = 0;
  friend bool operator==(const RecordIdentity&, const RecordIdentity&) = default;
};

// A key of a file, addressed by its number (1 = first declared key).
struct Key {
  KeyedFile* file;
  int number;
};

// The names of the files the manager keeps for a declared file: NAME.DAT,
// NAME.MEM (when it has a memo), NAME.K01 ..., and what a key rebuild and a
// salvage make beside them (NAME.K01.$$$ ..., NAME.BAD).
std::vector<std::string> fileNamesOf(const FileDecl& decl);
// The files a directory holds beside those of its declared files: the log.
std::vector<std::string> directoryFileNames();

// Direction for clearBuffer: lowest possible values, blanks and zeros, highest.
enum class Clear { Lowest = -1, Blank = 0, Highest = 1 };

class KeyedFile {
 public:
  // record: the buffer of decl.recordLength bytes; memo: decl.memoLength
  // characters, or nullptr when the file has no memo.
  KeyedFile(const FileDecl& decl, void* record, char* memo);
  ~KeyedFile();
  KeyedFile(const KeyedFile&) = delete;
  KeyedFile& operator=(const KeyedFile&) = delete;

  const FileDecl& decl() const;
  bool isOpen() const;

  // Opening with kReadWriteDenyAll a file whose keys are out of step gives 46
  // and leaves it open, so that build() can repair it; a read-only open gives
  // 46 and leaves it open for reading in record order (key order gives 46);
  // other modes close it.
  // kReadOnlyDenyNone opens for reading beside a writer (tools, other stations);
  // the other combinations of the two nibbles work too (0x42: writers sharing).
  // Locks are on open file descriptions: a fork()ed child must open its own.
  void open(int accessMode = kReadWriteDenyWrite);
  // An empty data file with its keys and memo store. Creators of one file are
  // serialised; a data file already there (another process made it
  // meanwhile) is left as it is and create succeeds, so open again after it.
  void create();
  // Rebuilds every key (and a missing memo store); needs the exclusive open.
  // A record or memo that cannot be read makes it refuse with 92, leaving the
  // file as it was; errorDetail() says how many and which.
  void build();
  // As build(), but unreadable records and memos are first appended to
  // NAME.BAD (see docs/file-formats.md); those records leave the file and
  // those memos become empty. The report lists what was moved.
  SalvageReport salvage();
  void close();
  std::string name() const;  // the declared name (open or not)
  // The format version the header of NAME.DAT (in the current directory)
  // names, open or not; 0 when there is no data file whose header reads.
  // An open refused with 47 for a file of an earlier version than
  // kDataFormatVersion is a set that `vexlor-data upgrade` converts.
  uint32_t storedFormatVersion() const;
  int32_t records();
  int32_t highestPointer();  // positions 1..this may hold records (get() gives 35 for gaps)

  // Checks data, memos and keys against each other; a check that could not
  // run (unreadable block) is listed among the problems too.
  VerifyReport verify();
  // Sync on (default): every commit is durable when it returns. Off: commits
  // survive a killed process but not a power loss (bulk loads, benchmarks).
  void setSync(bool on);

  void set();  // record order: next reads the first record, previous the last
  // Past either end: 33, and the buffer, the current record and the place in
  // the order stay as they were.
  void next();
  void previous();
  void get(int32_t pointer);  // 0: drop the current record, error 35
  void add();
  // put and erase write only over the record as this file last read or wrote
  // it, memo included: when another station has deleted it since they give
  // 35, when it holds anything else kRecordChanged. Nothing is written then
  // and the current record stays, so get(pointer()) reads it as it is now.
  void put();    // no current record: 35
  void erase();  // "delete" the current record; none is current afterwards

  // True when the last next() or previous() found its record damaged (92) and
  // moved past it: the following read goes on after it. False when a read
  // failed without moving (a lock, a damaged key file), or did not fail.
  bool readPastDamage() const;

  // Every live record as stored (page_scan.h reads its fields), in the order
  // of the pages that hold them, read in large runs: for a search through
  // the whole file. The buffer and the current record stay as they are.
  // False when the file could not be read whole that way (not in pages, a
  // transaction's changes not yet committed, another station's commit
  // meanwhile, damage): what each was given is then not the file, and a read
  // record by record tells what is wrong.
  bool scanStored(const std::function<void(int32_t pointer, std::string_view stored)>& each);

  int32_t pointer() const;  // current record's position, 0 when none
  // The random id the data file got when it was made: another file, made
  // anew under the same name, has another. 0 when the file is not open.
  uint64_t fileId() const;
  RecordIdentity identity() const;  // the current record's; {} when none
  std::string position();    // text locating the current record in record order; "" when none
  void reset(std::string_view position);
  // Following reads skip the memo until memoOn(). A put writes the memo only
  // when the current record's memo was read (or written) into the buffer, so a
  // record read with memos off keeps its stored memo.
  void memoOff();
  void memoOn();

  void clearBuffer(Clear how = Clear::Blank);  // record buffer; Blank also clears the memo
  void clearMemo();

  struct Impl;
  Impl* impl() { return impl_.get(); }  // for the key operations and transactions

 private:
  std::unique_ptr<Impl> impl_;
};

// Key-order operations.
void set(Key key);                        // next reads the first entry, previous the last
void setFrom(Key key);                    // at the buffer's key value: next reads the first entry
                                          // not less, previous the last entry not greater
void setAt(Key key, int32_t pointer);     // at exactly (buffer's value, pointer): next reads the
                                          // first entry not less, previous the last not greater
// Type-ahead: reads the first record in key order whose first key component
// starts with `typed`, compared as the key compares it (a text key in the
// directory's collation at secondary strength: letter case does not count,
// accents do; a number's first component starts with the digits
// of its decimal form). False, with 33, when no record does: then the buffer
// is as it was and nothing is current.
bool readFirstStartingWith(Key key, std::string_view typed);
// The record in the buffer has an entry in the key: an optional key leaves out
// a record whose components are all empty.
bool inKey(Key key);
bool duplicate(Key key);                  // another record holds the buffer's value (unique key)
bool exists(Key key);                     // some record, the current one too, holds the buffer's value
// The very record `id` names is still in the file, and holds the buffer's
// value in the key (not just some record with that value).
bool holds(Key key, const RecordIdentity& id);
std::string position(Key key);            // current record's key position; "" when none
void reset(Key key, std::string_view position);

// How long an operation waits for a lock that another process holds before it
// gives up with 32. While it waits, observer (when given) is asked about every
// 20 ms; returning false ends the wait at once (the program: Esc was pressed).
constexpr std::chrono::milliseconds kDefaultLockWait{3000};
void setLockWait(std::chrono::milliseconds limit, bool (*observer)() = nullptr);

// Reads that follow one another closely (a report's record loop) may share
// their lock: within a burst a file's read lock, and the check that its
// files are up to date, serve its reads for a few milliseconds before they
// are taken again, so another station's write waits no longer than that.
// The end of the burst lets every lock go; never keep one open while
// waiting for the user.
class ReadBurst {
 public:
  ReadBurst();
  ~ReadBurst();
  ReadBurst(const ReadBurst&) = delete;
  ReadBurst& operator=(const ReadBurst&) = delete;
};

// Transactions over several files. The first argument is kept for the callers'
// sake and has no effect. A lock held by another process is waited for within
// the lock wait, then 32. The files must lie in one directory (else Transaction Error).
// Rollback without a transaction is harmless. The changes stay in
// memory until commit, so a transaction is meant for a bounded amount of work.
void beginTransaction(int tries, std::initializer_list<KeyedFile*> files);
void commit();
void rollback();

// After every operation.
int errorCode();
std::string errorText();
std::string errorFile();  // "" when the last error names no file
// What the last error was about, with the files named relative to their
// directory ("PEOPLE.DAT: checksum of record 85"); "" when there is nothing more.
std::string errorDetail();
// The last error was an open refused for want of write access to the file
// (not another program's share mode): it may still be opened for reading.
bool lackedWriteAccess();
// The last error was the directory's log refusing the files (92): its
// commits cannot be written into them, or it is not theirs. Nothing was
// written; `vexlor-data recover` brings the directory back.
bool logRefusedTheFiles();
// Leaves the error of one of the program's other files (a text file it could
// not open) as the last error, for the same reports to show.
void reportError(int code, std::string_view file);

// The file system behind every file (tests install a fault-injecting one).
void setEnv(Env* env);  // nullptr: the real file system
Env* currentEnv();

}  // namespace vx::isam
