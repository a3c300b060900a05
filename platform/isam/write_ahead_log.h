// The write-ahead log of a directory (VEXLOR.WAL; docs/file-formats.md says
// what is in it and in which order it is written). A commit writes the new
// images of its blocks into the log and syncs the log alone; the blocks are
// then written into the files without a sync, and a checkpoint syncs the
// files and empties the log now and then. A process that finds commits past
// the point the files were brought to (a writer killed after its commit
// point) writes them into the files before it reads or writes.
//
// One WriteAheadLog per directory and process, shared by the tables of that
// directory (attach); the last to let go checkpoints when it is the only
// process with the directory open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

inline constexpr const char* kLogName = "VEXLOR.WAL";

class WriteAheadLog {
 public:
  // The directory's log for this process. A writable opener makes the log
  // when there is none, and the first process to open the directory brings
  // the files up to date with every whole commit of the log (whatever its
  // header says, which may be older than the log after a power loss) and
  // checkpoints. A read-only opener only reads it.
  static Status attach(Env* env, const std::string& directory, bool writable, std::shared_ptr<WriteAheadLog>* log);
  ~WriteAheadLog();
  WriteAheadLog(const WriteAheadLog&) = delete;
  WriteAheadLog& operator=(const WriteAheadLog&) = delete;

  // Commits the changes of the files as one unit; on failure nothing of it
  // is durable and the caller discards the changes. The caller holds the
  // transaction bytes of the files' tables.
  Status commit(const std::vector<BlockFile*>& files, bool sync);
  // Writes into the files the commits a killed writer left past the point
  // the files were brought to; cheap (two small reads) when there are none.
  Status catchUp();
  // Room in the log for a commit of this many blocks, made now, so that a
  // commit that must not fail for a full disk later will not.
  Status reserve(size_t blocks);
  // Syncs the files the log names and empties the log.
  Status checkpoint();

  // The creation lock of the directory (byte 1 of the log): held
  // exclusively while a file set is created, shared while one is opened, so
  // an opener never sees a set half made and two creators never build the
  // same set at once. *holder keeps it until reset. A shared request in a
  // directory without a log holds nothing: creating starts by making it.
  static Status lockCreation(Env* env, const std::string& directory, bool exclusive,
                             std::unique_ptr<EnvFile>* holder);

  struct Header;

 private:
  WriteAheadLog(Env* env, std::string directory, std::unique_ptr<EnvFile> file, bool writable);
  Status enterDirectory();
  Status readHeader(Header* header);
  Status writeHeader(const Header& header, bool sync);
  Status redo(uint64_t from, uint64_t sequence, Header* header, bool wholeLog);
  Status checkpointLocked(Header* header);
  bool dataFileCounter(const std::string& name, uint64_t* counter);
  Status lockCommits();
  void unlockCommits();
  Status writeFrames(const std::vector<BlockFile*>& changed, bool sync, const Header& h, uint64_t* bytes);
  Status makeRoom(uint64_t end);
  Status cutBack(uint64_t longerThan, uint64_t length);
  Status fillWithZeros(uint64_t from, uint64_t to);

  Env* env_;
  std::string directory_;
  std::unique_ptr<EnvFile> file_;
  bool writable_;
  uint64_t room_ = 0;  // the log's length, known to be durable
};

}  // namespace vx::isam
