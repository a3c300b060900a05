// The write-ahead log of a directory (VEXLOR.WAL; docs/file-formats.md says
// what is in it and in which order it is written). A commit writes the new
// images of its blocks into the log and syncs the log alone; the blocks are
// then written into the files without a sync, and a checkpoint syncs the
// files and empties the log now and then.
//
// Nothing of the log is used before all of it that is used was read and
// checked: the first writer in a directory reads the whole log, checks every
// commit and the files against it (log_standing.h), and only then writes
// the whole commits into the files; it refuses the directory (92) instead
// when the files hold part of a commit the log cannot give back, or the log
// names other files. A process that finds commits past the point the files
// were brought to (a writer killed after its commit point) writes them into
// the files before it reads or writes. A reader without write access writes
// nothing: it reads the files and the log's whole commits together, through
// an index of the log.
//
// One WriteAheadLog per directory, process and access, shared by the tables
// of that directory (attach); the last writer to let go checkpoints when no
// other process writes in the directory.
#pragma once

#include <memory>
#include <string>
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
  // nothing is written through this log again). A writer then writes into
  // the files the commits a killed writer left past the point the files
  // were brought to; a reader brings its index up to date. Cheap (a few
  // small reads) when nothing is new.
  Status catchUp();
  // Room in the log for a commit of this many blocks, made now, so that a
  // commit that must not fail for a full disk later will not.
  Status reserve(size_t blocks);

  // For a reader without write access: the source its tables read their
  // blocks through (nullptr for a writer, which brings the files up to date instead).
  BlockSource* readThrough() { return !writable_ && file_ ? this : nullptr; }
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

 private:
  WriteAheadLog(Env* env, std::string directory, std::unique_ptr<EnvFile> file, bool writable);
  Status enterDirectory();
  Status recoverAtOpen(LogHeader* header);
  Status startLog(LogHeader* header);
  Status readHeader(LogHeader* header);
  Status writeHeader(const LogHeader& header, bool checkpoint);
  Status writeCommits(const std::vector<LoggedCommit>& commits, LogHeader* header);
  Status catchUpLocked(LogHeader* header, bool* brokenCommit);
  Status checkpointLocked(LogHeader* header, bool cut);
  Status checkStillOurs();
  Status lost(const std::string& what);
  Status lockCommits();
  void unlockCommits();
  Status writeFrames(const std::vector<CommitFile>& changed, bool sync, const LogHeader& h, uint64_t* bytes);
  Status makeRoom(uint64_t end);
  Status cutBack(uint64_t longerThan, uint64_t length);
  Status fillWithZeros(uint64_t from, uint64_t to);
  // The reader's index.
  Status refreshIndex();
  bool tentativeCommitsReplaced(const LogHeader& header);
  void rebuildIndex(const LogHeader& header);

  Env* env_;
  std::string directory_;
  std::unique_ptr<EnvFile> file_;
  bool writable_;
  FileIdentity identity_;
  bool entered_ = false;    // enterDirectory succeeded: a writer may checkpoint at the end
  bool sawHeader_ = false;  // a header was read: the log can no longer be a blank one
  std::string lost_;        // why the log is no longer the one opened; then nothing goes through it
  uint64_t room_ = 0;       // the log's length, known to be durable

  // A reader's view of the log: every whole commit since its checkpoint (with
  // the header bytes of each one's first frame, to find a commit written over),
  // how each set stands against them, and the index of the sets in step.
  Checkpoint scannedCheckpoint_;
  LogScan scanned_;
  std::vector<std::string> firstFrames_;
  LogStanding standing_;
  std::string headerProblem_;
  LogIndex index_;
};

}  // namespace vx::isam
