// The real file system with a pause: once armed, the write or sync number
// N of the process (counted over every file) waits before it is made,
// having said so through a pipe, until the process is killed or told to go
// on. A test so stops a writer at each step of its commit.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/isam/env.h"
#include "tests/isam/pipe.h"

namespace vx::testing {

class PausingEnv : public isam::Env {
 public:
  PausingEnv(long pauseAt, Pipe* paused, Pipe* goOn) : pauseAt_(pauseAt), paused_(paused), goOn_(goOn) {}

  void arm() { armed_ = true; }
  // Counts one write or sync; the one numbered pauseAt waits.
  void step() {
    if (!armed_ || ++steps_ != pauseAt_) return;
    paused_->send(1);
    goOn_->receive(60000);
  }

  isam::Status open(const std::string& path, isam::OpenHow how, std::unique_ptr<isam::EnvFile>* file) override;
  bool exists(const std::string& path) override { return base_->exists(path); }
  isam::Status identity(const std::string& path, isam::FileIdentity* id) override { return base_->identity(path, id); }
  isam::Status rename(const std::string& from, const std::string& to) override { return base_->rename(from, to); }
  isam::Status remove(const std::string& path) override { return base_->remove(path); }
  isam::Status syncDirectory(const std::string& directory) override { return base_->syncDirectory(directory); }
  std::string currentDirectory() override { return base_->currentDirectory(); }

 private:
  isam::Env* base_ = isam::posixEnv();
  bool armed_ = false;
  long steps_ = 0;
  long pauseAt_;
  Pipe* paused_;
  Pipe* goOn_;
};

class PausingFile : public isam::EnvFile {
 public:
  PausingFile(PausingEnv* env, std::unique_ptr<isam::EnvFile> file) : env_(env), file_(std::move(file)) {}
  isam::Status read(uint64_t offset, size_t n, char* buffer, size_t* got) override {
    return file_->read(offset, n, buffer, got);
  }
  isam::Status write(uint64_t offset, const char* data, size_t n) override {
    env_->step();
    return file_->write(offset, data, n);
  }
  isam::Status sync() override {
    env_->step();
    return file_->sync();
  }
  isam::Status size(uint64_t* bytes) override { return file_->size(bytes); }
  isam::Status truncate(uint64_t bytes) override { return file_->truncate(bytes); }
  isam::Status identity(isam::FileIdentity* id) override { return file_->identity(id); }
  isam::Status lock(uint64_t start, uint64_t length, isam::LockKind kind, bool wait) override {
    return file_->lock(start, length, kind, wait);
  }
  bool conflicts(uint64_t start, uint64_t length, isam::LockKind kind) override {
    return file_->conflicts(start, length, kind);
  }

 private:
  PausingEnv* env_;
  std::unique_ptr<isam::EnvFile> file_;
};

inline isam::Status PausingEnv::open(const std::string& path, isam::OpenHow how,
                                     std::unique_ptr<isam::EnvFile>* file) {
  std::unique_ptr<isam::EnvFile> real;
  isam::Status s = base_->open(path, how, &real);
  if (s.isOk()) *file = std::make_unique<PausingFile>(this, std::move(real));
  return s;
}

}  // namespace vx::testing
