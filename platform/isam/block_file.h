// A file seen as an array of 4096-byte blocks behind a cache. Changes stay in
// the cache (with the block's original image kept aside) until the unit of
// work that made them is written out or discarded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

constexpr size_t kBlockSize = 4096;

// Which blocks end in a CRC-32C of their first 4092 bytes, sealed once
// when a unit of work writes them out (not at every change).
enum class Trailers {
  kNone,
  kEveryBlock,   // checked too whenever a block is read from disk
  kHeaderBlock,  // block 0 only; its reader checks it
  // Every block but a record page (first byte 'R'), whose records carry their
  // own checksums; checked when read from disk (damage, 92).
  kUnlessRecordPage,
};

// Where a reader that reads the files and the log together finds a block's
// newest committed image while its file may not hold it yet (the log's
// index, for a reader without write access).
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // *found false: the file holds the block's newest image.
  virtual Status image(uint64_t fileId, const std::string& name, uint32_t block, uint8_t* image, bool* found) = 0;
  // One past the highest block of the file it has an image of; 0 when none.
  virtual uint32_t blocksWithImages(uint64_t fileId, const std::string& name) = 0;
};

class BlockFile {
 public:
  BlockFile(std::unique_ptr<EnvFile> file, std::string path, Trailers trailers);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  Status init();  // learns the file's size; call once after opening
  // Every block read from now on comes from the source when it has an
  // image of it (fileId: the id of the file's data file); call before init.
  void readThrough(BlockSource* source, uint64_t fileId);
  // The block's newest committed image, from the source or the file, past
  // the cache (what another process may have written since).
  Status readUncached(uint32_t block, uint8_t* image);
  const std::string& path() const { return path_; }
  EnvFile* file() { return file_.get(); }

  uint32_t blockCount() const { return blockCount_; }
  uint32_t committedBlocks() const { return committedBlocks_; }
  // Moves on whenever a block may have changed in the cache (a write, a
  // discard, the cache dropped), so that what was checked of a block can be
  // taken as still true while it stays the same.
  uint64_t generation() const { return generation_; }

  // A block for reading. A block at or past blockCount() is an error.
  Status read(uint32_t block, const uint8_t** data);
  // A block for changing; block == blockCount() appends a zeroed block.
  Status write(uint32_t block, uint8_t** data);
  // A block for changing, zeroed, without reading what the file holds (a
  // damaged block written anew); a discard drops it from the cache.
  Status overwrite(uint32_t block, uint8_t** data);

  bool hasChanges() const { return !dirty_.empty() || blockCount_ != committedBlocks_; }
  bool changed(uint32_t block) const;
  size_t changedCount() const { return dirty_.size(); }
  // Calls fn for each changed block that exists on disk, with its original image.
  void forEachOriginal(const std::function<void(uint32_t, const uint8_t*)>& fn) const;
  // Writes changed blocks (coalescing runs) and, when sync, makes them durable.
  Status writeOut(bool sync);

  // The steps of a commit through the log (log.h), in their order:
  // the changed blocks past the file's committed end are written to it;
  Status writeAppended();
  // the images of the changed blocks, sealed, in block order (appended: past
  // the committed end);
  void forEachChanged(const std::function<void(uint32_t block, const uint8_t* image, bool appended)>& fn);
  // the changed blocks inside the committed end are written;
  Status writeExisting();
  // and the changes count as written: the cache holds the file as it is now.
  void markWritten();
  // A commit refused before its commit point: the appended blocks go again.
  Status cutToCommitted();
  // Forgets every change since the last write-out.
  void discard();
  // Drops every cached block (another process may have changed the file).
  Status invalidate();

  void setCapacity(size_t blocks) { capacity_ = blocks; }
  // Drops unchanged blocks beyond the capacity. Pointers handed out earlier
  // become invalid, so call it only between operations.
  void trim();

  static void sealTrailer(uint8_t* block);
  static bool trailerValid(const uint8_t* block);

 private:
  struct Block;
  Status load(uint32_t block);
  Status sourceImage(uint32_t block, uint8_t* image, bool* found);
  Status writeDirty(uint32_t from, uint32_t to);
  void seal(uint32_t block);

  std::unique_ptr<EnvFile> file_;
  std::string path_;
  Trailers trailers_;
  uint32_t blockCount_ = 0;
  uint32_t committedBlocks_ = 0;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<uint8_t> referenced_;  // clock bits, apart from the blocks to stay in few cache lines
  std::vector<uint32_t> dirty_;
  size_t resident_ = 0;
  size_t capacity_ = 32768;  // 128 MiB of unchanged blocks per file
  uint32_t lastMiss_ = UINT32_MAX - 1;
  size_t clockHand_ = 0;
  uint64_t generation_ = 1;
  BlockSource* source_ = nullptr;
  uint64_t sourceFileId_ = 0;
  std::string sourceName_;  // the file's name in the directory, as the log names it
};

}  // namespace vx::isam
