// The contract façade: cursors, the record and memo buffers, error state and
// transactions over the Table engine.
#include "platform/isam/keyed_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/isam/env.h"
#include "platform/isam/errors.h"
#include "platform/isam/log_standing.h"
#include "platform/isam/table.h"

namespace vx::isam {

struct KeyedFile::Impl {
  Impl(const FileDecl& d, void* r, char* m) : decl(d), record(static_cast<uint8_t*>(r)), memo(m) {}

  const FileDecl& decl;
  uint8_t* record;
  char* memo;
  std::unique_ptr<Table> table;

  int order = 0;  // 0: record order, else the key number
  bool pending = true;  // a set point waits for the first next/previous
  std::vector<uint8_t> low{0, 0, 0, 0};
  std::vector<uint8_t> high{0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<uint8_t> place;  // the entry last read, in the current order
  // A place taken by a get or a write is encoded only when a step needs it:
  // it is the entry of placeRecord at placePointer in order placeOrder.
  bool placeDeferred = false;
  int placeOrder = 0;
  uint32_t placePointer = 0;
  std::vector<uint8_t> placeRecord;
  // Used only while cursorValid holds and its version matches the tree's; otherwise a step seeks
  // again from place.
  BTree::Cursor cursor;
  bool cursorValid = false;

  // Position of the current record, 0 when there is none; put and erase refuse to run at 0.
  uint32_t current = 0;
  std::vector<uint8_t> image;  // the current record as stored
  MemoRef imageMemo;           // and its memo's reference: a put or erase writes only over these
  bool memoReads = true;
  // Whether the memo buffer belongs to the current record. It turns false on a read that skips the
  // memo, so that put does not store another record's text.
  bool memoLoaded = false;
  bool pastDamage = false;  // the last step found its record damaged and moved past it

  // The current record as it was before the unit of work under way first
  // wrote this file; a unit that is rolled back puts it back.
  struct Seen {
    uint32_t current;
    std::vector<uint8_t> image;
    MemoRef memo;
    bool memoLoaded;
  };
  std::optional<Seen> beforeUnit;
  std::vector<uint8_t> stored;  // scratch for a record read from the file
  std::vector<uint8_t> entry;   // scratch for a key entry
};

namespace {

// One set for the whole process, not one per thread or file: each report overwrites the one
// before, so a caller must look at the error before its next call.
struct Globals {
  int code = 0;
  std::string file;
  std::string detail;
  Env* env = nullptr;
  bool inTransaction = false;
  // The first error that spoiled the open transaction, 0 while it can still be committed.
  int poisoned = 0;
  // Raw pointers, not owned; the KeyedFile destructor takes its own out.
  std::vector<KeyedFile::Impl*> transactionFiles;
};

Globals& g() {
  static Globals* globals = new Globals();  // outlives every file object
  return *globals;
}

void report(int code, std::string_view file) {
  g().code = code;
  g().file = std::string(file);
  // Clears the detail so that an earlier failure's text cannot appear beside this code. The
  // overload for Status therefore calls this one first and sets its detail afterwards.
  g().detail.clear();
}

// The engine names files by their full paths; users know them by name.
std::string withoutDirectory(std::string text) {
  std::string directory = currentEnv()->currentDirectory();
  if (directory.empty()) return text;
  // The closing slash keeps /data from matching the start of /database. With /data current,
  // "/data/a.dat: short" becomes "a.dat: short".
  if (directory.back() != '/') directory += '/';
  // The search resumes at the same offset because the erase has moved the following text there.
  for (size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at)) {
    text.erase(at, directory.size());
  }
  return text;
}

void report(const Status& s, std::string_view file) {
  report(s.code(), file);
  if (!s.isOk() && !s.detail().empty()) g().detail = withoutDirectory(s.detail());
}

std::vector<uint8_t> pointerBytes(uint32_t p) {
  std::vector<uint8_t> b(4);
  KeyCodec::storePointer(b.data(), p);
  return b;
}

// After one of these errors a transaction can only be rolled back. Any other failed write leaves
// it open to commit.
bool poisons(int code) {
  return code == kIoError || code == kDiskFull || code == kDataFileDamaged || code == kKeyFileMustBeRebuilt;
}

using Impl = KeyedFile::Impl;

// The current place is the entry of `record` at `pointer`, encoded when it is first needed.
void deferPlace(Impl& f, const uint8_t* record, uint32_t pointer) {
  f.placeDeferred = true;
  f.placeOrder = f.order;
  f.placePointer = pointer;
  f.placeRecord.assign(record, record + f.decl.recordLength);
}

void setPlace(Impl& f, const std::vector<uint8_t>& entry) {
  f.place.assign(entry.begin(), entry.end());
  f.placeDeferred = false;
}

const std::vector<uint8_t>& placeOf(Impl& f) {
  if (f.placeDeferred) {
    if (f.placeOrder == 0) {
      f.place = pointerBytes(f.placePointer);
    } else {
      const KeyCodec& codec = f.table->codec(f.placeOrder - 1);
      f.place.resize(codec.entryWidth());
      codec.encodeEntry(f.placeRecord.data(), f.placePointer, f.place.data());
    }
    f.placeDeferred = false;
  }
  return f.place;
}

// Makes a record read from the file current and copies it into the buffers;
// the record read becomes the image seen, and *stored takes the old image.
Status takeRecord(Impl& f, uint32_t pointer, std::vector<uint8_t>* stored, MemoRef memo) {
  std::memcpy(f.record, stored->data(), f.decl.recordLength);
  f.image.swap(*stored);
  f.imageMemo = memo;
  f.current = pointer;
  f.memoLoaded = false;
  if (f.memoReads && f.memo && f.decl.memoLength > 0) {
    Status s = f.table->readMemo(pointer, memo, f.memo);
    if (!s.isOk()) return s;
    f.memoLoaded = true;
  }
  return Status::ok();
}

void afterWrite(Impl& f, uint32_t pointer, MemoRef memo) {
  f.current = pointer;
  f.image.assign(f.record, f.record + f.decl.recordLength);
  f.imageMemo = memo;
  deferPlace(f, f.record, pointer);
  f.pending = false;
  f.cursorValid = false;
}

// Passes the image's own buffer, so f.image must not be reassigned while the engine call is using
// it.
SlotImage seenOf(const Impl& f) { return {f.image.data(), f.imageMemo}; }

// Called before every write: the first write of a unit keeps what it saw.
void rememberBeforeUnit(Impl& f) {
  // Later writes in the same unit leave the saved state alone: after two puts in a transaction, a
  // rollback returns to the record as it was before the first.
  if (!f.beforeUnit) f.beforeUnit = Impl::Seen{f.current, f.image, f.imageMemo, f.memoLoaded};
}

// The unit is kept (committed) or gone (rolled back): the current record is
// what the file then holds.
void endUnit(Impl& f, bool kept) {
  f.cursorValid = false;
  // Only the idea of the current record goes back. The caller's record and memo buffers keep what
  // they hold, and so does place.
  if (!kept && f.beforeUnit) {
    f.current = f.beforeUnit->current;
    f.image = std::move(f.beforeUnit->image);
    f.imageMemo = f.beforeUnit->memo;
    f.memoLoaded = f.beforeUnit->memoLoaded;
  }
  f.beforeUnit.reset();
}

// After a rebuild that may have set records aside: a current record that went is dropped.
void dropCurrentIfGone(Impl& f) {
  f.cursorValid = false;
  if (f.current == 0 || !f.table) return;
  std::vector<uint8_t> stored(f.decl.recordLength);
  bool live = false;
  // A record that cannot be read counts as gone, just like one that is no longer live.
  if (!f.table->readRecord(f.current, stored.data(), &live).isOk() || !live) {
    f.current = 0;
    f.memoLoaded = false;
  }
}

// A write outside a transaction is a unit of its own, ended by finishWrite.
void endSingleWrite(Impl& f, const Status& s) {
  // Inside a transaction the saved state must last until endTransaction, which alone knows whether
  // the writes are kept.
  if (!f.table->inTransaction()) endUnit(f, s.isOk());
}

void noteFailure(Impl& f, const Status& s) {
  // Only the first such error is kept, since commit reports it as the reason for rolling back.
  if (!s.isOk() && f.table && f.table->inTransaction() && poisons(s.code()) && g().poisoned == 0) {
    g().poisoned = s.code();
  }
}

// Reads the record order one step from the set point or the current place.
Status stepRecordOrder(Impl& f, bool forward, uint32_t* pointer, bool* found) {
  uint32_t from;
  if (f.pending) {
    uint32_t bound = KeyCodec::loadPointer((forward ? f.low : f.high).data());
    if (forward) from = bound == 0 ? 0 : bound - 1;
    else from = bound == UINT32_MAX ? UINT32_MAX : bound + 1;
  } else {
    from = KeyCodec::loadPointer(placeOf(f).data());
  }
  return f.table->nextLive(from, forward, pointer, found);
}

Status stepKeyOrder(Impl& f, bool forward, std::vector<uint8_t>* entryOut, bool* found) {
  BTree& tree = f.table->tree(f.order - 1);
  Status s;
  BTree::Cursor& c = f.cursor;
  if (f.pending) {
    s = forward ? tree.seekAtLeast(f.low.data(), &c, found) : tree.seekAtMost(f.high.data(), &c, found);
  } else if (f.cursorValid && c.version == tree.version()) {
    s = forward ? tree.next(&c, found) : tree.previous(&c, found);
  } else {
    const std::vector<uint8_t>& place = placeOf(f);
    s = forward ? tree.seekAtLeast(place.data(), &c, found) : tree.seekAtMost(place.data(), &c, found);
    const uint8_t* e = nullptr;
    if (s.isOk() && *found) s = tree.entryAt(c, &e);
    if (s.isOk() && *found && std::memcmp(e, place.data(), place.size()) == 0) {
      s = forward ? tree.next(&c, found) : tree.previous(&c, found);
    }
  }
  if (!s.isOk() || !*found) return s;
  const uint8_t* e = nullptr;
  s = tree.entryAt(c, &e);
  if (!s.isOk()) return s;
  entryOut->assign(e, e + tree.entryWidth());
  return Status::ok();
}

// A record found in the order but unreadable: its place is taken, so that
// the next step goes on past it.
void passDamage(Impl& f, const std::vector<uint8_t>& entry) {
  setPlace(f, entry);
  f.pending = false;
  f.cursorValid = f.order != 0;
  f.current = 0;
  f.memoLoaded = false;
  f.pastDamage = true;
}

void step(Impl& f, bool forward) {
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  f.pastDamage = false;
  Status s = f.table->startRead();
  if (s.isOk()) {
    bool found = false;
    uint32_t pointer = 0;
    std::vector<uint8_t>& entry = f.entry;
    if (f.order == 0) {
      s = stepRecordOrder(f, forward, &pointer, &found);
      if (found) {
        entry.resize(4);
        KeyCodec::storePointer(entry.data(), pointer);
      }
    } else if (f.table->needsRebuild()) {
      s = Status(kKeyFileMustBeRebuilt, std::string(f.decl.name) + ": key files out of step with the data file");
    } else {
      s = stepKeyOrder(f, forward, &entry, &found);
      if (found) pointer = KeyCodec::loadPointer(entry.data() + entry.size() - 4);
    }
    if (s.isOk() && !found) {
      s = Status(kRecordNotAvailable);
      f.cursorValid = false;
    } else if (s.isOk()) {
      f.stored.resize(f.decl.recordLength);
      bool live = false;
      MemoRef memo;
      s = f.table->readRecord(pointer, f.stored.data(), &live, &memo);
      if (s.isOk() && !live) s = Status(kKeyFileMustBeRebuilt, "key entry without a record");
      if (s.isOk()) s = takeRecord(f, pointer, &f.stored, memo);
      if (s.isOk()) {
        setPlace(f, entry);
        f.pending = false;
        f.cursorValid = f.order != 0;
      } else if (s.code() == kDataFileDamaged) {
        passDamage(f, entry);
      }
    }
  }
  f.table->finishRead();
  if (!s.isOk() && s.code() != kRecordNotAvailable && !f.pastDamage) f.cursorValid = false;
  report(s, f.decl.name);
}

Impl* implOf(Key key) { return key.file ? key.file->impl() : nullptr; }

}  // namespace

// ---- KeyedFile ------------------------------------------------------------------------

KeyedFile::KeyedFile(const FileDecl& decl, void* record, char* memo)
    : impl_(std::make_unique<Impl>(decl, record, memo)) {}

KeyedFile::~KeyedFile() {
  // Without this, ending the transaction would reach into a destroyed Impl.
  auto& list = g().transactionFiles;
  list.erase(std::remove(list.begin(), list.end(), impl_.get()), list.end());
}

const FileDecl& KeyedFile::decl() const { return impl_->decl; }
bool KeyedFile::isOpen() const { return impl_->table != nullptr; }
std::string KeyedFile::name() const { return std::string(impl_->decl.name); }

uint32_t KeyedFile::storedFormatVersion() const {
  Env* env = currentEnv();
  return Table::storedFormatVersion(env, env->currentDirectory(), impl_->decl);
}

void KeyedFile::open(int accessMode) {
  Impl& f = *impl_;
  if (f.table) return report(kFileAlreadyOpen, f.decl.name);
  Env* env = currentEnv();
  std::unique_ptr<Table> table;
  Status s = Table::open(env, env->currentDirectory(), f.decl, accessMode, &table);
  // The test is on the table, not the status: when a table comes back the file counts as open,
  // even if s holds an error that is then reported.
  if (table) {
    f.table = std::move(table);
    f.order = 0;
    // With a set point pending, the first step ignores place, so a place left from an earlier
    // opening does no harm.
    f.pending = true;
    f.low = pointerBytes(0);
    f.high = pointerBytes(UINT32_MAX);
    f.current = 0;
    f.cursorValid = false;
    f.memoLoaded = false;
  }
  report(s, f.decl.name);
}

// Leaves the file closed; open must follow before records can be used.
void KeyedFile::create() {
  Impl& f = *impl_;
  if (f.table) return report(kFileAlreadyOpen, f.decl.name);
  Env* env = currentEnv();
  report(Table::create(env, env->currentDirectory(), f.decl), f.decl.name);
}

namespace {

void rebuildKeys(Impl& f, bool salvage, SalvageReport* result) {
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  Status s = f.table->build(salvage, result);
  // Done even when the build failed, as the current record is checked against the file and not
  // against the result.
  dropCurrentIfGone(f);
  report(s, f.decl.name);
}

}  // namespace

void KeyedFile::build() { rebuildKeys(*impl_, false, nullptr); }

SalvageReport KeyedFile::salvage() {
  SalvageReport result;
  rebuildKeys(*impl_, true, &result);
  return result;
}

void KeyedFile::close() {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  // The open transaction still needs this table to commit or roll back, so the file stays open
  // until it ends.
  if (f.table->inTransaction()) return report(kTransactionError, f.decl.name);
  f.table.reset();
  f.current = 0;
  f.memoLoaded = false;
  report(kNoError, f.decl.name);
}

// A count of the data file's header, fresh from other processes' commits.
static int32_t headerCount(Impl& f, uint32_t DataHeader::*count) {
  if (!f.table) {
    report(kFileNotOpen, f.decl.name);
    return 0;
  }
  Status s = f.table->startRead();
  // Returns 0 for a failure as well as for an empty file; errorCode tells them apart.
  int32_t n = s.isOk() ? static_cast<int32_t>(f.table->header().*count) : 0;
  f.table->finishRead();
  report(s, f.decl.name);
  return n;
}

int32_t KeyedFile::records() { return headerCount(*impl_, &DataHeader::live); }
int32_t KeyedFile::highestPointer() { return headerCount(*impl_, &DataHeader::highest); }

// Problems found are the result, not an error: the code is kNoError even when the check itself
// could not finish, and that failure is added to the list. Only a file that is not open sets an
// error.
VerifyReport KeyedFile::verify() {
  Impl& f = *impl_;
  VerifyReport r;
  if (!f.table) {
    report(kFileNotOpen, f.decl.name);
    return r;
  }
  // With the key files known to be out of step, this one problem is returned and the check itself
  // is not run.
  if (f.table->needsRebuild()) {
    r.problems.push_back(std::string(f.decl.name) + ": key files out of step with the data file");
    report(kNoError, f.decl.name);
    return r;
  }
  Status s = f.table->startRead();
  if (s.isOk()) s = f.table->verify(&r.problems);
  f.table->finishRead();
  if (!s.isOk()) {
    r.problems.push_back(std::string(f.decl.name) + ": " + std::string(errorTextFor(s.code())) + " " + s.detail());
  }
  for (std::string& problem : r.problems) problem = withoutDirectory(std::move(problem));
  report(kNoError, f.decl.name);
  return r;
}

void KeyedFile::setSync(bool on) {
  if (impl_->table) impl_->table->setSync(on);
  report(impl_->table ? kNoError : kFileNotOpen, impl_->decl.name);
}

// Goes back to record order with no bounds. The current record and the buffers stay, so put still
// works on the record last read.
void KeyedFile::set() {
  Impl& f = *impl_;
  f.order = 0;
  f.pending = true;
  f.low = pointerBytes(0);
  f.high = pointerBytes(UINT32_MAX);
  f.cursorValid = false;
  report(f.table ? kNoError : kFileNotOpen, f.decl.name);
}

void KeyedFile::next() { step(*impl_, true); }
void KeyedFile::previous() { step(*impl_, false); }

void KeyedFile::get(int32_t pointer) {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  if (pointer <= 0) {
    f.current = 0;
    f.memoLoaded = false;
    return report(kRecordNotFound, f.decl.name);
  }
  Status s = f.table->startRead();
  if (s.isOk()) {
    f.stored.resize(f.decl.recordLength);
    bool live = false;
    MemoRef memo;
    s = f.table->readRecord(static_cast<uint32_t>(pointer), f.stored.data(), &live, &memo);
    if (s.isOk() && !live) s = Status(kRecordNotFound);
    if (s.isOk()) s = takeRecord(f, static_cast<uint32_t>(pointer), &f.stored, memo);
    if (s.isOk()) {
      deferPlace(f, f.image.data(), static_cast<uint32_t>(pointer));
      f.pending = false;
      f.cursorValid = false;
    }
  }
  f.table->finishRead();
  report(s, f.decl.name);
}

void KeyedFile::add() {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  Status s = f.table->startWrite();
  if (!s.isOk()) return report(s, f.decl.name);
  // Must come before the engine call and afterWrite, which replaces the current record and its
  // image.
  rememberBeforeUnit(f);
  uint32_t pointer = 0;
  MemoRef memo;
  s = f.table->add(f.record, f.memo, &pointer, &memo);
  noteFailure(f, s);
  // finishWrite receives the outcome and returns the final one, so the state changes below depend
  // on its result and not on that of add alone.
  s = f.table->finishWrite(s);
  if (s.isOk()) {
    afterWrite(f, pointer, memo);
    // The buffer now holds the new record's own memo, so a following put may pass it on.
    f.memoLoaded = true;
  }
  endSingleWrite(f, s);
  report(s, f.decl.name);
}

void KeyedFile::put() {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  if (f.current == 0) return report(kRecordNotFound, f.decl.name);
  Status s = f.table->startWrite();
  if (!s.isOk()) return report(s, f.decl.name);
  rememberBeforeUnit(f);
  MemoRef memo;
  // The memo buffer is passed only if it belongs to this record; after a read with memos off it
  // may still hold older text. The image from the last read goes along as what this program
  // believes is stored.
  s = f.table->put(f.current, f.record, f.memoLoaded ? f.memo : nullptr, seenOf(f), &memo);
  noteFailure(f, s);
  s = f.table->finishWrite(s);
  if (s.isOk()) afterWrite(f, f.current, memo);
  endSingleWrite(f, s);
  report(s, f.decl.name);
}

void KeyedFile::erase() {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  if (f.current == 0) return report(kRecordNotFound, f.decl.name);
  Status s = f.table->startWrite();
  if (!s.isOk()) return report(s, f.decl.name);
  rememberBeforeUnit(f);
  s = f.table->erase(f.current, seenOf(f));
  noteFailure(f, s);
  s = f.table->finishWrite(s);
  if (s.isOk()) {
    deferPlace(f, f.image.data(), f.current);
    f.pending = false;
    f.cursorValid = false;
    f.current = 0;
    f.memoLoaded = false;
  }
  endSingleWrite(f, s);
  report(s, f.decl.name);
}

int32_t KeyedFile::pointer() const { return static_cast<int32_t>(impl_->current); }
uint64_t KeyedFile::fileId() const { return impl_->table ? impl_->table->header().fileId : 0; }

RecordIdentity KeyedFile::identity() const {
  const Impl& f = *impl_;
  if (!f.table || f.current == 0) return {};
  return {f.table->header().fileId, f.current};
}
bool KeyedFile::readPastDamage() const { return impl_->pastDamage; }

bool KeyedFile::scanStored(const std::function<void(int32_t pointer, std::string_view stored)>& each) {
  Impl& f = *impl_;
  if (!f.table) {
    report(kFileNotOpen, f.decl.name);
    return false;
  }
  const bool whole = f.table->scanInPageOrder(each);
  report(kNoError, f.decl.name);
  return whole;
}

// The position is decimal text, such as "42", or empty without a current record. The overload
// taking a key returns raw entry bytes instead, and each kind must go back to its own reset.
std::string KeyedFile::position() {
  Impl& f = *impl_;
  report(f.table ? kNoError : kFileNotOpen, f.decl.name);
  if (!f.table || f.current == 0) return "";
  return std::to_string(f.current);
}

void KeyedFile::reset(std::string_view position) {
  Impl& f = *impl_;
  if (!f.table) return report(kFileNotOpen, f.decl.name);
  while (!position.empty() && position.back() == ' ') position.remove_suffix(1);
  // An empty position, as position returns without a current record, goes back to the start of
  // record order.
  if (position.empty()) return set();
  uint32_t p = 0;
  auto [end, ec] = std::from_chars(position.data(), position.data() + position.size(), p);
  // The whole text must be a number: "12x" stops short at the x, 4294967296 does not fit 32 bits,
  // and 0 is no record.
  if (ec != std::errc() || end != position.data() + position.size() || p == 0) {
    return report(kInvalidPosition, f.decl.name);
  }
  f.order = 0;
  f.pending = true;
  // With both bounds on p, the first step either way reads record p itself if it is still live,
  // else its neighbour in that direction.
  f.low = f.high = pointerBytes(p);
  f.cursorValid = false;
  report(kNoError, f.decl.name);
}

// Affects later reads only; the text already in the memo buffer stays.
void KeyedFile::memoOff() { impl_->memoReads = false; report(kNoError, impl_->decl.name); }
void KeyedFile::memoOn() { impl_->memoReads = true; report(kNoError, impl_->decl.name); }

void KeyedFile::clearBuffer(Clear how) {
  Impl& f = *impl_;
  clearRecord(f.decl, f.record, how);
  // Filling with the lowest or highest values is of use for key bounds, which have no memo, so
  // only a blank clear touches the memo buffer.
  if (how == Clear::Blank) clearMemo();
  report(kNoError, f.decl.name);
}

void KeyedFile::clearMemo() {
  Impl& f = *impl_;
  if (f.memo && f.decl.memoLength > 0) std::memset(f.memo, ' ', f.decl.memoLength);
}

// ---- Key operations -------------------------------------------------------------------

namespace {

// The file behind a key, or nullptr after reporting why not.
Impl* keyTarget(Key key) {
  Impl* f = implOf(key);
  if (!f) {
    report(kInvalidKey, "");
    return nullptr;
  }
  if (!f->table) {
    report(kFileNotOpen, f->decl.name);
    return nullptr;
  }
  // Key numbers count from 1. Callers index codecs and trees with number - 1, which this check
  // keeps in range.
  if (key.number < 1 || static_cast<size_t>(key.number) > f->decl.keys.size()) {
    report(kInvalidKey, f->decl.name);
    return nullptr;
  }
  return f;
}

// Switches the order. The bounds must already have the entry width of the new key, because the
// first step seeks with them and not with place.
void setPoint(Impl& f, int number) {
  f.order = number;
  f.pending = true;
  f.cursorValid = false;
  report(kNoError, f.decl.name);
}

// The buffer's key value with a record position, into out.
void bufferEntry(Impl& f, int number, uint32_t pointer, std::vector<uint8_t>* out) {
  const KeyCodec& codec = f.table->codec(number - 1);
  out->resize(codec.entryWidth());
  codec.encodeEntry(f.record, pointer, out->data());
}

}  // namespace

void set(Key key) {
  Impl* f = keyTarget(key);
  if (!f) return;
  size_t w = f->table->codec(key.number - 1).entryWidth();
  // All zeros sort at or below any entry and all 0xFF at or above, so next starts at the first
  // entry and previous at the last.
  f->low.assign(w, 0x00);
  f->high.assign(w, 0xFF);
  setPoint(*f, key.number);
}

void setFrom(Key key) {
  Impl* f = keyTarget(key);
  if (!f) return;
  // Position 0 sorts before and UINT32_MAX after the entries sharing the buffer's value. For a
  // value held by records 3 and 9, next starts at 3 and previous at 9; if no record holds it, each
  // starts at the nearest entry on its side.
  bufferEntry(*f, key.number, 0, &f->low);
  bufferEntry(*f, key.number, UINT32_MAX, &f->high);
  setPoint(*f, key.number);
}

void setAt(Key key, int32_t pointer) {
  Impl* f = keyTarget(key);
  if (!f) return;
  bufferEntry(*f, key.number, static_cast<uint32_t>(pointer), &f->low);
  // Both directions start at the same exact entry, so among equal values the given position
  // decides where reading begins.
  f->high = f->low;
  setPoint(*f, key.number);
}

namespace {

// One probe of readFirstStartingWith: the record buffer holds the lowest
// value with `lead` in the first component. Reads the first entry not less
// than it and tells whether that entry's first `width` key bytes are the
// probe's, that is whether its first component starts with the lead under the
// key's own comparison.
bool probeLead(Impl& f, Key key, size_t width) {
  bufferEntry(f, key.number, 0, &f.low);
  std::vector<uint8_t> probe = f.low;
  setPoint(f, key.number);
  step(f, true);
  if (errorCode() != kNoError) return false;
  std::vector<uint8_t> found;
  bufferEntry(f, key.number, 0, &found);
  return std::equal(probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(width), found.begin());
}

// The bytes a text takes at the start of a key value: the record buffer's
// first component with the text at its front, then the lowest values.
bool probeText(Impl& f, Key key, const FieldDecl& field, std::string_view typed) {
  if (typed.size() > field.width) return false;
  clearRecord(f.decl, f.record, Clear::Lowest);
  std::memcpy(f.record + field.offset, typed.data(), typed.size());
  return probeLead(f, key, typed.size());
}

// A text in collation order: every entry whose first component begins with
// letters equal to the typed ones at the first level starts with their
// primary weights, from the first entry not less than those weights on. Of
// these the first whose text starts with the typed letters at secondary
// strength (the accents counting too) is the one.
bool probeCollatedText(Impl& f, Key key, const FieldDecl& field, std::string_view typed) {
  if (typed.size() > field.width) return false;
  const KeyCodec& codec = f.table->codec(static_cast<size_t>(key.number - 1));
  std::string primaries = codec.collation().primaryWeights(typed);
  primaries.resize(std::min<size_t>(primaries.size(), field.width));
  f.low.assign(codec.entryWidth(), 0x00);
  std::memcpy(f.low.data(), primaries.data(), primaries.size());
  setPoint(f, key.number);
  for (;;) {
    step(f, true);
    if (errorCode() != kNoError) return false;
    if (std::memcmp(placeOf(f).data(), primaries.data(), primaries.size()) != 0) return false;
    const std::string_view text(reinterpret_cast<const char*>(f.record + field.offset), field.width);
    if (typed.empty() || codec.collation().startsWith(text, typed)) return true;
  }
}

// A number starts with the typed digits when it is d, d0-d9, d00-d99, ...: the
// first of these ranges that holds an entry holds the first such number.
bool probeNumber(Impl& f, Key key, const FieldDecl& field, std::string_view typed) {
  int64_t low = 0;
  if (typed.empty() || typed.size() > 10) return false;
  for (char c : typed) {
    if (c < '0' || c > '9') return false;
    low = low * 10 + (c - '0');
  }
  for (int64_t high = low + 1; low <= INT32_MAX; low *= 10, high *= 10) {
    clearRecord(f.decl, f.record, Clear::Lowest);
    storeLe32(f.record + field.offset, static_cast<uint32_t>(low));
    probeLead(f, key, 0);
    if (errorCode() != kNoError) return false;
    const int64_t value = static_cast<int32_t>(loadLe32(f.record + field.offset));
    if (value < high) return true;
    if (low == 0) return false;  // 0 has no longer forms
  }
  return false;
}

}  // namespace

bool readFirstStartingWith(Key key, std::string_view typed) {
  Impl* f = keyTarget(key);
  if (!f) return false;
  const std::vector<uint8_t> before(f->record, f->record + f->decl.recordLength);
  const FieldDecl& field = f->decl.fields[f->decl.keys[static_cast<size_t>(key.number - 1)].components.front()];
  bool found = false;
  if (f->table->codec(static_cast<size_t>(key.number - 1)).collatesFirstComponent()) {
    found = probeCollatedText(*f, key, field, typed);
  } else if (field.type == FieldType::String || field.type == FieldType::Group) {
    found = probeText(*f, key, field, typed);
  } else if (field.type == FieldType::Long) {
    found = probeNumber(*f, key, field, typed);
  }
  if (found) return true;
  // The buffer as it was, nothing current and the error of "no such record".
  const int code = errorCode();
  std::memcpy(f->record, before.data(), before.size());
  f->current = 0;
  f->memoLoaded = false;
  report(code == kNoError || code == kRecordNotAvailable ? kRecordNotAvailable : code, f->decl.name);
  return false;
}

bool inKey(Key key) {
  Impl* f = keyTarget(key);
  if (!f) return false;
  std::vector<uint8_t> value(f->table->codec(key.number - 1).keyWidth());
  return f->table->codec(key.number - 1).encode(f->record, value.data());
}

namespace {

// Whether a record other than the one at `self` holds the buffer's value in the key.
bool keyHeldApartFrom(Key key, uint32_t self) {
  Impl* f = keyTarget(key);
  if (!f) return false;
  Status s = f->table->startRead();
  bool found = false;
  if (s.isOk()) s = f->table->duplicate(key.number - 1, f->record, self, &found);
  f->table->finishRead();
  report(s, f->decl.name);
  // False also covers a failed lookup, so a caller must check errorCode before relying on it.
  return s.isOk() && found;
}

}  // namespace

// Leaving out the current record lets a record about to be put keep its own key value. With no
// current record this gives the same answer as exists.
bool duplicate(Key key) { return keyHeldApartFrom(key, implOf(key) ? implOf(key)->current : 0); }
bool exists(Key key) { return keyHeldApartFrom(key, 0); }

bool holds(Key key, const RecordIdentity& id) {
  Impl* f = keyTarget(key);
  if (!f) return false;
  Status s = f->table->startRead();
  bool same = false;
  if (s.isOk() && id.position != 0 && id.file == f->table->header().fileId) {
    f->stored.resize(f->decl.recordLength);
    bool live = false;
    s = f->table->readRecord(id.position, f->stored.data(), &live);
    const KeyCodec& codec = f->table->codec(key.number - 1);
    std::vector<uint8_t> stored(codec.keyWidth()), wanted(codec.keyWidth());
    same = s.isOk() && live && codec.encode(f->stored.data(), stored.data()) == codec.encode(f->record, wanted.data()) &&
           stored == wanted;
  }
  f->table->finishRead();
  report(s, f->decl.name);
  return s.isOk() && same;
}

std::string position(Key key) {
  Impl* f = keyTarget(key);
  if (!f) return "";
  report(kNoError, f->decl.name);
  if (f->current == 0) return "";
  const KeyCodec& codec = f->table->codec(key.number - 1);
  std::string e(codec.entryWidth(), '\0');
  // Encoded from the stored image, so unsaved edits in the buffer do not shift the position.
  codec.encodeEntry(f->image.data(), f->current, reinterpret_cast<uint8_t*>(e.data()));
  return e;
}

void reset(Key key, std::string_view position) {
  Impl* f = keyTarget(key);
  if (!f) return;
  size_t w = f->table->codec(key.number - 1).entryWidth();
  if (position.empty()) return set(key);
  // A position kept in a blank-padded text keeps its entry at the front.
  if (position.size() < w || position.find_first_not_of(' ', w) != std::string_view::npos) {
    // Trailing blanks are not simply stripped as in record order, because an entry may end in one:
    // record 32 ends in the byte 0x20. So the first w bytes are taken as they are and only what
    // follows must be blank.
    return report(kInvalidPosition, f->decl.name);
  }
  f->low.assign(position.begin(), position.begin() + static_cast<std::ptrdiff_t>(w));
  f->high = f->low;
  setPoint(*f, key.number);
}

// ---- Transactions -----------------------------------------------------------------------

void beginTransaction(int /*tries*/, std::initializer_list<KeyedFile*> files) {
  Globals& gl = g();
  // Transactions do not nest, and there is one for the whole process.
  if (gl.inTransaction) return report(kTransactionError, "");
  std::vector<Impl*> list;
  for (KeyedFile* file : files) {
    Impl* f = file ? file->impl() : nullptr;
    if (!f) return report(kTransactionError, "");
    if (!f->table) return report(kFileNotOpen, f->decl.name);
    // A file named twice is locked and committed once.
    if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
  }
  // The unit's log lies beside its files and names them without a directory.
  for (Impl* f : list) {
    if (f->table->directory() != list[0]->table->directory()) return report(kTransactionError, f->decl.name);
  }
  // Locking in order of name gives programs that share files the same sequence, so two of them
  // cannot each hold a file the other is waiting for.
  std::sort(list.begin(), list.end(), [](Impl* a, Impl* b) { return a->decl.name < b->decl.name; });
  for (size_t i = 0; i < list.size(); ++i) {
    Status s = list[i]->table->lockForTransaction();
    if (!s.isOk()) {
      // Gives back the locks already taken, so a failed begin leaves no file locked and no
      // transaction open.
      for (size_t j = 0; j < i; ++j) list[j]->table->unlockTransaction();
      return report(s, list[i]->decl.name);
    }
  }
  // Set only once all the locks are held; from here on, writes leave their saved state for
  // endTransaction.
  for (Impl* f : list) f->table->setInTransaction(true);
  gl.inTransaction = true;
  gl.poisoned = 0;
  gl.transactionFiles = list;
  report(kNoError, "");
}

// Ends the unit for both commit and rollback: settle the tables first, then release the locks and
// bring each file's current record into line with the outcome.
static void endTransaction(bool keep) {
  Globals& gl = g();
  std::vector<Table*> tables;
  for (Impl* f : gl.transactionFiles) {
    if (f->table) tables.push_back(f->table.get());
  }
  Status s;
  // A unit with a serious write error is rolled back even on commit, and the caller gets that
  // first error instead of success.
  if (keep && gl.poisoned == 0) {
    s = Table::commitUnit(tables);
  } else {
    for (Table* t : tables) t->rollbackUnit();
    if (keep) s = Status(gl.poisoned);
  }
  for (Impl* f : gl.transactionFiles) {
    if (!f->table) continue;
    f->table->setInTransaction(false);
    f->table->unlockTransaction();
    // A commit that failed counts as not kept, so the current record goes back to what it was
    // before the unit.
    endUnit(*f, keep && s.isOk());
  }
  // Copied before the list is cleared, as the report below needs it.
  std::string firstName = gl.transactionFiles.empty() ? "" : std::string(gl.transactionFiles[0]->decl.name);
  gl.transactionFiles.clear();
  gl.inTransaction = false;
  gl.poisoned = 0;
  report(s, s.isOk() ? "" : firstName);
}

void commit() {
  if (!g().inTransaction) return report(kTransactionError, "");
  endTransaction(true);
}

void rollback() {
  // Unlike commit, a rollback with nothing open is no error, so cleanup code can call it at any
  // time.
  if (!g().inTransaction) return report(kNoError, "");
  endTransaction(false);
}

// ---- Error state and environment ----------------------------------------------------------

int errorCode() { return g().code; }
std::string errorText() { return std::string(errorTextFor(g().code)); }
// report stores the file name on success too, so it is hidden here while there is no error.
std::string errorFile() { return g().code == 0 ? "" : g().file; }
std::string errorDetail() { return g().code == 0 ? "" : g().detail; }
void reportError(int code, std::string_view file) { report(code, file); }

bool lackedWriteAccess() {
  return g().code == kAccessDenied && g().detail.find(kNoPermissionToWrite) != std::string::npos;
}

bool logRefusedTheFiles() {
  return g().code == kDataFileDamaged && g().detail.starts_with(kLogName) &&
         g().detail.ends_with(kRecoverAdvice);
}

// The pointer is kept but not owned, so the environment must outlive its use; nullptr goes back to
// the POSIX one.
void setEnv(Env* env) { g().env = env; }
Env* currentEnv() { return g().env ? g().env : posixEnv(); }

}  // namespace vx::isam
