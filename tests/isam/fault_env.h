// An in-memory file system for the file manager's tests that can fail a write,
// run out of space, or "crash": every write since a file's last sync is then
// dropped or applied in part and torn. Creating, renaming and removing files
// are taken as durable at once. After a crash it can also damage what is on
// disk: flip, zero or cut bytes of a file, or put another file in its place.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/isam/env.h"

namespace vx::isam::testing {

class FaultEnv : public Env {
 public:
  struct Node {
    std::string data;     // what reads see
    std::string durable;  // what survives a crash
    struct Write {
      uint64_t offset;
      std::string bytes;
    };
    std::vector<Write> unsynced;
    bool truncatedSinceSync = false;
  };

  FaultEnv() = default;
  FaultEnv clone() const;  // a deep copy of every file

  // The write or sync number `n` (counting from the next one, 1-based) and
  // everything after it fails, as if the process had died there: a crash at
  // a sync leaves what it would have made durable unsynced.
  void crashAtWrite(int n) { crashAt_ = writes_ + n; }
  // Only write number n fails, with an I/O error; later ones work.
  void failWrite(int n) { failAt_ = writes_ + n; }
  void disarm() { crashAt_ = failAt_ = -1; }
  // As if the system had written everything out (after work done with sync off).
  void flushAll() {
    for (auto& [path, node] : nodes_) {
      node->durable = node->data;
      node->unsynced.clear();
    }
  }
  // Writes that would make the files together larger than this fail with "disk
  // full", after the bytes that fit. A file replaced or removed while open
  // takes its space until closed.
  void setCapacity(uint64_t bytes) { capacity_ = bytes; }
  uint64_t totalBytes() const;
  uint64_t room() const { return capacity_ > totalBytes() ? capacity_ - totalBytes() : 0; }
  bool crashed() const { return crashed_; }
  // After a crash: every file loses its unsynced writes, or (garble) keeps a
  // random part of them with one of the rest torn. Then I/O works again.
  void restartAfterCrash(bool garble, unsigned seed);

  Status open(const std::string& path, OpenHow how, std::unique_ptr<EnvFile>* file) override;
  bool exists(const std::string& path) override { return nodes_.count(path) > 0; }
  Status identity(const std::string& path, FileIdentity* id) override;
  // A file is its node: a rename moves the node, a create makes a new one.
  static FileIdentity identityOf(const Node& node) { return {1, reinterpret_cast<uintptr_t>(&node)}; }
  Status rename(const std::string& from, const std::string& to) override;
  Status remove(const std::string& path) override;
  Status syncDirectory(const std::string&) override { return gate(); }
  std::string currentDirectory() override { return "/mem"; }

  std::map<std::string, std::shared_ptr<Node>>& nodes() { return nodes_; }

  // Damage on disk, as if it had happened while no program ran: what reads
  // see and what survives a crash both change.
  void flipByte(const std::string& path, uint64_t offset, uint8_t mask = 0xFF);
  void zeroBytes(const std::string& path, uint64_t offset, uint64_t length);
  void cutFile(const std::string& path, uint64_t length);
  // The file of that name in `other` copied over this one's (or made).
  void copyFileFrom(const FaultEnv& other, const std::string& path);
  // Every file's bytes, by path: two equal maps are two equal directories.
  std::map<std::string, std::string> contents() const;

  // Called by the files: counts one write and tells whether it may happen.
  Status beforeWrite(uint64_t growth);
  Status beforeSync();
  Status gate() const;

 private:
  void detach(const std::string& path);

  std::map<std::string, std::shared_ptr<Node>> nodes_;
  std::vector<std::weak_ptr<Node>> detached_;  // gone from the directory, maybe still open
  long writes_ = 0;
  long crashAt_ = -1;
  long failAt_ = -1;
  uint64_t capacity_ = UINT64_MAX;
  bool crashed_ = false;
};

}  // namespace vx::isam::testing
