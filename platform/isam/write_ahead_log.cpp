#include "platform/isam/write_ahead_log.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "platform/isam/crc32c.h"
#include "platform/isam/errors.h"
#include "platform/isam/paths.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/lock_wait.h"

namespace vx::isam {

// The layout of docs/file-formats.md: two copies of the checkpoint header
// (blocks 0 and 1, written with a sync at checkpoints only), the applied
// mark (block 2, rewritten without a sync after every commit), then frames.
namespace {

constexpr char kMagic[8] = {'V', 'X', 'W', 'A', 'L', 0, 0, 1};
constexpr char kMarkMagic[8] = {'V', 'X', 'W', 'A', 'M', 0, 0, 1};
constexpr uint32_t kVersion = 1;
constexpr uint64_t kMarkBlock = 2;
constexpr uint64_t kFramesStart = 3 * kBlockSize;
constexpr size_t kFrameHeader = 64;
constexpr size_t kFrameSize = kFrameHeader + kBlockSize;
constexpr size_t kFrameNameWidth = 32;
constexpr size_t kMarkNameWidth = 48;
constexpr size_t kMaxNames = 64;
constexpr uint64_t kCheckpointAt = 4u << 20;
// The log grows in zero-filled steps synced ahead of the frames: a frame
// that overwrites allocated bytes costs its sync no change of the file's
// size or extents. The steps double, up to what a checkpoint leaves room for.
constexpr uint64_t kFirstGrowth = 1u << 20;
constexpr uint64_t kLargestLog = kCheckpointAt + (1u << 20);
constexpr uint64_t kCommitByte = 0;
constexpr uint64_t kCreationByte = 1;
constexpr uint64_t kPresenceByte = 2;

uint64_t newSalt() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator() | 1;
}

Status damaged(const std::string& what) { return Status(kDataFileDamaged, std::string(kLogName) + ": " + what); }

struct FrameHeader {
  uint64_t salt = 0;
  uint64_t sequence = 0;
  uint32_t index = 0;
  uint32_t count = 0;
  uint32_t block = 0;
  std::string name;
};

void encodeFrame(const FrameHeader& f, const uint8_t* image, uint8_t* out) {
  std::memset(out, 0, kFrameHeader);
  storeLe64(out, f.salt);
  storeLe64(out + 8, f.sequence);
  storeLe32(out + 16, f.index);
  storeLe32(out + 20, f.count);
  storeLe32(out + 24, f.block);
  std::memcpy(out + 28, f.name.data(), std::min(f.name.size(), kFrameNameWidth - 1));
  std::memcpy(out + kFrameHeader, image, kBlockSize);
  storeLe32(out + 60, crc32c(out + kFrameHeader, kBlockSize, crc32c(out, 60)));
}

FrameHeader decodeFrameHeader(const uint8_t* in) {
  FrameHeader f;
  f.salt = loadLe64(in);
  f.sequence = loadLe64(in + 8);
  f.index = loadLe32(in + 16);
  f.count = loadLe32(in + 20);
  f.block = loadLe32(in + 24);
  const char* name = reinterpret_cast<const char*>(in + 28);
  f.name.assign(name, strnlen(name, kFrameNameWidth));
  return f;
}

bool frameIntact(const uint8_t* frame) {
  return loadLe32(frame + 60) == crc32c(frame + kFrameHeader, kBlockSize, crc32c(frame, 60));
}

// The change counter of a data file, at its place in the file's header
// block: the log checks with it that no file holds a commit the log lost.
constexpr size_t kCounterOffset = 40;
bool isDataFile(const std::string& name) { return name.size() > 4 && name.ends_with(".DAT"); }

struct Checkpoint {
  uint64_t generation = 0;
  uint64_t salt = 0;
  uint64_t base = 0;  // the sequence before the first commit after it
  std::map<std::string, uint64_t> counters;  // of the data files, as they were synced
};

void encodeCheckpoint(const Checkpoint& c, uint8_t* block) {
  std::memset(block, 0, kBlockSize);
  std::memcpy(block, kMagic, 8);
  storeLe32(block + 8, kVersion);
  storeLe64(block + 16, c.generation);
  storeLe64(block + 24, c.salt);
  storeLe64(block + 32, c.base);
  storeLe32(block + 40, static_cast<uint32_t>(std::min(c.counters.size(), kMaxNames)));
  size_t i = 0;
  for (const auto& [name, counter] : c.counters) {
    if (i == kMaxNames) break;
    uint8_t* entry = block + 48 + i++ * (kFrameNameWidth + 8);
    std::memcpy(entry, name.data(), std::min(name.size(), kFrameNameWidth - 1));
    storeLe64(entry + kFrameNameWidth, counter);
  }
  BlockFile::sealTrailer(block);
}

bool decodeCheckpoint(const uint8_t* block, Checkpoint* c) {
  if (std::memcmp(block, kMagic, 8) != 0 || !BlockFile::trailerValid(block) || loadLe32(block + 8) != kVersion) {
    return false;
  }
  c->generation = loadLe64(block + 16);
  c->salt = loadLe64(block + 24);
  c->base = loadLe64(block + 32);
  const uint32_t n = std::min<uint32_t>(loadLe32(block + 40), kMaxNames);
  c->counters.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* entry = block + 48 + i * (kFrameNameWidth + 8);
    const char* name = reinterpret_cast<const char*>(entry);
    c->counters[std::string(name, strnlen(name, kFrameNameWidth))] = loadLe64(entry + kFrameNameWidth);
  }
  return true;
}

// A registry of the logs of this process, so that the tables of a directory
// share one. A forked child starts a registry of its own: the log objects it
// inherited hold its parent's locks.
struct Registry {
  pid_t pid = 0;
  std::map<std::tuple<Env*, std::string, bool>, std::weak_ptr<WriteAheadLog>> logs;
};

Registry& registry() {
  static Registry* r = new Registry();  // outlives every table
  if (r->pid != ::getpid()) {
    r->logs.clear();
    r->pid = ::getpid();
  }
  return *r;
}

}  // namespace

struct WriteAheadLog::Header {
  Checkpoint checkpoint;
  uint64_t applied = 0;                // the last commit written into the files
  uint64_t appliedEnd = kFramesStart;  // where it ends in the log
  std::vector<std::string> names;      // the files written since the checkpoint

  void touch(const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
};

WriteAheadLog::WriteAheadLog(Env* env, std::string directory, std::unique_ptr<EnvFile> file, bool writable)
    : env_(env), directory_(std::move(directory)), file_(std::move(file)), writable_(writable) {}

Status WriteAheadLog::attach(Env* env, const std::string& directory, bool writable,
                             std::shared_ptr<WriteAheadLog>* log) {
  Registry& r = registry();
  const auto key = std::make_tuple(env, directory, writable);
  if (std::shared_ptr<WriteAheadLog> existing = r.logs[key].lock()) {
    *log = existing;
    return Status::ok();
  }
  const std::string path = joinPath(directory, kLogName);
  std::unique_ptr<EnvFile> file;
  if (writable || env->exists(path)) {
    Status s = env->open(path, writable ? OpenHow::CreateReadWrite : OpenHow::ReadOnly, &file);
    if (!s.isOk()) return s;
  }
  std::shared_ptr<WriteAheadLog> opened(new WriteAheadLog(env, directory, std::move(file), writable));
  Status s = opened->enterDirectory();
  if (!s.isOk()) return s;
  r.logs[key] = opened;
  *log = std::move(opened);
  return Status::ok();
}

// The first process in the directory trusts no mark: it brings the files up
// to date with every whole commit and checkpoints. Every process then holds
// the presence byte shared while it has files of the directory open.
Status WriteAheadLog::enterDirectory() {
  if (!file_) return Status::ok();
  if (!writable_) return lockBefore(file_.get(), kPresenceByte, 1, LockKind::Shared, lockDeadline());
  Status s = lockCommits();
  if (!s.isOk()) return s;
  const bool alone = file_->lock(kPresenceByte, 1, LockKind::Exclusive, false).isOk();
  Header h;
  s = readHeader(&h);
  if (s.isOk() && alone) {
    s = redo(kFramesStart, h.checkpoint.base + 1, &h, true);
    if (s.isOk()) s = checkpointLocked(&h);
  }
  if (s.isOk()) {
    s = alone ? file_->lock(kPresenceByte, 1, LockKind::Shared, false)
              : lockBefore(file_.get(), kPresenceByte, 1, LockKind::Shared, lockDeadline());
  }
  unlockCommits();
  return s;
}

WriteAheadLog::~WriteAheadLog() {
  if (!file_ || !writable_) return;
  // The only process left with the directory: the files are synced and the log emptied.
  if (!lockCommits().isOk()) return;
  if (file_->lock(kPresenceByte, 1, LockKind::Exclusive, false).isOk()) {
    Header h;
    if (readHeader(&h).isOk() && checkpointLocked(&h).isOk()) (void)cutBack(kFramesStart, kFramesStart);
  }
  unlockCommits();
}

Status WriteAheadLog::lockCommits() {
  return lockBefore(file_.get(), kCommitByte, 1, LockKind::Exclusive, lockDeadline());
}

void WriteAheadLog::unlockCommits() { file_->lock(kCommitByte, 1, LockKind::Unlock, false); }

// ---- The header: the checkpoint copies and the applied mark -------------------------

Status WriteAheadLog::readHeader(Header* h) {
  std::vector<uint8_t> blocks(kFramesStart);
  size_t got = 0;
  Status s = file_->read(0, blocks.size(), reinterpret_cast<char*>(blocks.data()), &got);
  if (!s.isOk()) return s;
  if (got == 0) {  // a log just made: its first checkpoint header
    h->checkpoint = Checkpoint{1, newSalt(), 0, {}};
    return writable_ ? writeHeader(*h, true) : Status::ok();
  }
  Checkpoint copies[2];
  bool valid[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    if (got >= size_t(i + 1) * kBlockSize) valid[i] = decodeCheckpoint(blocks.data() + i * kBlockSize, &copies[i]);
  }
  if (!valid[0] && !valid[1]) return damaged("neither copy of its header can be read");
  h->checkpoint = !valid[1] || (valid[0] && copies[0].generation >= copies[1].generation) ? copies[0] : copies[1];
  h->applied = h->checkpoint.base;
  h->appliedEnd = kFramesStart;
  h->names.clear();
  // The mark is a hint, written without a sync; one of another checkpoint is stale.
  const uint8_t* mark = blocks.data() + kMarkBlock * kBlockSize;
  if (got == kFramesStart && std::memcmp(mark, kMarkMagic, 8) == 0 && BlockFile::trailerValid(mark) &&
      loadLe64(mark + 8) == h->checkpoint.salt) {
    h->applied = loadLe64(mark + 16);
    h->appliedEnd = loadLe64(mark + 24);
    const uint32_t n = std::min<uint32_t>(loadLe32(mark + 32), kMaxNames);
    for (uint32_t i = 0; i < n; ++i) {
      const char* name = reinterpret_cast<const char*>(mark + 40 + i * kMarkNameWidth);
      h->names.emplace_back(name, strnlen(name, kMarkNameWidth));
    }
  }
  return Status::ok();
}

// sync: the checkpoint copies are written (one, synced, then the other,
// synced, so a torn write spoils at most one); else only the mark.
Status WriteAheadLog::writeHeader(const Header& h, bool sync) {
  std::vector<uint8_t> block(kBlockSize);
  if (sync) {
    encodeCheckpoint(h.checkpoint, block.data());
    for (uint64_t copy : {uint64_t(1), uint64_t(0)}) {
      Status s = file_->write(copy * kBlockSize, reinterpret_cast<const char*>(block.data()), kBlockSize);
      if (s.isOk()) s = file_->sync();
      if (!s.isOk()) return s;
    }
  }
  std::memset(block.data(), 0, kBlockSize);
  std::memcpy(block.data(), kMarkMagic, 8);
  storeLe64(block.data() + 8, h.checkpoint.salt);
  storeLe64(block.data() + 16, h.applied);
  storeLe64(block.data() + 24, h.appliedEnd);
  storeLe32(block.data() + 32, static_cast<uint32_t>(std::min(h.names.size(), kMaxNames)));
  for (size_t i = 0; i < h.names.size() && i < kMaxNames; ++i) {
    std::memcpy(block.data() + 40 + i * kMarkNameWidth, h.names[i].data(),
                std::min(h.names[i].size(), kMarkNameWidth - 1));
  }
  BlockFile::sealTrailer(block.data());
  return file_->write(kMarkBlock * kBlockSize, reinterpret_cast<const char*>(block.data()), kBlockSize);
}

// ---- Writing commits into the files -------------------------------------------------

// Writes every whole commit from `from` on, the first with this sequence
// number, into the files. wholeLog: the mark could not be trusted (the first
// process in the directory), so a commit that cannot be read where the mark
// says the files hold it is damage.
Status WriteAheadLog::redo(uint64_t from, uint64_t sequence, Header* h, bool wholeLog) {
  const uint64_t claimedEnd = h->appliedEnd;
  std::map<std::string, uint64_t> counters = h->checkpoint.counters;  // what each data file should hold
  std::map<std::string, std::unique_ptr<EnvFile>> files;
  uint64_t at = from;
  std::vector<uint8_t> frames;
  for (;;) {
    uint8_t head[kFrameHeader];
    size_t got = 0;
    Status s = file_->read(at, kFrameHeader, reinterpret_cast<char*>(head), &got);
    if (!s.isOk()) return s;
    if (got < kFrameHeader) break;
    const FrameHeader first = decodeFrameHeader(head);
    if (first.salt != h->checkpoint.salt || first.sequence != sequence || first.index != 0 || first.count == 0) break;
    frames.resize(size_t(first.count) * kFrameSize);
    s = file_->read(at, frames.size(), reinterpret_cast<char*>(frames.data()), &got);
    if (!s.isOk()) return s;
    if (got < frames.size()) break;  // cut off before its commit point
    bool whole = true;
    for (uint32_t i = 0; i < first.count && whole; ++i) {
      const uint8_t* frame = frames.data() + size_t(i) * kFrameSize;
      const FrameHeader f = decodeFrameHeader(frame);
      whole = frameIntact(frame) && f.salt == first.salt && f.sequence == sequence && f.index == i &&
              f.count == first.count;
    }
    if (!whole) break;
    if (!writable_) return Status(kAccessDenied, std::string(kLogName) + ": a commit must still be written into the files, which needs write access");
    for (uint32_t i = 0; i < first.count; ++i) {
      const uint8_t* frame = frames.data() + size_t(i) * kFrameSize;
      const FrameHeader f = decodeFrameHeader(frame);
      std::unique_ptr<EnvFile>& target = files[f.name];
      if (!target) {
        s = env_->open(joinPath(directory_, f.name), OpenHow::CreateReadWrite, &target);
        if (!s.isOk()) return s;
      }
      s = target->write(uint64_t(f.block) * kBlockSize, reinterpret_cast<const char*>(frame + kFrameHeader),
                        kBlockSize);
      if (!s.isOk()) return s;
      h->touch(f.name);
      if (f.block == 0 && isDataFile(f.name)) counters[f.name] = loadLe64(frame + kFrameHeader + kCounterOffset);
    }
    at += frames.size();
    h->applied = sequence++;
    h->appliedEnd = at;
  }
  if (wholeLog && at < claimedEnd) return damaged("the commit at byte " + std::to_string(at) + " cannot be read");
  if (wholeLog) {
    // A data file further on than every commit the log could give back holds
    // part of one it cannot: the log was damaged after that commit's point.
    for (const auto& [name, expected] : counters) {
      uint64_t now = 0;
      if (dataFileCounter(name, &now) && now > expected) {
        return damaged("a commit after byte " + std::to_string(at) + " cannot be read, and " + name +
                       " holds part of it");
      }
    }
  }
  if (at == from) return Status::ok();
  return writeHeader(*h, false);
}

bool WriteAheadLog::dataFileCounter(const std::string& name, uint64_t* counter) {
  std::unique_ptr<EnvFile> file;
  if (!env_->exists(joinPath(directory_, name)) ||
      !env_->open(joinPath(directory_, name), OpenHow::ReadOnly, &file).isOk()) {
    return false;
  }
  uint8_t block[kBlockSize];
  size_t got = 0;
  if (!file->read(0, kBlockSize, reinterpret_cast<char*>(block), &got).isOk() || got < kBlockSize ||
      !BlockFile::trailerValid(block)) {
    return false;
  }
  *counter = loadLe64(block + kCounterOffset);
  return true;
}

Status WriteAheadLog::catchUp() {
  if (!file_) return Status::ok();
  uint8_t probe[kFrameHeader];
  size_t got = 0;
  Header h;
  Status s = readHeader(&h);
  if (!s.isOk()) return s;
  s = file_->read(h.appliedEnd, kFrameHeader, reinterpret_cast<char*>(probe), &got);
  if (!s.isOk() || got < kFrameHeader) return s;
  const FrameHeader next = decodeFrameHeader(probe);
  if (next.salt != h.checkpoint.salt || next.sequence != h.applied + 1 || next.index != 0) return Status::ok();
  if (!writable_) return Status(kAccessDenied, std::string(kLogName) + ": a commit must still be written into the files, which needs write access");
  s = lockCommits();
  if (!s.isOk()) return s;
  s = readHeader(&h);  // the writer may have been alive after all and finished meanwhile
  if (s.isOk()) s = redo(h.appliedEnd, h.applied + 1, &h, false);
  unlockCommits();
  return s;
}

// ---- Commit ----------------------------------------------------------------------------

Status WriteAheadLog::commit(const std::vector<BlockFile*>& files, bool sync) {
  std::vector<BlockFile*> changed;
  for (BlockFile* f : files) {
    if (f->hasChanges()) changed.push_back(f);
  }
  if (changed.empty()) return Status::ok();
  if (!file_ || !writable_) return Status(kAccessDenied, std::string(kLogName) + ": opened for reading");
  for (BlockFile* f : changed) {
    if (baseName(f->path()).size() >= kFrameNameWidth) return Status(kTransactionError, "file name too long");
  }
  Status s = lockCommits();
  if (!s.isOk()) return s;
  Header h;
  // The steps of docs/file-formats.md, "Commit". 1. A killed writer's commit first.
  s = readHeader(&h);
  if (s.isOk()) s = redo(h.appliedEnd, h.applied + 1, &h, false);
  // 2. The blocks added at the ends of the files: a full disk refuses the unit here.
  for (BlockFile* f : changed) {
    if (s.isOk()) s = f->writeAppended();
  }
  // 3. The frames (with sync off, the added blocks are in the files already).
  uint64_t framesBytes = 0;
  if (s.isOk()) s = writeFrames(changed, sync, h, &framesBytes);
  // 4. The commit point.
  if (s.isOk() && sync && framesBytes > 0) s = file_->sync();
  if (!s.isOk()) {
    for (BlockFile* f : changed) f->cutToCommitted();
    unlockCommits();
    return s;
  }
  // 5. Into the files. The commit is made: a write that fails now is done
  // again from the log by the next catch-up, since the mark is not moved.
  bool written = true;
  for (BlockFile* f : changed) {
    written = written && f->writeExisting().isOk();
    h.touch(baseName(f->path()));
    f->markWritten();
  }
  // 6. The mark, and 7. a checkpoint when the log has grown past its size.
  if (written && framesBytes > 0) {
    h.applied += 1;
    h.appliedEnd += framesBytes;
  }
  (void)writeHeader(h, false);
  if (h.appliedEnd > kCheckpointAt) (void)checkpointLocked(&h);
  unlockCommits();
  return Status::ok();
}

// The frames of the commit after h's, at its applied end, written a run at
// a time: every changed block, or with sync off those that existed before.
Status WriteAheadLog::writeFrames(const std::vector<BlockFile*>& changed, bool sync, const Header& h,
                                  uint64_t* bytes) {
  constexpr size_t kFramesPerWrite = 256;
  FrameHeader frame{h.checkpoint.salt, h.applied + 1, 0, 0, 0, {}};
  for (BlockFile* f : changed) {
    f->forEachChanged([&](uint32_t, const uint8_t*, bool appended) { frame.count += sync || !appended; });
  }
  *bytes = uint64_t(frame.count) * kFrameSize;
  if (frame.count == 0) return Status::ok();
  Status s = sync ? makeRoom(h.appliedEnd + *bytes) : Status::ok();
  std::vector<uint8_t> run(std::min<size_t>(frame.count, kFramesPerWrite) * kFrameSize);
  uint64_t at = h.appliedEnd;
  size_t inRun = 0;
  auto flush = [&] {
    if (s.isOk() && inRun > 0) s = file_->write(at, reinterpret_cast<const char*>(run.data()), inRun * kFrameSize);
    at += inRun * kFrameSize;
    inRun = 0;
  };
  for (BlockFile* f : changed) {
    frame.name = baseName(f->path());
    f->forEachChanged([&](uint32_t block, const uint8_t* image, bool appended) {
      if (!s.isOk() || (!sync && appended)) return;
      frame.block = block;
      encodeFrame(frame, image, run.data() + inRun * kFrameSize);
      ++frame.index;
      if (++inRun == kFramesPerWrite) flush();
    });
  }
  flush();
  return s;
}

// Zeros written and synced up to at least `end`, unless the log is that long
// already (its length made durable by whoever wrote it there).
Status WriteAheadLog::makeRoom(uint64_t end) {
  if (end <= room_) return Status::ok();
  uint64_t length = 0;
  Status s = file_->size(&length);
  if (!s.isOk()) return s;
  if (end <= length) {
    room_ = length;
    return Status::ok();
  }
  const uint64_t step = std::max(end, std::min(std::max(kFirstGrowth, 2 * length), kLargestLog));
  s = fillWithZeros(length, step);
  // On a disk too full for a whole step, the bytes this commit needs may still fit.
  if (s.code() == kDiskFull && step > end) s = fillWithZeros(length, end);
  if (s.isOk()) s = file_->sync();
  if (s.isOk()) file_->size(&room_);
  return s;
}

Status WriteAheadLog::fillWithZeros(uint64_t from, uint64_t to) {
  const std::vector<char> zeros(std::min<uint64_t>(to - from, 1u << 20), 0);
  for (uint64_t at = from; at < to; at += zeros.size()) {
    Status s = file_->write(at, zeros.data(), std::min<uint64_t>(zeros.size(), to - at));
    if (!s.isOk()) return s;
  }
  return Status::ok();
}

Status WriteAheadLog::reserve(size_t blocks) {
  if (!file_ || !writable_) return Status::ok();
  Status s = lockCommits();
  if (!s.isOk()) return s;
  Header h;
  s = readHeader(&h);
  if (s.isOk()) s = makeRoom(h.appliedEnd + blocks * kFrameSize);
  unlockCommits();
  return s;
}

// ---- Checkpoint ------------------------------------------------------------------------

Status WriteAheadLog::checkpointLocked(Header* h) {
  std::vector<std::unique_ptr<EnvFile>> files;
  std::vector<EnvFile*> toSync;
  for (const std::string& name : h->names) {
    const std::string path = joinPath(directory_, name);
    if (!env_->exists(path)) continue;
    files.emplace_back();
    Status s = env_->open(path, OpenHow::ReadWrite, &files.back());
    if (!s.isOk()) return s;
    toSync.push_back(files.back().get());
  }
  Status s = env_->syncFiles(toSync);
  if (!s.isOk()) return s;
  Header fresh;
  fresh.checkpoint = Checkpoint{h->checkpoint.generation + 1, newSalt(), h->applied, h->checkpoint.counters};
  for (const std::string& name : h->names) {
    uint64_t counter = 0;
    if (isDataFile(name) && dataFileCounter(name, &counter)) fresh.checkpoint.counters[name] = counter;
  }
  fresh.applied = h->applied;
  // The files hold every commit now. A log that a large unit grew past its
  // usual length is emptied before the header's sync, which so has none of
  // those frames to write out.
  s = cutBack(kLargestLog, kFramesStart);
  if (s.isOk()) s = writeHeader(fresh, true);
  if (!s.isOk()) return s;
  *h = fresh;
  return Status::ok();
}

// Only ever past the header, and only frames the files hold: a cut that is
// lost to a crash leaves frames of an old salt, which are not read.
Status WriteAheadLog::cutBack(uint64_t longerThan, uint64_t length) {
  uint64_t now = 0;
  Status s = file_->size(&now);
  if (!s.isOk() || now <= longerThan) return s;
  s = file_->truncate(length);
  room_ = std::min(room_, length);
  return s;
}

Status WriteAheadLog::checkpoint() {
  if (!file_ || !writable_) return Status::ok();
  Status s = lockCommits();
  if (!s.isOk()) return s;
  Header h;
  s = readHeader(&h);
  if (s.isOk()) s = redo(h.appliedEnd, h.applied + 1, &h, false);
  if (s.isOk()) s = checkpointLocked(&h);
  unlockCommits();
  return s;
}

Status WriteAheadLog::lockCreation(Env* env, const std::string& directory, bool exclusive,
                                   std::unique_ptr<EnvFile>* holder) {
  holder->reset();
  const std::string path = joinPath(directory, kLogName);
  if (!exclusive && !env->exists(path)) return Status::ok();
  std::unique_ptr<EnvFile> log;
  Status s = env->open(path, exclusive ? OpenHow::CreateReadWrite : OpenHow::ReadOnly, &log);
  if (!s.isOk()) return s;
  s = lockBefore(log.get(), kCreationByte, 1, exclusive ? LockKind::Exclusive : LockKind::Shared, lockDeadline());
  if (!s.isOk()) return s;
  *holder = std::move(log);
  return Status::ok();
}

}  // namespace vx::isam
