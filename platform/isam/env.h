// The file system seen by the file manager. Everything on disk goes through
// here, so tests can substitute a file system that fails or "crashes".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/isam/status.h"

namespace vx::isam {

enum class LockKind { Shared, Exclusive, Unlock };

// Which file a name or an open file is: two with the same identity are one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class EnvFile {
 public:
  virtual ~EnvFile() = default;
  // Reads up to n bytes at offset; *got is less than n only at the end of the file.
  virtual Status read(uint64_t offset, size_t n, char* buffer, size_t* got) = 0;
  virtual Status write(uint64_t offset, const char* data, size_t n) = 0;
  virtual Status sync() = 0;
  virtual Status size(uint64_t* bytes) = 0;
  virtual Status truncate(uint64_t bytes) = 0;
  virtual Status identity(FileIdentity* id) = 0;
  // Byte-range locks owned by this open file (not by the process), so closing
  // another descriptor of the same file keeps them. wait: block until granted.
  // A conflict without wait gives a non-ok status.
  virtual Status lock(uint64_t start, uint64_t length, LockKind kind, bool wait) = 0;
  // True when another open file holds a lock that conflicts with `kind` on the range.
  virtual bool conflicts(uint64_t start, uint64_t length, LockKind kind) = 0;
};

enum class OpenHow { ReadOnly, ReadWrite, CreateReadWrite, CreateTruncate };

class Env {
 public:
  virtual ~Env() = default;
  virtual Status open(const std::string& path, OpenHow how, std::unique_ptr<EnvFile>* file) = 0;
  virtual bool exists(const std::string& path) = 0;
  // The file a name stands for now; kFileNotFound when there is none.
  virtual Status identity(const std::string& path, FileIdentity* id) = 0;
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  virtual Status remove(const std::string& path) = 0;
  // Makes the writes of every file durable.
  virtual Status syncFiles(std::span<EnvFile* const> files) {
    for (EnvFile* f : files) {
      Status s = f->sync();
      if (!s.isOk()) return s;
    }
    return Status::ok();
  }
  // Makes renames, creations and removals in the directory durable.
  virtual Status syncDirectory(const std::string& directory) = 0;
  virtual std::string currentDirectory() = 0;
  // Whether its files may be used from several threads at once. A log then
  // checkpoints on a thread of its own; otherwise in the commit that found
  // the log full.
  virtual bool threadSafe() const { return false; }
};

// The real file system (POSIX calls, open-file-description locks).
Env* posixEnv();

}  // namespace vx::isam
