// The bytes of the write-ahead log (VEXLOR.WAL), as docs/file-formats.md
// describes them: the two copies of the checkpoint header, the applied mark
// and the frames. Version 2 names a frame's file by its data file's id as
// well as by its name; version 1 (names only) is still read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/isam/block_file.h"

namespace vx::isam {

inline constexpr const char* kLogName = "VEXLOR.WAL";
inline constexpr uint32_t kLogVersion = 2;
inline constexpr uint64_t kLogMarkBlock = 2;
inline constexpr uint64_t kLogFramesStart = 3 * kBlockSize;
inline constexpr size_t kFrameHeaderSize = 64;
inline constexpr size_t kFrameSize = kFrameHeaderSize + kBlockSize;
inline constexpr size_t kLogNameWidth = 24;  // a file's name in a frame or the checkpoint, zero padded
inline constexpr size_t kLogMaxNames = 64;

// A checkpoint starts when the whole commits reach past this offset. The log
// grows in zero-filled steps synced ahead of the frames (a frame that
// overwrites allocated bytes costs its sync no change of the file's size or
// extents), doubling from the first up to the largest, which leaves the
// commits room while a checkpoint runs beside them.
inline constexpr uint64_t kLogCheckpointAt = 4u << 20;
inline constexpr uint64_t kLogFirstGrowth = 1u << 20;
inline constexpr uint64_t kLogLargest = 2 * kLogCheckpointAt;

// The log's lock bytes: commits (exclusive), creating a set (exclusive) or
// opening one (shared), every process that writes in the directory (shared),
// and the one checkpoint under way (exclusive).
inline constexpr uint64_t kLogCommitByte = 0;
inline constexpr uint64_t kLogCreationByte = 1;
inline constexpr uint64_t kLogWriterByte = 2;
inline constexpr uint64_t kLogCheckpointByte = 3;

struct FrameHeader {
  uint64_t salt = 0;
  uint64_t sequence = 0;
  uint32_t index = 0;
  uint32_t count = 0;
  uint32_t block = 0;
  uint64_t fileId = 0;  // the id of the file's data file; 0 in a frame of version 1
  std::string name;
};

// Writes a frame of this version: the header, then the image, sealed by the checksum.
void encodeFrame(const FrameHeader& header, const uint8_t* image, uint8_t* frame);
FrameHeader decodeFrameHeader(const uint8_t* frame, uint32_t version);
// The checksum over the header and the image holds.
bool frameIntact(const uint8_t* frame);

// A data file as a checkpoint found it: its id and its change counter.
struct CheckpointedFile {
  uint64_t fileId = 0;  // 0: not known (a checkpoint of version 1)
  uint64_t counter = 0;
};

struct Checkpoint {
  uint32_t version = kLogVersion;  // of the frames written after it
  uint64_t generation = 0;
  uint64_t salt = 0;
  uint64_t base = 0;  // the sequence before the first commit after it
  std::map<std::string, CheckpointedFile> files;  // by data file name, "BUSINESS.DAT"
};

void encodeCheckpoint(const Checkpoint& checkpoint, uint8_t* block);
bool decodeCheckpoint(const uint8_t* block, Checkpoint* checkpoint);

struct AppliedMark {
  uint64_t salt = 0;
  uint64_t applied = 0;                   // the last commit written into the files
  uint64_t appliedEnd = kLogFramesStart;  // where its frames end
  std::vector<std::string> names;         // the files written since the checkpoint
  // Raised whenever a commit that another process may have found whole is
  // taken back (its sync failed) or written over (it was cut off): an index
  // of the log built before then is built again.
  uint64_t retractions = 0;
  // Where the last commit that reached its commit point ends, as its writer
  // wrote it there afterwards (a hint, like the rest of the mark: it may be
  // older after a power loss, never further on than the durable commits).
  uint64_t committedEnd = kLogFramesStart;

  void note(const std::string& name);  // adds the name once
};

void encodeMark(const AppliedMark& mark, uint8_t* block);
// A salt for a new checkpoint: random and odd, so never 0.
uint64_t newLogSalt();
bool decodeMark(const uint8_t* block, AppliedMark* mark);

// What the log reads of a data file's header block: its id and its change
// counter (docs/file-formats.md, the data file).
inline constexpr size_t kDataFileIdOffset = 32;
inline constexpr size_t kDataCounterOffset = 40;
// And where the memo and key files' headers carry that id.
inline constexpr size_t kMemoFileIdOffset = 16;
inline constexpr size_t kKeyFileIdOffset = 24;

bool isDataFileName(const std::string& name);
// The data file of the set a file belongs to: "BUSINESS.K01" -> "BUSINESS.DAT".
std::string dataFileOf(const std::string& name);

}  // namespace vx::isam
