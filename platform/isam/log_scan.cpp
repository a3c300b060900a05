/*
 * Turns the raw bytes of the log into checked commits and frames, and writes chosen frames into
 * the files. readLogHeader comes first, since its checkpoint gives the salt, the version and the
 * base sequence by which the other functions recognise frames. scanLog collects whole commits up
 * to the first place that breaks the sequence; findLaterCommits, readBrokenCommit and
 * readIntactFramesPast then look at what stands beyond that place. LogRedo goes back to the log
 * for each frame by its offset, checks it again and puts its image in the file it names.
 */
#include "platform/isam/log_scan.h"

#include <algorithm>

#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/log_standing.h"
#include "platform/isam/paths.h"

namespace vx::isam {
namespace {

constexpr size_t kFramesPerRead = 256;

Status damaged(const std::string& what) { return Status(kDataFileDamaged, std::string(kLogName) + ": " + what); }

// Whether a byte other than zero stands at or after `at`. A read that fails counts as yes, so a
// log that cannot be read is not taken for a blank one.
bool anythingPast(EnvFile* log, uint64_t at) {
  std::vector<char> bytes(64 * 1024);
  for (;; at += bytes.size()) {
    size_t got = 0;
    if (!log->read(at, bytes.size(), bytes.data(), &got).isOk()) return true;
    if (std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), [](char c) { return c != 0; })) {
      return true;
    }
    if (got < bytes.size()) return false;
  }
}

// The frame at `frame` is number `index` of a commit of `count` frames numbered `sequence`.
bool belongs(const FrameHeader& f, const Checkpoint& c, uint64_t sequence, uint32_t index, uint32_t count) {
  // The salt keeps out frames of another checkpoint, the sequence those of another commit; index
  // and count make sure the frame stands in its own place and that the commit's frames agree on
  // its length.
  return f.salt == c.salt && f.sequence == sequence && f.index == index && f.count == count;
}

void noteFrame(const uint8_t* frame, const FrameHeader& f, uint64_t offset, LoggedCommit* commit) {
  commit->frames.push_back({offset, f.fileId, f.name, f.block});
  // Block 0 of a data file is its header block, so the counter and id are taken from the image
  // here, without reading the file. Should a commit hold that block twice, the later image counts.
  if (f.block == 0 && isDataFileName(f.name)) {
    const uint8_t* image = frame + kFrameHeaderSize;
    commit->dataHeaders[f.name] = {loadLe64(image + kDataCounterOffset), loadLe64(image + kDataFileIdOffset)};
  }
}

// A log of version 1 names no file ids: each frame takes its set's, from the
// data header in the same commit.
void fillVersion1Ids(LoggedCommit* commit) {
  // Runs once the commit's frames have all been noted, because the data header may stand after
  // frames that need its id. Without a header the id is 0.
  for (LoggedFrame& frame : commit->frames) {
    auto header = commit->dataHeaders.find(dataFileOf(frame.name));
    frame.fileId = header == commit->dataHeaders.end() ? 0 : header->second.fileId;
  }
}

// Reads the commit whose first frame is at `at`; false when it is not whole.
bool readCommit(EnvFile* log, const Checkpoint& c, uint64_t at, uint64_t sequence, uint32_t count,
                LoggedCommit* commit, Status* status) {
  commit->sequence = sequence;
  commit->offset = at;
  std::vector<uint8_t> run;
  // Reading in runs keeps the buffer to 256 frames whatever the count is: a commit of 600 is read
  // as 256, 256 and 88.
  for (uint32_t first = 0; first < count; first += kFramesPerRead) {
    const uint32_t n = std::min<uint32_t>(count - first, kFramesPerRead);
    run.resize(size_t(n) * kFrameSize);
    size_t got = 0;
    const uint64_t runAt = at + uint64_t(first) * kFrameSize;
    *status = log->read(runAt, run.size(), reinterpret_cast<char*>(run.data()), &got);
    // A short read gives false with an ok status, which the caller takes as a commit that is not
    // whole; a failed read gives false with the error.
    if (!status->isOk() || got < run.size()) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* frame = run.data() + size_t(i) * kFrameSize;
      const FrameHeader f = decodeFrameHeader(frame, c.version);
      if (!frameIntact(frame) || !belongs(f, c, sequence, first + i, count)) return false;
      noteFrame(frame, f, runAt + uint64_t(i) * kFrameSize, commit);
    }
  }
  commit->end = at + uint64_t(count) * kFrameSize;
  if (c.version == 1) fillVersion1Ids(commit);
  return true;
}

}  // namespace

Status readLogHeader(EnvFile* log, LogHeader* h) {
  std::vector<uint8_t> blocks(kLogFramesStart);
  size_t got = 0;
  Status s = log->read(0, blocks.size(), reinterpret_cast<char*>(blocks.data()), &got);
  if (!s.isOk()) return s;
  *h = LogHeader();
  Checkpoint copies[2];
  bool valid[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    // A copy is decoded only when its whole block was read, so a log cut off within the second
    // block can still be opened by the first.
    if (got >= size_t(i + 1) * kBlockSize) valid[i] = decodeCheckpoint(blocks.data() + i * kBlockSize, &copies[i]);
  }
  if (!valid[0] && !valid[1]) {
    // A log just made (no bytes, or none that reached the disk) has nothing
    // to give back; any other is damaged.
    if (anythingPast(log, 0)) return damaged(std::string("neither copy of its header can be read: ") + kRecoverAdvice);
    h->blank = true;
    return Status::ok();
  }
  // The higher generation wins among the copies that read, and the first wins a tie. With
  // generations 6 and 7 the second is used; if the second cannot be read, the first serves with 6.
  h->checkpoint = !valid[1] || (valid[0] && copies[0].generation >= copies[1].generation) ? copies[0] : copies[1];
  // Until a mark proves to fit, nothing past the base counts as applied, and appliedEnd keeps its
  // default at the first frame.
  h->mark.salt = h->checkpoint.salt;
  h->mark.applied = h->checkpoint.base;
  // The mark is a hint, written without a sync; one of another checkpoint is stale.
  AppliedMark mark;
  // The end must lie on a frame boundary. It is compared with kLogFramesStart first, because the
  // unsigned subtraction after it would wrap for a smaller value.
  if (got == kLogFramesStart && decodeMark(blocks.data() + kLogMarkBlock * kBlockSize, &mark) &&
      mark.salt == h->checkpoint.salt && mark.appliedEnd >= kLogFramesStart &&
      (mark.appliedEnd - kLogFramesStart) % kFrameSize == 0) {
    h->mark = mark;
    h->marked = true;
  }
  return Status::ok();
}

Status scanLog(EnvFile* log, const Checkpoint& c, uint64_t from, uint64_t sequence, LogScan* scan) {
  *scan = LogScan();
  scan->end = from;
  uint64_t length = 0;
  Status s = log->size(&length);
  if (!s.isOk()) return s;
  for (uint64_t at = from;; ++sequence) {
    uint8_t head[kFrameHeaderSize];
    size_t got = 0;
    s = log->read(at, kFrameHeaderSize, reinterpret_cast<char*>(head), &got);
    if (!s.isOk()) return s;
    if (got < kFrameHeaderSize) return Status::ok();
    const FrameHeader first = decodeFrameHeader(head, c.version);
    // Anything but the first frame of the next commit ends the scan quietly: zeros, frames of
    // another checkpoint, or an older sequence.
    if (first.salt != c.salt || first.sequence != sequence || first.index != 0) return Status::ok();
    // Set before the commit is checked and cleared once it proves whole, so each return in between
    // leaves it true.
    scan->brokenCommit = true;
    // Bounds the count by the room left before frames are read: with space for three and a half
    // frames, a count of 4 is already not whole.
    if (first.count == 0 || first.count > (length - at) / kFrameSize) return Status::ok();
    LoggedCommit commit;
    if (!readCommit(log, c, at, sequence, first.count, &commit, &s)) return s;
    scan->brokenCommit = false;
    at = scan->end = commit.end;
    scan->commits.push_back(std::move(commit));
  }
}

Status findLaterCommits(EnvFile* log, const Checkpoint& c, LogScan* scan) {
  scan->laterCommitAt = 0;
  // With base 40 and two whole commits the next is 43. A frame numbered 43 may just be left of a
  // commit cut off, so only 44 and up show that a later one was written.
  const uint64_t next = c.base + 1 + scan->commits.size();
  uint64_t length = 0;
  Status s = log->size(&length);
  for (uint64_t at = scan->end; s.isOk() && at + kFrameHeaderSize <= length; at += kFrameSize) {
    uint8_t head[kFrameHeaderSize];
    size_t got = 0;
    s = log->read(at, kFrameHeaderSize, reinterpret_cast<char*>(head), &got);
    if (!s.isOk() || got < kFrameHeaderSize) break;
    const FrameHeader f = decodeFrameHeader(head, c.version);
    // Only the header is read, without the checksum, so the number must also be plausible. A
    // commit takes at least one frame: with room for 10 frames and next at 43, 44 to 52 are
    // accepted.
    if (f.salt == c.salt && f.sequence > next && f.sequence < next + (length - kLogFramesStart) / kFrameSize) {
      scan->laterCommitAt = at;
      break;
    }
  }
  return s;
}

Status readIntactFramesPast(EnvFile* log, const Checkpoint& c, uint64_t from, uint64_t sequence,
                            std::vector<LoggedFrame>* frames) {
  frames->clear();
  std::vector<uint8_t> frame(kFrameSize);
  // Frames left of a commit taken back (a lower number after a higher one,
  // or another count under the same number) were never committed.
  uint64_t current = 0;
  uint32_t count = 0;
  for (uint64_t at = from;; at += kFrameSize) {
    size_t got = 0;
    Status s = log->read(at, kFrameSize, reinterpret_cast<char*>(frame.data()), &got);
    if (!s.isOk() || got < kFrameSize) return s;
    // Frames stand at fixed steps, so a damaged one is passed over and the walk goes on at the
    // next place.
    if (!frameIntact(frame.data())) continue;
    const FrameHeader f = decodeFrameHeader(frame.data(), c.version);
    // Frames of version 1 carry no file id, so a single one cannot be tied to its set, and none
    // are returned.
    if (f.salt != c.salt || f.sequence < sequence || c.version == 1) continue;
    // The first intact frame of a higher number sets the count for that number. After 45 with
    // count 2, a frame of 44, or of 45 with count 5, is dropped.
    if (f.sequence > current) {
      current = f.sequence;
      count = f.count;
    }
    if (f.sequence == current && f.count == count) frames->push_back({at, f.fileId, f.name, f.block});
  }
}

Status readBrokenCommit(EnvFile* log, const Checkpoint& c, uint64_t at, uint64_t sequence, LoggedCommit* commit,
                        uint32_t* count) {
  *commit = LoggedCommit();
  commit->sequence = sequence;
  commit->offset = at;
  uint64_t length = 0;
  Status s = log->size(&length);
  if (!s.isOk()) return s;
  std::vector<uint8_t> frame(kFrameSize);
  size_t got = 0;
  s = log->read(at, kFrameHeaderSize, reinterpret_cast<char*>(frame.data()), &got);
  if (!s.isOk()) return s;
  *count = got < kFrameHeaderSize ? 0 : decodeFrameHeader(frame.data(), c.version).count;
  // A count that cannot be (a damaged first header) reaches no further than the log.
  *count = static_cast<uint32_t>(std::min<uint64_t>(*count, length > at ? (length - at) / kFrameSize : 0));
  // Places are tested one by one, so a damaged frame costs only itself: with the third of five
  // damaged, the other four are noted and the end still lies past the fifth.
  for (uint32_t i = 0; i < *count; ++i) {
    const uint64_t offset = at + uint64_t(i) * kFrameSize;
    s = log->read(offset, kFrameSize, reinterpret_cast<char*>(frame.data()), &got);
    if (!s.isOk()) return s;
    if (got < kFrameSize || !frameIntact(frame.data())) continue;
    const FrameHeader f = decodeFrameHeader(frame.data(), c.version);
    if (belongs(f, c, sequence, i, *count)) noteFrame(frame.data(), f, offset, commit);
  }
  commit->end = at + uint64_t(*count) * kFrameSize;
  if (c.version == 1) fillVersion1Ids(commit);
  return Status::ok();
}

// Leaves the checked frame in frame_, from which put takes the image; no other read may come
// between the two.
Status LogRedo::readFrame(const LoggedFrame& f) {
  frame_.resize(kFrameSize);
  size_t got = 0;
  Status s = log_->read(f.offset, kFrameSize, reinterpret_cast<char*>(frame_.data()), &got);
  if (!s.isOk()) return s;
  if (got < kFrameSize || !frameIntact(frame_.data())) return damaged("a frame changed while it was written");
  return Status::ok();
}

Status LogRedo::write(const LoggedFrame& f) {
  Status s = readFrame(f);
  return s.isOk() ? put(f) : s;
}

// A frame that is short, not intact or since replaced gives an ok status with *current false; an
// error status means the read itself failed.
Status LogRedo::check(const LoggedFrame& f, const Checkpoint& c, uint64_t sequence, bool* current) {
  *current = false;
  frame_.resize(kFrameSize);
  size_t got = 0;
  Status s = log_->read(f.offset, kFrameSize, reinterpret_cast<char*>(frame_.data()), &got);
  if (!s.isOk() || got < kFrameSize || !frameIntact(frame_.data())) return s;
  const FrameHeader h = decodeFrameHeader(frame_.data(), c.version);
  *current = h.salt == c.salt && h.sequence == sequence && h.block == f.block && h.name == f.name;
  return Status::ok();
}

// An ok status alone does not mean the block was written; the caller has to look at *current.
Status LogRedo::copy(const LoggedFrame& f, const Checkpoint& c, uint64_t sequence, bool* current) {
  Status s = check(f, c, sequence, current);
  return s.isOk() && *current ? put(f) : s;
}

Status LogRedo::put(const LoggedFrame& f) {
  // A file is opened at its first frame and kept open for later ones and for syncAll; names_
  // records it once, in order of first use.
  std::unique_ptr<EnvFile>& target = files_[f.name];
  if (!target) {
    // The data file was found and checked; a memo or key file that went
    // missing is made again from what the log holds of it.
    const OpenHow how = isDataFileName(f.name) ? OpenHow::ReadWrite : OpenHow::CreateReadWrite;
    Status s = env_->open(joinPath(directory_, f.name), how, &target);
    if (!s.isOk()) return s;
    names_.push_back(f.name);
  }
  // The frame's own header is skipped, and the block number is widened first so that the offset is
  // computed in 64 bits.
  return target->write(uint64_t(f.block) * kBlockSize, reinterpret_cast<const char*>(frame_.data() + kFrameHeaderSize),
                       kBlockSize);
}

// Blocks put into the files are not known to be durable until this succeeds, so it has to come
// before the log is given up.
Status LogRedo::syncAll() {
  std::vector<EnvFile*> files;
  for (auto& [name, file] : files_) files.push_back(file.get());
  return env_->syncFiles(files);
}

}  // namespace vx::isam
