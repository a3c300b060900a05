/*
 * Keeps each file as a node in a map from path to node, holding the bytes reads see, the bytes the
 * last sync made durable, and the writes since then. An open file shares its node and asks the
 * environment before each operation, so one counter and one crash flag govern every open file.
 * Once a crash has tripped, I/O fails until restartAfterCrash rebuilds each node from its durable
 * bytes and, if asked, some of its unsynced writes.
 */
#include "tests/isam/fault_env.h"

#include <algorithm>
#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam::testing {
namespace {

class FaultFile : public EnvFile {
 public:
  FaultFile(FaultEnv* env, std::shared_ptr<FaultEnv::Node> node, bool writable)
      : env_(env), node_(std::move(node)), writable_(writable) {}

  // A read past the end succeeds with zero bytes, and one that runs over the end is short: 8 bytes
  // asked at offset 6 of a 10-byte file give 4.
  Status read(uint64_t offset, size_t n, char* buffer, size_t* got) override {
    Status s = env_->gate();
    if (!s.isOk()) return s;
    const std::string& d = node_->data;
    *got = offset >= d.size() ? 0 : std::min<size_t>(n, d.size() - offset);
    if (*got) std::memcpy(buffer, d.data() + offset, *got);
    return Status::ok();
  }
  Status write(uint64_t offset, const char* data, size_t n) override {
    if (!writable_) return Status(kAccessDenied);
    uint64_t end = offset + n;
    // Only bytes past the current end count as growth, so overwriting in place never runs out of
    // space.
    Status s = env_->beforeWrite(end > node_->data.size() ? end - node_->data.size() : 0);
    if (s.code() == kDiskFull) {
      // As on a real file system, the bytes that fit land before the failure.
      const uint64_t fits = node_->data.size() + env_->room();
      // With 10 bytes in the file and room for 4, writing 8 at offset 8 needs 6 more; fits is 14,
      // so 6 bytes land and the call still reports disk full.
      if (fits > offset) land(offset, data, std::min<uint64_t>(n, fits - offset));
    }
    if (!s.isOk()) return s;
    land(offset, data, n);
    return Status::ok();
  }
  Status sync() override {
    Status s = env_->beforeSync();
    if (!s.isOk()) return s;
    // Reached only when beforeSync passes, so a crash at the sync leaves the older durable bytes
    // and the list of unsynced writes in place.
    node_->durable = node_->data;
    node_->unsynced.clear();
    node_->truncatedSinceSync = false;
    return Status::ok();
  }
  Status size(uint64_t* bytes) override {
    *bytes = node_->data.size();
    return env_->gate();
  }
  Status truncate(uint64_t bytes) override {
    Status s = env_->gate();
    if (!s.isOk()) return s;
    node_->data.resize(bytes, '\0');
    node_->truncatedSinceSync = true;
    return Status::ok();
  }
  Status identity(FileIdentity* id) override {
    *id = FaultEnv::identityOf(*node_);
    return env_->gate();
  }
  Status lock(uint64_t, uint64_t, LockKind, bool) override { return Status::ok(); }
  bool conflicts(uint64_t, uint64_t, LockKind) override { return false; }

 private:
  void land(uint64_t offset, const char* data, size_t n) {
    if (node_->data.size() < offset + n) node_->data.resize(offset + n, '\0');
    std::memcpy(node_->data.data() + offset, data, n);
    // The bytes are copied because a restart may replay this write after the caller's buffer is
    // gone.
    node_->unsynced.push_back({offset, std::string(data, n)});
  }

  FaultEnv* env_;
  // Shared ownership keeps the node alive for this file after a rename over it or a removal.
  std::shared_ptr<FaultEnv::Node> node_;
  bool writable_;
};

}  // namespace

FaultEnv FaultEnv::clone() const {
  FaultEnv copy;
  // Copying the map alone would share the nodes, and changes in one environment would show in the
  // other. Counters, capacity and crash state start afresh in the copy.
  for (const auto& [path, node] : nodes_) copy.nodes_[path] = std::make_shared<Node>(*node);
  return copy;
}

uint64_t FaultEnv::totalBytes() const {
  uint64_t total = 0;
  for (const auto& [path, node] : nodes_) total += node->data.size();
  for (const std::weak_ptr<Node>& gone : detached_) {
    // The lock succeeds only while some open file still holds the node, so its space is freed at
    // the last close.
    if (std::shared_ptr<Node> node = gone.lock()) total += node->data.size();
  }
  return total;
}

Status FaultEnv::gate() const {
  return crashed_ ? Status(kIoError, "crashed") : Status::ok();
}

Status FaultEnv::beforeWrite(uint64_t growth) {
  if (crashed_) return gate();
  ++writes_;
  // Arming with n = 1 matches the very next call, since the counter is raised before the
  // comparison. The disarmed value -1 never matches a count that rises from 0.
  if (writes_ == crashAt_) {
    crashed_ = true;
    return gate();
  }
  if (writes_ == failAt_) return Status(kIoError, "injected");
  if (growth > 0 && totalBytes() + growth > capacity_) return Status(kDiskFull, "injected");
  return Status::ok();
}

Status FaultEnv::beforeSync() {
  if (crashed_) return gate();
  // Syncs share the counter with writes, so a test stepping through crash points also stops at
  // each sync.
  if (++writes_ == crashAt_) crashed_ = true;
  return gate();
}

void FaultEnv::restartAfterCrash(bool garble, unsigned seed) {
  std::mt19937 rng(seed);
  for (auto& [path, node] : nodes_) {
    std::string result = node->durable;
    if (garble) {
      // Writes are replayed in their original order, so where two overlap the later one wins. Of
      // four equally likely fates one loses the write, one tears it and two land it whole.
      for (const Node::Write& w : node->unsynced) {
        int fate = std::uniform_int_distribution<int>(0, 3)(rng);
        if (fate == 0) continue;  // lost
        std::string bytes = w.bytes;
        if (fate == 1) {  // torn: a prefix lands, the rest is garbage
          size_t keep = std::uniform_int_distribution<size_t>(0, bytes.size())(rng);
          for (size_t i = keep; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
        }
        // An earlier write that extended the file may have been lost; the gap before this one then
        // reads as zeros.
        if (result.size() < w.offset + bytes.size()) result.resize(w.offset + bytes.size(), '\0');
        std::memcpy(result.data() + w.offset, bytes.data(), bytes.size());
      }
    }
    node->data = node->durable = result;
    node->unsynced.clear();
    node->truncatedSinceSync = false;
  }
  crashed_ = false;
  crashAt_ = failAt_ = -1;
}

void FaultEnv::flipByte(const std::string& path, uint64_t offset, uint8_t mask) {
  // Throws std::out_of_range if no file has this path.
  Node& node = *nodes_.at(path);
  if (offset >= node.data.size()) return;
  node.data[offset] = static_cast<char>(node.data[offset] ^ mask);
  node.durable = node.data;
}

void FaultEnv::zeroBytes(const std::string& path, uint64_t offset, uint64_t length) {
  Node& node = *nodes_.at(path);
  if (offset >= node.data.size()) return;
  std::fill_n(node.data.begin() + static_cast<std::ptrdiff_t>(offset),
              std::min<uint64_t>(length, node.data.size() - offset), '\0');
  node.durable = node.data;
}

void FaultEnv::cutFile(const std::string& path, uint64_t length) {
  Node& node = *nodes_.at(path);
  if (length < node.data.size()) node.data.resize(length);
  node.durable = node.data;
}

void FaultEnv::copyFileFrom(const FaultEnv& other, const std::string& path) {
  auto& node = nodes_[path];
  if (!node) node = std::make_shared<Node>();
  node->data = node->durable = other.nodes_.at(path)->data;
  node->unsynced.clear();
}

std::map<std::string, std::string> FaultEnv::contents() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : nodes_) files[path] = node->data;
  return files;
}

Status FaultEnv::identity(const std::string& path, FileIdentity* id) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return Status(kFileNotFound, path);
  *id = identityOf(*it->second);
  return gate();
}

Status FaultEnv::open(const std::string& path, OpenHow how, std::unique_ptr<EnvFile>* file) {
  Status s = gate();
  if (!s.isOk()) return s;
  auto it = nodes_.find(path);
  if (it == nodes_.end()) {
    if (how != OpenHow::CreateReadWrite && how != OpenHow::CreateTruncate) return Status(kFileNotFound, path);
    it = nodes_.emplace(path, std::make_shared<Node>()).first;
  } else if (how == OpenHow::CreateTruncate) {
    // The node stays the same, so its identity and other open files carry on. The durable bytes
    // are untouched until a sync, so a crash before then brings the old contents back.
    it->second->data.clear();
    it->second->truncatedSinceSync = true;
  }
  *file = std::make_unique<FaultFile>(this, it->second, how != OpenHow::ReadOnly);
  return Status::ok();
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
  Status s = gate();
  if (!s.isOk()) return s;
  auto it = nodes_.find(from);
  if (it == nodes_.end()) return Status(kFileNotFound, from);
  std::shared_ptr<Node> node = it->second;
  nodes_.erase(it);
  // The replaced file must go through detach, not just be overwritten in the map, or its space
  // would stop counting while it is still open.
  detach(to);
  nodes_[to] = node;
  return Status::ok();
}

void FaultEnv::detach(const std::string& path) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return;
  detached_.push_back(it->second);
  nodes_.erase(it);
}

Status FaultEnv::remove(const std::string& path) {
  Status s = gate();
  if (!s.isOk()) return s;
  detach(path);
  return Status::ok();
}

}  // namespace vx::isam::testing
