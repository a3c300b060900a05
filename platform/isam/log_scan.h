// Reading the log and checking all of it before any of it is used: the
// checkpoint header, the applied mark, and every commit from the checkpoint
// on, each frame's checksum, salt, sequence and place in its commit, and
// each commit's completeness. Nothing here writes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/isam/env.h"
#include "platform/isam/log_format.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct LogHeader {
  bool blank = false;  // no header: a log just made (empty, or nothing but zeros)
  Checkpoint checkpoint;
  bool marked = false;  // the mark reads and belongs to this checkpoint
  AppliedMark mark;     // else: the checkpoint's base, before the first frame
};

// A log whose header copies both fail to read, but that holds anything but
// zeros, is damage (kDataFileDamaged): its frames cannot be told apart from
// another log's, nor its checkpoint's counters known.
Status readLogHeader(EnvFile* log, LogHeader* header);

struct LoggedFrame {
  uint64_t offset = 0;  // in the log
  uint64_t fileId = 0;  // of its set's data file
  std::string name;
  uint32_t block = 0;
};

struct LoggedCommit {
  uint64_t sequence = 0;
  uint64_t offset = 0;  // of its first frame
  uint64_t end = 0;     // past its last one
  std::vector<LoggedFrame> frames;
  // For each data file whose header block it writes: the change counter and
  // the file id that header carries.
  struct Header {
    uint64_t counter = 0;
    uint64_t fileId = 0;
  };
  std::map<std::string, Header> dataHeaders;
};

struct LogScan {
  std::vector<LoggedCommit> commits;  // the whole ones, in order
  uint64_t end = kLogFramesStart;     // where they end
  // At the end stands the beginning of a commit with the next sequence that
  // is not whole: cut off before its commit point, or damaged after it.
  bool brokenCommit = false;
  // Set by findLaterCommits: where a frame of a commit numbered past the next
  // one stands after the end (0: none). Commits are written one after the
  // other, so that one was written after the next commit was whole: the log
  // was damaged there.
  uint64_t laterCommitAt = 0;
};

// Every whole commit from byte `from` on, the first numbered `sequence`, up
// to the first place that does not hold the next whole commit. The frames of
// a log of version 1 carry no file id: each takes the one of its set's data
// header in the same commit (every commit that changes a set writes it).
Status scanLog(EnvFile* log, const Checkpoint& checkpoint, uint64_t from, uint64_t sequence, LogScan* scan);

// Looks at the header of every frame place past the scan's end (a whole
// log's scan, from the checkpoint on).
Status findLaterCommits(EnvFile* log, const Checkpoint& checkpoint, LogScan* scan);

// Every intact frame of this checkpoint numbered `sequence` or later, from
// byte `from` to the end of the log, in the order they stand: what a log
// damaged at `from` still holds of the commits after the damage.
Status readIntactFramesPast(EnvFile* log, const Checkpoint& checkpoint, uint64_t from, uint64_t sequence,
                            std::vector<LoggedFrame>* frames);

// Of the commit numbered `sequence` whose first frame's header stands at
// `at` but that is not whole: the frames of it that are intact, in *commit
// (its end is where it would end), and *count, the frames it should have.
Status readBrokenCommit(EnvFile* log, const Checkpoint& checkpoint, uint64_t at, uint64_t sequence,
                        LoggedCommit* commit, uint32_t* count);

// Writing frames of the log into the files they name, each frame read again
// and checked as it is written.
class LogRedo {
 public:
  LogRedo(Env* env, std::string directory, EnvFile* log) : env_(env), directory_(std::move(directory)), log_(log) {}
  Status write(const LoggedFrame& frame);
  // The same for a frame read without the commit lock: it is written only
  // while it is still the frame of that commit of this checkpoint (else
  // *current is false and nothing is written).
  Status copy(const LoggedFrame& frame, const Checkpoint& checkpoint, uint64_t sequence, bool* current);
  // Only reads and checks the frame as copy does.
  Status check(const LoggedFrame& frame, const Checkpoint& checkpoint, uint64_t sequence, bool* current);
  // Makes every file written durable.
  Status syncAll();
  const std::vector<std::string>& written() const { return names_; }

 private:
  Env* env_;
  std::string directory_;
  EnvFile* log_;
  std::map<std::string, std::unique_ptr<EnvFile>> files_;
  Status readFrame(const LoggedFrame& frame);
  Status put(const LoggedFrame& frame);

  std::vector<std::string> names_;
  std::vector<uint8_t> frame_;
};

}  // namespace vx::isam
