// The write-ahead log of a directory (VEXLOR.WAL; docs/file-formats.md says
// what is in it and in which order it is written). A commit writes the new
// images of its blocks into the log and syncs the log alone; the blocks stay
// there, and every process finds a block's newest committed image through
// its index of the log before its file. A checkpoint copies the newest
// images into the files, syncs them and starts the log again, on a thread of
// its own when the log has grown past a size, and at the last close.
//
// Nothing of the log is used before all of it that is used was read and
// checked: the first writer in a directory reads the whole log, checks every
// commit and the files against it (log_standing.h), and only then writes
// the whole commits into the files; it refuses the directory (92) instead
// when the files hold part of a commit the log cannot give back, or the log
// names other files. A reader without write access writes nothing: it reads
// the files and the log's whole commits together, through its index, as
// writers do.
//
// One WriteAheadLog per directory, process and access, shared by the tables
// of that directory (attach); the last writer to let go checkpoints when no
// other process writes in the directory.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/env.h"
#include "platform/isam/log_format.h"
#include "platform/isam/log_index.h"
#include "platform/isam/log_scan.h"
#include "platform/isam/log_standing.h"
#include "platform/isam/status.h"

namespace vx::isam {

// A file of a unit of work, with the id of its set's data file that its frames carry.
struct CommitFile {
  BlockFile* file;
  uint64_t fileId;
};

class WriteAheadLog : public BlockSource {
 public:
  // The directory's log for this process. A writable opener makes the log
  // when there is none, and the first writer in the directory checks the
  // log against the files, brings the files up to date with every whole
  // commit (whatever the mark says, which may be older than the log after a
  // power loss) and checkpoints; or refuses with 92, changing nothing. A
  // read-only opener only reads the log.
  static Status attach(Env* env, const std::string& directory, bool writable, std::shared_ptr<WriteAheadLog>* log);
  ~WriteAheadLog() override;
  WriteAheadLog(const WriteAheadLog&) = delete;
  WriteAheadLog& operator=(const WriteAheadLog&) = delete;

  // Commits the changes of the files as one unit; on failure nothing of it
  // is durable and the caller discards the changes. The caller holds the
  // transaction bytes of the files' tables.
  Status commit(const std::vector<CommitFile>& files, bool sync);
  // Before an operation: the log must still be the one opened (else 92, and
  // nothing is written through this log again), and the index is brought up
  // to date with the commits of other processes. Cheap (a few small reads)
  // when nothing is new.
  Status catchUp();
  // Room in the log for a commit of this many blocks, made now, so that a
  // commit that must not fail for a full disk later will not.
  Status reserve(size_t blocks);

  // Every block of the directory's files is read through the log's index:
  // the source of the tables' blocks (nullptr when there is no log).
  BlockSource* readThrough() { return file_ ? this : nullptr; }
  // Every whole commit copied into the files and the log started again,
  // before files are replaced (a rebuild renames new key files into place),
  // so that no frame of the old files is read for the new ones.
  Status emptyLog();
  Status image(uint64_t fileId, const std::string& name, uint32_t block, uint8_t* image, bool* found) override;
  uint32_t blocksWithImages(uint64_t fileId, const std::string& name) override;
  // For a reader: why the log's commits of this data file's set are not
  // read through ("" when nothing keeps them out), for verify to report.
  std::string problemOf(const std::string& dataFile) const;

  // The creation lock of the directory (byte 1 of the log): held
  // exclusively while a file set is created, shared while one is opened, so
  // an opener never sees a set half made and two creators never build the
  // same set at once. *holder keeps it until reset. A shared request in a
  // directory without a log holds nothing: creating starts by making it.
  static Status lockCreation(Env* env, const std::string& directory, bool exclusive,
                             std::unique_ptr<EnvFile>* holder);
  // Where a log's whole commits must reach for a checkpoint to start
  // (kLogCheckpointAt unless set; tests set less to checkpoint soon).
  static void setCheckpointAt(uint64_t bytes);
  static uint64_t checkpointAt();

 private:
  WriteAheadLog(Env* env, std::string directory, std::unique_ptr<EnvFile> file, bool writable);
  Status enterDirectory();
  Status recoverAtOpen(LogHeader* header);
  Status startLog(LogHeader* header);
  Status readHeader(LogHeader* header);
  Status writeHeader(const LogHeader& header, bool checkpoint) { return writeHeaderTo(file_.get(), header, checkpoint); }
  static Status writeHeaderTo(EnvFile* log, const LogHeader& header, bool checkpoint);
  Status writeCommits(const std::vector<LoggedCommit>& commits, LogHeader* header);
  Status checkStillOurs();
  Status lost(const std::string& what);
  Status lockCommits();
  void unlockCommits();
  Status writeFrames(const std::vector<CommitFile>& changed, bool sync, const LogHeader& h, LoggedCommit* logged);
  Status retract(LogHeader* header);
  Status makeRoom(uint64_t end);
  Status cutBack(uint64_t longerThan, uint64_t length);
  Status fillWithZeros(uint64_t from, uint64_t to);
  // The index (a writer reads the header through readHeader, with its checks).
  Status refreshIndex();
  Status refreshIndexFrom(const LogHeader& header);
  void rebuildIndex(const LogHeader& header);
  // The checkpoint (log_checkpoint.cpp).
  void checkpointSoon(LogHeader* header);
  Status checkpointNowLocked(LogHeader* header, bool cut);
  void checkpointInBackground(std::vector<LogIndex::Newest> frames, Checkpoint checkpoint, uint64_t sequence,
                              uint64_t end);
  Status copyWhileCommitsGoOn(EnvFile* log, const std::vector<LogIndex::Newest>& frames, const Checkpoint& checkpoint);
  Status finishInBackground(EnvFile* log, const Checkpoint& checkpoint, uint64_t sequence, uint64_t end);
  Status copyNewest(EnvFile* log, const Checkpoint& checkpoint, const std::vector<LogIndex::Newest>& frames,
                    LogHeader* header, bool* current);
  Status restartLog(EnvFile* log, LogHeader* header, bool cut);
  void joinCheckpointer();
  void keepCommitsOfLostLog();

  Env* env_;
  std::string directory_;
  std::unique_ptr<EnvFile> file_;
  bool writable_;
  FileIdentity identity_;
  bool entered_ = false;    // enterDirectory succeeded: a writer may checkpoint at the end
  bool sawHeader_ = false;  // a header was read: the log can no longer be a blank one
  std::string lost_;        // why the log is no longer the one opened; then nothing goes through it
  uint64_t room_ = 0;       // the log's length, known to be durable

  // This process's view of the log: every whole commit since its checkpoint,
  // the retractions its mark counted then, for a reader how each set stands
  // against them, and the index (of every set for a writer, of the sets in
  // step for a reader).
  Checkpoint scannedCheckpoint_;
  uint64_t scannedRetractions_ = 0;
  LogScan scanned_;
  LogStanding standing_;
  std::string headerProblem_;
  LogIndex index_;

  // Commits of this process and the checkpoint's last step take the mutex
  // before the log's commit byte; the checkpoint's thread has a file of its own.
  std::mutex commitMutex_;
  std::unique_ptr<std::thread> checkpointer_;
  std::atomic<bool> checkpointing_{false};
  bool holdingCommits_ = false;  // this thread holds the commit lock (lockCommits)
  pid_t owner_ = 0;  // the process that may join the thread
};

}  // namespace vx::isam
