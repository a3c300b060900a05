/*
 * Makes changes to several block files take effect together or not at all. commit builds the whole
 * journal in memory, locks the journal file, rolls back whatever an earlier unit left there,
 * writes the images, and only then writes the changed blocks; wiping the header ends the unit.
 * recover follows the same path from disk: recoverLocked checks the header and each record before
 * rollBack touches a file. That order, journal first, files second, wipe last, is what makes a
 * cut-off unit reversible. Commit and recovery exclude each other through one lock byte, while
 * creation uses another.
 */
#include "platform/isam/journal.h"

#include <cstring>
#include <random>

#include "platform/isam/crc32c.h"
#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/lock_wait.h"

namespace vx::isam {
namespace {

constexpr char kMagic[8] = {'V', 'X', 'J', 'N', 'L', 0, 0, 1};
constexpr size_t kMaxFiles = 64;
constexpr size_t kNameWidth = 48;
// An entry is 56 bytes: the name padded with zeros to 48, the block count before the unit, and
// four bytes left zero. Entries start at byte 24 of the header, so 64 of them end at byte 3608,
// which must stay clear of the block's trailer.
constexpr size_t kFileEntry = kNameWidth + 8;
// Holds the file index at 0, the block number at 4 and the checksum at 8; the last four bytes stay
// zero.
constexpr size_t kRecordHeader = 16;
constexpr size_t kRecordSize = kRecordHeader + kBlockSize;
constexpr uint64_t kJournalLockByte = 0;
constexpr uint64_t kCreationLockByte = 1;
constexpr uint64_t kShrinkAbove = 4u << 20;

struct FileEntry {
  std::string name;
  uint32_t originalBlocks;
};

// image points into the buffer the journal was read into or built in, so that buffer must outlive
// the record.
struct Record {
  uint32_t file;
  uint32_t block;
  const uint8_t* image;
};

uint64_t newNonce() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator();
}

// The nonce ties a record to its header. The journal file is reused, so intact records of an
// earlier unit may still lie behind a new header; their checksum was made with another nonce and
// does not match.
uint32_t recordChecksum(uint32_t file, uint32_t block, uint64_t nonce, const uint8_t* image) {
  uint8_t head[16];
  storeLe32(head, file);
  storeLe32(head + 4, block);
  storeLe64(head + 8, nonce);
  return crc32c(image, kBlockSize, crc32c(head, sizeof head));
}

struct Parsed {
  uint64_t nonce = 0;
  std::vector<FileEntry> files;
  uint32_t records = 0;
};

bool parseHeader(const uint8_t* block, Parsed* out) {
  if (std::memcmp(block, kMagic, 8) != 0 || !BlockFile::trailerValid(block)) return false;
  out->nonce = loadLe64(block + 8);
  uint32_t fileCount = loadLe32(block + 16);
  out->records = loadLe32(block + 20);
  if (fileCount > kMaxFiles) return false;
  out->files.clear();
  for (uint32_t i = 0; i < fileCount; ++i) {
    const uint8_t* e = block + 24 + i * kFileEntry;
    std::string name(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), kNameWidth));
    // Names are joined to the journal's directory, so one with a slash is refused rather than
    // followed elsewhere.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    out->files.push_back({name, loadLe32(e + kNameWidth)});
  }
  return true;
}

// Zeroing the first block removes the magic, after which hot and recoverLocked find nothing to
// undo. The old records may stay behind it; with shrink set, a journal above 4 MiB is cut back to
// the one zeroed block. That only frees space, so its result is not checked.
Status wipe(EnvFile* journal, bool sync, bool shrink) {
  uint8_t zero[kBlockSize] = {};
  Status s = journal->write(0, reinterpret_cast<const char*>(zero), kBlockSize);
  if (!s.isOk()) return s;
  if (shrink) {
    uint64_t size = 0;
    if (journal->size(&size).isOk() && size > kShrinkAbove) journal->truncate(kBlockSize);
  }
  return sync ? journal->sync() : Status::ok();
}

// Puts the original images back into the files and cuts appended blocks.
Status rollBack(Env* env, const std::string& directory, const Parsed& parsed, const std::vector<Record>& records) {
  std::vector<std::unique_ptr<EnvFile>> files(parsed.files.size());
  for (size_t i = 0; i < parsed.files.size(); ++i) {
    std::string path = joinPath(directory, parsed.files[i].name);
    if (!env->exists(path)) continue;
    Status s = env->open(path, OpenHow::ReadWrite, &files[i]);
    if (!s.isOk()) return s;
    uint64_t size = 0;
    s = files[i]->size(&size);
    if (!s.isOk()) return s;
    uint64_t original = uint64_t(parsed.files[i].originalBlocks) * kBlockSize;
    // Blocks past the original count were appended by the unit and have no image to restore: a
    // file that had 10 blocks and now has 13 is cut back to 10.
    if (size > original) {
      s = files[i]->truncate(original);
      if (!s.isOk()) return s;
    }
  }
  for (const Record& r : records) {
    // The file no longer exists, so it was left unopened above and its images have nowhere to go.
    if (!files[r.file]) continue;
    Status s = files[r.file]->write(uint64_t(r.block) * kBlockSize, reinterpret_cast<const char*>(r.image), kBlockSize);
    if (!s.isOk()) return s;
  }
  for (auto& f : files) {
    if (!f) continue;
    Status s = f->sync();
    if (!s.isOk()) return s;
  }
  return Status::ok();
}

// Rolls back the unit a journal describes when it is hot; the caller holds the journal's lock.
Status recoverLocked(Env* env, const std::string& directory, EnvFile* journal) {
  std::vector<uint8_t> header(kBlockSize);
  size_t got = 0;
  Status s = journal->read(0, kBlockSize, reinterpret_cast<char*>(header.data()), &got);
  if (!s.isOk()) return s;
  Parsed parsed;
  if (got < kBlockSize || !parseHeader(header.data(), &parsed)) {
    // The magic alone makes hot return true, so a header that has it but fails the other checks is
    // wiped; otherwise each later open would come back here.
    if (got >= 8 && std::memcmp(header.data(), kMagic, 8) == 0) return wipe(journal, true, false);
    return Status::ok();
  }
  uint64_t size = 0;
  s = journal->size(&size);
  if (!s.isOk()) return s;
  if (size < kBlockSize + uint64_t(parsed.records) * kRecordSize) {
    return wipe(journal, true, false);  // torn before it was durable: files untouched
  }
  std::vector<uint8_t> body(size_t(parsed.records) * kRecordSize);
  s = journal->read(kBlockSize, body.size(), reinterpret_cast<char*>(body.data()), &got);
  if (!s.isOk()) return s;
  std::vector<Record> records;
  for (uint32_t i = 0; i < parsed.records; ++i) {
    const uint8_t* r = body.data() + size_t(i) * kRecordSize;
    Record rec{loadLe32(r), loadLe32(r + 4), r + kRecordHeader};
    if (rec.file >= parsed.files.size() ||
        loadLe32(r + 8) != recordChecksum(rec.file, rec.block, parsed.nonce, rec.image)) {
      return wipe(journal, true, false);  // incomplete journal: files untouched
    }
    records.push_back(rec);
  }
  // On failure the journal is left as it is, so the next recovery can start over. Repeating is
  // harmless because whole blocks are written to fixed places.
  s = rollBack(env, directory, parsed, records);
  if (!s.isOk()) return s;
  return wipe(journal, true, false);
}

}  // namespace

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status Journal::commit(Env* env, const std::string& directory, const std::vector<BlockFile*>& files, bool sync) {
  std::vector<BlockFile*> changed;
  for (BlockFile* f : files) {
    if (f->hasChanges()) changed.push_back(f);
  }
  if (changed.empty()) return Status::ok();
  if (changed.size() > kMaxFiles) return Status(kTransactionError, "too many files in one unit");

  const uint64_t nonce = newNonce();
  size_t originals = 0;
  // This first pass only counts, so that the buffer can be reserved once at its final size.
  for (BlockFile* f : changed) f->forEachOriginal([&](uint32_t, const uint8_t*) { ++originals; });
  std::vector<uint8_t> image;
  image.reserve(kBlockSize + originals * kRecordSize);
  image.resize(kBlockSize);
  uint8_t* header = image.data();
  std::memcpy(header, kMagic, 8);
  storeLe64(header + 8, nonce);
  storeLe32(header + 16, static_cast<uint32_t>(changed.size()));
  uint32_t records = 0;
  for (size_t i = 0; i < changed.size(); ++i) {
    std::string name = baseName(changed[i]->path());
    if (name.size() >= kNameWidth) return Status(kTransactionError, "file name too long");
    uint8_t* e = image.data() + 24 + i * kFileEntry;
    std::memcpy(e, name.data(), name.size());
    storeLe32(e + kNameWidth, changed[i]->committedBlocks());
    changed[i]->forEachOriginal([&](uint32_t block, const uint8_t* original) {
      size_t at = image.size();
      image.resize(at + kRecordSize);
      uint8_t* r = image.data() + at;
      storeLe32(r, static_cast<uint32_t>(i));
      storeLe32(r + 4, block);
      storeLe32(r + 8, recordChecksum(static_cast<uint32_t>(i), block, nonce, original));
      std::memcpy(r + kRecordHeader, original, kBlockSize);
      ++records;
    });
  }
  // The buffer has grown since header was taken, so the pointer is fetched again. The record count
  // is known only now, and the trailer is sealed after the last header field is set because
  // parseHeader rejects a block whose trailer does not match.
  header = image.data();
  storeLe32(header + 20, records);
  BlockFile::sealTrailer(header);

  const std::string path = joinPath(directory, kJournalName);
  // Must be asked before the open below creates the file. A new journal also needs its directory
  // entry made durable, or a crash could leave changed files with no journal to be found.
  const bool fresh = !env->exists(path);
  std::unique_ptr<EnvFile> journal;
  Status s = env->open(path, OpenHow::CreateReadWrite, &journal);
  if (!s.isOk()) return s;
  s = lockBefore(journal.get(), kJournalLockByte, 1, LockKind::Exclusive, lockDeadline());
  if (!s.isOk()) return s;
  // A writer of another file of this directory may have died during its unit:
  // its images must go back before the journal is used again.
  s = recoverLocked(env, directory, journal.get());
  if (!s.isOk()) return s;
  s = journal->write(0, reinterpret_cast<const char*>(image.data()), image.size());
  if (s.isOk() && sync) s = journal->sync();
  if (s.isOk() && sync && fresh) s = env->syncDirectory(directory);
  // No data file has been touched yet, so dropping the journal is enough to cancel the unit.
  if (!s.isOk()) {
    wipe(journal.get(), sync, false);
    return s;
  }
  std::vector<EnvFile*> written;
  for (BlockFile* f : changed) {
    s = f->writeOut(false);
    if (!s.isOk()) break;
    written.push_back(f->file());
  }
  // The new blocks must be durable before the wipe; otherwise a crash could lose both them and the
  // images that would undo them.
  if (s.isOk() && sync) s = env->syncFiles(written);
  if (!s.isOk()) {
    // Some files may hold part of the unit: put the originals back now.
    Parsed parsed;
    parseHeader(image.data(), &parsed);
    std::vector<Record> list;
    for (uint32_t i = 0; i < records; ++i) {
      const uint8_t* r = image.data() + kBlockSize + size_t(i) * kRecordSize;
      list.push_back({loadLe32(r), loadLe32(r + 4), r + kRecordHeader});
    }
    // The images come from memory, not from the journal file. Only a complete rollback allows the
    // wipe; if it fails, the journal stays hot for a later recover. The caller gets the first
    // error either way.
    if (rollBack(env, directory, parsed, list).isOk()) wipe(journal.get(), true, false);
    return s;
  }
  return wipe(journal.get(), sync, true);
}

// Compares only the first eight bytes and takes no lock, so true may also mean a commit in
// progress. A journal that cannot be opened or read counts as not hot.
bool Journal::hot(Env* env, const std::string& directory) {
  const std::string path = joinPath(directory, kJournalName);
  if (!env->exists(path)) return false;
  std::unique_ptr<EnvFile> journal;
  if (!env->open(path, OpenHow::ReadOnly, &journal).isOk()) return false;
  char magic[8];
  size_t got = 0;
  if (!journal->read(0, sizeof magic, magic, &got).isOk() || got != sizeof magic) return false;
  return std::memcmp(magic, kMagic, 8) == 0;
}

Status Journal::recover(Env* env, const std::string& directory) {
  const std::string path = joinPath(directory, kJournalName);
  // Readers get here too: only an unfinished unit needs write access.
  if (!hot(env, directory)) return Status::ok();
  std::unique_ptr<EnvFile> journal;
  Status s = env->open(path, OpenHow::ReadWrite, &journal);
  if (s.code() == kAccessDenied) {
    return Status(kAccessDenied, std::string(kJournalName) +
                                     ": a unit of work was cut off and must be rolled back, which needs write access");
  }
  if (!s.isOk()) return s;
  s = lockBefore(journal.get(), kJournalLockByte, 1, LockKind::Exclusive, lockDeadline());
  if (!s.isOk()) return s;
  // The header is read again under the lock: while this call waited, the holder may have finished
  // its unit or rolled it back, and then nothing is left to do.
  return recoverLocked(env, directory, journal.get());
}

Status Journal::lockCreation(Env* env, const std::string& directory, bool exclusive,
                             std::unique_ptr<EnvFile>* holder) {
  // Closes what the caller held before, which also gives up a lock held through it.
  holder->reset();
  const std::string path = joinPath(directory, kJournalName);
  if (!exclusive && !env->exists(path)) return Status::ok();
  std::unique_ptr<EnvFile> journal;
  // A shared lock needs only read access, so openers without write permission can take it.
  Status s = env->open(path, exclusive ? OpenHow::CreateReadWrite : OpenHow::ReadOnly, &journal);
  if (!s.isOk()) return s;
  s = lockBefore(journal.get(), kCreationLockByte, 1, exclusive ? LockKind::Exclusive : LockKind::Shared,
                 lockDeadline());
  if (!s.isOk()) return s;
  *holder = std::move(journal);
  return Status::ok();
}

}  // namespace vx::isam
