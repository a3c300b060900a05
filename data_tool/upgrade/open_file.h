// A file opened for reading and writing by descriptor, closed with the
// object. Every operation returns "" when done, else what failed, naming the
// file as it was given.
#pragma once

#include <cstdint>
#include <string>

#include "data_tool/upgrade/directory.h"

namespace vx::data_tool {

class OpenFile {
 public:
  OpenFile() = default;
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::string open(const Directory& dir, const std::string& name);

  std::string size(uint64_t* bytes) const;
  std::string write(uint64_t offset, const void* data, size_t n) const;
  std::string truncate(uint64_t bytes) const;
  std::string sync() const;
  // Takes an exclusive open-file-description lock on the bytes, without
  // waiting: false when another open file holds a lock on any of them.
  bool lockExclusively(uint64_t start, uint64_t length) const;

 private:
  std::string failed(const std::string& what) const;

  int fd_ = -1;
  std::string name_;
};

}  // namespace vx::data_tool
