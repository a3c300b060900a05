#include "platform/isam/write_ahead_log.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/lock_wait.h"
#include "platform/isam/paths.h"

namespace vx::isam {

// The layout of docs/file-formats.md (log_format.h): two copies of the
// checkpoint header (blocks 0 and 1, written with a sync at checkpoints
// only), the applied mark (block 2, rewritten without a sync after every
// commit), then frames.
namespace {

constexpr uint64_t kCommitByte = kLogCommitByte;
constexpr uint64_t kCreationByte = kLogCreationByte;
constexpr uint64_t kWriterByte = kLogWriterByte;
constexpr uint64_t kCheckpointByte = kLogCheckpointByte;
constexpr int kReadThroughTries = 3;

Status damaged(const std::string& what) { return Status(kDataFileDamaged, std::string(kLogName) + ": " + what); }

// The frame at the start of the next commit, if one starts there.
bool commitStartsAt(EnvFile* log, const LogHeader& h, uint64_t at, uint64_t sequence) {
  uint8_t probe[kFrameHeaderSize];
  size_t got = 0;
  if (!log->read(at, kFrameHeaderSize, reinterpret_cast<char*>(probe), &got).isOk() || got < kFrameHeaderSize) {
    return false;
  }
  const FrameHeader next = decodeFrameHeader(probe, h.checkpoint.version);
  return next.salt == h.checkpoint.salt && next.sequence == sequence && next.index == 0;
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

WriteAheadLog::WriteAheadLog(Env* env, std::string directory, std::unique_ptr<EnvFile> file, bool writable)
    : env_(env), directory_(std::move(directory)), file_(std::move(file)), writable_(writable), owner_(::getpid()) {}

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

// The first writer in the directory trusts no mark: it checks the log whole,
// brings the files up to date with every whole commit and checkpoints. Every
// writer then holds the writer byte shared while it has files of the
// directory open. A reader takes no lock here: it reads the log as it is.
Status WriteAheadLog::enterDirectory() {
  if (!file_) return Status::ok();
  Status s = file_->identity(&identity_);
  if (!s.isOk()) return s;
  if (!writable_) return refreshIndex();
  s = lockCommits();
  if (!s.isOk()) return s;
  const bool alone = file_->lock(kWriterByte, 1, LockKind::Exclusive, false).isOk();
  LogHeader h;
  s = readHeader(&h);
  if (s.isOk() && !alone && (h.blank || h.checkpoint.version != kLogVersion)) {
    // Another program writes here: a header gone under it, or one of an
    // earlier version, is not one this program can write after.
    s = damaged(h.blank ? "its header was wiped under another program" : "another program writes it in an earlier version");
  } else if (s.isOk() && h.blank) {
    s = startLog(&h);
  } else if (s.isOk() && alone) {
    s = recoverAtOpen(&h);
  }
  if (s.isOk()) {
    s = alone ? file_->lock(kWriterByte, 1, LockKind::Shared, false)
              : lockBefore(file_.get(), kWriterByte, 1, LockKind::Shared, lockDeadline());
  } else if (alone) {
    file_->lock(kWriterByte, 1, LockKind::Unlock, false);
  }
  unlockCommits();
  entered_ = s.isOk();
  return s;
}

// Recovery, in the order of docs/file-formats.md: the whole log is read and
// checked, and the files against it, before anything is written; then the
// whole commits, in order; the files are synced, and only then the log
// starts again. A refusal writes nothing, in the files or the log.
Status WriteAheadLog::recoverAtOpen(LogHeader* h) {
  LogScan scan;
  Status s = scanLog(file_.get(), h->checkpoint, kLogFramesStart, h->checkpoint.base + 1, &scan);
  if (s.isOk()) s = findLaterCommits(file_.get(), h->checkpoint, &scan);
  if (!s.isOk()) return s;
  const LogStanding standing = judgeLog(env_, directory_, *h, scan, true);
  if (!standing.verdict.isOk()) return standing.verdict;
  s = writeCommits(scan.commits, h);
  // A commit cut off (or damaged) stays where it is: the log keeps its length.
  if (s.isOk()) s = restartLog(file_.get(), h, !scan.brokenCommit);
  return s;
}

// A log just made, or one without header or frames: its first checkpoint.
Status WriteAheadLog::startLog(LogHeader* h) {
  h->checkpoint = Checkpoint{kLogVersion, 1, newLogSalt(), 0, {}};
  h->mark = AppliedMark{h->checkpoint.salt, 0, kLogFramesStart, {}};
  h->blank = false;
  Status s = writeHeader(*h, true);
  if (s.isOk()) sawHeader_ = true;
  return s;
}

WriteAheadLog::~WriteAheadLog() {
  joinCheckpointer();
  if (!file_ || !writable_ || !entered_ || !lost_.empty()) return;
  // The last writer in the directory: the files get every commit, are synced, and the log is emptied.
  if (!lockBefore(file_.get(), kCheckpointByte, 1, LockKind::Exclusive, lockDeadline()).isOk()) return;
  if (lockCommits().isOk()) {
    LogHeader h;
    if (checkStillOurs().isOk() && file_->lock(kWriterByte, 1, LockKind::Exclusive, false).isOk() &&
        readHeader(&h).isOk() && !h.blank && refreshIndexFrom(h).isOk() && checkpointNowLocked(&h, true).isOk() &&
        !scanned_.brokenCommit) {
      (void)cutBack(kLogFramesStart, kLogFramesStart);
    }
    unlockCommits();
  }
  file_->lock(kCheckpointByte, 1, LockKind::Unlock, false);
}

Status WriteAheadLog::lockCommits() {
  commitMutex_.lock();
  Status s = lockBefore(file_.get(), kCommitByte, 1, LockKind::Exclusive, lockDeadline());
  if (!s.isOk()) commitMutex_.unlock();
  holdingCommits_ = s.isOk();
  return s;
}

void WriteAheadLog::unlockCommits() {
  holdingCommits_ = false;
  file_->lock(kCommitByte, 1, LockKind::Unlock, false);
  commitMutex_.unlock();
}

// ---- The log is still the one opened --------------------------------------------------

Status WriteAheadLog::lost(const std::string& what) {
  lost_ = what;
  return damaged(what);
}

// A log removed, replaced or cut short under a running program takes no
// write through it again: commits written there would be lost, and its
// frames are not of the files any more.
Status WriteAheadLog::checkStillOurs() {
  if (!lost_.empty()) return damaged(lost_);
  FileIdentity now;
  Status s = env_->identity(joinPath(directory_, kLogName), &now);
  if (s.code() == kFileNotFound || (s.isOk() && !(now == identity_))) {
    Status gone = lost("removed or replaced since this program opened it");
    if (!holdingCommits_) keepCommitsOfLostLog();
    return gone;
  }
  if (!s.isOk()) return s;
  uint64_t length = 0;
  s = file_->size(&length);
  if (!s.isOk()) return s;
  if (sawHeader_ && length < kLogFramesStart) return lost("cut short since this program opened it");
  return Status::ok();
}

// ---- The header: the checkpoint copies and the applied mark -------------------------

Status WriteAheadLog::readHeader(LogHeader* h) {
  Status s = readLogHeader(file_.get(), h);
  if (!s.isOk()) return s;
  if (h->blank && sawHeader_ && writable_) return lost("its header was wiped since this program opened it");
  if (!h->blank) sawHeader_ = true;
  // The frames the mark says the files hold were cut off (a checkpoint
  // writes its header before it cuts the log, so it never leaves this).
  uint64_t length = 0;
  s = file_->size(&length);
  // Nor the commits it or this program's index say were made.
  const bool sameLog = h->checkpoint.salt == scannedCheckpoint_.salt;
  if (s.isOk() && entered_ && writable_ &&
      ((h->marked && length < std::max(h->mark.appliedEnd, h->mark.committedEnd)) || (sameLog && length < scanned_.end))) {
    return lost("cut short since this program opened it");
  }
  return s;
}

// checkpoint: the checkpoint copies are written (one, synced, then the
// other, synced, so a torn write spoils at most one); else only the mark.
Status WriteAheadLog::writeHeaderTo(EnvFile* log, const LogHeader& h, bool checkpoint) {
  std::vector<uint8_t> block(kBlockSize);
  if (checkpoint) {
    encodeCheckpoint(h.checkpoint, block.data());
    for (uint64_t copy : {uint64_t(1), uint64_t(0)}) {
      Status s = log->write(copy * kBlockSize, reinterpret_cast<const char*>(block.data()), kBlockSize);
      if (s.isOk()) s = log->sync();
      if (!s.isOk()) return s;
    }
  }
  encodeMark(h.mark, block.data());
  return log->write(kLogMarkBlock * kBlockSize, reinterpret_cast<const char*>(block.data()), kBlockSize);
}

// ---- Writing commits into the files -------------------------------------------------

// The commits were checked by a scan under the commit lock; their frames are
// read again (and checked again) as they are written.
Status WriteAheadLog::writeCommits(const std::vector<LoggedCommit>& commits, LogHeader* h) {
  if (commits.empty()) return Status::ok();
  LogRedo redo(env_, directory_, file_.get());
  for (const LoggedCommit& commit : commits) {
    for (const LoggedFrame& f : commit.frames) {
      Status s = redo.write(f);
      if (!s.isOk()) return s;
      h->mark.note(f.name);
    }
    h->mark.applied = commit.sequence;
    h->mark.appliedEnd = commit.end;
  }
  h->mark.salt = h->checkpoint.salt;
  return writeHeader(*h, false);
}

Status WriteAheadLog::catchUp() {
  if (!file_) return Status::ok();
  Status s = checkStillOurs();
  return s.isOk() ? refreshIndex() : s;
}

// ---- Commit ----------------------------------------------------------------------------

Status WriteAheadLog::commit(const std::vector<CommitFile>& files, bool sync) {
  std::vector<CommitFile> changed;
  for (const CommitFile& f : files) {
    if (f.file->hasChanges()) changed.push_back(f);
  }
  if (changed.empty()) return Status::ok();
  if (!file_ || !writable_) return Status(kAccessDenied, std::string(kLogName) + ": opened for reading");
  for (const CommitFile& f : changed) {
    if (baseName(f.file->path()).size() >= kLogNameWidth) return Status(kTransactionError, "file name too long");
  }
  Status s = checkStillOurs();  // a log found lost here gives its commits to the files first
  if (s.isOk()) s = lockCommits();
  if (!s.isOk()) return s;
  LogHeader h;
  // The steps of docs/file-formats.md, "Commit". 1. The log is still ours,
  // and the index knows where its whole commits end.
  s = checkStillOurs();
  if (s.isOk()) s = readHeader(&h);
  if (s.isOk()) s = refreshIndexFrom(h);
  // A commit cut off before its point stands where this one goes: whoever
  // took it for whole while it was written builds the index again.
  if (s.isOk() && scanned_.brokenCommit) s = retract(&h);
  // 2. The blocks added at the ends of the files: a full disk refuses the unit here.
  for (const CommitFile& f : changed) {
    if (s.isOk()) s = f.file->writeAppended();
  }
  // 3. The frames (with sync off, the added blocks are in the files already).
  LoggedCommit logged;
  const bool framesTried = s.isOk();
  if (s.isOk()) s = writeFrames(changed, sync, h, &logged);
  // 4. The commit point.
  if (s.isOk() && sync && !logged.frames.empty()) s = file_->sync();
  if (!s.isOk()) {
    // Frames that are there whole but not durable must not pass for a commit.
    if (framesTried && lost_.empty()) {
      const std::vector<char> zeros(kFrameHeaderSize, 0);
      if (file_->write(scanned_.end, zeros.data(), zeros.size()).isOk()) (void)retract(&h);
    }
    for (const CommitFile& f : changed) f.file->cutToCommitted();
    unlockCommits();
    return s;
  }
  // 5. The commit is made: its blocks are read through the index from now on.
  for (const CommitFile& f : changed) {
    h.mark.note(baseName(f.file->path()));
    f.file->markWritten();
  }
  if (!logged.frames.empty()) {
    index_.add(logged, [](const LoggedFrame&) { return true; });
    scanned_.end = logged.end;
    scanned_.commits.push_back(std::move(logged));
  }
  // 6. The mark: where the commits end (so that a log damaged after this
  // point is not taken for a shorter one) and every file a checkpoint must
  // sync (with sync off, the added blocks are in the files only).
  h.mark.salt = h.checkpoint.salt;
  h.mark.committedEnd = scanned_.end;
  (void)writeHeader(h, false);
  // 7. A checkpoint when the log has grown past its size.
  if (scanned_.end > checkpointAt()) checkpointSoon(&h);
  unlockCommits();
  return Status::ok();
}

// Raises the retractions in the mark (see AppliedMark).
Status WriteAheadLog::retract(LogHeader* h) {
  h->mark.salt = h->checkpoint.salt;
  ++h->mark.retractions;
  return writeHeader(*h, false);
}

// The frames of the next commit, at the end of the whole ones, written a run
// at a time: every changed block, or with sync off those that existed before.
Status WriteAheadLog::writeFrames(const std::vector<CommitFile>& changed, bool sync, const LogHeader& h,
                                  LoggedCommit* logged) {
  constexpr size_t kFramesPerWrite = 256;
  FrameHeader frame{h.checkpoint.salt, h.checkpoint.base + 1 + scanned_.commits.size(), 0, 0, 0, 0, {}};
  for (const CommitFile& f : changed) {
    f.file->forEachChanged([&](uint32_t, const uint8_t*, bool appended) { frame.count += sync || !appended; });
  }
  logged->sequence = frame.sequence;
  logged->offset = scanned_.end;
  logged->end = scanned_.end + uint64_t(frame.count) * kFrameSize;
  if (frame.count == 0) return Status::ok();
  Status s = sync ? makeRoom(logged->end) : Status::ok();
  std::vector<uint8_t> run(std::min<size_t>(frame.count, kFramesPerWrite) * kFrameSize);
  uint64_t at = logged->offset;
  size_t inRun = 0;
  auto flush = [&] {
    if (s.isOk() && inRun > 0) s = file_->write(at, reinterpret_cast<const char*>(run.data()), inRun * kFrameSize);
    at += inRun * kFrameSize;
    inRun = 0;
  };
  for (const CommitFile& f : changed) {
    frame.name = baseName(f.file->path());
    frame.fileId = f.fileId;
    f.file->forEachChanged([&](uint32_t block, const uint8_t* image, bool appended) {
      if (!s.isOk() || (!sync && appended)) return;
      frame.block = block;
      encodeFrame(frame, image, run.data() + inRun * kFrameSize);
      logged->frames.push_back({logged->offset + uint64_t(frame.index) * kFrameSize, frame.fileId, frame.name, block});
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
  const uint64_t step = std::max(end, std::min(std::max(kLogFirstGrowth, 2 * length), kLogLargest));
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
  LogHeader h;
  s = checkStillOurs();
  if (s.isOk()) s = readHeader(&h);
  if (s.isOk()) s = refreshIndexFrom(h);
  if (s.isOk()) s = makeRoom(scanned_.end + blocks * kFrameSize);
  unlockCommits();
  return s;
}

// ---- Checkpoint ------------------------------------------------------------------------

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

// ---- The index: reading through the log ----------------------------------------------

// The scan and the index brought up to date: a new checkpoint, or a commit
// taken back or written over (the mark's retractions), starts them again;
// new commits are added. A reader also judges each set against the log
// (log_standing.h) and indexes only those in step; a writer's open judged
// the log already, and it indexes everything.
Status WriteAheadLog::refreshIndex() {
  LogHeader h;
  Status s = writable_ ? readHeader(&h) : readLogHeader(file_.get(), &h);
  if (!s.isOk() && writable_) return s;
  if (!s.isOk()) {
    // The files are read as they are; verify reports the log.
    headerProblem_ = s.detail();
    index_.clear();
    scanned_ = LogScan();
    standing_ = LogStanding();
    scannedCheckpoint_ = Checkpoint();
    return Status::ok();
  }
  return refreshIndexFrom(h);
}

Status WriteAheadLog::refreshIndexFrom(const LogHeader& h) {
  headerProblem_.clear();
  if (!h.blank) sawHeader_ = true;
  bool rebuild = false;
  if (h.blank || h.checkpoint.salt != scannedCheckpoint_.salt ||
      h.checkpoint.generation != scannedCheckpoint_.generation || h.mark.retractions != scannedRetractions_) {
    scannedCheckpoint_ = h.blank ? Checkpoint() : h.checkpoint;
    scannedRetractions_ = h.mark.retractions;
    scanned_ = LogScan();
    index_.clear();
    rebuild = true;
  }
  std::vector<LoggedCommit> added;
  if (!h.blank) {
    const uint64_t sequence = h.checkpoint.base + 1 + scanned_.commits.size();
    if (scanned_.commits.empty() || commitStartsAt(file_.get(), h, scanned_.end, sequence)) {
      LogScan more;
      Status s = scanLog(file_.get(), h.checkpoint, scanned_.end, sequence, &more);
      if (!s.isOk()) return s;
      added = std::move(more.commits);
      scanned_.end = more.end;
      scanned_.brokenCommit = more.brokenCommit;
    } else {
      scanned_.brokenCommit = false;
    }
  }
  if (writable_) {
    for (LoggedCommit& commit : added) {
      index_.add(commit, [](const LoggedFrame&) { return true; });
      scanned_.commits.push_back(std::move(commit));
    }
    return Status::ok();
  }
  for (LoggedCommit& commit : added) scanned_.commits.push_back(std::move(commit));
  bool allInStep = true;
  for (const auto& [name, set] : standing_.sets) allInStep = allInStep && set.standing == Standing::kInStep;
  if (rebuild || !added.empty() || !allInStep) rebuildIndex(h);
  return Status::ok();
}

void WriteAheadLog::rebuildIndex(const LogHeader& h) {
  standing_ = judgeLog(env_, directory_, h, scanned_, false);
  index_.clear();
  for (const LoggedCommit& commit : scanned_.commits) {
    index_.add(commit, [&](const LoggedFrame& frame) {
      auto set = standing_.sets.find(dataFileOf(frame.name));
      return set != standing_.sets.end() && set->second.standing == Standing::kInStep &&
             set->second.fileId == frame.fileId;
    });
  }
}

Status WriteAheadLog::image(uint64_t fileId, const std::string& name, uint32_t block, uint8_t* image, bool* found) {
  *found = false;
  std::vector<uint8_t> frame(kFrameSize);
  for (int attempt = 0; attempt < kReadThroughTries; ++attempt) {
    LogIndex::Entry entry;
    if (!index_.find(fileId, name, block, &entry)) return Status::ok();
    size_t got = 0;
    Status s = file_->read(entry.offset, kFrameSize, reinterpret_cast<char*>(frame.data()), &got);
    if (!s.isOk()) return s;
    if (got == kFrameSize && frameIntact(frame.data())) {
      const FrameHeader f = decodeFrameHeader(frame.data(), scannedCheckpoint_.version);
      if (f.salt == scannedCheckpoint_.salt && f.sequence == entry.sequence && f.block == block && f.name == name &&
          (f.fileId == fileId || scannedCheckpoint_.version == 1)) {
        std::memcpy(image, frame.data() + kFrameHeaderSize, kBlockSize);
        *found = true;
        return Status::ok();
      }
    }
    // A checkpoint wrote over the frame meanwhile: the files hold the image now.
    s = refreshIndex();
    if (!s.isOk()) return s;
  }
  return Status(kFileLocked, std::string(kLogName) + ": the log kept changing while it was read");
}

uint32_t WriteAheadLog::blocksWithImages(uint64_t fileId, const std::string& name) {
  return index_.blocksOf(fileId, name);
}

std::string WriteAheadLog::problemOf(const std::string& dataFile) const {
  if (!headerProblem_.empty()) return headerProblem_;
  auto set = standing_.sets.find(dataFile);
  return set == standing_.sets.end() ? "" : set->second.problem;
}

namespace {
std::atomic<uint64_t> checkpointSize{kLogCheckpointAt};
}  // namespace

void WriteAheadLog::setCheckpointAt(uint64_t bytes) { checkpointSize = bytes; }
uint64_t WriteAheadLog::checkpointAt() { return checkpointSize; }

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
