// The checkpoint of the log (docs/file-formats.md, "Checkpoint"): the newest
// image of every block the log holds is copied into its file, the files are
// synced, and the log starts again with a new salt.
//
// On a thread of its own (when the file system allows threads), the copy
// runs beside the commits: a block's image goes into its file while every
// process still reads that block from the log, so nobody reads the file
// while it is written. Only the last step takes the commit lock: the few
// commits made meanwhile are copied too, the files synced, and the new
// header written. One checkpoint runs at a time in a directory (the log's
// checkpoint byte), so that no older image is ever copied over a newer one
// after a log started again.
#include <unistd.h>

#include <system_error>

#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/lock_wait.h"
#include "platform/isam/paths.h"
#include "platform/isam/write_ahead_log.h"

namespace vx::isam {
namespace {

Status movedOn() { return Status(kFileLocked, std::string(kLogName) + ": started again by another program"); }

}  // namespace

// Under the commit lock, after a commit took the log past its size.
void WriteAheadLog::checkpointSoon(LogHeader* h) {
  if (!env_->threadSafe()) {
    // Another program's checkpoint under way finishes the work.
    if (!file_->lock(kLogCheckpointByte, 1, LockKind::Exclusive, false).isOk()) return;
    (void)checkpointNowLocked(h, true);
    file_->lock(kLogCheckpointByte, 1, LockKind::Unlock, false);
    return;
  }
  if (checkpointing_) return;
  joinCheckpointer();
  checkpointing_ = true;
  const uint64_t sequence = scannedCheckpoint_.base + scanned_.commits.size();
  // Under the commit lock every whole commit is one no writer may take back.
  try {
    checkpointer_ = std::make_unique<std::thread>(&WriteAheadLog::checkpointInBackground, this, index_.newest(),
                                                  scannedCheckpoint_, sequence, scanned_.end);
  } catch (const std::system_error&) {
    checkpointing_ = false;  // no thread to be had: the next commit past the size tries again
  }
}

// Under the commit and checkpoint locks, with the index up to date.
Status WriteAheadLog::checkpointNowLocked(LogHeader* h, bool cut) {
  bool current = false;
  Status s = copyNewest(file_.get(), scannedCheckpoint_, index_.newest(), h, &current);
  if (s.isOk() && !current) s = Status(kDataFileDamaged, std::string(kLogName) + ": a frame changed while it was copied");
  if (!s.isOk()) return s;
  h->mark.applied = scannedCheckpoint_.base + scanned_.commits.size();
  h->mark.appliedEnd = scanned_.end;
  return restartLog(file_.get(), h, cut && !scanned_.brokenCommit);
}

void WriteAheadLog::checkpointInBackground(std::vector<LogIndex::Newest> frames, Checkpoint checkpoint,
                                           uint64_t sequence, uint64_t end) {
  std::unique_ptr<EnvFile> log;
  FileIdentity id;
  if (env_->open(joinPath(directory_, kLogName), OpenHow::ReadWrite, &log).isOk() && log->identity(&id).isOk() &&
      id == identity_ && log->lock(kLogCheckpointByte, 1, LockKind::Exclusive, false).isOk()) {
    if (copyWhileCommitsGoOn(log.get(), frames, checkpoint).isOk()) {
      (void)finishInBackground(log.get(), checkpoint, sequence, end);
    }
    log->lock(kLogCheckpointByte, 1, LockKind::Unlock, false);
  }
  checkpointing_ = false;
}

Status WriteAheadLog::copyWhileCommitsGoOn(EnvFile* log, const std::vector<LogIndex::Newest>& frames,
                                           const Checkpoint& checkpoint) {
  LogRedo redo(env_, directory_, log);
  for (const LogIndex::Newest& f : frames) {
    bool current = false;
    Status s = redo.copy(f.frame, checkpoint, f.sequence, &current);
    if (!s.isOk()) return s;
    if (!current) return movedOn();
  }
  return redo.syncAll();
}

// The last step, under the commit lock: what was committed during the copy.
Status WriteAheadLog::finishInBackground(EnvFile* log, const Checkpoint& checkpoint, uint64_t sequence,
                                         uint64_t end) {
  std::lock_guard<std::mutex> inProcess(commitMutex_);
  Status s = lockBefore(log, kLogCommitByte, 1, LockKind::Exclusive, lockDeadline(), false);
  if (!s.isOk()) return s;
  LogHeader h;
  s = readLogHeader(log, &h);
  if (s.isOk() && (h.blank || h.checkpoint.salt != checkpoint.salt)) s = movedOn();
  LogScan rest;
  if (s.isOk()) s = scanLog(log, h.checkpoint, end, sequence + 1, &rest);
  LogIndex restIndex;
  for (const LoggedCommit& commit : rest.commits) restIndex.add(commit, [](const LoggedFrame&) { return true; });
  bool current = false;
  if (s.isOk()) s = copyNewest(log, h.checkpoint, restIndex.newest(), &h, &current);
  if (s.isOk() && !current) s = movedOn();
  if (s.isOk()) {
    h.mark.applied = sequence + rest.commits.size();
    h.mark.appliedEnd = rest.end;
    s = restartLog(log, &h, false);
  }
  log->lock(kLogCommitByte, 1, LockKind::Unlock, false);
  return s;
}

// The frames into their files; each file written is named in the mark, for
// the sync and the counters of the new checkpoint. *current false: a frame
// was no longer that commit's (the log started again meanwhile).
Status WriteAheadLog::copyNewest(EnvFile* log, const Checkpoint& checkpoint,
                                 const std::vector<LogIndex::Newest>& frames, LogHeader* h, bool* current) {
  LogRedo redo(env_, directory_, log);
  *current = true;
  for (const LogIndex::Newest& f : frames) {
    h->mark.note(f.frame.name);
    Status s = redo.copy(f.frame, checkpoint, f.sequence, current);
    if (!s.isOk() || !*current) return s;
  }
  return Status::ok();
}

// The files hold every whole commit up to the mark's applied one (the caller
// wrote them there): they are synced, their counters noted, and the log
// starts again with a new salt. cut: a log that a large unit grew past its
// usual length is then emptied too, after the new header is durable, so
// that a crash in between never leaves the old header without the frames
// the files were synced with.
Status WriteAheadLog::restartLog(EnvFile* log, LogHeader* h, bool cut) {
  std::vector<std::unique_ptr<EnvFile>> files;
  std::vector<EnvFile*> toSync;
  for (const std::string& name : h->mark.names) {
    const std::string path = joinPath(directory_, name);
    if (!env_->exists(path)) continue;
    files.emplace_back();
    Status s = env_->open(path, OpenHow::ReadWrite, &files.back());
    if (!s.isOk()) return s;
    toSync.push_back(files.back().get());
  }
  Status s = env_->syncFiles(toSync);
  if (!s.isOk()) return s;
  LogHeader fresh;
  fresh.checkpoint = Checkpoint{kLogVersion, h->checkpoint.generation + 1, newLogSalt(), h->mark.applied,
                                h->checkpoint.files};
  for (const std::string& name : h->mark.names) {
    if (!isDataFileName(name)) continue;
    const DataFileHeader header = readDataFileHeader(env_, joinPath(directory_, name));
    if (header.readable) fresh.checkpoint.files[name] = {header.fileId, header.counter};
  }
  fresh.mark = AppliedMark{fresh.checkpoint.salt, h->mark.applied, kLogFramesStart, {}, 0};
  s = writeHeaderTo(log, fresh, true);
  if (!s.isOk()) return s;
  *h = fresh;
  return cut && log == file_.get() ? cutBack(kLogLargest, kLogFramesStart) : Status::ok();
}

void WriteAheadLog::joinCheckpointer() {
  if (!checkpointer_) return;
  if (::getpid() != owner_) {
    // A forked child: the thread ran in its parent, and is not joined here.
    (void)checkpointer_.release();
    return;
  }
  checkpointer_->join();
  checkpointer_.reset();
}

// The log removed or replaced under this program (lost_ is set): the file
// this program still has open holds the commits since the last checkpoint,
// which no other log will give back. When every frame of them still reads
// and checks, they go into the files, which are synced; nothing is written
// into the log. Else the files stay as the last checkpoint left them.
void WriteAheadLog::keepCommitsOfLostLog() {
  if (!writable_ || !entered_) return;
  joinCheckpointer();
  if (!lockBefore(file_.get(), kLogCheckpointByte, 1, LockKind::Exclusive, lockDeadline()).isOk()) return;
  if (lockCommits().isOk()) {
    LogHeader h;
    bool whole = readLogHeader(file_.get(), &h).isOk() && !h.blank && refreshIndexFrom(h).isOk() &&
                 !scanned_.commits.empty();
    const std::vector<LogIndex::Newest> frames = whole ? index_.newest() : std::vector<LogIndex::Newest>();
    LogRedo redo(env_, directory_, file_.get());
    for (const LogIndex::Newest& f : frames) {
      bool current = false;
      whole = whole && redo.check(f.frame, scannedCheckpoint_, f.sequence, &current).isOk() && current;
    }
    for (const LogIndex::Newest& f : frames) {
      bool current = false;
      whole = whole && redo.copy(f.frame, scannedCheckpoint_, f.sequence, &current).isOk() && current;
    }
    if (whole) (void)redo.syncAll();
    unlockCommits();
  }
  file_->lock(kLogCheckpointByte, 1, LockKind::Unlock, false);
}

Status WriteAheadLog::emptyLog() {
  if (!file_ || !writable_) return Status::ok();
  joinCheckpointer();
  Status s = lockBefore(file_.get(), kLogCheckpointByte, 1, LockKind::Exclusive, lockDeadline());
  if (!s.isOk()) return s;
  s = lockCommits();
  if (s.isOk()) {
    LogHeader h;
    s = checkStillOurs();
    if (s.isOk()) s = readHeader(&h);
    if (s.isOk()) s = refreshIndexFrom(h);
    if (s.isOk()) s = checkpointNowLocked(&h, true);
    unlockCommits();
  }
  file_->lock(kLogCheckpointByte, 1, LockKind::Unlock, false);
  return s;
}

}  // namespace vx::isam
